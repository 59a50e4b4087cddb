// What the instance and room rows of the game group answer for instances.
#pragma once

#include <cstdint>

class CInstance;
struct SValue;

// The designator of no instance.
inline constexpr int32_t kFunctionNoone = -4;

// The instance's id, or noone.
void Function_ReturnInstance(SValue* result, const CInstance* found);
