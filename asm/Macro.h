// Macros of the architecture file, in variants without and with delay slots.
#pragma once

#include "Symbols.h"

#include <memory>
#include <vector>

class Macro : public SymbolNode {
public:
    enum class Builtin { None, LoadImmediate, LoadAddress };

    Macro(const std::string& key, std::string parameters, std::vector<std::string> body,
          Builtin builtin = Builtin::None)
        : SymbolNode(key, 0, 1), parameters(std::move(parameters)), body(std::move(body)),
          builtin(builtin) {}

    std::string parameters;        // the parameter list as written
    std::vector<std::string> body; // raw lines, at most 99
    Builtin builtin;

    int lineCount() const { return builtin == Builtin::None ? static_cast<int>(body.size()) : 2; }
    bool process(const char* operands) override;
};

class DualMacro : public SymbolNode {
public:
    explicit DualMacro(const std::string& key) : SymbolNode(key, 0, 1) {}

    std::unique_ptr<Macro> withoutDelaySlots;
    std::unique_ptr<Macro> withDelaySlots;

    bool process(const char* operands) override;
};
