#include "runner/Room/Room_Moves.h"

#include <cmath>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_Random.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"

namespace {

constexpr int32_t kRandomTries = 100;
constexpr double kFar = 1000000.0;

bool MoverHasShape(const CInstance* q) {
  SInstanceSpriteInfo info;
  return Instance_GetSpriteInfo(q->sprite_index, &info) || Instance_GetSpriteInfo(q->mask_index, &info);
}

int32_t RandomIn(int32_t low, int32_t high, int32_t snap) {
  int32_t v = low;
  if (high > low) v = low + Random_Below(high - low);
  if (snap > 0) v = snap * static_cast<int32_t>(std::floor(static_cast<double>(v) / snap));
  return v;
}

float BoxDistance(CInstance* self, CInstance* r) {
  if (r == nullptr || r == self || !r->IsLiveActive()) return static_cast<float>(kFar);
  self->UpdateBoundingBox();
  r->UpdateBoundingBox();
  float dx = 0.0f, dy = 0.0f;
  if (r->bbox_right < self->bbox_left)
    dx = static_cast<float>(r->bbox_right - self->bbox_left);
  else if (self->bbox_right < r->bbox_left)
    dx = static_cast<float>(r->bbox_left - self->bbox_right);
  if (r->bbox_bottom < self->bbox_top)
    dy = static_cast<float>(r->bbox_bottom - self->bbox_top);
  else if (self->bbox_bottom < r->bbox_top)
    dy = static_cast<float>(r->bbox_top - self->bbox_bottom);
  return std::sqrt(dx * dx + dy * dy);
}

int32_t OrderPosition(int32_t room) {
  if (!Room_Exists(room)) return -1;
  for (int32_t i = 0; i < Room_OrderCount(); ++i) {
    if (Room_OrderEntry(i) == room) return i;
  }
  return -1;
}

}  // namespace

void Room_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap) {
  const CRoom* room = Room_Current();
  if (self == nullptr || room == nullptr) return;
  int32_t xmin = 0, ymin = 0, xmax = room->width, ymax = room->height;
  if (MoverHasShape(self)) {
    self->UpdateBoundingBox();
    xmin = Base_RoundToInt32(self->x - self->bbox_left);
    xmax = Base_RoundToInt32(room->width + self->x - self->bbox_right);
    ymin = Base_RoundToInt32(self->y - self->bbox_top);
    ymax = Base_RoundToInt32(room->height + self->y - self->bbox_bottom);
  }
  for (int32_t i = 0; i < kRandomTries; ++i) {
    const int32_t x = RandomIn(xmin, xmax, hsnap);
    const int32_t y = RandomIn(ymin, ymax, vsnap);
    if (Command_PlaceFree(self, static_cast<float>(x), static_cast<float>(y))) {
      self->SetPosition(static_cast<float>(x), static_cast<float>(y));
      return;
    }
  }
}

bool Room_PlaceSnapped(const CInstance* self, double hsnap, double vsnap) {
  if (self == nullptr) return false;
  if (hsnap > 0.0 && std::fabs(self->x - Base_RoundHalfEven(self->x / hsnap) * hsnap) >= 0.001) return false;
  if (vsnap <= 0.0) return true;
  return std::fabs(self->y - Base_RoundHalfEven(self->y / vsnap) * vsnap) < 0.001;
}

void Room_MoveWrapMargin(CInstance* self, bool horizontal, bool vertical, float margin) {
  const CRoom* room = Room_Current();
  if (self == nullptr || room == nullptr) return;
  if (horizontal) {
    const auto w = static_cast<float>(room->width);
    float x = self->x;
    if (x < -margin) x = w + x + 2.0f * margin;
    if (x > w + margin) x = x - w - 2.0f * margin;
    self->SetPosition(x, self->y);
  }
  if (vertical) {
    const auto h = static_cast<float>(room->height);
    float y = self->y;
    if (y < -margin) y = h + y + 2.0f * margin;
    if (y > h + margin) y = y - h - 2.0f * margin;
    self->SetPosition(self->x, y);
  }
}

double Room_DistanceToPoint(CInstance* self, double x, double y) {
  if (self == nullptr) return 0.0;
  self->UpdateBoundingBox();
  double dx = 0.0, dy = 0.0;
  if (x < self->bbox_left)
    dx = x - self->bbox_left;
  else if (x > self->bbox_right)
    dx = x - self->bbox_right;
  if (y < self->bbox_top)
    dy = y - self->bbox_top;
  else if (y > self->bbox_bottom)
    dy = y - self->bbox_bottom;
  return std::sqrt(dx * dx + dy * dy);
}

double Room_DistanceToObject(CInstance* self, CInstance* other, int32_t designator) {
  if (self == nullptr) return kFar;
  float best = static_cast<float>(kFar);
  auto take = [&](CInstance* q) {
    const float d = BoxDistance(self, q);
    if (d < best) best = d;
    return true;
  };
  if (designator == -2) {
    take(other);
  } else if (designator == COLLISION_SET_ALL) {
    Instance_ForEachInRoom(take);
  } else if (designator >= COLLISION_FIRST_ID) {
    take(Instance_World().FindById(designator));
  } else if (designator >= 0 && Object_Exists(designator)) {
    Instance_ForEachOfFamily(designator, take);
  }
  return best;
}

int32_t Room_PreviousOf(int32_t room) {
  const int32_t i = OrderPosition(room);
  return i > 0 ? Room_OrderEntry(i - 1) : -1;
}

int32_t Room_NextOf(int32_t room) {
  const int32_t i = OrderPosition(room);
  return i >= 0 && i + 1 < Room_OrderCount() ? Room_OrderEntry(i + 1) : -1;
}
