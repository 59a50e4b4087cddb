#include "runner/Run/Run_Events.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/Core/Core_Profiler.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Object/Object_Main.h"
#include "runner/Path/Path_Follow.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_State.h"
#include "runner/Sprite/Sprite_Main.h"
#include "runner/TimeLine/TimeLine_Main.h"

using gamedata::EV_ALARM;
using gamedata::EV_COLLISION;
using gamedata::EV_DRAW;
using gamedata::EV_KEYBOARD;
using gamedata::EV_KEYPRESS;
using gamedata::EV_KEYRELEASE;
using gamedata::EV_MOUSE;
using gamedata::EV_OTHER;
using gamedata::EV_STEP;

bool RunPass_PreciseCollision(CInstance* a, CInstance* b) { return Instance_Collision(a, b, true); }
bool RunPass_PrecisePoint(CInstance* q, double x, double y) {
  return Instance_CollisionPoint(q, static_cast<float>(x), static_cast<float>(y), true);
}

namespace {

// Walks the objects listed for (type, subtype) in list order and each one's own instances, calling
// `f` for the eligible ones. The next node is taken before `f` runs; instances made meanwhile are
// appended and fail the stamp test.
template <typename F>
void ForEachListed(int32_t type, int32_t subtype, int64_t stamp, F&& f) {
  int32_t count = 0;
  const int32_t* objects = ObjectLists_Get(type, subtype, &count);
  for (int32_t i = 0; i < count; ++i) {
    CObject* object = Object_Get(objects[i]);
    if (object == nullptr) continue;
    for (auto* node = object->instances.first; node != nullptr;) {
      auto* next = node->next;
      CInstance* instance = node->item;
      if (Instance_EligibleForPass(instance, stamp)) f(instance);
      node = next;
    }
  }
}

// The common walk under the stamp of the pass it belongs to.
void ByList(int32_t type, int32_t subtype, int64_t stamp) {
  ForEachListed(type, subtype, stamp, [type, subtype](CInstance* q) { Instance_PerformEvent(q, q, type, subtype); });
}

// A box when the instance has a sprite or a mask; recomputed first when out of date.
bool HasBox(CInstance* instance) {
  if (!Sprite_Exists(instance->sprite_index) && !Sprite_Exists(instance->mask_index)) return false;
  instance->UpdateBoundingBox();
  return true;
}

void PassOutsideRoom(const CRoom& room) {
  const int64_t stamp = Instance_NewPassStamp();
  ForEachListed(EV_OTHER, 0, stamp, [&room](CInstance* q) {
    bool inside;
    if (HasBox(q)) {
      inside = q->bbox_right >= 0 && q->bbox_left <= room.width && q->bbox_bottom >= 0 && q->bbox_top <= room.height;
    } else {
      inside = q->x >= 0 && q->x <= room.width && q->y >= 0 && q->y <= room.height;
    }
    if (inside) {
      q->outside_room = 0;
    } else {
      if (q->outside_room == 0) Instance_PerformEvent(q, q, EV_OTHER, 0);
      q->outside_room = 1;
    }
  });
}

void PassBoundary(const CRoom& room) {
  const int64_t stamp = Instance_NewPassStamp();
  ForEachListed(EV_OTHER, 1, stamp, [&room](CInstance* q) {
    bool within;
    if (HasBox(q)) {
      within = q->bbox_left >= 0 && q->bbox_right <= room.width && q->bbox_top >= 0 && q->bbox_bottom <= room.height;
    } else {
      within = q->x >= 0 && q->x <= room.width && q->y >= 0 && q->y <= room.height;
    }
    if (!within) Instance_PerformEvent(q, q, EV_OTHER, 1);
  });
}

// One stamp for the whole views part: an instance made by one view's event waits for the next pass.
void PassViews(const CRoom& room) {
  const int64_t stamp = Instance_NewPassStamp();
  for (int32_t j = 0; j < 8; ++j) {
    const SRoomView* v = room.views[j];
    if (v == nullptr || v->visible == 0) continue;
    const double left = std::nearbyint(v->viewX), top = std::nearbyint(v->viewY);
    const double right = std::nearbyint(static_cast<double>(v->viewX) + v->viewW);
    const double bottom = std::nearbyint(static_cast<double>(v->viewY) + v->viewH);
    ForEachListed(EV_OTHER, 40 + j, stamp, [&](CInstance* q) {
      bool overlaps;
      if (HasBox(q)) {
        overlaps = q->bbox_right >= left && q->bbox_left <= right && q->bbox_bottom >= top && q->bbox_top <= bottom;
      } else {
        overlaps = q->x >= left && q->x <= right && q->y >= top && q->y <= bottom;
      }
      if (!overlaps) Instance_PerformEvent(q, q, EV_OTHER, 40 + j);
    });
    ForEachListed(EV_OTHER, 50 + j, stamp, [&](CInstance* q) {
      bool within;
      if (HasBox(q)) {
        within = q->bbox_left >= left && q->bbox_right <= right && q->bbox_top >= top && q->bbox_bottom <= bottom;
      } else {
        within = q->x >= left && q->x <= right && q->y >= top && q->y <= bottom;
      }
      if (!within) Instance_PerformEvent(q, q, EV_OTHER, 50 + j);
    });
  }
}

void StepTimeLine(CInstance* q) {
  const CTimeLine* line = TimeLine_Get(q->timeline_index);
  if (line == nullptr || line->GetCount() <= 0) return;
  const int32_t index = q->timeline_index;
  const float p = q->timeline_position;
  const float speed = q->timeline_speed;
  if (speed >= 0) {
    const float from = speed == 0 ? q->timeline_positionprevious : p;
    const float to = speed == 0 ? p : p + speed;
    const int32_t end = line->FirstAtOrAfter(to);
    for (int32_t m = line->FirstAtOrAfter(from); m < end; ++m) TimeLine_PerformMoment(q, index, m);
    if (q->timeline_position == p) q->timeline_position = p + speed;
    q->timeline_positionprevious = p;
    if (q->timeline_loop != 0 && q->timeline_position > line->GetTime(line->GetCount() - 1)) {
      q->timeline_position = 0;
    }
  } else {
    // The moments in (p + speed, p], mirroring the forward range [p, p + speed). Stopping at the first
    // moment at or after p + speed would skip every moment strictly inside the range.
    const int32_t stop = line->LastAtOrBefore(p + speed);
    for (int32_t m = line->LastAtOrBefore(p); m > stop; --m) TimeLine_PerformMoment(q, index, m);
    if (q->timeline_position == p) q->timeline_position = p + speed;
    q->timeline_positionprevious = p;
    if (q->timeline_loop != 0 && q->timeline_position < 0) {
      q->timeline_position = static_cast<float>(line->GetTime(line->GetCount() - 1));
    }
  }
}

void MouseEnterLeave(int32_t subtype, double mx, double my) {
  const int64_t stamp = Instance_NewPassStamp();
  const SRunEventsState& events = Run_State().events;
  ForEachListed(EV_MOUSE, subtype, stamp, [subtype, mx, my, &events](CInstance* q) {
    if (!events.point(q, mx, my) && q->mouse_over == 0) return;
    const bool inside = events.point(q, mx, my);
    if (subtype == 10) {
      if (!inside) return;
      if (q->mouse_over == 0) Instance_PerformEvent(q, q, EV_MOUSE, 10);
      q->mouse_over = 1;
    } else if (inside) {
      q->mouse_over = 1;
    } else {
      Instance_PerformEvent(q, q, EV_MOUSE, 11);
      q->mouse_over = 0;
    }
  });
}

// Puts both back where they were before this step's motion.
void MoveBack(CInstance* a, CInstance* b) {
  for (CInstance* q : {a, b}) {
    q->SetPosition(q->xprevious, q->yprevious);
    Path_SetPosition(q, q->path_positionprevious);
  }
}

}  // namespace

