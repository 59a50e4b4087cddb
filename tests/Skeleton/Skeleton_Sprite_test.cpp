// Skeleton sprites from files written by Python (json, zlib): added from a ".json" with its atlas and
// page beside it, the save area's page before the bundle's, hostile page names refused; read from a
// writer-made game data record; and drawn on the GL device, where the region and the mesh land on the
// pixels worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runner/Display/Display_State.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/IO/IO_State.h"
#include "runner/Image/Image_Bitmap32.h"
#include "runner/Image/Image_TBitmap.h"
#include "runner/Image/Image_Testing.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Collision.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_State.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Particle/Particle_Type.h"
#include "runner/Room/Room_Main.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Skeleton/Skeleton_Instance.h"
#include "runner/Skeleton/Skeleton_Record.h"
#include "runner/Skeleton/Skeleton_Runtime.h"
#include "runner/Skeleton/Skeleton_Sprite.h"
#include "runner/Skeleton/Skeleton_State.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/RoomTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

// The Python-written files, as bytes by name.
struct Files {
  std::string json, atlas, png;
};
Files MakeFiles(const std::string& pageName = "hero.png") {
  const test::TempDir dir;
  const std::string command =
      "python3 " + test::SourcePath("Skeleton/data/make_skeleton.py") + " " + dir.path() + " '" + pageName + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return {test::ReadFile(dir.File("hero.json")), test::ReadFile(dir.File("hero.atlas")),
          test::ReadFile(dir.File("hero.png"))};
}

class SkeletonFiles : public test::MemoryFileFixture {
 protected:
  ~SkeletonFiles() override {
    Skeleton_ResetState();
    Sprite_FreeAll();
    Texture_FreeAll();
  }
};

TEST_F(SkeletonFiles, AJsonFileLoadsWithItsAtlasAndPageBesideIt) {
  const Files f = MakeFiles();
  fs.AddFolder(test::kBundle + "art");
  fs.AddFile(test::kBundle + "art/hero.json", f.json);
  fs.AddFile(test::kBundle + "art/hero.atlas", f.atlas);
  fs.AddFile(test::kBundle + "art/hero.png", f.png);
  Skeleton_InstallRuntime();
  ASSERT_TRUE(Skeleton_IsSkeletonFile("art/HERO.JSON"));
  const int32_t index = Skeleton_AddSpriteFromFile("art/hero.json", 3, 4);
  ASSERT_GE(index, 0) << console.text;
  EXPECT_NE(console.text.find("First region name: body, x: 0, y: 0\n"), std::string::npos) << console.text;
  EXPECT_NE(console.text.find("First page name: hero.png, size: 64, 32\n"), std::string::npos) << console.text;
  EXPECT_NE(console.text.find("Default skin name: default\n"), std::string::npos) << console.text;
  const CSprite* sprite = Sprite_Get(index);
  EXPECT_EQ(sprite->kind, SPRITE_SKELETON);
  EXPECT_EQ(sprite->frames, kSkeletonFrameCount);
  EXPECT_EQ(sprite->originX, 3);
  ASSERT_NE(Skeleton_Runtime()->Sprite(index), nullptr);

  // Replaced in place: an image sprite becomes the skeleton in its own slot; a file that is no
  // skeleton, or a slot with no sprite, changes nothing.
  const int32_t page = Sprite_AddFromFile("art/hero.png", 1, false, false, false, false, 0, 0);
  ASSERT_GE(page, 0);
  EXPECT_FALSE(Skeleton_ReplaceSpriteFromFile(page, "art/nobody.json", 5, 6));
  EXPECT_FALSE(Skeleton_ReplaceSpriteFromFile(page + 1, "art/hero.json", 5, 6));
  EXPECT_EQ(Sprite_Get(page)->kind, SPRITE_BITMAP);
  EXPECT_EQ(Sprite_Get(page)->width, 64);
  EXPECT_EQ(Skeleton_Runtime()->Sprite(page), nullptr);
  ASSERT_TRUE(Skeleton_ReplaceSpriteFromFile(page, "art/hero.json", 5, 6));
  EXPECT_EQ(Sprite_Count(), page + 1);
  const CSprite* replaced = Sprite_Get(page);
  EXPECT_EQ(replaced->kind, SPRITE_SKELETON);
  EXPECT_EQ(replaced->frames, kSkeletonFrameCount);
  EXPECT_EQ(replaced->originY, 6);
  EXPECT_TRUE(replaced->bitmaps.empty());
  EXPECT_NE(Skeleton_Runtime()->Sprite(page), nullptr);

  // Missing pieces add nothing; an atlas that cannot be read says nothing, the skeleton's reader does.
  console.text.clear();
  EXPECT_EQ(Skeleton_AddSpriteFromFile("art/nobody.json", 0, 0), -1);
  fs.AddFile(test::kBundle + "art/pageless.atlas", "not an atlas\n");
  fs.AddFile(test::kBundle + "art/pageless.json", f.json);
  EXPECT_EQ(Skeleton_AddSpriteFromFile("art/pageless.json", 0, 0), -1);
  EXPECT_EQ(console.text, "");
  fs.AddFile(test::kBundle + "art/broken.atlas", f.atlas);
  fs.AddFile(test::kBundle + "art/broken.json", "{\"bones\": [");
  console.text.clear();
  EXPECT_EQ(Skeleton_AddSpriteFromFile("art/broken.json", 0, 0), -1);
  EXPECT_NE(console.text.find("Error: the skeleton text is not JSON\n"), std::string::npos) << console.text;
}

