// The resource rows' argument rules, which the rows of each resource's area follow.
#pragma once

#include <cstdint>

#include "runner/Function/Function_Builtin.h"

class CPath;
class CRoom;

// Resource indices round halves to even; getters answer -1 for a missing resource.
int32_t Function_ResourceIndex(const BuiltinArgs& a, int32_t i);
// The path, or the room, that argument 0 names; null when there is none.
CPath* Function_PathArg(const BuiltinArgs& a);
CRoom* Function_RoomArg(const BuiltinArgs& a);
// The path a planner row writes, named by argument `i` (checked, rounded); null after the report when
// there is none, and the row then does nothing else.
CPath* Function_PathToFill(const BuiltinArgs& a, int32_t i);
// A tile of the stored room of argument 0 from background argument 1; its index, or -1 after the report.
int32_t Function_AddTileDef(const BuiltinArgs& a, float xscale, float yscale, uint32_t colour);
