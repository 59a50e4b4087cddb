#include "runner/Code/Code_State.h"

#include "runner/Code/Code_Constant.h"
#include "runner/Memory/MemoryManager.h"

namespace {

SCodeState g_state;

}  // namespace

SCodeState& Code_State() { return g_state; }

void Code_ResetState() {
  // Code objects first: they may hold values; the globals' nodes go to the spare list before it is
  // released.
  Code_Finalize();
  Code_Constant_Finalize();
  Function_Finalize();
  Variable_Finalize();
  CompiledGame_Finalize();
  Code_Variable_Finalize();
  Code_FreeArguments();
  MEM_FREE(g_state.codeErrorText);
  MEM_FREE(g_state.errorLast);
  g_state = SCodeState{};
}
