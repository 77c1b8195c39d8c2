/*
 * Tests SymbolTable, a binary tree of SymbolNode entries keyed by name that the tests expect to
 * stay height-balanced. The fixture's add helper gives insert a newly allocated node and deletes
 * that node when insert hands back an existing entry of the same name, so a refused duplicate is
 * not left allocated. inOrder walks the tree through traverse, collecting the names and the
 * greatest depth traverse returns.
 */
#include "Symbols.h"
#include "AsmTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class SymbolTableTest : public ::testing::Test {
protected:
    SymbolTable table;

    // insert returns the entry that holds the name; if that is not the node passed in, the name
    // was already present and the new node was not taken in.
    SymbolNode* add(const std::string& name, int32_t value) {
        auto* node = new SymbolNode(name, value, 1);
        SymbolNode* entry = table.insert(node, true);
        if (entry != node) delete node;
        return entry;
    }

    std::vector<std::string> inOrder(int* depth = nullptr) const {
        std::vector<std::string> names;
        // The names come out in the order traverse visits. The sorted check and the root-height
        // check below rely on that order and on the returned depth.
        const int greatest = table.traverse(
            [&](BinaryTreeNode& node) { names.push_back(static_cast<SymbolNode&>(node).name); });
        if (depth) *depth = greatest;
        return names;
    }
};

TEST_F(SymbolTableTest, SecondEntryOfANameReturnsTheFirst) {
    SymbolNode* b = add("b", 1);
    SymbolNode* a = add("a", 2);
    add("c", 3);
    // A duplicate add keeps the first value, 2, and leaves the count at 3.
    SymbolNode* again = add("a", 99);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->value(), 2);
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.find("b"), b);
    EXPECT_EQ(inOrder(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SymbolTableTest, FindOfAnAbsentNameChangesNothing) {
    add("x", 1);
    EXPECT_EQ(table.find("y"), nullptr);
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(inOrder(), std::vector<std::string>{"x"});
}

TEST_F(SymbolTableTest, NamesAreCaseSensitive) {
    SymbolNode* upper = add("Loop", 1);
    SymbolNode* lower = add("loop", 2);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(table.find("Loop")->value(), 1);
    EXPECT_EQ(table.find("loop")->value(), 2);
    EXPECT_EQ(table.find("LOOP"), nullptr);
}

TEST_F(SymbolTableTest, FindOrAddCreatesAnUndefinedEntryOnce) {
    SymbolNode* created = table.findOrAdd("ext");
    EXPECT_EQ(created->value(), 0);
    EXPECT_EQ(created->defined, 0);
    EXPECT_EQ(table.findOrAdd("ext"), created);
    EXPECT_EQ(table.count, 1);
}

// Sorted and reverse-sorted insertion degenerate an unbalanced tree into a
// list; the AVL rotations must keep the height logarithmic.
TEST_F(SymbolTableTest, OrderedInsertionStaysBalanced) {
    // The names are zero-padded so that string order matches numeric order. The reversed pass adds
    // an "r" prefix, so all its names are new.
    const int count = 4096;
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%05d", i);
        expected.push_back(name);
    }
    for (const auto& name : expected)
        add(name, 0);
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        add("r" + *it, 0);

    int depth = 0;
    const std::vector<std::string> names = inOrder(&depth);
    EXPECT_EQ(table.count, 2 * count);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // An AVL tree of n nodes is at most about 1.44 log2(n) high.
    EXPECT_LE(depth, static_cast<int>(1.45 * std::log2(2.0 * count)) + 1);
    EXPECT_EQ(table.root->height(), depth);
    for (const auto& name : expected)
        ASSERT_NE(table.find(name), nullptr) << name;
}

} // namespace
