// Rooms drawn on the GL device: views into their ports, instances and tiles by depth, the texture
// pages they are drawn from, and the surface stack the room drawing keeps balanced.
#include "runner/Scene/Scene_Room.h"
#include "runner/File/File_Folders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Core/Core_State.h"
#include "runner/Display/Display_State.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Load/Load_Options.h"
#include "runner/Scene/Scene_Testing.h"
#include "tests/support/GameFixture.h"

namespace {

using namespace gamedata;
using platform::gfx::RecCall;
using platform::gfx::RecOp;
using platform::gfx::RecordingDevice;
using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;

class RoomDrawing : public test::GameDrawing {
 protected:
  void DrawRoom(int32_t index) {
    Room_Start(index, true);
    Scene_DrawScreen();
    GR_Batch_Flush();
  }
};

RoomInstanceDef Placed(int32_t object, int32_t x, int32_t y, int32_t id) {
  RoomInstanceDef d;
  d.object = object, d.x = x, d.y = y, d.id = id;
  return d;
}

TEST_F(RoomDrawing, TwoViewsDrawOnlyIntoTheirPorts) {
  Writer w = test::SquaresWriter();
  RoomDef room;
  room.name = "room_views";
  room.width = 64, room.height = 48;
  room.colour = 0x00FF00;  // green, 0xBBGGRR
  room.viewsEnabled = true;
  room.clearViewBackground = true;
  RoomViewDef left, right;
  left.visible = right.visible = true;
  left.viewX = 0, left.viewY = 0, left.viewW = 16, left.viewH = 16;
  left.portX = 0, left.portY = 0, left.portW = 16, left.portH = 16;
  right.viewX = 16, right.viewY = 0, right.viewW = 16, right.viewH = 16;
  right.portX = 48, right.portY = 32, right.portW = 16, right.portH = 16;
  room.views = {left, right};
  room.instances = {Placed(0, 20, 4, 100001)};  // seen only by the second view
  w.AddRoom(room);
  Load(w);
  DrawRoom(0);

  const uint32_t colour = Core_State().options.windowColour;
  const uint32_t window = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  const auto pixels = test::GlTest_Read(device, 0, 0, 64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint32_t expected = window;
      if (x < 16 && y < 16) expected = kGreen;
      if (x >= 48 && y >= 32) expected = (x >= 52 && x < 60 && y >= 36 && y < 44) ? kRed : kGreen;
      ASSERT_EQ(pixels[y * 64 + x], expected) << x << "," << y;
    }
  }
}

TEST_F(RoomDrawing, InstancesAndTilesMergeByDepthAndTheInstanceGoesFirstAtEqualDepth) {
  Writer w = test::SquaresWriter();
  RoomDef room;
  room.name = "room_depth";
  room.width = 64, room.height = 48;
  room.colour = 0x000000;
  RoomTileDef equal, deeper, shallower;
  equal.x = 4, equal.y = 4, equal.depth = 0, equal.id = 10000001;
  deeper.x = 20, deeper.y = 4, deeper.depth = 1, deeper.id = 10000002;
  shallower.x = 36, shallower.y = 4, shallower.depth = -1, shallower.id = 10000003;
  for (RoomTileDef* t : {&equal, &deeper, &shallower}) t->left = 8, t->width = 8, t->height = 8;
  room.tiles = {equal, deeper, shallower};
  room.instances = {Placed(0, 4, 4, 100001), Placed(0, 20, 4, 100002), Placed(0, 36, 4, 100003)};
  w.AddRoom(room);
  Load(w);
  DrawRoom(0);

  EXPECT_EQ(Pixel(6, 6), kBlue);   // equal depth: the instance, then the tile over it
  EXPECT_EQ(Pixel(22, 6), kRed);   // a deeper tile lies under the instance
  EXPECT_EQ(Pixel(38, 6), kBlue);  // a shallower tile lies over it
  EXPECT_EQ(Pixel(50, 30), kBlack);
}

// At equal depth the instance that joined the room last is drawn first: a later overlay that sets the
// view from the scene's objects runs before those objects move for the next frame.
TEST_F(RoomDrawing, AtEqualDepthTheLastPlacedInstanceIsDrawnFirst) {
  Writer w = test::SquaresWriter();
  SpriteDef blue;
  blue.name = "spr_blue";
  blue.width = blue.height = 8;
  blue.frames = {1};
  w.AddSprite(blue);
  ObjectDef object;
  object.name = "obj_blue";
  object.sprite = 1;
  w.AddObject(object);
  RoomDef room;
  room.name = "room_ties";
  room.width = 64, room.height = 48;
  room.colour = 0x000000;
  // Red then blue on one spot, blue then red on another: the first placed of each pair ends on top.
  room.instances = {Placed(0, 4, 4, 100001), Placed(1, 4, 4, 100002), Placed(1, 20, 4, 100003),
                    Placed(0, 20, 4, 100004)};
  w.AddRoom(room);
  Load(w);
  DrawRoom(0);

  EXPECT_EQ(Pixel(6, 6), kRed);
  EXPECT_EQ(Pixel(22, 6), kBlue);
}

