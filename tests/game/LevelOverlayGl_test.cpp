// The title text drawn for real: the game started as the main program starts it, on SDL's offscreen
// driver with the GL device, and the overlay's draw read back from the surface it draws into. Its
// dark glyphs land in the top-left corner of the 480 x 272 layout and nowhere else.
#include <gtest/gtest.h>

#include "app/GraphicsShell.h"
#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/game/LevelFixture.h"
#include "tests/support/GlTestContext.h"

namespace {

using namespace leveltest;

struct Seen {
  int darkened = 0, darkenedAway = 0, width = 0, height = 0;
  bool read = false;
};
Seen& Overlay() {
  static Seen seen;
  return seen;
}

std::vector<uint32_t> ReadTarget(int* w, int* h) {
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return {};
  const gfx::SurfaceHandle target = device->GetRenderTarget(0);
  uint32_t tw = 0, th = 0;
  if (device->GetSurfaceSize(target, &tw, &th) != gfx::kOk) return {};
  *w = static_cast<int>(tw), *h = static_cast<int>(th);
  return test::GlTest_Read(device, 0, 0, *w, *h, target);
}

bool Dark(uint32_t argb) { return ((argb >> 16) & 0xFF) < 48 && ((argb >> 8) & 0xFF) < 48 && (argb & 0xFF) < 48; }

// The overlay's own draw, with the surface read before and after it.
void OverlayDrawAndLook(CInstance* self, CInstance* other) {
  GR_Batch_Flush();
  int w = 0, h = 0;
  const auto before = ReadTarget(&w, &h);
  cvl_Object_obj_overlay_Draw_0(self, other);
  GR_Batch_Flush();
  const auto after = ReadTarget(&w, &h);
  if (Overlay().read || before.empty() || before.size() != after.size()) return;
  Seen& seen = Overlay();
  seen.read = true;
  seen.width = w, seen.height = h;
  // The text's corner in the layout's scale: two lines from (1, 1), some 250 wide and 30 high.
  const double sx = w / 480.0, sy = h / 272.0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (!Dark(after[i]) || Dark(before[i])) continue;
      if (x < 260 * sx && y < 40 * sy) {
        ++seen.darkened;
      } else {
        ++seen.darkenedAway;
      }
    }
  }
}

class LevelOverlayGl : public GameRun {};

TEST_F(LevelOverlayGl, TheTitleTextIsDarkInTheTopLeftCorner) {
  test::GlTest_Context();  // keeps the GL driver loaded past the program's own window
  Overlay() = Seen{};
  Overrides()[game::code::cvl_Object_obj_overlay_Draw_0] = OverlayDrawAndLook;
  {
    platform::SdlWindow sdl;
    platform::IWindow* previous = platform::Window_Set(&sdl);
    app::GraphicsShell_Install(&sdl);
    Run(Idle(6), nullptr, 4);
    app::GraphicsShell_Install(nullptr);
    platform::Window_Set(previous);
  }
  ExpectNoErrors();
  const Seen& seen = Overlay();
  ASSERT_TRUE(seen.read);
  EXPECT_GT(seen.darkened, 200) << seen.width << " x " << seen.height;
  EXPECT_EQ(seen.darkenedAway, 0);
}

}  // namespace
