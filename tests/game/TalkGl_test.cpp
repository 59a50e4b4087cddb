// A conversation box drawn for real: the game on the GL device through SDL's offscreen driver, as the
// main program starts it, and the back buffer read after the box has typed its whole line.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/GraphicsShell.h"
#include "game/GameCode.h"
#include "game/Talk/Talk.h"
#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Room/Room_Commands.h"
#include "tests/game/GameHarness.h"
#include "tests/support/GlTestContext.h"

namespace {

using namespace gametest;
namespace obj = game::obj;

std::vector<uint32_t> g_pixels;  // 0xAARRGGBB, top row first
int32_t g_width = 0, g_height = 0, g_readAt = -1, g_steps = 0;

// The camera's step, then at the chosen step the back buffer: the last frame as presented.
void StepAndRead(CInstance* self, CInstance* other) {
  cvl_Object_obj_camera_Step_0(self, other);
  if (++g_steps != g_readAt) return;
  gfx::IDevice* device = GR_Device();
  if (device == nullptr) return;
  GR_GetWindowSize(&g_width, &g_height);
  std::vector<uint8_t> bytes(static_cast<size_t>(g_width) * g_height * 4);
  if (device->ReadPixels(device->GetBackBuffer(), gfx::Rect{0, 0, g_width, g_height}, bytes.data()) == gfx::kOk) {
    g_pixels.assign(reinterpret_cast<const uint32_t*>(bytes.data()),
                    reinterpret_cast<const uint32_t*>(bytes.data()) + static_cast<size_t>(g_width) * g_height);
  }
}

class TalkGl : public GameRun {};

// The pink border and white inside of the box across the top, the face at its left, dark letters in
// it, and the 3-D view below it.
TEST_F(TalkGl, APinkBoxWithDarkTextOverThe3DView) {
  test::GlTest_Context();  // keeps the GL driver loaded past the program's window
  g_pixels.clear();
  g_steps = 0;
  g_readAt = -1;
  Overrides()[game::code::cvl_Object_obj_camera_Step_0] = StepAndRead;
  platform::SdlWindow sdl;
  platform::IWindow* previous = platform::Window_Set(&sdl);
  app::GraphicsShell_Install(&sdl);
  Run({}, [&](const Frame& f) {
    if (f.step == 1) Command_RoomGoto(1);
    if (f.step == 10 && f.room == 1) {
      game::talk::Start(First(obj::obj_player), obj::Door_Locked_Chat);
      g_readAt = g_steps + 70;  // 27 characters at half a character a frame, and some
    }
  }, 100);
  app::GraphicsShell_Install(nullptr);
  platform::Window_Set(previous);
  ExpectNoErrors();
  ASSERT_FALSE(g_pixels.empty()) << console.text;
  // Game coordinates (480 x 272) to back-buffer pixels.
  auto at = [&](double x, double y) {
    const int32_t px = static_cast<int32_t>(x * g_width / 480), py = static_cast<int32_t>(y * g_height / 272);
    return g_pixels[static_cast<size_t>(py) * g_width + px] & 0xFFFFFFu;
  };
  const uint32_t pink = 0xFF80C0, white = 0xFFFFFF;
  EXPECT_EQ(at(470, 0.5), pink);
  EXPECT_EQ(at(240, 35.5), pink);
  EXPECT_EQ(at(470, 18), white);
  int32_t dark = 0, face = 0;
  for (double y = 4; y < 16; y += 0.5) {
    for (double x = 36; x < 260; x += 0.5) {
      const uint32_t c = at(x, y);
      if (((c >> 16) & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96) ++dark;
    }
  }
  for (double y = 3; y < 33; ++y) {
    for (double x = 3; x < 33; ++x) face += at(x, y) != white && at(x, y) != pink;
  }
  EXPECT_GT(dark, 100);
  EXPECT_GT(face, 200);
  // Below the strip the room's view shows, none of it the box.
  int32_t box = 0;
  for (double x = 0; x < 480; x += 4) box += at(x, 150) == pink || at(x, 150) == white;
  EXPECT_LT(box, 10);
}

}  // namespace
