// Two simple planners that move an instance towards a goal around obstacles: the linear planner steps
// straight and stops when blocked; the potential-field planner turns away from obstacles, within a
// maximum turn per step, looking a few steps ahead. Each can take one step or fill a path with the
// whole route (the instance is then put back where it was).
#pragma once

#include <cstdint>

class CInstance;
class CPath;

struct SPotentialSettings {
  float maxRotation = 30.0f;  // degrees per step
  float rotationStep = 10.0f;
  float ahead = 3.0f;     // steps ahead that must be free
  uint8_t onTheSpot = 1;  // turn in place when no direction is free
};
// Numbers below 1 become 1.
void Motion_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onTheSpot);
// Back to the initial settings (a new run).
void Motion_ResetPotentialSettings();

// Free of `set` at (x, y); for every instance (-3) free of all or only of solid ones by `checkAll`.
bool Motion_IsFree(CInstance* self, float x, float y, int32_t set, bool checkAll);

bool Motion_LinearStep(CInstance* self, float xg, float yg, float stepSize, int32_t set, bool checkAll);
bool Motion_LinearPath(CInstance* self, CPath* path, float xg, float yg, float stepSize, int32_t set, bool checkAll);
bool Motion_PotentialStep(CInstance* self, float xg, float yg, float stepSize, int32_t set, bool checkAll);
bool Motion_PotentialPath(CInstance* self, CPath* path, float xg, float yg, float stepSize, float factor, int32_t set,
                          bool checkAll);
