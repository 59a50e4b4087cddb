// The byte area's mutable state: only where its log lines go, since the consoles live a floor above.
#pragma once

using BytesLogHook = void (*)(const char* text);

struct SBytesState {
  // The console's output for the stream's progress lines; none (silent) until start-up installs it.
  BytesLogHook log = nullptr;
};

namespace detail {
extern SBytesState bytesState;
}  // namespace detail
inline SBytesState& Bytes_State() { return detail::bytesState; }
inline void Bytes_SetLogHook(BytesLogHook hook) { Bytes_State().log = hook; }
// The hook is installed once at start-up and says nothing about a run, so it is kept.
void Bytes_ResetState();
