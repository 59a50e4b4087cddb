// Gamepads as the runner reads them: four slots, each read as one pad state in the layout of the
// common console pad (button bits, triggers as bytes, sticks with y growing upwards), and two motor
// speeds sent to it. A backend maps its own devices onto the slots.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr int32_t kGamepadSlots = 4;

struct GamepadReading {
  // Bit 0 pad up, 1 down, 2 left, 3 right, 4 start, 5 back, 6/7 stick presses, 8/9 shoulders,
  // 12 A, 13 B, 14 X, 15 Y; bits 10 and 11 are never set (the triggers are bytes below).
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0, rightTrigger = 0;
  // -32768..32767; y is positive pushed up.
  int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

class IGamepadBackend {
 public:
  virtual ~IGamepadBackend() = default;
  // Starts the device layer; false when pads cannot be read at all.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  // Takes in pads that arrived and drops the ones that left.
  virtual void Refresh() = 0;
  // The state of the pad in `slot`; false when no pad sits there.
  virtual bool Read(int32_t slot, GamepadReading* out) = 0;
  // Motor speeds 0..65535; they run until the next call (a backend whose rumble times out re-sends).
  virtual void SetRumble(int32_t slot, uint16_t left, uint16_t right) = 0;
  // The pad's name; "" when the slot is empty.
  virtual std::string Description(int32_t slot) = 0;
};

// The backend in force: one that never starts, until something installs another.
IGamepadBackend& Gamepads();
// Installs a backend and returns the previous one; null restores the one that never starts.
IGamepadBackend* Gamepads_Set(IGamepadBackend* backend);

}  // namespace platform
