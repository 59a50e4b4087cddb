#include "runner/Extension/Extension_State.h"

namespace detail {
SExtensionState extensionState;
}  // namespace detail

void Extension_ResetState() {
  Extension_Clear();
  DLL_ResizeTable(0);
}
