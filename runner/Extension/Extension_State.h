// The extension packages' mutable state. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Extension/Extension_Main.h"

struct SExtensionFunction {
  std::string name;
  int32_t argCount;
  ExtensionFn function;
};

struct SExtensionState {
  // Extension_Main: the defined functions; a function's id is its position.
  std::vector<SExtensionFunction> functions;
};

namespace detail {
extern SExtensionState extensionState;
}  // namespace detail
inline SExtensionState& Extension_State() { return detail::extensionState; }
// Back to the start-up state: every function forgotten, as Extension_Clear does.
void Extension_ResetState();
