// The event passes of the step. Except for the time-line pass, a pass walks the per-event object lists
// and each listed object's own instances, so objects without the event cost nothing. An instance made
// during a pass, one marked for removal and one deactivated never receive the pass's event.
#pragma once

#include <cstdint>

class CInstance;
class CRoom;

// Input as the step sees it after the latch. Keys are virtual-key codes 0-255; mouse buttons 1 left,
// 2 right, 3 middle. The input layer installs its own; the default reports nothing.
class IPassInput {
 public:
  virtual ~IPassInput() = default;
  virtual bool KeyDown(int32_t) { return false; }
  virtual bool KeyPressed(int32_t) { return false; }
  virtual bool KeyReleased(int32_t) { return false; }
  virtual bool ButtonDown(int32_t) { return false; }
  virtual bool ButtonPressed(int32_t) { return false; }
  virtual bool ButtonReleased(int32_t) { return false; }
  virtual bool WheelUp() { return false; }
  virtual bool WheelDown() { return false; }
  // The mouse of device 0 in room coordinates.
  virtual void MousePosition(double* x, double* y) { *x = 0; *y = 0; }
  // Joystick `id` (0 or 1): false when it does not answer; axes 0..65535, bit n-1 for button n.
  virtual bool Joystick(int32_t, uint32_t* x, uint32_t* y, uint32_t* buttons) {
    *x = *y = 32768;
    *buttons = 0;
    return false;
  }
};
IPassInput* Pass_SetInput(IPassInput* input);  // returns the previous one; null restores the default
IPassInput& Pass_Input();

// The collision tests the passes use; by default the instances' precise tests (null restores them).
using PassCollisionFn = bool (*)(CInstance* a, CInstance* b);
using PassPointFn = bool (*)(CInstance* instance, double x, double y);
void Pass_SetCollisionTests(PassCollisionFn collision, PassPointFn point);

// Mouse position read by the last mouse pass, and the one before (`mouse_x`, `mouse_y`).
extern double g_MouseX, g_MouseY, g_MousePrevX, g_MousePrevY;
// Joystick presence: bit 0 joystick 1, bit 1 joystick 2, bit 16 asks for a check at the next pass.
extern uint32_t g_JoystickPresence;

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
void Pass_Draw();

// Back to the start state (between games and tests).
void Pass_Reset();
