// The action rows' argument rules, which the actions of every area follow.
#pragma once

#include <cstdint>

#include "runner/Function/Function_Builtin.h"

// A point argument pair (i, i + 1), relative to self when the flag is set.
void Function_ActionPoint(const BuiltinArgs& a, int32_t i, const CInstance* self, float* x, float* y);
