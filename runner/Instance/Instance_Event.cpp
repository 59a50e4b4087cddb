#include "runner/Instance/Instance_Event.h"

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_State.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Instance/Instance_World.h"
#include "runner/Object/Object_Main.h"

namespace {

// User events are the "other" event's subtypes from 10.
constexpr uint32_t kUserEventSubtype0 = 10;

// Holds one nesting level and the running event for the handler's duration; restored on every exit,
// including an unwinding one.
class EventScope {
 public:
  EventScope(int32_t object, int32_t type, int32_t subtype)
      : m_object(Core_State().currentEvent.object),
        m_type(Core_State().currentEvent.type),
        m_subtype(Core_State().currentEvent.subtype) {
    Core_State().currentEvent.object = object;
    Core_State().currentEvent.type = type;
    Core_State().currentEvent.subtype = subtype;
  }
  ~EventScope() {
    Core_State().currentEvent.object = m_object;
    Core_State().currentEvent.type = m_type;
    Core_State().currentEvent.subtype = m_subtype;
  }
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;

 private:
  int32_t m_object;
  int32_t m_type;
  int32_t m_subtype;
};

class DepthScope {
 public:
  explicit DepthScope(int32_t& depth) : m_depth(depth) { ++m_depth; }
  ~DepthScope() { --m_depth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int32_t& m_depth;
};

}  // namespace

CEvent* Event_Find(int32_t objectIndex, int32_t type, int32_t subtype, int32_t* found) {
  if (found != nullptr) *found = objectIndex;
  const CObject* object = Object_Get(objectIndex);
  return object != nullptr ? object->GetEventInherited(type, subtype, found) : nullptr;
}

bool PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  int32_t found = objectIndex;
  CEvent* event = Event_Find(objectIndex, type, subtype, &found);
  if (event == nullptr) return false;
  int32_t& nesting = Instance_State().depth;
  DepthScope depth(nesting);
  if (nesting > EVENT_MAX_DEPTH) {
    VM_RuntimeError("%s",
                    "PerformEvent recursion depth failure - check for infinite loops, check objects "
                    "for parenting");
    return false;
  }
  EventScope scope(found, type, subtype);
  return event->Execute(self, other);
}

int32_t InstanceEvent_Depth() { return Instance_State().depth; }

bool InstanceEvent_GateAllows(const CInstance* self, int32_t type) {
  if (Core_State().newRoom == ROOM_CODE_NONE) return true;
  return type == gamedata::EV_CREATE && self != nullptr && self->persistent != 0;
}

bool Instance_PerformEventObject(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type,
                                 int32_t subtype) {
  if (!InstanceEvent_GateAllows(self, type)) return false;
  return PerformEvent(self, other, objectIndex, type, subtype);
}

bool Instance_PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t subtype) {
  if (self == nullptr) return false;
  return Instance_PerformEventObject(self, other, self->object_index, type, subtype);
}

bool Instance_PerformUserEvent(CInstance* self, CInstance* other, int32_t n) {
  // Wrapping as 32-bit arithmetic does: a number that far out names no event either way.
  const int32_t subtype = static_cast<int32_t>(static_cast<uint32_t>(n) + kUserEventSubtype0);
  return Instance_PerformEvent(self, other, gamedata::EV_OTHER, subtype);
}

bool Instance_PerformEventInherited(CInstance* self, CInstance* other) {
  const SCurrentEvent& running = Core_State().currentEvent;
  const CObject* object = Object_Get(running.object);
  if (object == nullptr || Object_Get(object->parentIndex) == nullptr) return false;
  return Instance_PerformEventObject(self, other, object->parentIndex, running.type, running.subtype);
}

void Room_PerformEventAll(int32_t type, int32_t subtype) {
  if (Core_State().newRoom != ROOM_CODE_NONE) return;
  Instance_ForEachInRoom([type, subtype](CInstance* instance) {
    if (instance->IsLiveActive() && InstanceEvent_GateAllows(instance, type)) {
      PerformEvent(instance, instance, instance->object_index, type, subtype);
    }
    return true;
  });
}
