// The compiler and the two interpreters as code objects reach them: compiling a code object's text
// (phases, folding to a constant, bytecode unless "-oldexec") and running it on the interpreter the
// options chose.
#pragma once

#include "runner/Code/Code_Value.h"

class CCode;
class CInstance;
struct STreeNode;

// What start-up puts behind CCode::Compile and Code_Execute (Code_Hooks): compiles the code's text,
// true with `compiled` set, else false with the source error recorded; runs compiled text code, false
// only for an error the caller reports; releases a compiled tree with its root.
bool VM_CompileCode(CCode* code);
bool VM_RunCode(CInstance* self, CInstance* other, CCode* code, SValue* result);
void VM_FreeTree(STreeNode* tree);
