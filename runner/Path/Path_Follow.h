// An instance following a path: the path placed at an origin, scaled and turned by an orientation,
// walked by the path speed each step, with an end action at either end (0 stop, 1 restart,
// 2 continue from where it arrived, 3 reverse; other values stop).
#pragma once

#include <cstdint>

class CInstance;

inline constexpr int32_t PATH_END_STOP = 0;
inline constexpr int32_t PATH_END_RESTART = 1;
inline constexpr int32_t PATH_END_CONTINUE = 2;
inline constexpr int32_t PATH_END_REVERSE = 3;

// A path below 0 stops following (the other path fields keep their values). A missing or empty path
// leaves `path_index` -1. Without `relative` the instance is moved to the path's start first.
void Path_Start(CInstance* self, int32_t path, float speed, float scale, float orientation, bool relative,
                int32_t endAction);
// One step along the path; true when an end was reached with a non-zero path speed (the caller then
// performs the end-of-path event).
bool Path_Step(CInstance* self);
// Clamped to 0..1.
void Path_SetPosition(CInstance* self, float p);
