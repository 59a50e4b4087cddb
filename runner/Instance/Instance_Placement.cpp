#include "runner/Instance/Instance_Placement.h"

#include <cfloat>
#include <cmath>

#include "runner/Code/Code_Error.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Object/Object_Main.h"

namespace {

constexpr double kPlacementPi = static_cast<double>(3.1415927f);
constexpr float kDefaultContactSteps = 1000.0f;
constexpr int32_t kBounceAngles = 35;

// Walks the set in its order; `f` returns false to stop.
template <typename F>
void ForEachOfSet(int32_t set, F&& f) {
  if (set == COLLISION_SET_ALL) {
    Instance_ForEachInRoom(f);
  } else if (set >= COLLISION_FIRST_ID) {
    if (CInstance* instance = Instance_World().FindById(set)) f(instance);
  } else if (Object_Exists(set)) {
    Instance_ForEachOfFamily(set, f);
  }
}

bool Skipped(const CInstance* self, const CInstance* q, bool notMe) {
  return !q->IsLiveActive() || (notMe && q == self);
}

// The first instance of the set that is not skipped and passes `test`.
template <typename F>
CInstance* FirstOf(CInstance* self, int32_t set, bool notMe, F&& test) {
  if (notMe && self != nullptr && set == self->id) return nullptr;
  CInstance* found = nullptr;
  ForEachOfSet(set, [&](CInstance* q) {
    if (Skipped(self, q, notMe) || !test(q)) return true;
    found = q;
    return false;
  });
  return found;
}

bool PlaceFreeOf(CInstance* self, float x, float y, bool solidOnly) {
  const float oldX = self->x, oldY = self->y;
  self->SetPosition(x, y);
  bool free = true;
  Instance_ForEachInRoom([&](CInstance* q) {
    if (solidOnly && q->solid == 0) return true;
    if (Instance_Collision(self, q, true)) free = false;
    return free;
  });
  self->SetPosition(oldX, oldY);
  return free;
}

bool Free(CInstance* self, float x, float y, bool all) {
  return all ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
}

// The unit step for a direction in degrees, each component narrowed to a 32-bit float.
void UnitStep(float direction, float* dx, float* dy) {
  const double d = direction * kPlacementPi / 180.0;
  *dx = static_cast<float>(std::cos(d));
  *dy = static_cast<float>(-std::sin(d));
}

int64_t StepCount(float maxDistance) {
  if (!(maxDistance > 0.0f)) return static_cast<int64_t>(kDefaultContactSteps);
  // Far beyond any room: a script's huge distance still ends once nothing is left to move through.
  return static_cast<int64_t>(std::nearbyint(std::min(maxDistance, 1.0e9f)));
}

void BounceApprox(CInstance* self, bool all) {
  const float x = self->x, y = self->y;
  const bool fh = Free(self, x + self->hspeed, y, all);
  const bool fv = Free(self, x, y + self->vspeed, all);
  const bool fd = Free(self, x + self->hspeed, y + self->vspeed, all);
  if (!fh) self->SetHspeed(-self->hspeed);
  if (!fv) self->SetVspeed(-self->vspeed);
  if (fh && fv && !fd) {
    self->SetHspeed(-self->hspeed);
    self->SetVspeed(-self->vspeed);
  }
}

void BouncePrecise(CInstance* self, bool all, bool blocked) {
  const float t = static_cast<float>(std::nearbyint(self->direction / 10.0) * 10.0);
  const float x = self->x, y = self->y, speed = self->speed;
  auto freeAt = [&](float a) {
    const double r = a * kPlacementPi / 180.0;
    return Free(self, static_cast<float>(x + std::cos(r) * speed), static_cast<float>(y - std::sin(r) * speed), all);
  };
  float a1 = t;
  for (int32_t i = 1; i <= kBounceAngles; ++i) {
    a1 = t - 10.0f * static_cast<float>(i);
    if (freeAt(a1)) break;
    blocked = true;
  }
  float a2 = t;
  for (int32_t i = 1; i <= kBounceAngles; ++i) {
    a2 = t + 10.0f * static_cast<float>(i);
    if (freeAt(a2)) {
      if (i == 1 && !blocked) return;
      break;
    }
    blocked = true;
  }
  self->SetDirection(a1 + a2 + 180.0f - t);
}

}  // namespace

int32_t InstanceCommand_ResolveSet(int32_t set, const CInstance* self, const CInstance* other) {
  constexpr int32_t kSelf = -1, kOther = -2, kNoone = -4;
  if (set == kSelf) return self != nullptr ? self->id : kNoone;
  if (set == kOther) return other != nullptr ? other->id : kNoone;
  return set;
}

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t set, bool precise, bool notMe) {
  return FirstOf(self, set, notMe, [&](CInstance* q) { return Instance_CollisionPoint(q, x, y, precise); });
}

CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t set,
                                      bool precise, bool notMe) {
  return FirstOf(self, set, notMe,
                 [&](CInstance* q) { return Instance_CollisionRectangle(q, x1, y1, x2, y2, precise); });
}

