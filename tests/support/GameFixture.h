// A small game with one texture page (red and blue squares), a sprite, a background and objects, made
// with our writer and loaded on the GL test device, for drawing rooms and checking their pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Room/Room_Main.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace test {

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;

// Page 0: 16 x 8, the left half red, the right half blue. Entry 0 the red square (sprite 0),
// entry 1 the blue square (background 0). Objects: 0 shows sprite 0 at depth 0.
inline gamedata::Writer SquaresWriter() {
  using namespace gamedata;
  Writer w;
  std::vector<uint32_t> pixels(16 * 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) pixels[y * 16 + x] = x < 8 ? kRed : kBlue;
  }
  TexturePageDef page;
  page.image = RawPageImage(16, 8, pixels);
  w.AddTexturePage(page);
  for (int16_t sx : {int16_t{0}, int16_t{8}}) {
    TexturePageEntryDef e;
    e.sourceX = sx, e.sourceW = 8, e.sourceH = 8, e.targetW = 8, e.targetH = 8, e.boundingW = 8, e.boundingH = 8;
    w.AddTexturePageEntry(e);
  }
  SpriteDef sprite;
  sprite.name = "spr_red";
  sprite.width = sprite.height = 8;
  sprite.frames = {0};
  w.AddSprite(sprite);
  BackgroundDef background;
  background.name = "bg_blue";
  background.texturePageEntry = 1;
  w.AddBackground(background);
  ObjectDef red;
  red.name = "obj_red";
  red.sprite = 0;
  w.AddObject(red);
  return w;
}

// The graphics module on the GL test device with a game loaded through the normal path.
class GameDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    device = GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << GlTest_Context().error;
    Graphics_Begin(device, static_cast<int32_t>(kGlTestWidth), static_cast<int32_t>(kGlTestHeight));
  }
  void TearDown() override {
    Graphics_End();
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
    Core_State().newRoom = ROOM_CODE_NONE;
  }
  void Load(const gamedata::Writer& w) { LoadBytes(w.Build()); }
  void LoadBytes(std::vector<uint8_t> bytes) {
    file = std::move(bytes);
    GameData_Adopt(file.data(), file.size());
    ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
    ASSERT_TRUE(LoadGameData());
  }
  uint32_t Pixel(int x, int y) { return GlTest_Pixel(device, x, y); }

  gfx::IDevice* device = nullptr;
  std::vector<uint8_t> file;
  ScopedTestHost host;
  ScopedConsoleCapture console;
};

}  // namespace test
