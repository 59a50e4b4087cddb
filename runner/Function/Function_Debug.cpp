// The rows whose work is the debug overlay's.
#include <string>

#include "runner/Debug/Debug_Overlay.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"

// ---- Rows of the miscellaneous group (Function_Misc.cpp) --------------------------------------------------

// Only one real argument counts: above 0.5 shows the frame-time overlay, anything else hides it.
static BUILTIN(F_ShowDebugOverlay) {
  const BuiltinArgs a(argc, args);
  if (a.Count() != 1 || !a.IsReal(0)) return;
  DebugOverlay_ShowFrameTime(a.Raw(0).FlagAboveHalf());
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kDebugBindings[] = {
    // kMiscBuiltins (Function_Misc.cpp)
    {"show_debug_overlay", F_ShowDebugOverlay, 1},
};

}  // namespace

std::span<const SBuiltinEntry> Function_DebugBindings() { return kDebugBindings; }
