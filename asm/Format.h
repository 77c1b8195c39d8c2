// An instruction format: bit fields, most significant first.
#pragma once

#include "Symbols.h"

#include <vector>

// A format is kept in a symbol table like any symbol, with the value 0.
class format : public SymbolNode {
public:
    struct Field {
        int width;
        uint32_t mask;
        int shift;
    };

    format(const std::string& name, const std::vector<int>& widths);

    std::vector<Field> fields;
    int totalWidth = 0;

    // Only whole bytes count: 32 bits give 4 and 20 bits give 2.
    int sizeInBytes() const { return totalWidth >> 3; }
    void print() const override;
};