void RunPass_SetCollisionTests(PassCollisionFn collision, PassPointFn point) {
  SRunEventsState& events = Run_State().events;
  events.collision = collision != nullptr ? collision : RunPass_PreciseCollision;
  events.point = point != nullptr ? point : RunPass_PrecisePoint;
}

void Pass_ByList(int32_t type, int32_t subtype) { ByList(type, subtype, Instance_NewPassStamp()); }

void Pass_Step(int32_t subtype) {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_HandleStep);
  Pass_ByList(EV_STEP, subtype);
}

void Pass_Alarms() {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_HandleAlarm);
  // One stamp for all twelve alarms, so an instance made in alarm i's event is not counted by i+1..11.
  const int64_t stamp = Instance_NewPassStamp();
  for (int32_t i = 0; i < 12; ++i) {
    ForEachListed(EV_ALARM, i, stamp, [i](CInstance* q) {
      if (q->alarm[i] < 0) return;
      --q->alarm[i];
      if (q->alarm[i] == 0) Instance_PerformEvent(q, q, EV_ALARM, i);
    });
  }
}

void Pass_TimeLines() {
  const int64_t stamp = Instance_NewPassStamp();
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  for (CInstance* q = room->active.head; q != nullptr;) {
    CInstance* next = q->next;
    if (Instance_EligibleForPass(q, stamp) && q->timeline_running != 0 && q->timeline_index >= 0) {
      StepTimeLine(q);
    }
    q = next;
  }
}

