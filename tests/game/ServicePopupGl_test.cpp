// An achievement's badge drawn for real: the game on the GL device through SDL's offscreen driver, and
// the back buffer read while the badge rests in the bottom-right corner.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/GraphicsShell.h"
#include "game/Award.h"
#include "game/GameCode.h"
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

class PopupGl : public GameRun {};

// At rest the badge covers x 224..479, y 208..271 of the 480 x 272 screen: its gold rim, its dark
// plate, the medal at its left and its words, gold above white.
TEST_F(PopupGl, TheBadgeShowsItsMedalAndItsWordsInTheCorner) {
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
      game::AwardOnce(game::gslot::cinderwalker, obj::Ach_Cinder_Walker_Object);
      g_readAt = g_steps + 60;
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
  auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  auto gold = [&](uint32_t c) { return channel(c, 16) > 180 && channel(c, 8) > 130 && channel(c, 0) < 110; };
  auto white = [&](uint32_t c) { return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) > 200; };
  auto dark = [&](uint32_t c) { return channel(c, 16) < 60 && channel(c, 8) < 60 && channel(c, 0) < 70; };
  EXPECT_TRUE(gold(at(224.5, 208.5))) << std::hex << at(224.5, 208.5);
  EXPECT_TRUE(gold(at(479.5, 271.5))) << std::hex << at(479.5, 271.5);
  EXPECT_TRUE(dark(at(470, 260))) << std::hex << at(470, 260);
  // Left of the badge the 3-D view goes on.
  EXPECT_FALSE(gold(at(222, 240)) && gold(at(222, 250)));
  int32_t goldWords = 0, whiteWords = 0, medal = 0;
  for (double y = 210; y < 231; y += 1) {
    for (double x = 292; x < 470; x += 1) goldWords += gold(at(x, y));
  }
  for (double y = 231; y < 258; y += 1) {
    for (double x = 292; x < 470; x += 1) whiteWords += white(at(x, y));
  }
  for (double y = 216; y < 264; y += 1) {
    for (double x = 232; x < 280; x += 1) medal += !dark(at(x, y));
  }
  EXPECT_GT(goldWords, 60);
  EXPECT_GT(whiteWords, 120);
  EXPECT_GT(medal, 48 * 48 / 2);
}

}  // namespace