TEST_F(SkeletonFiles, PagesComeFromTheSaveAreaFirstThroughTheFileRules) {
  const Files f = MakeFiles();
  fs.AddFile(test::kBundle + "hero.json", f.json);
  fs.AddFile(test::kBundle + "hero.atlas", f.atlas);
  // The bundle's page is not an image; the save area's is.
  fs.AddFile(test::kBundle + "hero.png", "not an image");
  fs.AddFolder(test::kSave);
  fs.AddFile(test::kSave + "hero.png", f.png);
  CSkeletonSprite sprite;
  ASSERT_TRUE(sprite.LoadFromFile("hero.json")) << sprite.Error();
  EXPECT_EQ(sprite.Atlas().pages[0].width, 64);

  // A page name is a path beside the atlas, read as any script's file: a sub-folder of the bundle is
  // read, a place outside the bundle and the save area is not.
  const struct {
    const char* page;
    std::string at;
    bool textured;
  } cases[] = {
      {"sub/hero.png", test::kBundle + "sub/hero.png", true},
      {"../hero.png", "/home/hero.png", false},
  };
  for (const auto& c : cases) {
    const Files h = MakeFiles(c.page);
    fs.AddFile(test::kBundle + "bad.json", h.json);
    fs.AddFile(test::kBundle + "bad.atlas", h.atlas);
    fs.AddFile(c.at, f.png);
    console.text.clear();
    CSkeletonSprite other;
    ASSERT_TRUE(other.LoadFromFile("bad.json")) << c.page;
    EXPECT_EQ(other.Atlas().pages[0].texture >= 0, c.textured) << c.page;
    EXPECT_EQ(console.text.find("not allowing save") != std::string::npos, !c.textured) << c.page << console.text;
  }
}

// Atlas pages are PNG images: a GIF or JPEG page (files the runner reads as sprites) leaves its page
// without a texture, and the skeleton still reads.
TEST_F(SkeletonFiles, PagesArePngImagesOnly) {
  const Files f = MakeFiles();
  fs.AddFile(test::kBundle + "hero.json", f.json);
  fs.AddFile(test::kBundle + "hero.atlas", f.atlas);
  const struct {
    const char* kind;
    std::string bytes;
    bool textured;
  } pages[] = {
      {"png", f.png, true},
      {"gif", test::ReadFile(test::SourcePath("Image/data/gif_interlaced.gif")), false},
      {"jpeg", test::ReadFile(test::SourcePath("Image/data/jpeg_grey.jpg")), false},
  };
  for (const auto& page : pages) {
    ASSERT_FALSE(page.bytes.empty()) << page.kind;
    fs.AddFile(test::kBundle + "hero.png", page.bytes);
    CSkeletonSprite sprite;
    ASSERT_TRUE(sprite.LoadFromFile("hero.json")) << page.kind << ": " << sprite.Error();
    EXPECT_EQ(sprite.Atlas().pages[0].texture >= 0, page.textured) << page.kind;
  }
}

