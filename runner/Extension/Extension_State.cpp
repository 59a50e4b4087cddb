#include "runner/Extension/Extension_State.h"

namespace detail {
constinit SExtensionState extensionState;
}  // namespace detail

void Extension_ResetState() {
  Extension_Clear();  // the hooks stay: they are installed once
  DLL_ResizeTable(0);
}
