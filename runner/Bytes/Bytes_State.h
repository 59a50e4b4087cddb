// The byte area's mutable state: only where its log lines go, since the consoles live a floor above.
#pragma once

#include "runner/Bytes/Bytes_Hooks.h"

struct SBytesState {
  Bytes_Hooks hooks;
};

namespace detail {
extern SBytesState bytesState;
}  // namespace detail
inline SBytesState& Bytes_State() { return detail::bytesState; }
// The hook is installed once at start-up and says nothing about a run, so it is kept.
void Bytes_ResetState();
