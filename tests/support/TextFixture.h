// A small game for the text, sprite, background, tile and skeleton built-ins: a font whose glyphs are
// white rectangles on a RAW page, a three-frame sprite (red, green, blue), a background, a vector and a
// skeleton sprite, and a room with three tiles. Loaded through the normal path on the GL test device
// (pixels) or on the recording device (vertices); built-ins are called by name through the registry.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Room/Room_Main.h"
#include "runner/Text/Text_Draw.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace test {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct TestGlyph {
  char16_t c;
  int16_t x, y, w, h, advance;
};
// Line height 12 (the tallest glyph, 'W'); ' ' has no rectangle.
inline const std::vector<TestGlyph>& TestGlyphs() {
  static const std::vector<TestGlyph> glyphs = {
      {u' ', 0, 0, 0, 0, 4},     {u'a', 1, 1, 6, 10, 7},       {u'b', 9, 1, 6, 10, 7}, {u'c', 17, 1, 5, 10, 5},
      {u'W', 24, 1, 14, 12, 15}, {u'\u0416', 40, 1, 8, 10, 9}, {u'.', 50, 1, 1, 5, 2}, {u'0', 52, 1, 3, 5, 4},
      {u'1', 56, 1, 3, 5, 4},    {u'2', 60, 1, 3, 5, 4},       {u'5', 52, 8, 3, 5, 4},
  };
  return glyphs;
}

// Texture pages: 0 the font (64 x 32), 1 the sprite frames (red, green, blue 8 x 8 squares side by side).
// Entries: 0 the font page, 1-3 the frames, 4 the green frame as a background.
inline gamedata::Writer TextWriter() {
  using namespace gamedata;
  Writer w;
  std::vector<uint32_t> font(64 * 32, 0x00000000u);
  for (const TestGlyph& g : TestGlyphs()) {
    for (int y = g.y; y < g.y + g.h; ++y) {
      for (int x = g.x; x < g.x + g.w; ++x) font[static_cast<size_t>(y * 64 + x)] = kWhite;
    }
  }
  TexturePageDef fontPage;
  fontPage.image = gamedata::RawPageImage(64, 32, font);
  w.AddTexturePage(fontPage);
  std::vector<uint32_t> frames(24 * 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 24; ++x) {
      frames[static_cast<size_t>(y * 24 + x)] = x < 8 ? kRed : x < 16 ? kGreen : kBlue;
    }
  }
  TexturePageDef framePage;
  framePage.image = gamedata::RawPageImage(24, 8, frames);
  w.AddTexturePage(framePage);

  TexturePageEntryDef fontEntry;
  fontEntry.sourceW = fontEntry.targetW = fontEntry.boundingW = 64;
  fontEntry.sourceH = fontEntry.targetH = fontEntry.boundingH = 32;
  w.AddTexturePageEntry(fontEntry);
  for (int16_t i = 0; i < 4; ++i) {
    TexturePageEntryDef e;
    e.sourceX = static_cast<int16_t>((i % 3) * 8);
    e.sourceW = e.sourceH = e.targetW = e.targetH = e.boundingW = e.boundingH = 8;
    e.texture = 1;
    if (i == 3) e.sourceX = 8;
    w.AddTexturePageEntry(e);
  }

  FontDef f;
  f.name = "fnt_test";
  f.faceName = "Test Sans";
  f.texturePageEntry = 0;
  for (const TestGlyph& g : TestGlyphs()) {
    GlyphDef d;
    d.character = static_cast<uint16_t>(g.c);
    d.x = g.x, d.y = g.y, d.width = g.w, d.height = g.h, d.advance = g.advance;
    f.glyphs.push_back(d);
  }
  w.AddFont(f);

  SpriteDef rgb;
  rgb.name = "spr_rgb";
  rgb.width = rgb.height = 8;
  rgb.xOrigin = rgb.yOrigin = 4;
  rgb.frames = {1, 2, 3};
  w.AddSprite(rgb);
  SpriteDef vector;
  vector.name = "spr_vector";
  vector.kind = 1;
  w.AddSprite(vector);
  SpriteDef skeleton;
  skeleton.name = "spr_skeleton";
  skeleton.kind = 2;
  w.AddSprite(skeleton);

  BackgroundDef bg;
  bg.name = "bg_green";
  bg.texturePageEntry = 4;
  w.AddBackground(bg);

  ObjectDef object;
  object.name = "obj_rgb";
  object.sprite = 0;
  w.AddObject(object);

  RoomDef room;
  room.name = "room_text";
  room.width = 64, room.height = 48;
  RoomTileDef a, b, c;
  a.x = 0, a.y = 0, a.depth = 100, a.id = 10000001, a.width = 8, a.height = 8;
  b.x = 4, b.y = 0, b.depth = 100, b.id = 10000002, b.width = 8, b.height = 8;
  c.x = 20, c.y = 20, c.depth = 50, c.id = 10000003, c.width = 8, c.height = 8;
  room.tiles = {a, b, c};
  w.AddRoom(room);
  RoomDef empty;
  empty.name = "room_empty";
  w.AddRoom(empty);
  return w;
}