void Pass_Keyboard() {
  // One stamp for the whole pass: an instance made by one key's event waits for the next step.
  const int64_t stamp = Instance_NewPassStamp();
  IPassInput& in = IO_CurrentPassInput();
  bool anyHeld = false, anyPressed = false, anyReleased = false;
  for (int32_t key = 8; key <= 255; ++key) {
    const bool pressed = in.KeyPressed(key);
    if (in.KeyDown(key) || pressed) {
      anyHeld = true;
      ByList(EV_KEYBOARD, key, stamp);
    }
    if (pressed) {
      anyPressed = true;
      ByList(EV_KEYPRESS, key, stamp);
    }
    if (in.KeyReleased(key)) {
      anyReleased = true;
      ByList(EV_KEYRELEASE, key, stamp);
    }
  }
  ByList(EV_KEYBOARD, anyHeld ? 1 : 0, stamp);
  ByList(EV_KEYPRESS, anyPressed ? 1 : 0, stamp);
  ByList(EV_KEYRELEASE, anyReleased ? 1 : 0, stamp);
}

void IO_CheckJoysticks() {
  uint32_t x, y, buttons;
  uint32_t& presence = Run_State().events.joystickPresence;
  presence &= 0x10000;
  if (IO_CurrentPassInput().Joystick(0, &x, &y, &buttons)) presence |= 1;
  if (IO_CurrentPassInput().Joystick(1, &x, &y, &buttons)) presence |= 2;
}

void Pass_Joystick() {
  uint32_t& presence = Run_State().events.joystickPresence;
  if ((presence & 0x10000) != 0) {
    presence &= ~0x10000u;
    IO_CheckJoysticks();
  }
  if ((presence & 3) == 0) return;
  const int64_t stamp = Instance_NewPassStamp();
  // Joystick 1 reports 16-19 and 21-28, joystick 2 31-34 and 36-43.
  for (int32_t id = 0; id < 2; ++id) {
    if ((presence & (1u << id)) == 0) continue;
    uint32_t x, y, buttons;
    if (!IO_CurrentPassInput().Joystick(id, &x, &y, &buttons)) continue;
    const int32_t base = id == 0 ? 16 : 31;
    if (x < 20000) ByList(EV_MOUSE, base, stamp);
    if (x > 44000) ByList(EV_MOUSE, base + 1, stamp);
    if (y < 20000) ByList(EV_MOUSE, base + 2, stamp);
    if (y > 44000) ByList(EV_MOUSE, base + 3, stamp);
    for (int32_t n = 1; n <= 8; ++n) {
      if ((buttons & (1u << (n - 1))) != 0) ByList(EV_MOUSE, base + 4 + n, stamp);
    }
  }
}

namespace {
void MouseUnder(int32_t subtype, int64_t stamp) {
  const SRunEventsState& events = Run_State().events;
  const double mx = events.mouseX, my = events.mouseY;
  ForEachListed(EV_MOUSE, subtype, stamp, [subtype, mx, my, &events](CInstance* q) {
    if (events.point(q, mx, my)) Instance_PerformEvent(q, q, EV_MOUSE, subtype);
  });
}
}  // namespace

void Pass_MouseUnder(int32_t subtype) { MouseUnder(subtype, Instance_NewPassStamp()); }

