/*
 * Defines the five process-wide tables and the name lookups on them. find searches with a
 * temporary stack key that is never linked in. findOrAdd offers a new heap entry and deletes it
 * again when an equal name already exists.
 */
#include "Symbols.h"

#include <cstdio>
#include <cstring>

SymbolTable symbols;
SymbolTable operations;
SymbolTable formats;
SymbolTable externals;
SymbolTable localLabels;

int SymbolNode::compare(const BinaryTreeNode& key) {
    // The key's name comes first, so a key that sorts before this entry gives a negative result,
    // as the tree's compare contract requires.
    return std::strcmp(static_cast<const SymbolNode&>(key).name.c_str(), name.c_str());
}

void SymbolNode::print() const {
    std::printf("Symbol: %svalue: %d\n", name.c_str(), symbolValue);
}

bool SymbolNode::process(const char*) {
    return false;
}

SymbolNode* SymbolTable::find(const std::string& name) {
    SymbolNode key(name, 0, 0);
    return insert(&key, false);
}

SymbolNode* SymbolTable::findOrAdd(const std::string& name) {
    auto* node = new SymbolNode(name, 0, 0);
    SymbolNode* entry = insert(node, true);
    if (entry != node) delete node;
    return entry;
}