TEST_F(RoomDrawing, BackgroundsTileUnderTheInstancesAndForegroundsLieOverThem) {
  Writer w = test::SquaresWriter();
  RoomDef room;
  room.width = 64, room.height = 48;
  room.colour = 0x000000;
  RoomBackgroundDef tiled, front;
  tiled.visible = true, tiled.background = 0, tiled.x = 3, tiled.y = 5;
  front.visible = true, front.foreground = true, front.background = 0, front.x = 40, front.y = 20;
  front.htiled = front.vtiled = false;
  room.backgrounds = {tiled, front};
  room.instances = {Placed(0, 20, 20, 100001), Placed(0, 40, 20, 100002)};
  w.AddRoom(room);
  Load(w);
  DrawRoom(0);

  EXPECT_EQ(Pixel(0, 0), kBlue);  // the tiles reach the view's edges
  EXPECT_EQ(Pixel(63, 47), kBlue);
  EXPECT_EQ(Pixel(22, 22), kRed);
  EXPECT_EQ(Pixel(42, 22), kBlue);
}

TEST_F(RoomDrawing, ViewsFollowTheirInstanceWithinBordersSpeedAndTheRoom) {
  Writer w = test::SquaresWriter();
  RoomDef room;
  room.width = 200, room.height = 100;
  room.viewsEnabled = true;
  RoomViewDef centred, slow, wide;
  for (RoomViewDef* v : {&centred, &slow, &wide}) {
    v->visible = true, v->follow = 0, v->portW = 16, v->portH = 16;
  }
  centred.viewW = 40, centred.viewH = 20, centred.hborder = 20, centred.vborder = 10;  // half or more
  slow.viewW = 40, slow.viewH = 20, slow.hborder = 4, slow.vborder = 4, slow.hspeed = 2, slow.vspeed = 2;
  wide.viewW = 300, wide.viewH = 20;
  room.views = {centred, slow, wide};
  room.instances = {Placed(0, 100, 50, 100001)};
  w.AddRoom(room);
  Load(w);
  Room_Start(0, true);
  Scene_UpdateViews();
  const SRoomView* const* views = Room_Current()->views;
  EXPECT_FLOAT_EQ(views[0]->viewX, 80.0f);  // centred on x = 100
  EXPECT_FLOAT_EQ(views[0]->viewY, 40.0f);
  EXPECT_FLOAT_EQ(views[1]->viewX, 2.0f);  // two pixels a frame towards the instance
  EXPECT_FLOAT_EQ(views[1]->viewY, 2.0f);
  Scene_UpdateViews();
  EXPECT_FLOAT_EQ(views[1]->viewX, 4.0f);
  EXPECT_FLOAT_EQ(views[2]->viewX, -100.0f);  // wider than the room: the right edge wins
}

TEST_F(RoomDrawing, WithoutTheApplicationSurfaceTheRoomIsDrawnStraightIntoTheWindow) {
  Writer w = test::SquaresWriter();
  RoomDef room;
  room.width = 64, room.height = 48;
  room.colour = 0x00FF00;
  room.instances = {Placed(0, 30, 30, 100001)};
  w.AddRoom(room);
  Load(w);
  Scene_SetApplicationSurfaceEnabled(false);
  DrawRoom(0);
  Scene_SetApplicationSurfaceEnabled(true);
  EXPECT_FALSE(Surface_Exists(Graphics_AppSurface().id));
  EXPECT_EQ(Pixel(0, 0), kGreen);
  EXPECT_EQ(Pixel(31, 31), kRed);
  EXPECT_EQ(Pixel(38, 38), kGreen);
}

