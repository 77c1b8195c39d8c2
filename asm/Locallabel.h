// Numeric local labels (1:, 42:) referred to as 1b (backward) or 1f (forward).
#pragma once

#include "Symbols.h"

#include <vector>

// A growable array kept in ascending order, with the cursor left by the last search.
template <typename T> class List {
public:
    std::vector<T> items;
    std::size_t cursor = 0;

    // Binary search; leaves the cursor on `item` or where it would be inserted.
    bool search(const T& item) {
        std::size_t low = 0;
        std::size_t high = items.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (items[middle] < item)
                low = middle + 1;
            else
                high = middle;
        }
        cursor = low;
        return low < items.size() && items[low] == item;
    }
    void addSorted(const T& item) {
        if (!search(item)) items.insert(items.begin() + static_cast<std::ptrdiff_t>(cursor), item);
    }
};

class LocalLabel : public SymbolNode, public List<int32_t> {
public:
    LocalLabel(const std::string& digits, int32_t address);

    // A key without suffix records the location counter as a definition; a
    // key ending in b or f resolves (second pass) to the nearest definition
    // before, or at or after, the location counter.
    int compare(const BinaryTreeNode& key) override;
};

// The entry a reference such as 1b or 2f resolves to, or null.
SymbolNode* findLocalReference(const std::string& reference);

// Records a definition of a local label at the location counter (first pass).
LocalLabel* defineLocalLabel(const std::string& digits);

// The local label defined on the line being assembled (or on a label-only
// line just before it), so that a data directive that aligns can move it
// along, as it moves an ordinary label.
extern LocalLabel* currentLocalLabel;
void moveCurrentLocalLabel(int32_t address);
