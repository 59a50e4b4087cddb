// The event passes of the step. Except for the time-line pass, a pass walks the per-event object lists
// and each listed object's own instances, so objects without the event cost nothing. An instance made
// during a pass, one marked for removal and one deactivated never receive the pass's event.
#pragma once

#include <cstdint>

#include "runner/IO/IO_PassInput.h"

class CInstance;
class CRoom;

// The collision tests the passes use; by default the instances' precise tests (null restores them).
using PassCollisionFn = bool (*)(CInstance* a, CInstance* b);
using PassPointFn = bool (*)(CInstance* instance, double x, double y);

// The events every pass delivers.
void Pass_ByList(int32_t type, int32_t subtype);
void Pass_Step(int32_t subtype);
void Pass_Alarms();
void Pass_TimeLines();
void Pass_Keyboard();
void Pass_Joystick();
void IO_CheckJoysticks();
void Pass_MouseUnder(int32_t subtype);
// Runs only while `windowVisible`.
void Pass_Mouse(bool windowVisible);
// Outside room and boundary against the room, and the views when the room enables them.
void Pass_Other(const CRoom& room);
void Pass_Collisions();
// Draw events for the visible, live instances of the current room, deepest first.
void RunPass_Draw();