// A value argument list built in place.
inline SValue Real(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}
inline SValue Str(const char* s) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, s);
  return v;
}

// The position, colour and texture vertices drawn on the recording device since the last call (the batch
// flushed first); the log is cleared.
inline std::vector<SVertexPosColourUV> TakeDrawnVertices(platform::gfx::RecordingDevice* recording) {
  GR_Batch_Flush();
  std::vector<SVertexPosColourUV> out;
  for (const auto& d : recording->draws) {
    if (d.stride != sizeof(SVertexPosColourUV)) continue;
    const size_t n = d.vertices.size() / sizeof(SVertexPosColourUV);
    const size_t at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, d.vertices.data(), n * sizeof(SVertexPosColourUV));
  }
  recording->draws.clear();
  return out;
}

// The text game on a device, with the drawing built-ins of this area registered.
class TextGame : public ::testing::Test {
 protected:
  // Null: the GL test device; else the given device.
  void Start(gfx::IDevice* given = nullptr) {
    device = given != nullptr ? given : GlTest_Device();
    ASSERT_NE(device, nullptr) << "no OpenGL 3.3 core context: " << GlTest_Context().error;
    Graphics_Begin(device, static_cast<int32_t>(kGlTestWidth), static_cast<int32_t>(kGlTestHeight));
    Function_Finalize();
    Function_RegisterText();
    Function_RegisterSpriteDraw();
    Function_RegisterTile();
    Function_RegisterSkeleton();
    file = TextWriter().Build();
    GameData_Adopt(file.data(), file.size());
    ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
    ASSERT_TRUE(LoadGameData());
    GraphicsDraw_ResetState();
    Text_SetHAlign(0);
    Text_SetVAlign(0);
    Text_SetFont(0);
  }
  void TearDown() override {
    for (SValue& v : held) Value_Free(&v);
    Text_Reset();
    Graphics_End();
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
    Function_Finalize();
    Core_State().newRoom = ROOM_CODE_NONE;
  }

  // Calls a built-in by name with the given arguments and returns its result (owned by the fixture).
  SValue Call(const char* name, std::vector<SValue> args, CInstance* self = nullptr, SValue start = Real(-999)) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    SValue result = start;
    if (id >= 0) {
      Code_State().currentBuiltin = id;
      CodeFunction_GetEntry(id).function(&result, self, self, static_cast<int32_t>(args.size()), args.data());
    }
    for (SValue& v : args) Value_Free(&v);
    held.push_back(result);
    return result;
  }
  double CallReal(const char* name, std::vector<SValue> args, CInstance* self = nullptr) {
    return Call(name, std::move(args), self).val;
  }

  uint32_t Pixel(int x, int y) { return GlTest_Pixel(device, x, y); }
  void Clear(uint32_t argb) { device->Clear(gfx::CLEAR_TARGET, argb, 1.0f, 0); }

  gfx::IDevice* device = nullptr;
  std::vector<uint8_t> file;
  std::vector<SValue> held;
  ScopedTestHost host;
  ScopedConsoleCapture console;
};

}  // namespace test
