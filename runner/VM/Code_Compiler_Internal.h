// What the run-time compiler's passes share between their files, and what tests look at: the token
// and symbol arrays of the compile in progress (valid until Code_Phase_FreeScratch).
#pragma once

#include <cstdint>

#include "runner/VM/Code_Tree.h"

// Trees deeper than this, and parser recursion deeper than this, are refused while parsing, so that no
// pass over a tree runs out of stack.
inline constexpr int32_t kCodeMaxTreeDepth = 5000;
// A name this long or longer is refused by the lexer.
inline constexpr int32_t kCodeMaxNameLength = 512;

int32_t Code_Lexer_TokenCount();
const SToken* Code_Lexer_Tokens();
int32_t Code_Lexer_SymbolCount();
const SSymbol* Code_Lexer_Symbols();
void Code_Lexer_FreeTokens();
void Code_Lexer_FreeSymbols();

// A fresh memory-manager root node (kind NODE_EMPTY), released with STreeNode_Free(root, true).
STreeNode* STreeNode_NewRoot();
// Moves a node's contents to `to` (which must hold nothing) and leaves `from` empty.
void STreeNode_Move(STreeNode* to, STreeNode* from);
