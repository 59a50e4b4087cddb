#include "platform/sdl/SdlGamepad.h"

#include <SDL2/SDL.h>

namespace platform {

uint8_t SdlGamepad_TriggerByte(int16_t value) {
  const int32_t v = value < 0 ? 0 : value;
  return static_cast<uint8_t>(v * 255 / 32767);
}

int16_t SdlGamepad_UpwardY(int16_t value) { return value == -32768 ? int16_t{32767} : static_cast<int16_t>(-value); }

bool SdlGamepads::Start() {
  if (m_started) return true;
  // Pads are read whether or not the window has the focus; SDL would drop their input otherwise.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  m_started = true;
  Refresh();
  return true;
}

void SdlGamepads::Stop() {
  if (!m_started) return;
  for (int32_t i = 0; i < kGamepadSlots; ++i) {
    if (m_pads[i] != nullptr) SDL_GameControllerClose(m_pads[i]);
    m_pads[i] = nullptr;
    m_ids[i] = -1;
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  m_started = false;
}

void SdlGamepads::Refresh() {
  if (!m_started) return;
  // Reads the devices (and notices arrivals and departures) even when no window pumps events.
  SDL_GameControllerUpdate();
  for (int32_t i = 0; i < kGamepadSlots; ++i) {
    if (m_pads[i] != nullptr && !SDL_GameControllerGetAttached(m_pads[i])) {
      SDL_GameControllerClose(m_pads[i]);
      m_pads[i] = nullptr;
      m_ids[i] = -1;
    }
  }
  const int count = SDL_NumJoysticks();
  for (int device = 0; device < count; ++device) {
    if (!SDL_IsGameController(device)) continue;
    const int32_t id = SDL_JoystickGetDeviceInstanceID(device);
    bool known = false;
    int32_t freeSlot = -1;
    for (int32_t i = 0; i < kGamepadSlots; ++i) {
      if (m_ids[i] == id) known = true;
      if (m_pads[i] == nullptr && freeSlot < 0) freeSlot = i;
    }
    if (known || freeSlot < 0) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(device)) {
      m_pads[freeSlot] = pad;
      m_ids[freeSlot] = id;
    }
  }
}

bool SdlGamepads::Read(int32_t slot, GamepadReading* out) {
  if (slot < 0 || slot >= kGamepadSlots || m_pads[slot] == nullptr) return false;
  SDL_GameController* pad = m_pads[slot];
  if (!SDL_GameControllerGetAttached(pad)) return false;
  // Bit order of the pad state: pad up, down, left, right, start, back, stick presses, shoulders,
  // (10 and 11 unused), A, B, X, Y.
  static constexpr SDL_GameControllerButton kBits[16] = {SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                         SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                         SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                         SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                                         SDL_CONTROLLER_BUTTON_START,
                                                         SDL_CONTROLLER_BUTTON_BACK,
                                                         SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                         SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                         SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                         SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                         SDL_CONTROLLER_BUTTON_INVALID,
                                                         SDL_CONTROLLER_BUTTON_INVALID,
                                                         SDL_CONTROLLER_BUTTON_A,
                                                         SDL_CONTROLLER_BUTTON_B,
                                                         SDL_CONTROLLER_BUTTON_X,
                                                         SDL_CONTROLLER_BUTTON_Y};
  GamepadReading r;
  for (int bit = 0; bit < 16; ++bit) {
    if (kBits[bit] != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(pad, kBits[bit]) != 0) {
      r.buttons = static_cast<uint16_t>(r.buttons | (1u << bit));
    }
  }
  r.leftTrigger = SdlGamepad_TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  r.rightTrigger = SdlGamepad_TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  r.leftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  r.leftY = SdlGamepad_UpwardY(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
  r.rightX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
  r.rightY = SdlGamepad_UpwardY(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
  *out = r;
  return true;
}

void SdlGamepads::SetRumble(int32_t slot, uint16_t left, uint16_t right) {
  if (slot < 0 || slot >= kGamepadSlots || m_pads[slot] == nullptr) return;
  SDL_GameControllerRumble(m_pads[slot], left, right, kRumbleMilliseconds);
}

std::string SdlGamepads::Description(int32_t slot) {
  if (slot < 0 || slot >= kGamepadSlots || m_pads[slot] == nullptr) return {};
  const char* name = SDL_GameControllerName(m_pads[slot]);
  return name != nullptr ? name : "";
}

}  // namespace platform