// The room's display size is lowered to the screen (1920 x 1080 here) and left alone when it comes out
// as the default window size, whatever the port size is now.
TEST_F(RoomDrawing, TheRoomDisplaySizeIsLoweredToTheScreenAndComparedWithTheDefaultWindow) {
  struct Case {
    int32_t roomW, roomH;
    bool views;
    int32_t defaultW, defaultH;
    int32_t portW, portH;  // expected afterwards; the port starts at 100 x 100
  };
  const Case cases[] = {
      {64, 48, false, 64, 48, 100, 100},          // the default size: nothing happens
      {3000, 2000, false, 1920, 1080, 100, 100},  // lowered to the screen, then equal to the default
      {200, 120, false, 64, 48, 200, 120},       {200, 120, true, 64, 48, 40, 30},  // the ports' extent
      {100, 100, false, 64, 48, 100, 100},
  };
  for (const Case& c : cases) {
    Writer w = test::SquaresWriter();
    RoomDef room;
    room.width = c.roomW, room.height = c.roomH;
    room.viewsEnabled = c.views;
    RoomViewDef v;
    v.visible = true, v.viewW = 10, v.viewH = 10, v.portX = 10, v.portY = 5, v.portW = 30, v.portH = 25;
    room.views = {v};
    w.AddRoom(room);
    Load(w);
    Room_Start(0, true);
    Display_State().window.defaultWidth = c.defaultW;
    Display_State().window.defaultHeight = c.defaultH;
    GR_SetScreenSize(100, 100);
    Scene_SetupRoomDisplay();
    int32_t width, height;
    GR_GetScreenSize(&width, &height);
    EXPECT_EQ(width, c.portW) << c.roomW << "x" << c.roomH;
    EXPECT_EQ(height, c.portH) << c.roomW << "x" << c.roomH;
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
  }
}

// Without the application surface the ports are still scaled to the window: a 32 x 24 port in the
// 64 x 48 window is drawn twice as large.
TEST_F(RoomDrawing, PortsAreScaledToTheWindowWithoutTheApplicationSurface) {
  Writer w = test::SquaresWriter();
  RoomDef room;
  room.width = 64, room.height = 48;
  room.colour = 0x00FF00;
  room.viewsEnabled = true;
  room.clearViewBackground = true;
  RoomViewDef v;
  v.visible = true, v.viewW = 32, v.viewH = 24, v.portW = 32, v.portH = 24;
  room.views = {v};
  room.instances = {Placed(0, 8, 8, 100001)};
  w.AddRoom(room);
  Load(w);
  Scene_SetApplicationSurfaceEnabled(false);
  DrawRoom(0);
  Scene_SetApplicationSurfaceEnabled(true);
  EXPECT_EQ(Pixel(4, 4), kGreen);
  EXPECT_EQ(Pixel(17, 17), kRed);
  EXPECT_EQ(Pixel(30, 30), kRed);
  EXPECT_EQ(Pixel(40, 40), kGreen);
  EXPECT_EQ(Pixel(62, 46), kGreen);
}

// Without views and without the application surface the room fills the window: a room of half the
// window's size is drawn twice as large.
TEST_F(RoomDrawing, WithoutViewsOrApplicationSurfaceTheRoomFillsTheWindow) {
  struct Case {
    int32_t width, height;
    int x, y;  // a pixel of the 8 x 8 instance at (8, 8)
  };
  const Case cases[] = {{32, 24, 20, 20}, {64, 48, 12, 12}};
  for (const Case& c : cases) {
    Writer w = test::SquaresWriter();
    RoomDef room;
    room.width = c.width, room.height = c.height;
    room.colour = 0x00FF00;
    room.instances = {Placed(0, 8, 8, 100001)};
    w.AddRoom(room);
    Load(w);
    Scene_SetApplicationSurfaceEnabled(false);
    DrawRoom(0);
    Scene_SetApplicationSurfaceEnabled(true);
    EXPECT_EQ(Pixel(c.x, c.y), kRed) << c.width;
    EXPECT_EQ(Pixel(60, 44), kGreen) << c.width;
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
  }
}

// Making the application surface makes its size the window's default size (the one a device reset
// takes for the windowed back buffer).
TEST_F(RoomDrawing, MakingTheApplicationSurfaceSetsTheDefaultWindowSize) {
  Writer w = test::SquaresWriter();
  RoomDef room;
  room.width = 64, room.height = 48;
  w.AddRoom(room);
  Load(w);
  Display_State().window.defaultWidth = 640;
  Display_State().window.defaultHeight = 480;
  DrawRoom(0);
  ASSERT_TRUE(Surface_Exists(Graphics_AppSurface().id));
  EXPECT_EQ(Display_State().window.defaultWidth, Graphics_AppSurface().width);
  EXPECT_EQ(Display_State().window.defaultHeight, Graphics_AppSurface().height);
}