CInstance* InstanceCommand_CollisionCircle(CInstance* self, float x, float y, float radius, int32_t set, bool precise,
                                           bool notMe) {
  return Command_CollisionEllipse(self, x - radius, y - radius, x + radius, y + radius, set, precise, notMe);
}

CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t set, bool precise,
                                    bool notMe) {
  return FirstOf(self, set, notMe, [&](CInstance* q) { return Instance_CollisionEllipse(q, x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t set, bool precise,
                                 bool notMe) {
  return FirstOf(self, set, notMe, [&](CInstance* q) { return Instance_CollisionLine(q, x1, y1, x2, y2, precise); });
}

int32_t Command_InstanceNumber(int32_t set) {
  int32_t count = 0;
  auto countLive = [&](CInstance* q) {
    if (q->IsLiveActive()) ++count;
    return true;
  };
  if (set == COLLISION_SET_ALL) {
    Instance_ForEachInRoom(countLive);
  } else if (set >= COLLISION_FIRST_ID) {
    CInstance* q = Instance_World().FindById(set);
    return q != nullptr && q->IsLiveActive() ? 1 : 0;
  } else if (Object_Exists(set)) {
    Instance_ForEachOfFamily(set, countLive);
    // Instances changed into the object during this step are not in its lists yet.
    Instance_ForEachPendingObjectChange([&](CInstance* q) {
      if (q->object_index == set && q->IsLiveActive()) ++count;
      return true;
    });
  }
  return count;
}

CInstance* Command_InstancePosition(float x, float y, int32_t set) {
  return Command_CollisionPoint(nullptr, x, y, set, true, false);
}

namespace {
template <typename Better>
CInstance* PlacementExtreme(float x, float y, int32_t set, double start, Better better) {
  if (set >= COLLISION_FIRST_ID) return nullptr;
  CInstance* found = nullptr;
  double best = start;
  ForEachOfSet(set, [&](CInstance* q) {
    if (!q->IsLiveActive()) return true;
    const double dx = static_cast<double>(x) - q->x, dy = static_cast<double>(y) - q->y;
    const double d = dx * dx + dy * dy;
    if (better(d, best)) {
      best = d;
      found = q;
    }
    return true;
  });
  return found;
}
}  // namespace

CInstance* Command_InstanceNearest(float x, float y, int32_t set) {
  return PlacementExtreme(x, y, set, FLT_MAX, [](double d, double best) { return d < best; });
}

CInstance* Command_InstanceFurthest(float x, float y, int32_t set) {
  return PlacementExtreme(x, y, set, -1.0, [](double d, double best) { return d > best; });
}

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t set) {
  const float oldX = self->x, oldY = self->y;
  self->SetPosition(std::floor(x), std::floor(y));
  CInstance* found = FirstOf(self, set, false, [&](CInstance* q) { return Instance_Collision(self, q, true); });
  self->SetPosition(oldX, oldY);
  return found;
}

bool Command_PlaceEmpty(CInstance* self, float x, float y) { return PlaceFreeOf(self, x, y, false); }
bool Command_PlaceFree(CInstance* self, float x, float y) { return PlaceFreeOf(self, x, y, true); }

bool Command_PlaceMeeting(CInstance* self, int32_t set, float x, float y) {
  return Command_InstancePlace(self, x, y, set) != nullptr;
}

void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all) {
  const int64_t n = StepCount(maxDistance);
  float dx, dy;
  UnitStep(direction, &dx, &dy);
  if (!Free(self, self->x, self->y, all)) return;
  for (int64_t i = 0; i < n; ++i) {
    const float nx = self->x + dx, ny = self->y + dy;
    if (!Free(self, nx, ny, all)) return;
    self->SetPosition(nx, ny);
  }
}

bool Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all) {
  const int64_t n = StepCount(maxDistance);
  float dx, dy;
  UnitStep(direction, &dx, &dy);
  bool free = Free(self, self->x, self->y, all);
  for (int64_t i = 0; i < n && !free; ++i) {
    self->SetPosition(self->x + dx, self->y + dy);
    free = Free(self, self->x, self->y, all);
  }
  return free;
}

void InstanceCommand_MoveContactOrOutside(CInstance* self, float direction) {
  if (Command_PlaceFree(self, self->x, self->y)) {
    Command_MoveContact(self, direction, -1.0f, false);
  } else {
    Command_MoveOutside(self, direction, -1.0f, false);
  }
}

void Command_MoveBounce(CInstance* self, bool precise, bool all) {
  bool blocked = false;
  if (!Free(self, self->x, self->y, all)) {
    self->SetPosition(self->xprevious, self->yprevious);
    blocked = true;
  }
  if (precise) {
    BouncePrecise(self, all, blocked);
  } else {
    BounceApprox(self, all);
  }
}

bool Command_PositionMeeting(float x, float y, int32_t set) { return Command_InstancePosition(x, y, set) != nullptr; }
