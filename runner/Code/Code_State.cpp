#include "runner/Code/Code_State.h"

#include <cstring>

#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"

namespace detail {

constinit SCodeState codeState;

}  // namespace detail

void Code_ResetState() {
  // Code objects first: they may hold values; the globals' nodes go to the spare list before it is
  // released.
  Code_Finalize();
  Code_Constant_Finalize();
  Function_Finalize();
  Variable_Finalize();
  Code_GameFinalize();
  Code_Variable_Finalize();
  Code_FreeArguments();
  CodeValue_ReleaseSpareArrays();  // last: the steps above free arrays
  Code_TextReleaseSpares();        // and texts
  MEM_FREE(detail::codeState.codeErrorText);
  MEM_FREE(detail::codeState.errorLast);
  detail::codeState = SCodeState{};
  detail::codeState.arguments = {detail::codeState.outerArguments, kArgumentSlots};
}

void SArgumentSlots::FillTo(int n) {
  static_assert(VALUE_REAL == 0, "an all-zero value is real 0.0");
  if (n <= filled) return;
  std::memset(static_cast<void*>(at + filled), 0, sizeof(SValue) * static_cast<size_t>(n - filled));
  filled = n;
}

const SValue& SArgumentSlots::Zero() {
  static const SValue zero{};
  return zero;
}
