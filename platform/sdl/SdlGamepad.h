// Gamepads through SDL's game controllers: a pad takes the first free slot when it arrives and keeps
// it until it leaves. Sticks' y is turned to grow upwards, triggers become bytes, and a motor speed is
// sent with a short duration, so it stops unless the next poll sends it again.
#pragma once

#include <cstdint>

#include "platform/Gamepad.h"

struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace platform {

class SdlGamepads final : public IGamepadBackend {
 public:
  SdlGamepads() = default;
  ~SdlGamepads() override { Stop(); }
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  bool Start() override;
  void Stop() override;
  void Refresh() override;
  bool Read(int32_t slot, GamepadReading* out) override;
  void SetRumble(int32_t slot, uint16_t left, uint16_t right) override;
  std::string Description(int32_t slot) override;

  // How long one rumble call lasts: longer than a frame, so a steady speed never gaps.
  static constexpr uint32_t kRumbleMilliseconds = 100;

 private:
  bool m_started = false;
  SDL_GameController* m_pads[kGamepadSlots] = {};
  int32_t m_ids[kGamepadSlots] = {-1, -1, -1, -1};
};

}  // namespace platform
