// The run-time compiler's stages as CCode::Compile runs them: the passes over the text and the tree,
// and the code generator.
#pragma once

#include "runner/Code/Code_Main.h"

// Lexer, symbol pass, parser (a program or an expression) and the resolution and folding pass. Each
// records the source error itself when it fails.
bool Compiler_Lex(CCode* code);
bool Compiler_MakeSymbols(CCode* code);
bool Compiler_Parse(CCode* code, bool expression);
bool Compiler_Resolve(CCode* code);
// Releases the compile's token array and the parser's scratch tree, whether it succeeded or not.
void Compiler_FreeScratch();
// Bytecode for the code's tree into *vmCode and a line table into *lineTable (left null when the
// generator is not there).
void Compiler_GenerateBytecode(CCode* code, bool expression, VMBuffer** vmCode, VMBuffer** lineTable);

// The value a tree node folded to, or null when the node is not a folded constant.
const SValue* Compiler_ConstantValue(const STreeNode* node);
// Releases a tree's children and values, and the node itself when `freeRoot` is set.
void STreeNode_Free(STreeNode* node, bool freeRoot);
