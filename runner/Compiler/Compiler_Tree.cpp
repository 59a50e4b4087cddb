#include "runner/Compiler/Compiler_Tree.h"

#include "runner/Compiler/Compiler_Internal.h"
#include "runner/Compiler/Compiler_Phases.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// Children arrays are released from the leaves up; the values with them.
void FreeChildren(STreeNode* node) {
  for (int32_t i = 0; i < node->childCount; ++i) {
    FreeChildren(&node->children[i]);
    Value_Free(&node->children[i].value);
  }
  MEM_FREE(node->children);
  node->children = nullptr;
  node->childCount = 0;
}

}  // namespace

STreeNode* Compiler_AddTreeChild(STreeNode* parent) {
  const size_t count = static_cast<size_t>(parent->childCount) + 1;
  // The block's own size is the capacity; it doubles, so long blocks and lists are not copied per node.
  // Room for two from the first: most nodes have one or two children, and a block per child was a
  // fifth of a compile.
  if (MemoryManager_GetSize(parent->children) < sizeof(STreeNode) * count) {
    const size_t capacity = count <= 2 ? 2 : count * 2;
    // Not cleared: a child is written whole as it is added, and none past the count is read.
    parent->children = static_cast<STreeNode*>(
        MemoryManager_ReallocUncleared(parent->children, sizeof(STreeNode) * capacity, __FILE__, __LINE__));
  }
  STreeNode* moved = parent->children;
  parent->childCount = static_cast<int32_t>(count);
  STreeNode* child = &moved[count - 1];
  *child = STreeNode{};
  return child;
}

void STreeNode_Reset(STreeNode* node) {
  FreeChildren(node);
  Value_Free(&node->value);
  node->value = CodeValue_Undefined();
  node->kind = NODE_EMPTY;
  node->id = 0;
  node->instance = 0;
}

void STreeNode_Free(STreeNode* node, bool freeRoot) {
  if (node == nullptr) return;
  FreeChildren(node);
  Value_Free(&node->value);
  if (freeRoot) MEM_FREE(node);
}

const SValue* Compiler_ConstantValue(const STreeNode* node) {
  return node != nullptr && node->kind == NODE_CONSTANT ? &node->value : nullptr;
}

STreeNode* Compiler_NewTreeRoot() {
  auto* root = static_cast<STreeNode*>(MEM_ALLOC(sizeof(STreeNode)));
  *root = STreeNode{};
  return root;
}

void Compiler_MoveTree(STreeNode* to, STreeNode* from) {
  *to = *from;
  *from = STreeNode{};
}

void Compiler_FreeScratch() {
  Compiler_FreeTokens();
  Compiler_FreeSymbols();
}
