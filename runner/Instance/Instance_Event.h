// Performing events: every event that reaches game code goes through PerformEvent, which finds the
// handler in the object or an ancestor, guards against runaway nesting and publishes the running event
// (g_CurrentEvent* in Run_Globals.h) around the handler. The Instance_/Room_ wrappers add the
// room-change gate: while a room change is pending only create events of persistent instances run.
#pragma once

#include <cstdint>

class CEvent;
class CInstance;

// Nested performs allowed at once; the next one is refused with a fatal error.
inline constexpr int32_t EVENT_MAX_DEPTH = 32;

// Runs the handler for (self, other); false when there is none, it failed, or nesting was too deep.
bool PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);

// True when an event of this type may run for self now (no room change pending, or self is persistent
// and the event is a create event).
bool InstanceEvent_GateAllows(const CInstance* self, int32_t type);
bool Instance_PerformEventObject(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// The same for self's own object; nothing for a null self.
bool Instance_PerformEvent(CInstance* self, CInstance* other, int32_t type, int32_t subtype);
// User event n: subtype n + 10 of the "other" event type, for self's own object.
bool Instance_PerformUserEvent(CInstance* self, CInstance* other, int32_t n);
// The parent's version of the event running now (its object, type and subtype), for self: nothing
// when that object or its parent does not exist. The handler is looked for from the parent upwards.
bool Instance_PerformEventInherited(CInstance* self, CInstance* other);
// Every live, active instance of the current room in list order; nothing while a room change is pending.
void Room_PerformEventAll(int32_t type, int32_t subtype);
