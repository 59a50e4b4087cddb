// The town drawn for real: the game on SDL's window with its GL device (offscreen), the player and its
// eye placed before the well and then before a table, and the back buffer read back. The generated
// textures are their key colour shifted by the same amount on all three channels, texel by texel, so
// a pixel drawn from one of them carries its signature; the well shows its stone and the table its
// log, which go when that one prop is left undrawn. The crank's drawing in the step pass faults nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/GraphicsShell.h"
#include "game/Runtime.h"
#include "platform/Window.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "tests/game/GameHarness.h"
#include "tests/support/GlTestContext.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace islot = game::islot;

// The content build's key colour of a texture: a family's base moved by a hash of the picture's name.
struct Rgb {
  int r, g, b;
};
Rgb KeyColour(Rgb base, const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return {base.r + static_cast<int>(h % 41) - 20, base.g + static_cast<int>((h >> 8) % 41) - 20,
          base.b + static_cast<int>((h >> 16) % 41) - 20};
}

// Pixels (BGRA) whose three channels all sit the same distance from `key`, within `lo`..`hi`.
int Signed(const std::vector<uint8_t>& bgra, Rgb key, int lo, int hi) {
  int n = 0;
  for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
    const int d = bgra[i + 2] - key.r;
    if (d >= lo && d <= hi && bgra[i + 1] - key.g == d && bgra[i] - key.b == d) ++n;
  }
  return n;
}

class PropsPixels : public GameRun {};

TEST_F(PropsPixels, TheWellAndATableShowTheirTextures) {
  // The shared test window holds the video subsystem, so the GL driver stays loaded after the game's.
  test::GlTest_Context();
  const Rgb stone = KeyColour({120, 120, 125}, "Well_Stone");  // the well's rim, stone: texel steps of 3
  const Rgb log = KeyColour({90, 65, 45}, "Log");              // the table's top and legs, bark
  struct View {
    double x, y, direction, tilt;
    int32_t hidden;  // an object whose instances are left undrawn in this view
    double hiddenX;  // ... only the one at this x (0: all)
  };
  // The player south of the well or a table, facing north, its eye 24 behind it; then the same view with
  // that prop undrawn.
  const View views[] = {
      {2688, 114, 90, 20, -1, 0},
      {2688, 114, 90, 20, obj::Well_Object, 0},
      {544, 1844, 90, 60, -1, 0},
      {544, 1844, 90, 60, obj::Table, 544},
  };
  constexpr int32_t kFirst = 9, kHold = 6;
  std::vector<std::vector<uint8_t>> frames;
  int32_t width = 0, height = 0;
  platform::SdlWindow sdl;
  platform::IWindow* previous = platform::Window_Set(&sdl);
  app::GraphicsShell_Install(&sdl);
  // Then the house, where the crank draws in the step pass as well: inside the frame, before the draw
  // pass, on the device.
  constexpr int32_t kHouse = kFirst + kHold * static_cast<int32_t>(std::size(views)), kLast = kHouse + 10;
  bool crankDrawn = false;
  Run(
      {},
      [&](const Frame& f) {
        if (f.step == 1) {
          Command_RoomGoto(8);
        }
        if (f.step == kHouse) Command_RoomGoto(6);
        if (f.step == kLast)
          crankDrawn = f.room == 6 && First(obj::The_CRANK) != nullptr && Graphics_GetDevice() != nullptr;
        if (f.step < kFirst) return;
        const int32_t k = (f.step - kFirst) / kHold, phase = (f.step - kFirst) % kHold;
        if (k >= static_cast<int32_t>(std::size(views))) return;
        const View& v = views[k];
        CInstance* player = First(obj::obj_player);
        CInstance* eye = First(obj::obj_camera);
        if (player == nullptr || eye == nullptr) return;
        for (int32_t object : {obj::Well_Object, obj::Table}) {
          for (CInstance* i : All(object)) {
            const bool hide = object == v.hidden && (v.hiddenX == 0 || i->x == v.hiddenX);
            i->visible = hide ? 0 : 1;
          }
        }
        // The camera looks over the player's shoulder: its own model would hide part of the prop.
        player->visible = 0;
        GameLink_SetReal(player, game::VarId(game::varref::x), v.x);
        GameLink_SetReal(player, game::VarId(game::varref::y), v.y);
        GameLink_SetReal(player, game::VarId(game::varref::direction), v.direction);
        SetSlotOf(player, islot::ztilt, v.tilt);
        GameLink_SetReal(eye, game::VarId(game::varref::x), v.x - game::LengthdirX(24, v.direction));
        GameLink_SetReal(eye, game::VarId(game::varref::y), v.y - game::LengthdirY(24, v.direction));
        if (phase != kHold - 1) return;
        gfx::IDevice* device = Graphics_GetDevice();
        if (device == nullptr) return;
        uint32_t w = 0, h = 0;
        device->GetSurfaceSize(device->GetBackBuffer(), &w, &h);
        width = static_cast<int32_t>(w), height = static_cast<int32_t>(h);
        std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
        if (device->ReadPixels(device->GetBackBuffer(),
                               gfx::Rect{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)},
                               bytes.data()) == gfx::kOk) {
          frames.push_back(bytes);
        }
      },
      kLast + 1);
  app::GraphicsShell_Install(nullptr);
  platform::Window_Set(previous);
  ExpectNoErrors();
  ASSERT_EQ(frames.size(), std::size(views)) << "no GL device: " << test::GlTest_Context().error;
  // Most of what the prop's texture shows in the view is the prop's own drawing.
  const int stoneSeen = Signed(frames[0], stone, -24, 21), stoneHidden = Signed(frames[1], stone, -24, 21);
  const int logSeen = Signed(frames[2], log, -38, 7), logHidden = Signed(frames[3], log, -38, 7);
  EXPECT_GT(stoneSeen - stoneHidden, width * height / 50) << stoneSeen << " " << stoneHidden;
  EXPECT_GT(logSeen - logHidden, width * height / 100) << logSeen << " " << logHidden;
  EXPECT_TRUE(crankDrawn);
}

}  // namespace
