#include "runner/Code/Code_Phases.h"

#include "runner/Code/Code_Error.h"

// Script text cannot be compiled or interpreted yet: compiling fails with a source error, and nothing
// that needs a tree or bytecode can be reached.

namespace {
bool Unavailable(CCode* code) {
  Code_Error_Compile(code, 0, "Internal Error: script compiler not available.");
  return false;
}
}  // namespace

bool Code_Phase1(CCode* code) {
  Code_Error_ClearSource();  // a compile reports its own first error
  return Unavailable(code);
}
bool Code_Phase2(CCode* code) { return Unavailable(code); }
bool Code_Phase3(CCode* code, bool) { return Unavailable(code); }
bool Code_Phase4(CCode* code) { return Unavailable(code); }
void Code_Phase_FreeScratch() {}
void Code_Phase_Generate(CCode*, bool, VMBuffer**, VMBuffer**) {}

const SValue* STreeNode_ConstantValue(const STreeNode*) { return nullptr; }
void STreeNode_Free(STreeNode*, bool) {}

void VM_Exec(const char*, CInstance*, CInstance*, VMBuffer*, SValue*, VMBuffer*, const char*) {}
bool Code_Exec_Run(CInstance*, CInstance*, CCode*, SValue*) { return true; }