// The pages of one atlas together decode to no more pixels than one image may hold: here the bound
// is lowered to two 64 x 32 pages, and a third page of another name is not decoded at all.
TEST_F(SkeletonFiles, PagesStopDecodingAtOneImagesPixels) {
  const Files f = MakeFiles();
  fs.AddFile(test::kBundle + "hero.json", f.json);
  fs.AddFile(test::kBundle + "hero.atlas", f.atlas + "page b.png 64 32\npage c.png 64 32\n");
  for (const char* name : {"hero.png", "b.png", "c.png"}) fs.AddFile(test::kBundle + name, f.png);
  Image_SetMaxPixels(2 * 64 * 32);
  CSkeletonSprite sprite;
  const bool loaded = sprite.LoadFromFile("hero.json");
  Image_SetMaxPixels(0);
  ASSERT_TRUE(loaded) << sprite.Error();
  ASSERT_EQ(sprite.Atlas().pages.size(), 3u);
  EXPECT_GE(sprite.Atlas().pages[1].texture, 0);
  EXPECT_EQ(sprite.Atlas().pages[2].texture, -1);
  EXPECT_NE(console.text.find("Error: page c.png is past the atlas's pixel budget\n"), std::string::npos)
      << console.text;
}

// Instances showing the skeleton collide by its posed bounding box (20 x 20 about the root), here
// turned 45 degrees into a diamond; a sprite instance shows a 10 x 10 solid square.
TEST_F(SkeletonFiles, InstancesCollideByTheirPosedPolygons) {
  const Files f = MakeFiles();
  fs.AddFile(test::kBundle + "hero.json", f.json);
  fs.AddFile(test::kBundle + "hero.atlas", f.atlas);
  fs.AddFile(test::kBundle + "hero.png", f.png);
  Skeleton_InstallRuntime();
  const int32_t skeleton = Skeleton_AddSpriteFromFile("hero.json", 0, 0);
  ASSERT_GE(skeleton, 0);
  auto* square = new CSprite();
  square->CreateFromBitmap(CBitmap32::CreateFilled(10, 10, 0xFFFFFFFFu), true, false, false, true, 5, 5, true);
  const int32_t plain = Sprite_Add(square, "spr_square");

  // An instance owns its variables and skeleton state until Free, which deleting alone skips.
  struct Freed {
    void operator()(CInstance* i) const {
      i->Free();
      delete i;
    }
  };
  auto make = [](int32_t sprite, float x, float y) {
    auto* i = new CInstance(x, y, 0, 0, false);
    i->SetSpriteIndex(sprite);
    i->mask_index = -1;  // no object to take a mask from
    return std::unique_ptr<CInstance, Freed>(i);
  };
  auto a = make(skeleton, 100, 100);
  a->image_angle = 45;
  ASSERT_NE(Skeleton_InstanceState(a.get()), nullptr);

  EXPECT_TRUE(Instance_CollisionPoint(a.get(), 112, 100, true));
  // Inside the diamond's box, outside the diamond: only the imprecise test says yes.
  EXPECT_FALSE(Instance_CollisionPoint(a.get(), 109, 109, true));
  EXPECT_TRUE(Instance_CollisionPoint(a.get(), 109, 109, false));
  EXPECT_EQ(a->bbox_left, 86);  // the posed box replaced the sprite's
  // Clipped to the box this line lies wholly inside the diamond, crossing no edge.
  EXPECT_TRUE(Instance_CollisionLine(a.get(), 80, 100, 90, 100, true));
  EXPECT_FALSE(Instance_CollisionLine(a.get(), 80, 80, 90, 90, true));
  EXPECT_TRUE(Instance_CollisionRectangle(a.get(), 50, 50, 150, 300, true));  // holds the diamond
  EXPECT_TRUE(Instance_CollisionEllipse(a.get(), 95, 95, 105, 105, true));

  // Against a sprite: the square's corner in the diamond's corner of the box, then on its tip.
  auto b = make(plain, 115, 115);
  EXPECT_FALSE(Instance_Collision(a.get(), b.get(), true));
  EXPECT_FALSE(Instance_Collision(b.get(), a.get(), true));
  EXPECT_TRUE(Instance_Collision(a.get(), b.get(), false));
  b->x = 118, b->y = 100;
  b->bbox_dirty = 1;
  EXPECT_TRUE(Instance_Collision(a.get(), b.get(), true));
  EXPECT_TRUE(Instance_Collision(b.get(), a.get(), true));
  // The sprite's mask column is the truncated position: a pixel half a column left of the square's
  // edge still reads column 0. Only pixel (114, 100) of the box lies in the diamond (its tip is 114.14).
  const auto* state = static_cast<const CSkeletonInstance*>(Skeleton_InstanceState(a.get()));
  for (const auto& [squareX, hit] : {std::pair{119.5f, true}, std::pair{120.5f, false}, std::pair{119.0f, true}}) {
    EXPECT_EQ(state->CollisionSprite(square, SSkeletonRect{110, 90, 130, 110}, 0, squareX, 100, 1, 1, 0), hit)
        << squareX;
  }

  // Skeleton against skeleton, unturned, apart and overlapping.
  auto c = make(skeleton, 140, 100);
  EXPECT_FALSE(Instance_Collision(a.get(), c.get(), true));
  c->x = 120;
  EXPECT_TRUE(Instance_Collision(c.get(), a.get(), true));
}

