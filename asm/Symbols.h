// Named entries and the process-wide tables that hold them.
#pragma once

#include "Trees.h"

#include <cstdint>
#include <string>

class SymbolNode : public AvLTreeNode {
public:
    SymbolNode(std::string name, int32_t value, uint8_t defined)
        : name(std::move(name)), symbolValue(value), defined(defined) {}

    std::string name;
    int32_t symbolValue;
    uint8_t defined; // 0 for names only announced ("global", external list)

    // Byte-wise comparison of the key's name with this entry's name.
    int compare(const BinaryTreeNode& key) override;
    int32_t value() const override { return symbolValue; }
    void print() const override;
    // Handles a source line whose operation is this entry; returns true when
    // it wrote the line's listing text itself (macro expansions do).
    virtual bool process(const char* operands);
};

class SymbolTable : public AvLTree {
public:
    SymbolNode* insert(SymbolNode* node, bool add) {
        return static_cast<SymbolNode*>(AvLTree::insert(node, add));
    }
    SymbolNode* find(const std::string& name);
    // Returns the entry of that name, adding one (value 0, not defined) if absent.
    SymbolNode* findOrAdd(const std::string& name);
};

// The four process-wide tables, plus the numeric local labels, which live
// apart so that an ordinary symbol can never hide one from a reference.
extern SymbolTable symbols;
extern SymbolTable operations;
extern SymbolTable formats;
extern SymbolTable externals;
extern SymbolTable localLabels;
