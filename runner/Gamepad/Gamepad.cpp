#include "runner/Gamepad/Gamepad.h"

#include <cmath>

#include "platform/Gamepad.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Core/Core_Console.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/Gamepad/Gamepad_State.h"
#include "runner/Run/Run_Async.h"

namespace {

constexpr int32_t kButtons = 16;
constexpr int32_t kAxes = 4;
constexpr const char* kStandardDescription = "Xbox 360 Controller (XInput STANDARD GAMEPAD)";

// An axis value read as a button: its positive side, or with the negative bit its negative side as a
// magnitude, and 0 inside the dead zone.
float AxisAsButton(float v, bool negative, float deadZone) {
  if (negative) return v < -deadZone ? std::fabs(v) : 0.0f;
  return v > deadZone ? v : 0.0f;
}

void PostConnectionEvent(bool discovered, int32_t index) {
  const int32_t map = DsMap_Create();
  if (CDS_Map* m = DsMap_Get(map)) {
    m->AddPair("event_type", 0, discovered ? "gamepad discovered" : "gamepad lost");
    m->AddPair("pad_index", index, nullptr);
  }
  Async_PostMapEvent(map, GAMEPAD_SUBTYPE_SYSTEM_EVENT);
}

bool Reading() { return Gamepad_State().supported && Gamepad_State().enabled; }

}  // namespace

CGamepad::CGamepad(int32_t buttons, int32_t axes)
    : m_buttons(static_cast<size_t>(buttons)),
      m_previousButtons(static_cast<size_t>(buttons)),
      m_axes(static_cast<size_t>(axes)),
      m_previousAxes(static_cast<size_t>(axes)) {}

void CGamepad::SetConnected(bool connected) {
  if (connected != m_connected) {
    m_connected = connected;
    PostConnectionEvent(connected, Gamepad_IndexOf(this));
  }
  if (!m_connected) {
    for (std::vector<float>* values : {&m_buttons, &m_previousButtons, &m_axes, &m_previousAxes}) {
      std::fill(values->begin(), values->end(), 0.0f);
    }
  }
}

void CGamepad::SetDescription(const std::string& text) {
  if (text != m_description) m_description = text.substr(0, 511);
}

void CGamepad::Update(const float* buttons, const float* axes) {
  m_previousButtons = m_buttons;
  m_previousAxes = m_axes;
  m_buttons.assign(buttons, buttons + m_buttons.size());
  m_axes.assign(axes, axes + m_axes.size());
}

bool CGamepad::ButtonPair(int32_t code, float* current, float* previous) const {
  *current = *previous = 0.0f;
  if (code < 0) return false;
  if ((code & GAMEPAD_CROSS_BIT) == 0) {
    if (code >= ButtonCount()) return false;
    *current = m_buttons[static_cast<size_t>(code)];
    *previous = m_previousButtons[static_cast<size_t>(code)];
    return true;
  }
  const int32_t axis = code & ~(GAMEPAD_CROSS_BIT | GAMEPAD_NEGATIVE_BIT | GAMEPAD_IGNORED_BIT);
  const bool negative = (code & GAMEPAD_NEGATIVE_BIT) != 0;
  const bool inRange = axis < AxisCount();
  *current = AxisAsButton(inRange ? m_axes[static_cast<size_t>(axis)] : 0.0f, negative, deadZone);
  *previous = AxisAsButton(inRange ? m_previousAxes[static_cast<size_t>(axis)] : 0.0f, negative, deadZone);
  return true;
}

bool CGamepad::ButtonDown(int32_t code) const {
  float current, previous;
  return ButtonPair(code, &current, &previous) && current >= threshold;
}

bool CGamepad::ButtonPressed(int32_t code) const {
  float current, previous;
  return ButtonPair(code, &current, &previous) && current >= threshold && threshold > previous;
}

bool CGamepad::ButtonReleased(int32_t code) const {
  float current, previous;
  return ButtonPair(code, &current, &previous) && threshold > current && previous >= threshold;
}

float CGamepad::ButtonValue(int32_t code) const {
  float current, previous;
  ButtonPair(code, &current, &previous);
  return current;
}

float CGamepad::AxisValue(int32_t code) const {
  if (code < 0) return 0.0f;
  if ((code & GAMEPAD_CROSS_BIT) != 0) {
    const int32_t button = code & ~GAMEPAD_CROSS_BIT;
    return button < ButtonCount() ? m_buttons[static_cast<size_t>(button)] : 0.0f;
  }
  float sign = 1.0f;
  if ((code & GAMEPAD_INVERT_BIT) != 0) {
    sign = -1.0f;
    code &= ~GAMEPAD_INVERT_BIT;
  }
  if (code >= AxisCount()) return 0.0f;
  float v = m_axes[static_cast<size_t>(code)];
  const float d = deadZone;
  if (d > 0.0f) {
    const float magnitude = std::fabs(v);
    if (magnitude < d) return 0.0f;
    const float scaled = (magnitude - d) / (1.0f - d);
    v = v < 0.0f ? -scaled : scaled;
  }
  return v * sign;
}

void CGamepad::SetVibration(float left, float right) {
  // NaN stops the motor rather than reaching the integer conversion.
  auto clamp = [](float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; };
  leftMotor = clamp(left);
  rightMotor = clamp(right);
}

