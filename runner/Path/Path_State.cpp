#include "runner/Path/Path_State.h"

namespace {
SPathState g_state;
}  // namespace

SPathState& Path_State() { return g_state; }

void Path_ResetState() { Path_FreeAll(); }
