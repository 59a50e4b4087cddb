#include "runner/VM/VM_State.h"

#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Memory/Memory_Manager.h"

namespace detail {

SVMState vMState;

}  // namespace detail

void VM_ResetState() {
  SVMState& s = detail::vMState;
  VM_ClearBreakpoints();
  CodeBytecode_FreeStrings();
  VMInstanceList_Free(&s.interpreter.withList);
  for (CVariableList* list : *s.interpreter.pool) delete list;
  delete s.interpreter.pool;
  MEM_FREE(s.interpreter.executeSites);
  s = SVMState{};
}