class SkeletonRecordSprite : public roomtest::RoomTest {
 protected:
  ~SkeletonRecordSprite() override {
    Skeleton_ResetState();
    Texture_FreeAll();
  }
  // The skeleton of the files as the writer's next sprite, "spr_hero".
  static void AddHeroSprite(gamedata::Writer* w, const Files& f) {
    gamedata::SpriteDef s;
    s.name = "spr_hero";
    s.kind = 2;
    s.kindData = gamedata::SkeletonKindData(f.json, f.atlas, std::vector<uint8_t>(f.png.begin(), f.png.end()), 64, 32);
    w->AddSprite(s);
  }
  // "obj_hero", showing sprite 0, whose animation-update event is the first instance code.
  static void AddHeroObject(gamedata::Writer* w) {
    gamedata::ObjectDef o;
    o.name = "obj_hero";
    o.sprite = 0;
    o.events = {{gamedata::EV_OTHER, 58, roomtest::kInstanceCode1}};
    w->AddObject(o);
  }
};

TEST_F(SkeletonRecordSprite, AWriterMadeRecordGivesTheSpriteItsSkeleton) {
  const Files f = MakeFiles();
  gamedata::Writer w = roomtest::BaseWriter();
  AddHeroSprite(&w, f);
  gamedata::SpriteDef plain;
  plain.name = "spr_plain";
  w.AddSprite(plain);
  Load(w);
  Skeleton_InstallRuntime();
  auto* skeleton = static_cast<CSkeletonSprite*>(Skeleton_Runtime()->Sprite(0));
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->Data()->animations.size(), 2u);
  EXPECT_EQ(skeleton->Atlas().pages[0].width, 64);
  EXPECT_EQ(Skeleton_Runtime()->Sprite(0), skeleton);  // read once
  EXPECT_EQ(Skeleton_Runtime()->Sprite(1), nullptr);
  EXPECT_EQ(Skeleton_Runtime()->Sprite(2), nullptr);
}

