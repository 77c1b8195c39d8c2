// A machine instruction of the architecture file and its encoder.
#pragma once

#include "Symbols.h"

#include <vector>

class format;

class opcode : public SymbolNode {
public:
    struct Operand {
        int field = -1;                         // index of the format field it fills; -1: none
        char separator = '\0';                  // what the source must show after it
        const SymbolNode* relativeTo = nullptr; // base symbol of a relative operand
    };

    // `constantBits` are the fixed fields packed into one word.
    opcode(const std::string& key, int32_t constantBits, const format* instructionFormat,
           std::vector<Operand> operands)
        : SymbolNode(key, constantBits, 1), instructionFormat(instructionFormat),
          operands(std::move(operands)) {}

    const format* instructionFormat; // null when the architecture file named an unknown format
    std::vector<Operand> operands;

    bool process(const char* operandText) override;
};