int32_t Gamepad_IndexOf(const CGamepad* pad) {
  const auto& pads = Gamepad_State().pads;
  for (size_t i = 0; i < pads.size(); ++i) {
    if (pads[i].get() == pad) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Gamepad_MapButton(int32_t code) {
  // gp_face1..gp_padr in order.
  static constexpr int32_t kConstantButtons[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
  if (code < 32768) return code;
  const int32_t k = code - 32769;
  return k >= 0 && k < 16 ? kConstantButtons[k] : 0;
}

int32_t Gamepad_MapAxis(int32_t code) {
  // gp_axislh..gp_axisrv; the vertical axes read inverted.
  static constexpr int32_t kConstantAxes[] = {0, GAMEPAD_INVERT_BIT | 1, 2, GAMEPAD_INVERT_BIT | 3};
  if (code < 32768) return code;
  const int32_t k = code - 32785;
  return k >= 0 && k < 4 ? kConstantAxes[k] : 0;
}

void Gamepad_Init(bool enabled) {
  SGamepadState& s = Gamepad_State();
  s.supported = platform::Gamepads().Start();
  s.enabled = enabled;
  s.pads.clear();
  for (int32_t i = 0; i < platform::kGamepadSlots; ++i) s.pads.push_back(std::make_unique<CGamepad>(kButtons, kAxes));
  Gamepad_Detect();
}

void Gamepad_Detect() {
  if (!Reading()) return;
  platform::IGamepadBackend& backend = platform::Gamepads();
  backend.Refresh();
  SGamepadState& s = Gamepad_State();
  for (size_t i = 0; i < s.pads.size() && i < platform::kGamepadSlots; ++i) {
    CGamepad& pad = *s.pads[i];
    platform::GamepadReading reading;
    if (!backend.Read(static_cast<int32_t>(i), &reading)) {
      if (pad.Connected()) pad.SetDescription("");
      pad.SetConnected(false);
    } else if (!pad.Connected()) {
      pad.SetConnected(true);
      pad.SetDescription(kStandardDescription);
    }
  }
}

void Gamepad_PollXInput() {
  if (!Reading()) return;
  platform::IGamepadBackend& backend = platform::Gamepads();
  backend.Refresh();
  SGamepadState& s = Gamepad_State();
  for (size_t i = 0; i < s.pads.size() && i < platform::kGamepadSlots; ++i) {
    CGamepad& pad = *s.pads[i];
    if (!pad.Connected()) continue;
    const int32_t slot = static_cast<int32_t>(i);
    platform::GamepadReading r;
    if (!backend.Read(slot, &r)) {
      pad.SetDescription("");
      pad.SetConnected(false);
      continue;
    }
    float buttons[kButtons];
    for (int32_t b = 0; b < kButtons; ++b) buttons[b] = (r.buttons >> b) & 1 ? 1.0f : 0.0f;
    buttons[10] = static_cast<float>(r.leftTrigger) / 256.0f;
    buttons[11] = static_cast<float>(r.rightTrigger) / 256.0f;
    const float axes[kAxes] = {r.leftX / 32768.0f, r.leftY / 32768.0f, r.rightX / 32768.0f, r.rightY / 32768.0f};
    pad.Update(buttons, axes);
    backend.SetRumble(slot, static_cast<uint16_t>(pad.leftMotor * 65535.0f),
                      static_cast<uint16_t>(pad.rightMotor * 65535.0f));
  }
}

void Gamepad_FreeAll() {
  SGamepadState& s = Gamepad_State();
  s.pads.clear();
  if (s.supported) platform::Gamepads().Stop();
  s.supported = false;
}

bool Gamepad_IsSupported() { return Gamepad_State().supported; }

int32_t Gamepad_GetDeviceCount() { return static_cast<int32_t>(Gamepad_State().pads.size()); }

CGamepad* Gamepad_Get(double index) {
  const int32_t i = Base_RoundToInt32(index);
  auto& pads = Gamepad_State().pads;
  return i >= 0 && i < static_cast<int32_t>(pads.size()) ? pads[static_cast<size_t>(i)].get() : nullptr;
}

void Gamepad_WarnIfMissing() {
  SGamepadState& s = Gamepad_State();
  if (s.supported || s.warned) return;
  s.warned = true;
  DebugConsole.Output("!!!!! xinput1_3.dll not found. Gamepad support disabled\n");
}

void Gamepad_SetColour(CGamepad* /*pad*/, uint32_t colour) {
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  // The pads here have no light to colour: the log line is all there is.
  DebugConsole.Output("setting pad color to 0x%x\n", 0x01000000u | (r << 16) | (g << 8) | b);
}

void Gamepad_SetButtonThreshold(CGamepad* pad, double threshold) {
  if (!(threshold >= 0.0 && threshold <= 1.0)) {
    return Code_Error_Show("Button threshold is outside the accepted range", false);
  }
  pad->threshold = static_cast<float>(threshold);
}

void Gamepad_SetAxisDeadzone(CGamepad* pad, double deadZone) {
  if (!(deadZone >= 0.0 && deadZone <= 1.0)) {
    return Code_Error_Show("Axis dead zone is outside the accepted range", false);
  }
  pad->deadZone = static_cast<float>(deadZone);
}
