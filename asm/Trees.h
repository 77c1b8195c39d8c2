// Balanced binary search trees whose entries compare themselves with a key.
#pragma once

#include <cstdint>

class BinaryTreeNode {
public:
    BinaryTreeNode* left = nullptr;
    BinaryTreeNode* right = nullptr;

    virtual ~BinaryTreeNode() = default;
    // Negative when the key sorts before this entry, zero when it matches.
    // Not const: an entry may record something about the search (a local
    // label remembers the address a reference resolved to).
    virtual int compare(const BinaryTreeNode& key) = 0;
    virtual int32_t value() const = 0;
    virtual void print() const = 0;
    virtual int height() const { return 0; }
};

class AvLTreeNode : public BinaryTreeNode {
public:
    int32_t nodeHeight = -1; // -1 until the node has been linked into a tree

    int height() const override { return nodeHeight; }
};

class BinaryTree {
public:
    BinaryTree() = default;
    BinaryTree(const BinaryTree&) = delete;
    BinaryTree& operator=(const BinaryTree&) = delete;
    virtual ~BinaryTree();

    BinaryTreeNode* root = nullptr;
    int count = 0;

    // Deletes every entry.
    void clear();

    // In-order walk; returns the greatest depth met (0 for an empty tree).
    template <typename Visit> int traverse(Visit visit) const {
        int greatest = 0;
        walk(root, 1, greatest, visit);
        return greatest;
    }

private:
    template <typename Visit>
    static void walk(BinaryTreeNode* node, int depth, int& greatest, Visit& visit) {
        if (!node) return;
        if (depth > greatest) greatest = depth;
        walk(node->left, depth + 1, greatest, visit);
        visit(*node);
        walk(node->right, depth + 1, greatest, visit);
    }
};

class AvLTree : public BinaryTree {
public:
    // Returns the entry equal to `key`; when there is none, links `key` in and
    // returns it if `add`, else returns null. The caller keeps `key` when it
    // was not linked in.
    BinaryTreeNode* insert(BinaryTreeNode* key, bool add);

protected:
    bool balanced = true;

private:
    BinaryTreeNode* insertAt(BinaryTreeNode*& place, BinaryTreeNode* key, bool add);
    static bool rebalance(BinaryTreeNode*& place);
    static void rotateLeft(BinaryTreeNode*& place);
    static void rotateRight(BinaryTreeNode*& place);
};
