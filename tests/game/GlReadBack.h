// The game on the GL device through SDL's offscreen driver, as the main program starts it, with the
// back buffer read once: after the camera's step of a chosen frame, so the last frame as presented.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/GraphicsShell.h"
#include "game/GameCode.h"
#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "tests/game/GameHarness.h"
#include "tests/support/GlTestContext.h"

namespace gametest {

class GlReadBack : public GameRun {
 protected:
  // Runs the game on GL; the probe may call ReadAfter(frames) to have the back buffer read that many
  // camera steps later.
  void RunOnGl(std::function<void(const Frame&)> probe, int32_t maxSteps) {
    test::GlTest_Context();  // keeps the GL driver loaded past the program's window
    State() = Read{};
    Overrides()[game::code::cvl_Object_obj_camera_Step_0] = StepAndRead;
    platform::SdlWindow sdl;
    platform::IWindow* previous = platform::Window_Set(&sdl);
    app::GraphicsShell_Install(&sdl);
    Run({}, std::move(probe), maxSteps);
    app::GraphicsShell_Install(nullptr);
    platform::Window_Set(previous);
  }
  static void ReadAfter(int32_t frames) { State().readAt = State().steps + frames; }
  static bool HavePixels() { return !State().pixels.empty(); }
  // The pixel at game coordinates (480 x 272), as 0xRRGGBB.
  static uint32_t At(double x, double y) {
    const Read& r = State();
    const int32_t px = static_cast<int32_t>(x * r.width / 480), py = static_cast<int32_t>(y * r.height / 272);
    return r.pixels[static_cast<size_t>(py) * r.width + px] & 0xFFFFFFu;
  }

 private:
  struct Read {
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
    int32_t width = 0, height = 0, readAt = -1, steps = 0;
  };
  static Read& State() {
    static Read read;
    return read;
  }
  static void StepAndRead(CInstance* self, CInstance* other) {
    cvl_Object_obj_camera_Step_0(self, other);
    Read& r = State();
    if (++r.steps != r.readAt) return;
    gfx::IDevice* device = Graphics_GetDevice();
    if (device == nullptr) return;
    Graphics_GetWindowSize(&r.width, &r.height);
    std::vector<uint8_t> bytes(static_cast<size_t>(r.width) * r.height * 4);
    if (device->ReadPixels(device->GetBackBuffer(), gfx::Rect{0, 0, r.width, r.height}, bytes.data()) == gfx::kOk) {
      r.pixels.assign(reinterpret_cast<const uint32_t*>(bytes.data()),
                      reinterpret_cast<const uint32_t*>(bytes.data()) + static_cast<size_t>(r.width) * r.height);
    }
  }
};

}  // namespace gametest
