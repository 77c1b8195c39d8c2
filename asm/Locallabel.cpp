/*
 * Keeps one entry per local label number in localLabels, with a sorted list of every address at
 * which that number was defined. The tree's compare does the work. A bare key records the location
 * counter as a definition, while a key ending in b or f sets symbolValue in pass 1 to the nearest
 * definition before the counter, or at or after it. defineLocalLabel remembers the latest
 * definition, so moveCurrentLocalLabel can shift it to an aligned address.
 */
#include "Locallabel.h"

#include "Assembler.h"

#include <cstring>

LocalLabel::LocalLabel(const std::string& digits, int32_t address)
    : SymbolNode(digits, address, 1) {
    items.push_back(address);
}

int LocalLabel::compare(const BinaryTreeNode& keyNode) {
    const std::string& key = static_cast<const SymbolNode&>(keyNode).name;
    const char suffix =
        !key.empty() && (key.back() == 'b' || key.back() == 'f') ? key.back() : '\0';
    const std::string digits = suffix ? key.substr(0, key.size() - 1) : key;
    const int order = std::strcmp(digits.c_str(), name.c_str());
    if (order != 0) return order;

    const int32_t here = locationCounter ? locationCounter->symbolValue : 0;
    if (!suffix) {
        addSorted(here);
        return 0;
    }
    // First-pass references keep whatever value the entry last had.
    if (pass != 1) return 0;
    search(here);
    // The cursor is the first definition at or above the counter. With definitions 0x10 and 0x20
    // and the counter at 0x20, 1b gives 0x10 and 1f gives 0x20.
    if (suffix == 'b') {
        if (cursor == 0) return -1;
        symbolValue = items[cursor - 1];
    } else {
        if (cursor >= items.size()) return -1;
        symbolValue = items[cursor];
    }
    return 0;
}

SymbolNode* findLocalReference(const std::string& reference) {
    return localLabels.find(reference);
}

LocalLabel* currentLocalLabel = nullptr;

namespace {
int32_t currentLocalAddress = 0;
}

LocalLabel* defineLocalLabel(const std::string& digits) {
    const int32_t here = locationCounter ? locationCounter->symbolValue : 0;
    auto* label = new LocalLabel(digits, here);
    auto* entry = static_cast<LocalLabel*>(localLabels.insert(label, true));
    if (entry != label) delete label;
    currentLocalLabel = entry;
    currentLocalAddress = here;
    return entry;
}

void moveCurrentLocalLabel(int32_t address) {
    if (!currentLocalLabel || currentLocalAddress == address) return;
    // The old address is removed when it is found, then the new one is added in order.
    if (currentLocalLabel->search(currentLocalAddress))
        currentLocalLabel->items.erase(currentLocalLabel->items.begin() +
                                       static_cast<std::ptrdiff_t>(currentLocalLabel->cursor));
    currentLocalLabel->addSorted(address);
    currentLocalAddress = address;
}