// In 2-D the draw depth is 0 whatever the instance's depth: an instance far in front of the camera's
// plane (or far behind it) is drawn all the same.
TEST_F(RoomDrawing, InstancesOfAnyDepthAreDrawnIn2D) {
  Writer w = test::SquaresWriter();
  const int32_t depths[] = {-1000000, -20000, 0, 20000, 1000000};
  for (int32_t depth : depths) {
    ObjectDef o;
    o.name = "obj_depth" + std::to_string(depth);
    o.sprite = 0;
    o.depth = depth;
    w.AddObject(o);
  }
  RoomDef room;
  room.width = 64, room.height = 48;
  room.colour = 0x00FF00;
  for (int32_t i = 0; i < 5; ++i) room.instances.push_back(Placed(1 + i, 2 + 12 * i, 20, 100001 + i));
  w.AddRoom(room);
  Load(w);
  DrawRoom(0);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Pixel(4 + 12 * i, 22), kRed) << "depth " << depths[i];
}

// The clear before the pre-draw (made at its first event, or after the views when none ran) clears
// colour, depth and stencil with the window colour, and only when the room asks for it.
TEST(RoomDrawingClears, TheClearBeforeThePreDrawTakesColourDepthAndStencil) {
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  RecordingDevice device(64, 48);
  test::Graphics_Begin(&device, 64, 48);
  const uint32_t colour = Core_State().options.windowColour;
  const uint32_t window = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  for (const bool clearFlag : {true, false}) {
    Writer w = test::SquaresWriter();
    RoomDef room;
    room.width = 64, room.height = 48;
    room.showColour = false;
    room.clearDisplayBuffer = clearFlag;
    w.AddRoom(room);
    const std::vector<uint8_t> file = w.Build();
    GameData_Adopt(file.data(), file.size());
    ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
    ASSERT_TRUE(LoadGameData());
    Room_Start(0, true);
    device.ClearLog();
    Scene_DrawScreen();
    GR_Batch_Flush();
    int windowClears = 0;
    for (const RecCall& call : device.calls) {
      if (call.op != RecOp::Clear || call.b != window) continue;
      ++windowClears;
      EXPECT_EQ(call.a, 7u) << "clear flag " << clearFlag;
    }
    EXPECT_EQ(windowClears, clearFlag ? 1 : 0);
    Room_FreeAll();
    Instance_FreeAll();
    Load_UnloadAll();
  }
  test::Graphics_End();
}

// Where entry `index` of the TPAG chunk lies in a built file.
uint32_t EntryOffset(const std::vector<uint8_t>& file, uint32_t index) {
  for (size_t at = 8; at + 8 <= file.size();) {
    uint32_t tag, length, offset;
    std::memcpy(&tag, &file[at], 4);
    std::memcpy(&length, &file[at + 4], 4);
    if (tag == Tag("TPAG")) {
      std::memcpy(&offset, &file[at + 8 + 4 + 4 * index], 4);
      return offset;
    }
    at += 8 + length;
  }
  return 0;
}

TEST_F(RoomDrawing, TexturePagesTakeTheirTextureIdsFromRawAndPngPages) {
  test::TempDir dir;
  File_SetSaveArea(dir.path().c_str());
  // A 3 x 2 PNG (not a power of two): a white column, then yellow, then magenta, twice.
  const uint8_t rgba[] = {255, 255, 255, 255, 255, 255, 0, 255, 255, 0, 255, 255,
                          255, 255, 255, 255, 255, 255, 0, 255, 255, 0, 255, 255};
  ASSERT_TRUE(Image_WritePNGFile("page.png", rgba, 3, 2));
  File_ResetFolders();
  std::ifstream in(dir.File("page.png"), std::ios::binary);
  TexturePageDef png;
  png.image.assign(std::istreambuf_iterator<char>(in), {});

  Writer w = test::SquaresWriter();
  w.AddTexturePage(png);
  TexturePageEntryDef onPng, stray;
  onPng.sourceX = 1, onPng.sourceW = 2, onPng.sourceH = 2, onPng.targetW = 2, onPng.targetH = 2;
  onPng.boundingW = 2, onPng.boundingH = 2, onPng.texture = 1;
  w.AddTexturePageEntry(onPng);
  w.AddTexturePageEntry(stray);
  RoomDef room;
  w.AddRoom(room);
  std::vector<uint8_t> file = w.Build();
  // The writer names only pages that exist: the stray entry is pointed at page 7 afterwards.
  const uint32_t strayAt = EntryOffset(file, 3);
  ASSERT_NE(strayAt, 0u);
  const int16_t seven = 7;
  std::memcpy(&file[strayAt + 20], &seven, 2);
  LoadBytes(std::move(file));

  ASSERT_EQ(GraphicsTexturePage_Count(), 4);
  const int32_t raw = GraphicsTexturePage_Get(0)->texture, decoded = GraphicsTexturePage_Get(2)->texture;
  EXPECT_TRUE(Texture_Exists(raw));
  EXPECT_TRUE(Texture_Exists(decoded));
  EXPECT_NE(raw, decoded);
  EXPECT_EQ(GraphicsTexturePage_Get(1)->texture, raw);
  EXPECT_EQ(GraphicsTexturePage_Get(3)->texture, 7);  // kept as it was
  EXPECT_NE(console.text.find("what!!!!\n"), std::string::npos);
  float tw, th;
  GraphicsTexture_GetTexelSize(raw, &tw, &th);
  EXPECT_FLOAT_EQ(tw, 1.0f / 16);
  EXPECT_FLOAT_EQ(th, 1.0f / 8);

  // The PNG entry drawn 1:1 gives its texels back.
  GR_D3D_Clear(0, 1.0f, 0, 7);
  ASSERT_TRUE(TexturePage_Draw(GraphicsTexturePage_Get(2), 5, 5, 1.0f));
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(5, 5), 0xFFFFFF00u);
  EXPECT_EQ(Pixel(6, 6), 0xFFFF00FFu);
  EXPECT_EQ(Pixel(7, 5), 0x00000000u);
}

