// The paths area's mutable state. Main thread only.
#pragma once

#include "runner/GameData/GameData_Table.h"
#include "runner/Path/Path_Main.h"

struct SPathState {
  // Path_Main: the PATH table.
  CResourceTable<CPath> paths;
};

namespace detail {
extern SPathState pathState;
}  // namespace detail
inline SPathState& Path_State() { return detail::pathState; }
// Back to the start-up state: the table freed as Path_FreeAll frees it.
void Path_ResetState();
