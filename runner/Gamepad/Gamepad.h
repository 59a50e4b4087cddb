// Four gamepads read once per frame after the input latch: their buttons and axes kept as this and the
// previous poll's values, read by the gamepad built-ins through a button threshold and an axis dead
// zone, and their motor speeds re-sent on every poll. Connection changes reach the game as system
// asynchronous events (subtype 75).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t GAMEPAD_SUBTYPE_SYSTEM_EVENT = 75;
// Axis codes with this bit read a button; button codes with it read an axis.
inline constexpr int32_t GAMEPAD_CROSS_BIT = 0x1000;
inline constexpr int32_t GAMEPAD_NEGATIVE_BIT = 0x2000;
inline constexpr int32_t GAMEPAD_IGNORED_BIT = 0x4000;
inline constexpr int32_t GAMEPAD_INVERT_BIT = 0x8000;

class CGamepad {
 public:
  CGamepad(int32_t buttons, int32_t axes);

  bool Connected() const { return m_connected; }
  // Posts "gamepad discovered" or "gamepad lost" when the flag changes; a pad left unconnected has
  // all its values zeroed.
  void SetConnected(bool connected);
  const std::string& Description() const { return m_description; }
  void SetDescription(const std::string& text);
  // The previous values take the current ones, the new ones become current.
  void Update(const float* buttons, const float* axes);

  int32_t ButtonCount() const { return static_cast<int32_t>(m_buttons.size()); }
  int32_t AxisCount() const { return static_cast<int32_t>(m_axes.size()); }
  float threshold = 0.5f;
  float deadZone = 0.0f;
  float leftMotor = 0.0f, rightMotor = 0.0f;

  // Codes after the constant mapping (Gamepad_MapButton / Gamepad_MapAxis).
  bool ButtonDown(int32_t code) const;
  bool ButtonPressed(int32_t code) const;
  bool ButtonReleased(int32_t code) const;
  float ButtonValue(int32_t code) const;
  float AxisValue(int32_t code) const;
  void SetVibration(float left, float right);

 private:
  // The current and previous value of a button code; false when the code reads nothing.
  bool ButtonPair(int32_t code, float* current, float* previous) const;

  bool m_connected = false;
  std::string m_description;
  std::vector<float> m_buttons, m_previousButtons;
  std::vector<float> m_axes, m_previousAxes;
};

// The pad's index in the table (-1 when it is not there).
int32_t Gamepad_IndexOf(const CGamepad* pad);

// Button and axis arguments as scripts pass them, turned into the pad's own codes.
int32_t Gamepad_MapButton(int32_t code);
int32_t Gamepad_MapAxis(int32_t code);

// Starts the device layer and makes the four pads, then detects. `enabled` is the game's "uses
// gamepads" flag: without it nothing is ever read.
void Gamepad_Init(bool enabled);
// Connection changes (also on a device change of the window).
void Gamepad_Detect();
// Once per frame after the input latch.
void Gamepad_PollXInput();
// Frees every pad (count 0) and stops the device layer.
void Gamepad_FreeAll();

bool Gamepad_IsSupported();
int32_t Gamepad_GetDeviceCount();
// The pad at a script's index, null outside the table.
CGamepad* Gamepad_Get(double index);
// The one-time log line of the reading rows when the device layer is missing.
void Gamepad_WarnIfMissing();
// The colour row: logs the colour in 0x01RRGGBB (red is the colour's low byte).
void Gamepad_SetColour(CGamepad* pad, uint32_t colour);
// Values outside 0..1 (NaN too) are shown as errors, the game going on, and the old value is kept.
void Gamepad_SetButtonThreshold(CGamepad* pad, double threshold);
void Gamepad_SetAxisDeadzone(CGamepad* pad, double deadZone);
