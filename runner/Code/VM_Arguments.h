// The slots behind argument0 ... argument15; the values and argument_count live in Code_State()
// (Code_State.h).
#pragma once

inline constexpr int kArgumentSlots = 16;
