/*
 * Implements the AVL insert and lookup. insertAt descends by each node's compare, returns an equal
 * entry unchanged, or links a new key into the empty slot. On the way back up, rebalance refreshes
 * heights and rotates when the two sides differ by more than one. The shared balanced flag stops
 * that work once a subtree's height is unchanged. clear frees every node children-first and
 * empties the tree.
 */
#include "Trees.h"

#include <algorithm>
#include <cstdlib>

namespace {

int heightOf(const BinaryTreeNode* node) {
    return node ? node->height() : 0;
}

void updateHeight(BinaryTreeNode* node) {
    static_cast<AvLTreeNode*>(node)->nodeHeight =
        std::max(heightOf(node->left), heightOf(node->right)) + 1;
}

void destroy(BinaryTreeNode* node) {
    // Recursion depth is the tree height, which stays logarithmic.
    if (!node) return;
    destroy(node->left);
    destroy(node->right);
    delete node;
}

} // namespace

BinaryTree::~BinaryTree() {
    clear();
}

void BinaryTree::clear() {
    destroy(root);
    root = nullptr;
    count = 0;
}

BinaryTreeNode* AvLTree::insert(BinaryTreeNode* key, bool add) {
    // Without this reset, a lookup that follows an insert ending with false would recheck every
    // node on its path.
    balanced = true;
    return insertAt(root, key, add);
}

BinaryTreeNode* AvLTree::insertAt(BinaryTreeNode*& place, BinaryTreeNode* key, bool add) {
    if (!place) {
        if (!add) return nullptr;
        key->left = key->right = nullptr;
        place = key;
        ++count;
        // The fresh node gets its height here, then every ancestor is checked.
        balanced = rebalance(place);
        return key;
    }
    const int order = place->compare(*key);
    if (order == 0) return place;
    BinaryTreeNode* found = insertAt(order < 0 ? place->left : place->right, key, add);
    // Once a subtree reports its height unchanged, balanced stays true and the remaining ancestors
    // are left alone.
    if (!balanced) balanced = rebalance(place);
    return found;
}

bool AvLTree::rebalance(BinaryTreeNode*& place) {
    if (!place || place->height() == 0) return true;
    const int leftHeight = heightOf(place->left);
    const int rightHeight = heightOf(place->right);
    if (std::abs(leftHeight - rightHeight) <= 1) {
        const int wanted = std::max(leftHeight, rightHeight) + 1;
        if (place->height() == wanted) return true;
        static_cast<AvLTreeNode*>(place)->nodeHeight = wanted;
        return false;
    }
    if (leftHeight > rightHeight) {
        BinaryTreeNode* child = place->left;
        // A left child that is taller on its right is first turned so that the single right
        // rotation can fix it. For example, inserting 3, then 1, then 2 leaves 3 with left height
        // 2, and leaves 1 with heights 0 and 1. So 1 rotates left, 3 rotates right, and 2 becomes
        // the root.
        if (heightOf(child->left) <= heightOf(child->right)) rotateLeft(place->left);
        rotateRight(place);
    } else {
        BinaryTreeNode* child = place->right;
        if (heightOf(child->right) <= heightOf(child->left)) rotateRight(place->right);
        rotateLeft(place);
    }
    return false;
}

void AvLTree::rotateRight(BinaryTreeNode*& place) {
    BinaryTreeNode* top = place->left;
    place->left = top->right;
    top->right = place;
    // The lowered node is recomputed first because the new top's height depends on it.
    updateHeight(place);
    updateHeight(top);
    place = top;
}

void AvLTree::rotateLeft(BinaryTreeNode*& place) {
    BinaryTreeNode* top = place->right;
    place->right = top->left;
    top->left = place;
    updateHeight(place);
    updateHeight(top);
    place = top;
}