std::vector<uint8_t> RawBlock(uint32_t width, uint32_t height, uint32_t kind, std::vector<uint8_t> pixels) {
  std::vector<uint8_t> out = {'R', 'A', 'W', ' '};
  for (uint32_t v : {width, height, kind}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

TEST_F(RoomDrawing, SixteenBitRawPagesReverseTheirNibblesAndBadBlocksMakeNoTexture) {
  // File words: alpha in bits 0-3, red 4-7, green 8-11, blue 12-15. Opaque red, then opaque blue.
  std::vector<uint8_t> block = RawBlock(2, 1, 1, {0xFF, 0x00, 0x0F, 0xF0});
  const int32_t id = Texture_CreateFromFileData(block.data(), block.size());
  ASSERT_TRUE(Texture_Exists(id));
  GR_D3D_Clear(0, 1.0f, 0, 7);
  ASSERT_TRUE(Texture_DrawExt(id, 0, 0, 3, 3, 1, 1, 0, 0xFFFFFF, 1.0f));
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(3, 3), kRed);
  EXPECT_EQ(Pixel(4, 3), kBlue);

  std::vector<uint8_t> unknownKind = RawBlock(1, 1, 2, {0, 0, 0, 0});
  std::vector<uint8_t> truncated = RawBlock(4, 4, 0, std::vector<uint8_t>(60));
  std::vector<uint8_t> huge = RawBlock(100000, 1, 0, std::vector<uint8_t>(16));
  std::vector<uint8_t> notPng = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H'};
  for (std::vector<uint8_t>* bad : {&unknownKind, &truncated, &huge, &notPng}) {
    EXPECT_EQ(Texture_CreateFromFileData(bad->data(), bad->size()), -1);
  }
}

// A draw event that sets a surface as target and never resets it.
int32_t g_leftSurface = -1;
void LeaveTargetSet(CInstance*, CInstance*) { Surface_SetTarget(0, g_leftSurface); }
const CompiledCodeEntry kLeaveTable[] = {{"draw_leave", LeaveTargetSet}};

TEST_F(RoomDrawing, AnUnbalancedSurfaceStackIsReportedAndLeftAsItIs) {
  Writer w = test::SquaresWriter();
  w.SetCodeCount(1);
  ObjectDef leaver;
  leaver.name = "obj_leaver";
  leaver.events = {{EV_DRAW, 0, 0}};
  w.AddObject(leaver);
  RoomDef room;
  room.width = 64, room.height = 48;
  room.colour = 0x00FF00;
  room.instances = {Placed(1, 0, 0, 100001)};
  w.AddRoom(room);
  Code_SetCompiledTable(kLeaveTable, 1);
  Load(w);
  g_leftSurface = Surface_Create(8, 8, -1);
  DrawRoom(0);

  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("Unbalanced surface stack. You MUST use surface_reset_target() for each set."),
            std::string::npos);
  // The rest of the frame is skipped and nothing is unwound: the application surface's reset took the
  // left surface off, and its own record is still there, the target not the window's.
  EXPECT_EQ(GraphicsSurface_StackDepth(), 1);
  EXPECT_NE(GraphicsSurface_GetTarget(0), -1);
  EXPECT_NE(device->GetRenderTarget(0), device->GetBackBuffer());
  Code_SetCompiledTable(nullptr, 0);
}

}  // namespace
