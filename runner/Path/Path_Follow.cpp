#include "runner/Path/Path_Follow.h"

#include <algorithm>
#include <cmath>

#include "runner/Instance/Instance.h"
#include "runner/Path/Path_Main.h"

namespace {

constexpr double kFollowPi = static_cast<double>(3.1415927f);

const CPath* FollowedPath(const CInstance* self) {
  if (self->path_index < 0) return nullptr;
  const CPath* path = Path_Get(self->path_index);
  return path != nullptr && path->GetLength() > 0.0f ? path : nullptr;
}

void ApplyEndAction(CInstance* self, const CPath* path, bool farEnd, double theta) {
  float& position = self->path_position;
  switch (self->path_endaction) {
    case PATH_END_RESTART: position += farEnd ? -1.0f : 1.0f; return;
    case PATH_END_CONTINUE: {
      const double dx = static_cast<double>(path->GetX(1.0f)) - path->GetX(0.0f);
      const double dy = static_cast<double>(path->GetY(1.0f)) - path->GetY(0.0f);
      const float sx = static_cast<float>((dx * std::cos(theta) + dy * std::sin(theta)) * self->path_scale);
      const float sy = static_cast<float>((dy * std::cos(theta) - dx * std::sin(theta)) * self->path_scale);
      if (farEnd) {
        self->path_origin_x += sx;
        self->path_origin_y += sy;
        position -= 1.0f;
      } else {
        self->path_origin_x -= sx;
        self->path_origin_y -= sy;
        position += 1.0f;
      }
      return;
    }
    case PATH_END_REVERSE:
      if (farEnd) {
        position = 2.0f - position;
        self->path_speed = -std::fabs(self->path_speed);
      } else {
        position = -position;
        self->path_speed = std::fabs(self->path_speed);
      }
      return;
    case PATH_END_STOP:
      if (self->path_speed == 0.0f) return;
      [[fallthrough]];
    default:
      position = farEnd ? 1.0f : 0.0f;
      self->path_index = -1;
      return;
  }
}

}  // namespace

void Path_Start(CInstance* self, int32_t path, float speed, float scale, float orientation, bool relative,
                int32_t endAction) {
  self->path_index = path;
  if (path < 0) return;
  const CPath* p = FollowedPath(self);
  if (p == nullptr) {
    self->path_index = -1;
    return;
  }
  self->path_speed = speed;
  self->path_position = speed >= 0.0f ? 0.0f : 1.0f;
  self->path_positionprevious = self->path_position;
  self->path_scale = scale;
  if (scale < 0.0f) {
    self->path_index = -1;
    return;
  }
  self->path_orientation = orientation;
  self->path_endaction = endAction;
  const float sx = p->GetX(self->path_position), sy = p->GetY(self->path_position);
  if (!relative) self->SetPosition(sx, sy);
  // The origin is where the path's first point lies, so that the instance stands on the path where it
  // starts. Starting forwards that is the instance's place; starting backwards from the far end it
  // lies the path's (turned and scaled) start-to-end offset away.
  const double theta = self->path_orientation * kFollowPi / 180.0;
  const double rx = static_cast<double>(sx) - p->GetX(0.0f), ry = static_cast<double>(sy) - p->GetY(0.0f);
  self->path_origin_x = static_cast<float>(self->x - (rx * std::cos(theta) + ry * std::sin(theta)) * scale);
  self->path_origin_y = static_cast<float>(self->y - (ry * std::cos(theta) - rx * std::sin(theta)) * scale);
}

bool Path_Step(CInstance* self) {
  const CPath* path = FollowedPath(self);
  if (path == nullptr) return false;
  const double length = path->GetLength();
  const double theta = self->path_orientation * kFollowPi / 180.0;

  float px, py, pointSpeed;
  path->GetPosition(self->path_position, &px, &py, &pointSpeed);
  const double advance = self->path_speed * (pointSpeed / (self->path_scale * 100.0)) / length;
  self->path_position = static_cast<float>(self->path_position + advance);

  bool ended = false;
  const bool farEnd = self->path_position >= 1.0f;
  if (farEnd || self->path_position <= 0.0f) {
    ended = self->path_speed != 0.0f;
    ApplyEndAction(self, path, farEnd, theta);
  }

  path->GetPosition(self->path_position, &px, &py, &pointSpeed);
  const double rx = static_cast<double>(px) - path->GetX(0.0f);
  const double ry = static_cast<double>(py) - path->GetY(0.0f);
  const float tx =
      static_cast<float>(self->path_origin_x + (rx * std::cos(theta) + ry * std::sin(theta)) * self->path_scale);
  const float ty =
      static_cast<float>(self->path_origin_y + (ry * std::cos(theta) - rx * std::sin(theta)) * self->path_scale);

  // The direction follows the step just taken; the speeds end at 0 so the motion pass adds nothing.
  if (tx - self->x != self->hspeed) {
    self->hspeed = tx - self->x;
    self->ComputeSpeedDirection();
  }
  if (ty - self->y != self->vspeed) {
    self->vspeed = ty - self->y;
    self->ComputeSpeedDirection();
  }
  if (self->speed != 0.0f) {
    self->speed = 0.0f;
    self->ComputeHVSpeed();
  }
  if (tx != self->x || ty != self->y) {
    self->x = tx;
    self->y = ty;
    self->bbox_dirty = 1;
  }
  return ended;
}

namespace {
// NaN counts as 0.
float ClampFraction(float p) { return p > 1.0f ? 1.0f : (p >= 0.0f ? p : 0.0f); }
}  // namespace

void Path_SetPosition(CInstance* self, float p) { self->path_position = ClampFraction(p); }

void Path_SetPositionPrevious(CInstance* self, float p) { self->path_positionprevious = ClampFraction(p); }
