#include "runner/Motion/Motion_Planning.h"

#include <cmath>

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Motion/Motion_State.h"
#include "runner/Path/Path_Main.h"

namespace {

constexpr double kPlanningPi = static_cast<double>(3.1415927f);
constexpr float kPathPointSpeed = 100.0f;
constexpr int32_t kStallLimit = 100;
// Points of one planned path: a step far smaller than the distance (or an infinite factor) would
// otherwise add points until memory ends.
constexpr int32_t kPlanPointLimit = 100000;

// The place the instance had before a path was computed.
struct SSavedPlace {
  explicit SSavedPlace(const CInstance* self) : x(self->x), y(self->y), direction(self->direction) {}
  void Restore(CInstance* self) const {
    self->SetPosition(x, y);
    self->SetDirection(direction);
  }
  float x, y, direction;
};

void StartPlannedPath(CPath* path) {
  path->Clear();
  path->SetKind(PATH_KIND_STRAIGHT);
  path->SetClosed(false);
}

// The circular difference between two angles in degrees (0..180). Values are brought near the circle
// first, so huge angles cannot keep the wrapping loops going (an infinite one becomes NaN, which they
// pass as they pass a NaN given, and which exceeds no limit).
double AngleDifference(double a, double direction) {
  a = std::fmod(a, 360.0);
  direction = std::fmod(direction, 360.0);
  while (a <= 0.0) a += 360.0;
  while (a >= 360.0) a -= 360.0;
  while (direction < 0.0) direction += 360.0;
  while (direction >= 360.0) direction -= 360.0;
  double d = std::fabs(a - direction);
  if (d > 180.0) d = 360.0 - d;
  return d;
}

}  // namespace

const SPotentialSettings& Motion_GetPotentialSettings() { return Motion_State().settings; }

void Motion_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onTheSpot) {
  SPotentialSettings& settings = Motion_State().settings;
  auto atLeastOne = [](float v) { return v < 1.0f ? 1.0f : v; };
  settings.maxRotation = atLeastOne(maxRotation);
  settings.rotationStep = atLeastOne(rotationStep);
  settings.ahead = atLeastOne(ahead);
  settings.onTheSpot = onTheSpot ? 1 : 0;
}

void Motion_ResetPotentialSettings() { Motion_State().settings = SPotentialSettings{}; }

bool Motion_IsFree(CInstance* self, float x, float y, int32_t set, bool checkAll) {
  if (set != COLLISION_SET_ALL) return !Command_PlaceMeeting(self, set, x, y);
  return checkAll ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
}

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  if (dx == 0.0) return dy > 0.0 ? 270.0f : (dy < 0.0 ? 90.0f : 0.0f);
  const float d = static_cast<float>(std::atan2(dy, dx) * 180.0 / kPlanningPi);
  return d <= 0.0f ? -d : 360.0f - d;
}

bool Motion_LinearStep(CInstance* self, float xg, float yg, float stepSize, int32_t set, bool checkAll) {
  if (self->x == xg && self->y == yg) return true;
  const double dx = static_cast<double>(xg) - self->x, dy = static_cast<double>(yg) - self->y;
  const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  float tx = xg, ty = yg;
  bool reached = true;
  if (!(stepSize >= d)) {
    tx = static_cast<float>(self->x + dx * stepSize / d);
    ty = static_cast<float>(self->y + dy * stepSize / d);
    reached = false;
  }
  if (Motion_IsFree(self, tx, ty, set, checkAll)) {
    self->SetDirection(Motion_PointDirection(self->x, self->y, tx, ty));
    self->SetPosition(tx, ty);
  }
  return reached;
}

bool Motion_LinearPath(CInstance* self, CPath* path, float xg, float yg, float stepSize, int32_t set, bool checkAll) {
  if (path == nullptr || stepSize <= 0.0f) return false;
  const SSavedPlace saved(self);
  StartPlannedPath(path);
  for (;;) {
    path->AddPoint(self->x, self->y, kPathPointSpeed);
    if (path->GetNumber() >= kPlanPointLimit) {
      saved.Restore(self);
      return false;
    }
    const float x = self->x, y = self->y;
    if (Motion_LinearStep(self, xg, yg, stepSize, set, checkAll)) {
      path->AddPoint(xg, yg, kPathPointSpeed);
      saved.Restore(self);
      return true;
    }
    if (self->x == x && self->y == y) {
      saved.Restore(self);
      return false;
    }
  }
}

bool Motion_PotentialTryDirection(float angle, CInstance* self, float stepSize, int32_t set, bool checkAll) {
  const SPotentialSettings& settings = Motion_State().settings;
  if (AngleDifference(angle, self->direction) > settings.maxRotation) return false;
  const double r = angle * kPlanningPi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  const double far = static_cast<double>(settings.ahead) * stepSize;
  if (!Motion_IsFree(self, static_cast<float>(self->x + c * far), static_cast<float>(self->y - s * far), set,
                     checkAll)) {
    return false;
  }
  const float nx = static_cast<float>(self->x + c * stepSize), ny = static_cast<float>(self->y - s * stepSize);
  if (!Motion_IsFree(self, nx, ny, set, checkAll)) return false;
  self->SetDirection(angle);
  self->SetPosition(nx, ny);
  return true;
}

bool Motion_PotentialStep(CInstance* self, float xg, float yg, float stepSize, int32_t set, bool checkAll) {
  const SPotentialSettings& settings = Motion_State().settings;
  if (self->x == xg && self->y == yg) return true;
  const double dx = static_cast<double>(xg) - self->x, dy = static_cast<double>(yg) - self->y;
  if (std::sqrt(dx * dx + dy * dy) > stepSize) {
    const float g = Motion_PointDirection(self->x, self->y, xg, yg);
    for (float m = 0.0f; m < 180.0f; m += settings.rotationStep) {
      if (Motion_PotentialTryDirection(g - m, self, stepSize, set, checkAll)) return false;
      if (Motion_PotentialTryDirection(g + m, self, stepSize, set, checkAll)) return false;
    }
    if (settings.onTheSpot != 0) self->SetDirection(self->direction + settings.maxRotation);
    return false;
  }
  if (Motion_IsFree(self, xg, yg, set, checkAll)) {
    self->SetDirection(Motion_PointDirection(self->x, self->y, xg, yg));
    self->SetPosition(xg, yg);
  }
  return true;
}

bool Motion_PotentialPath(CInstance* self, CPath* path, float xg, float yg, float stepSize, float factor, int32_t set,
                          bool checkAll) {
  if (path == nullptr || factor < 1.0f || stepSize <= 0.0f) return false;
  const SSavedPlace saved(self);
  StartPlannedPath(path);
  path->AddPoint(self->x, self->y, kPathPointSpeed);
  const double dx = static_cast<double>(xg) - self->x, dy = static_cast<double>(yg) - self->y;
  const double longest = std::sqrt(dx * dx + dy * dy) * factor;
  float previousLength = path->GetLength();
  int32_t stalls = 0;
  while (!Motion_PotentialStep(self, xg, yg, stepSize, set, checkAll)) {
    path->AddPoint(self->x, self->y, kPathPointSpeed);
    const float length = path->GetLength();
    if (!(length <= longest) || path->GetNumber() >= kPlanPointLimit) {
      saved.Restore(self);
      return false;
    }
    if (length == previousLength) {
      if (++stalls > kStallLimit) {
        saved.Restore(self);
        return false;
      }
    } else {
      stalls = 0;
    }
    previousLength = length;
  }
  path->AddPoint(xg, yg, kPathPointSpeed);
  saved.Restore(self);
  return true;
}
