#include "runner/Code/Code_Phases.h"
#include "runner/Code/Code_Tree.h"

// Placeholder until the tree lands.
void Code_Phase_FreeScratch() {}
const SValue* STreeNode_ConstantValue(const STreeNode*) { return nullptr; }
void STreeNode_Free(STreeNode*, bool) {}