// An instance of an object showing the skeleton in a room of speed 60: its own draw poses its state
// with the instance, whose animation-update event moves a bone before the world transform.
TEST_F(SkeletonRecordSprite, TheInstanceDrawPosesAndRunsTheAnimationUpdateEvent) {
  const Files f = MakeFiles();
  gamedata::Writer w;
  w.SetCodeCount(roomtest::kCodeCount);
  AddHeroSprite(&w, f);
  AddHeroObject(&w);
  gamedata::RoomDef room;
  room.name = "rm";
  room.speed = 60;
  gamedata::RoomInstanceDef placed = roomtest::Placed(0, 100001);
  placed.x = 40, placed.y = 30;
  room.instances = {placed};
  w.AddRoom(room);
  Load(w);
  Skeleton_InstallRuntime();
  Room_Start(0, true);
  CInstance* hero = Instance_TableFind(100001);
  ASSERT_NE(hero, nullptr);
  roomtest::g_hook = [](int code, CInstance* self) {
    if (code != roomtest::kInstanceCode1) return;
    static_cast<CSkeletonInstance*>(Skeleton_InstanceState(self))->Skeleton().bones[1].rotation = 90;
  };
  roomtest::g_trace.clear();
  auto* state = static_cast<CSkeletonInstance*>(Skeleton_InstanceState(hero));
  ASSERT_NE(state, nullptr);
  state->SetAnimation("walk");
  Skeleton_SetDrawingInstance(hero);
  ASSERT_TRUE(Skeleton_DrawSprite(0, 12, hero->x, hero->y, 1, 1, 0, 0xFFFFFF, 1));
  ASSERT_TRUE(Skeleton_DrawSprite(0, 12, hero->x, hero->y, 1, 1, 0, 0xFFFFFF, 1));
  Skeleton_SetDrawingInstance(nullptr);
  // Both draws ran the event, though the second repeated the pose.
  EXPECT_EQ(roomtest::g_trace.size(), 2u);
  // walk lasts 2 s: 120 frames at speed 60, so frame 12 is 0.2 s in and the root has moved 2.
  EXPECT_NEAR(state->State().Track(0)->time, 0.2f, 1e-5f);
  EXPECT_EQ(hero->GetImageNumber(), 120);
  const SSkelBone& arm = state->Skeleton().bones[1];
  EXPECT_NEAR(arm.worldX, 40 + 2 + 10, 1e-3f);
  EXPECT_NEAR(arm.WorldRotation(), -90, 1e-3f);  // turned by the event, y down
  // Another draw of the sprite (no instance being drawn) leaves the instance's state alone.
  ASSERT_TRUE(Skeleton_DrawSprite(0, 50, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  EXPECT_EQ(state->Frame(), 12);
  EXPECT_FALSE(Skeleton_DrawSprite(1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
}

// An instance showing the skeleton without a draw event of its own is drawn by the room's default
// draw, as the instance being drawn: its animation-update event runs once per frame, plain or scaled.
TEST_F(SkeletonRecordSprite, TheRoomsDefaultDrawPosesTheInstance) {
  GL_TEST_DEVICE(device);
  const Files f = MakeFiles();
  gamedata::Writer w;
  w.SetCodeCount(roomtest::kCodeCount);
  AddHeroSprite(&w, f);
  AddHeroObject(&w);
  gamedata::RoomDef room;
  room.name = "rm";
  room.width = 64, room.height = 48;
  gamedata::RoomInstanceDef placed = roomtest::Placed(0, 100001);
  placed.x = 20, placed.y = 20;
  room.instances = {placed};
  w.AddRoom(room);
  test::Graphics_Begin(device, static_cast<int32_t>(test::kGlTestWidth), static_cast<int32_t>(test::kGlTestHeight));
  Load(w);
  Skeleton_InstallRuntime();
  Room_Start(0, true);
  CInstance* hero = Instance_TableFind(100001);
  ASSERT_NE(hero, nullptr);
  for (const float xscale : {1.0f, 2.0f}) {
    hero->image_xscale = xscale;
    roomtest::g_trace.clear();
    GR_D3D_StartFrame();
    Scene_DrawScreen();
    GR_D3D_EndFrame(false);
    EXPECT_EQ(roomtest::g_trace.size(), 1u) << "xscale " << xscale;
  }
  test::Graphics_End();
}

// A skeleton sprite set as the cursor is drawn at the mouse in the window, in its own pose (no
// instance is being drawn), over a room with nothing else in it.
TEST_F(SkeletonRecordSprite, ACursorSkeletonIsDrawnAtTheMouse) {
  GL_TEST_DEVICE(device);
  const Files f = MakeFiles();
  gamedata::Writer w;
  w.SetCodeCount(roomtest::kCodeCount);
  AddHeroSprite(&w, f);
  gamedata::RoomDef room;
  room.name = "rm";
  room.width = static_cast<int32_t>(test::kGlTestWidth), room.height = static_cast<int32_t>(test::kGlTestHeight);
  room.colour = 0x000000;
  w.AddRoom(room);
  test::Graphics_Begin(device, static_cast<int32_t>(test::kGlTestWidth), static_cast<int32_t>(test::kGlTestHeight));
  GR_SetTextureInterpolation(false);
  Load(w);
  Skeleton_InstallRuntime();
  Room_Start(0, true);
  IO_State().step.mouseX = 20;
  IO_State().step.mouseY = 24;
  const int32_t kw = static_cast<int32_t>(test::kGlTestWidth);
  for (const int32_t cursor : {-1, 0}) {
    Display_State().cursorSprite = cursor;
    GR_D3D_StartFrame();
    Scene_DrawScreen();
    GR_Batch_Flush();
    const auto px = test::GlTest_Read(device, 0, 0, kw, static_cast<int32_t>(test::kGlTestHeight));
    GR_D3D_EndFrame(false);
    // The body: 32 x 32 of red about the mouse.
    EXPECT_EQ(px[20 * kw + 20] & 0xFFFFFFu, cursor < 0 ? 0u : 0xFF0000u) << "cursor " << cursor;
    EXPECT_EQ(px[20 * kw + 3] & 0xFFFFFFu, 0u) << "cursor " << cursor;
  }
  Display_State().cursorSprite = -1;
  test::Graphics_End();
}

constexpr int32_t kW = static_cast<int32_t>(test::kGlTestWidth), kH = static_cast<int32_t>(test::kGlTestHeight);

TEST(SkeletonGl, DrawSkeletonPutsTheRegionAndTheMeshOnTheirPixels) {
  GL_TEST_DEVICE(device);
  test::Graphics_Begin(device, kW, kH);
  GR_SetTextureInterpolation(false);
  const Files f = MakeFiles();
  SSkeletonRecord record;
  record.json = f.json;
  record.atlas = f.atlas;
  record.page = reinterpret_cast<const uint8_t*>(f.png.data());
  record.pageLength = static_cast<uint32_t>(f.png.size());
  record.pageWidth = 64, record.pageHeight = 32;
  CSkeletonSprite sprite;
  ASSERT_TRUE(sprite.LoadFromData(record)) << sprite.Error();
  ASSERT_GE(sprite.Atlas().pages[0].texture, 0);
  {
    // Each page the atlas lists decodes the record's image again into a texture of its own.
    SSkeletonRecord twice = record;
    const std::string atlas = "page one.png 64 32\npage two.png 64 32\n" + f.atlas.substr(f.atlas.find('\n') + 1);
    twice.atlas = atlas;
    CSkeletonSprite paged;
    ASSERT_TRUE(paged.LoadFromData(twice)) << paged.Error();
    ASSERT_EQ(paged.Atlas().pages.size(), 2u);
    EXPECT_GE(paged.Atlas().pages[0].texture, 0);
    EXPECT_GE(paged.Atlas().pages[1].texture, 0);
    EXPECT_NE(paged.Atlas().pages[0].texture, paged.Atlas().pages[1].texture);
  }

  struct Case {
    const char* animation;
    const char* skin;
    float frame;
  } cases[] = {{"no such animation", nullptr, 15}, {nullptr, "default", 0}};
  for (const Case& c : cases) {
    GR_D3D_Clear(0x000000, 1.0f, 0, 7);
    // The setup pose (the unknown name, at any frame), or wave at frame 0: the same thing.
    sprite.DrawAnimation(c.animation, c.skin, c.frame, 20, 24, 1, 1, 0, 0xFFFFFF, 1.0f);
    GR_Batch_Flush();
    const auto px = test::GlTest_Read(device, 0, 0, kW, kH);
    auto at = [&](int x, int y) { return px[y * kW + x] & 0xFFFFFFu; };
    // The body: 32 x 32 of red about (20, 24), so columns 4..35 and rows 8..39.
    EXPECT_EQ(at(4, 8), 0xFF0000u);
    EXPECT_EQ(at(35, 39), 0xFF0000u);
    EXPECT_EQ(at(3, 20), 0u);
    EXPECT_EQ(at(20, 7), 0u);
    EXPECT_EQ(at(20, 40), 0u);
    // The arm's mesh on the arm bone at (30, 24): (0,-4) (8,-4) (8,4) with y turned down, green
    // halved by the slot colour; it draws after the body.
    EXPECT_NEAR(static_cast<int>((at(37, 26) >> 8) & 0xFF), 128, 1);
    EXPECT_EQ(at(37, 26) & 0xFF00FFu, 0u);
    EXPECT_EQ(at(31, 21), 0xFF0000u);  // above the triangle's slope: still the body
    EXPECT_EQ(at(39, 22), 0u);         // right of the body, above the triangle... outside both
  }
  // wave at frame 15 (0.5 s at 30 frames a second) turns the arm 45 degrees up the screen.
  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  sprite.DrawAnimation("wave", nullptr, 15, 20, 24, 1, 1, 0, 0xFFFFFF, 1.0f);
  GR_Batch_Flush();
  const auto px = test::GlTest_Read(device, 0, 0, kW, kH);
  EXPECT_EQ(px[26 * kW + 37] & 0xFFFFFFu, 0u);
  EXPECT_NEAR(static_cast<int>((px[21 * kW + 34] >> 8) & 0xFF), 128, 1);
  test::Graphics_End();
}

// A sprite particle of a skeleton sprite draws the skeleton's pose where the particle is, as any scaled
// draw of the sprite does.
TEST_F(SkeletonFiles, SpriteParticlesOfASkeletonSpriteDrawItsPose) {
  GL_TEST_DEVICE(device);
  test::Graphics_Begin(device, kW, kH);
  GR_SetTextureInterpolation(false);
  const Files f = MakeFiles();
  fs.AddFile(test::kBundle + "hero.json", f.json);
  fs.AddFile(test::kBundle + "hero.atlas", f.atlas);
  fs.AddFile(test::kBundle + "hero.png", f.png);
  Skeleton_InstallRuntime();
  const int32_t sprite = Skeleton_AddSpriteFromFile("hero.json", 0, 0);
  ASSERT_GE(sprite, 0) << console.text;
  Particle_ResetState();
  const int32_t system = ParticleSystem_Create();
  const int32_t type = ParticleType_Create();
  ParticleType_Sprite(type, sprite, false, false, false);
  Particles_Create(system, 20, 24, type, 1);
  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  ParticleSystem_Draw(system);
  GR_Batch_Flush();
  const auto px = test::GlTest_Read(device, 0, 0, kW, kH);
  // The body: 32 x 32 of red about (20, 24).
  EXPECT_EQ(px[8 * kW + 4] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(px[39 * kW + 35] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(px[20 * kW + 3] & 0xFFFFFFu, 0u);
  Particle_ResetState();
  test::Graphics_End();
}

}  // namespace
