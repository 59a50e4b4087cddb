#include "runner/VM/VM_State.h"

#include "runner/Code/Code_Variable.h"
#include "runner/Code/VM_Bytecode.h"
#include "runner/VM/Code_Compiler_Internal.h"

namespace {

// Never destroyed: code may run while other globals are torn down, and the pooled local lists must
// outlive it.
union UHolder {
  UHolder() : state() {}
  ~UHolder() {}
  SVMState state;
};
UHolder g_holder;

}  // namespace

SVMState& VM_State() { return g_holder.state; }

void VM_ResetState() {
  SVMState& s = g_holder.state;
  VM_ClearBreakpoints();
  Code_Lexer_FreeTokens();
  Code_Lexer_FreeSymbols();
  VM_FreeStrings();
  InstanceList_Free(&s.interpreter.withList);
  for (CVariableList* list : s.interpreter.pool) delete list;
  s = SVMState{};
}
