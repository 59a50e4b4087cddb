#include "platform/Gamepad.h"

namespace platform {
namespace {

class NoGamepads final : public IGamepadBackend {
 public:
  bool Start() override { return false; }
  void Stop() override {}
  void Refresh() override {}
  bool Read(int32_t, GamepadReading*) override { return false; }
  void SetRumble(int32_t, uint16_t, uint16_t) override {}
  std::string Description(int32_t) override { return {}; }
};

NoGamepads g_none;
IGamepadBackend* g_backend = &g_none;

}  // namespace

IGamepadBackend& Gamepads() { return *g_backend; }

IGamepadBackend* Gamepads_Set(IGamepadBackend* backend) {
  IGamepadBackend* previous = g_backend == &g_none ? nullptr : g_backend;
  g_backend = backend != nullptr ? backend : &g_none;
  return previous;
}

}  // namespace platform
