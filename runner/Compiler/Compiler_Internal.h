// What the run-time compiler's passes share between their files, and what tests look at: the token
// and symbol arrays of the compile in progress (valid until Compiler_FreeScratch).
#pragma once

#include <cstdint>

#include "runner/Compiler/Compiler_Tree.h"

// Trees deeper than this, and parser recursion deeper than this, are refused while parsing, so that no
// pass over a tree runs out of stack.
inline constexpr int32_t kCodeMaxTreeDepth = 5000;
// A name this long or longer is refused by the lexer.
inline constexpr int32_t kCodeMaxNameLength = 512;

int32_t Compiler_SymbolCount();
const SSymbol* Compiler_Symbols();
void Compiler_FreeTokens();
void Compiler_FreeSymbols();

// A fresh memory-manager root node (kind NODE_EMPTY), released with STreeNode_Free(root, true).
STreeNode* Compiler_NewTreeRoot();
// Moves a node's contents to `to` (which must hold nothing) and leaves `from` empty.
void Compiler_MoveTree(STreeNode* to, STreeNode* from);