void Pass_Mouse(bool windowVisible) {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_HandleMouse);
  if (!windowVisible) return;
  // The held, pressed, released and wheel parts share the pass's stamp; enter and leave take their own.
  const int64_t stamp = Instance_NewPassStamp();
  IPassInput& in = IO_CurrentPassInput();
  SRunEventsState& events = Run_State().events;
  events.mousePrevX = events.mouseX;
  events.mousePrevY = events.mouseY;
  in.MousePosition(&events.mouseX, &events.mouseY);
  bool any = false;
  for (int32_t b = 1; b <= 3; ++b) {
    if (in.ButtonDown(b) || in.ButtonPressed(b)) {
      any = true;
      MouseUnder(b - 1, stamp);
      ByList(EV_MOUSE, 49 + b, stamp);
    }
  }
  if (!any) MouseUnder(3, stamp);
  for (int32_t b = 1; b <= 3; ++b) {
    if (!in.ButtonPressed(b)) continue;
    MouseUnder(b + 3, stamp);
    ByList(EV_MOUSE, 12, stamp);
    ByList(EV_MOUSE, 52 + b, stamp);
  }
  for (int32_t b = 1; b <= 3; ++b) {
    if (!in.ButtonReleased(b)) continue;
    MouseUnder(b + 6, stamp);
    ByList(EV_MOUSE, 13, stamp);
    ByList(EV_MOUSE, 55 + b, stamp);
  }
  MouseEnterLeave(10, events.mouseX, events.mouseY);
  MouseEnterLeave(11, events.mouseX, events.mouseY);
  if (in.WheelUp()) ByList(EV_MOUSE, 60, stamp);
  if (in.WheelDown()) ByList(EV_MOUSE, 61, stamp);
}

void Pass_Other(const CRoom& room) {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_HandleOther);
  PassOutsideRoom(room);
  PassBoundary(room);
  if (room.viewsEnabled != 0) PassViews(room);
}

void Pass_Collisions() {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_HandleCollision);
  int32_t count = 0;
  const SCollisionPair* pairs = ObjectLists_CollisionPairs(&count);
  const SRunEventsState& events = Run_State().events;
  for (int32_t p = 0; p < count; ++p) {
    const SCollisionPair& pair = pairs[p];
    CObject* objectA = Object_Get(pair.a);
    CObject* objectB = Object_Get(pair.b);
    if (objectA == nullptr || objectB == nullptr || objectA->instances.count == 0) continue;
    const int64_t stamp = Instance_NewPassStamp();
    for (auto* qn = objectA->instances.first; qn != nullptr;) {
      auto* qnext = qn->next;
      CInstance* q = qn->item;
      for (auto* rn = objectB->instances.first; rn != nullptr && Instance_EligibleForPass(q, stamp);) {
        auto* rnext = rn->next;
        CInstance* r = rn->item;
        rn = rnext;
        if (r == q || !Instance_EligibleForPass(r, stamp) || !events.collision(q, r)) continue;
        if (q->solid != 0 || r->solid != 0) MoveBack(q, r);
        Instance_PerformEvent(q, r, EV_COLLISION, r->object_index);
        Instance_PerformEvent(r, q, EV_COLLISION, q->object_index);
        if (q->solid != 0 || r->solid != 0) {
          for (CInstance* s : {q, r}) {
            Path_Step(s);
            s->SetPosition(s->x + s->hspeed, s->y + s->vspeed);
          }
          if (events.collision(q, r)) MoveBack(q, r);
        }
      }
      qn = qnext;
    }
  }
}

void RunPass_Draw() {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  std::vector<CInstance*> list;
  list.reserve(static_cast<size_t>(room->active.count));
  for (CInstance* q = room->active.head; q != nullptr; q = q->next) {
    if (q->IsLiveActive() && q->visible != 0) list.push_back(q);
  }
  // The room's list is kept by increasing depth; the deepest is drawn first, equal depths in list order.
  std::stable_sort(list.begin(), list.end(),
                   [](const CInstance* a, const CInstance* b) { return a->depth > b->depth; });
  for (CInstance* q : list) {
    if (q->IsLiveActive()) Instance_PerformEvent(q, q, EV_DRAW, 0);
  }
}

void RunPass_Reset() {
  SRunEventsState& events = Run_State().events;
  events.mouseX = events.mouseY = events.mousePrevX = events.mousePrevY = 0;
  events.joystickPresence = 0x10000;
}
