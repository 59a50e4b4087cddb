// Sprites and backgrounds read from a game made with our writer and started the normal way: the
// records' fields, masks unpacked from bits, the culling radius, and instances colliding through
// their sprites' own boxes and masks.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Sprite/Sprite_Main.h"
#include "tests/support/RoomTestSupport.h"

namespace {

using namespace gamedata;

// Sprite 0: 9 x 4, two frames, one mask (M != N) solid only in its 9th column, precise.
// Sprite 1: 4 x 4 with origin (2, 2), three frames, no masks. Slot 2 is empty; sprite 3 has no frames.
// Background 0: a 32 x 16 entry, stretched over the 640 x 480 room.
class SpriteResource : public roomtest::RoomTest {
 protected:
  void LoadGame() {
    Writer w = roomtest::BaseWriter();
    TexturePageDef page;
    page.image = RawPageImage(1, 1, {0xFFFFFFFF});
    w.AddTexturePage(page);
    TexturePageEntryDef entry;
    entry.sourceW = entry.sourceH = entry.targetW = entry.targetH = 1;
    entry.boundingW = 32;
    entry.boundingH = 16;
    const int32_t e = w.AddTexturePageEntry(entry);

    SpriteDef column;
    column.name = "spr_column";
    column.width = 9;
    column.height = 4;
    column.bboxRight = 8;
    column.bboxBottom = 3;
    column.precise = true;
    column.frames = {e, e};
    std::vector<uint8_t> mask(36, 0);
    for (int y = 0; y < 4; ++y) mask[y * 9 + 8] = 1;
    column.masks = {mask};
    w.AddSprite(column);
    SpriteDef block;
    block.name = "spr_block";
    block.width = block.height = 4;
    block.xOrigin = block.yOrigin = 2;
    block.bboxRight = block.bboxBottom = 3;
    block.frames = {e, e, e};
    w.AddSprite(block);
    w.AddEmptySlot(kTagSPRT);
    SpriteDef none;
    none.name = "spr_none";
    w.AddSprite(none);

    BackgroundDef bg;
    bg.name = "bg_sky";
    bg.texturePageEntry = e;
    w.AddBackground(bg);

    RoomDef room;
    room.name = "spr_block";  // a room named as a sprite: the sprite wins a bare-name lookup
    RoomBackgroundDef layer;
    layer.visible = true;
    layer.background = 0;
    layer.stretch = true;
    room.backgrounds = {layer};
    RoomInstanceDef a = roomtest::Placed(0, 100001);
    RoomInstanceDef p = roomtest::Placed(1, 100003);
    p.x = p.y = 200;
    room.instances = {a, p};
    w.AddRoom(room);
    Load(w);
  }
};

TEST_F(SpriteResource, RecordsBecomeSpritesWithTheirOwnFieldsAndMasks) {
  LoadGame();
  ASSERT_EQ(Sprite_Count(), 4);
  const CSprite* column = Sprite_Get(0);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->frames, 2);
  EXPECT_EQ(column->width, 9);
  EXPECT_EQ(column->bboxRight, 8);
  EXPECT_EQ(column->bboxBottom, 3);
  EXPECT_TRUE(column->precise);
  EXPECT_FALSE(column->maskPerFrame);
  EXPECT_EQ(column->radius, 10);  // ceil(sqrt(81 + 16))
  ASSERT_NE(column->Masks(), nullptr);
  ASSERT_EQ(column->Masks()->masks.size(), 1u);
  // The ninth pixel of a row is the top bit of the row's second byte.
  const std::vector<uint8_t>& m = column->Masks()->masks[0];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(m[y * 9 + x], x == 8 ? 1 : 0) << x << "," << y;

  const CSprite* block = Sprite_Get(1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->frames, 3);
  EXPECT_EQ(block->Masks(), nullptr);
  EXPECT_EQ(block->radius, 3);  // a sprite without masks still has its radius
  EXPECT_NE(block->FrameEntry(-1), 0u);
  EXPECT_EQ(Sprite_Get(2), nullptr);
  EXPECT_EQ(Sprite_Get(3)->frames, 0);

  int32_t w = 0, h = 0;
  ASSERT_TRUE(Background_GetSize(0, &w, &h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
  EXPECT_FALSE(Background_GetSize(1, &w, &h));
}

// Sizes and origins are outside numbers: a corner distance beyond 32 bits converts as the x86 does, and
// masks whose size overflows are refused, never read.
TEST_F(SpriteResource, ExtremeSizesNeitherOverflowNorReadOutside) {
  Writer w = roomtest::BaseWriter();
  SpriteDef far;
  far.name = "spr_far";
  far.width = far.height = 2000000000;
  far.xOrigin = -2000000000;
  w.AddSprite(far);
  Load(w);
  ASSERT_NE(Sprite_Get(0), nullptr);
  EXPECT_EQ(Sprite_Get(0)->radius, 2000000000);  // the corner 4e9 away converts to the indefinite value

  std::vector<uint8_t> file = w.Build();
  uint32_t at = 0, length = 0;
  ASSERT_TRUE(FindChunk(file, kTagSPRT, &at, &length));
  uint32_t record = 0;
  std::memcpy(&record, file.data() + at + 4, 4);
  // 0x40000000 masks of 2000000000 x 2000000000 pixels: their size does not fit in 64 bits.
  const uint32_t huge = 0x40000000u;
  std::memcpy(file.data() + record + 60, &huge, 4);
  Load_UnloadAll();
  GameData_Adopt(file.data(), file.size());
  ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
  LoadGameData();
  EXPECT_EQ(Sprite_Get(0), nullptr);
}

TEST_F(SpriteResource, AStretchedRoomBackgroundFillsTheRoom) {
  LoadGame();
  Room_Start(0, true);
  ASSERT_NE(Room_Current(), nullptr);
  const SRoomBackground* layer = Room_Current()->backgrounds[0];
  EXPECT_FLOAT_EQ(layer->xscale, 640.0f / 32.0f);
  EXPECT_FLOAT_EQ(layer->yscale, 480.0f / 16.0f);
  EXPECT_FLOAT_EQ(Room_Current()->backgrounds[1]->xscale, 1.0f);
}

TEST_F(SpriteResource, InstancesCollideThroughTheirSpritesBoxesAndMasks) {
  LoadGame();
  Room_Start(0, true);
  CInstance* a = Instance_TableFind(100001);
  CInstance* p = Instance_TableFind(100003);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(p, nullptr);
  Command_InstanceSetSprite(a, 0);
  Command_InstanceSetSprite(p, 1);
  const int32_t objP = 1;
  // obj_p's block covers room pixels 198..201 both ways; obj_a's solid column is 8 pixels right of x.
  struct Case {
    float x, y, frame;
    bool hit;
  } cases[] = {
      {189, 198, 0, false},  // boxes apart
      {194, 198, 0, false},  // boxes overlap, the column lies at 202, past the block
      {193, 198, 0, true},   // the column at 201
      {190, 198, 0, true},   // the column at 198
      {193, 198, 1, true},   // frame 1 uses the one mask
      {193, 194, 0, false},  // rows 194..197 above the block
  };
  for (const Case& c : cases) {
    a->image_index = c.frame;
    EXPECT_EQ(Command_PlaceMeeting(a, objP, c.x, c.y), c.hit) << c.x << "," << c.y << " frame " << c.frame;
  }
}

// The resource built-ins answer from the same sprites; changes reach the instances showing them.
TEST_F(SpriteResource, BuiltinsReadAndChangeTheSprites) {
  LoadGame();
  Function_Finalize();
  InitResourceFunctions();
  const auto call = [](const char* name, std::vector<double> values) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<SValue> args;
    for (double v : values) {
      SValue r = CodeValue_Undefined();
      CodeValue_SetReal(&r, v);
      args.push_back(r);
    }
    SValue result = CodeValue_Undefined();
    CodeFunction_GetEntry(id).function(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
    const double out = CodeValue_Kind(&result) == VALUE_REAL ? result.val : -999.0;
    Value_Free(&result);
    return out;
  };
  EXPECT_EQ(call("sprite_get_number", {0}), 2.0);
  EXPECT_EQ(call("sprite_get_number", {1.5}), -1.0);  // halves to even: slot 2, which is empty
  EXPECT_EQ(call("sprite_get_number", {0.5}), 2.0);
  EXPECT_EQ(call("sprite_get_width", {0}), 9.0);
  EXPECT_EQ(call("sprite_get_bbox_right", {0}), 8.0);
  EXPECT_EQ(call("sprite_get_precise", {1}), 0.0);
  EXPECT_EQ(call("sprite_exists", {2}), 0.0);
  EXPECT_EQ(call("background_get_width", {0}), 32.0);
  EXPECT_EQ(call("background_get_height", {0}), 16.0);

  // Assigning a sprite to itself keeps it whole; to another copies its frames, box and masks.
  call("sprite_assign", {0, 0});
  EXPECT_EQ(call("sprite_get_number", {0}), 2.0);
  ASSERT_NE(Sprite_Get(0)->Masks(), nullptr);
  call("sprite_assign", {3, 0});
  EXPECT_EQ(call("sprite_get_number", {3}), 2.0);
  ASSERT_NE(Sprite_Get(3)->Masks(), nullptr);
  EXPECT_EQ(Sprite_Get(3)->Masks()->masks, Sprite_Get(0)->Masks()->masks);
  EXPECT_STREQ(Sprite_GetName(3), "spr_none");

  // A manual box is taken only in manual mode; the instances showing the sprite recompute theirs.
  Room_Start(0, true);
  CInstance* a = Instance_TableFind(100001);
  ASSERT_NE(a, nullptr);
  Command_InstanceSetSprite(a, 0);
  a->x = a->y = 0;
  a->bbox_dirty = 1;
  a->UpdateBoundingBox();
  EXPECT_EQ(a->bbox_right, 8);
  call("sprite_set_bbox", {0, 1, 1, 3, 2});
  EXPECT_EQ(call("sprite_get_bbox_right", {0}), 8.0);
  call("sprite_set_bbox_mode", {0, 2});
  call("sprite_set_bbox", {0, 1, 1, 3, 2});
  EXPECT_EQ(call("sprite_get_bbox_right", {0}), 3.0);
  a->UpdateBoundingBox();
  EXPECT_EQ(a->bbox_right, 3);
  call("sprite_set_bbox_mode", {0, 3});
  EXPECT_EQ(call("sprite_get_bbox_mode", {0}), 2.0);
  call("sprite_set_offset", {0, 4, 2});
  EXPECT_EQ(Sprite_Get(0)->radius, 6);  // ceil(sqrt(25 + 4)) from the far corners
  // A refused duplicate answers 0 after its message.
  {
    test::ScopedErrorKinds errors;
    EXPECT_EQ(call("sprite_duplicate", {9}), 0.0);
    EXPECT_EQ(call("background_duplicate", {9}), 0.0);
    EXPECT_EQ(call("path_duplicate", {9}), 0.0);
    EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"goes on: Trying to duplicate non-existing sprite.",
                                                        "goes on: Trying to duplicate non-existing background.",
                                                        "goes on: Trying to duplicate non-existing path."}));
  }
  const double copy = call("sprite_duplicate", {0});
  EXPECT_EQ(copy, 4.0);
  EXPECT_EQ(call("sprite_get_number", {copy}), 2.0);
  EXPECT_EQ(call("sprite_delete", {3}), 1.0);
  EXPECT_EQ(call("sprite_exists", {3}), 0.0);
  Function_Finalize();
}

// asset_get_type and asset_get_index search the tables in their order; object queries read the
// object definitions.
TEST_F(SpriteResource, AssetsAreFoundInTheirSearchOrder) {
  LoadGame();
  Function_Finalize();
  InitResourceFunctions();
  const auto call = [](const char* name, SValue arg) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    SValue result = CodeValue_Undefined();
    CodeFunction_GetEntry(id).function(&result, nullptr, nullptr, 1, &arg);
    Value_Free(&arg);
    const double out = CodeValue_Kind(&result) == VALUE_REAL ? result.val : -999.0;
    Value_Free(&result);
    return out;
  };
  const auto text = [](const char* t) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetString(&v, t);
    return v;
  };
  const auto real = [](double d) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetReal(&v, d);
    return v;
  };
  const struct {
    const char* name;
    double type, index;
  } cases[] = {
      {"obj_p", 0, 1}, {"spr_column", 1, 0}, {"spr_block", 1, 1}, {"bg_sky", 4, 0}, {"nothing", -1, -1}, {"", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call("asset_get_type", text(c.name)), c.type) << c.name;
    EXPECT_EQ(call("asset_get_index", text(c.name)), c.index) << c.name;
  }
  EXPECT_EQ(call("asset_get_type", real(1)), -1.0);
  EXPECT_EQ(call("asset_get_index", real(1)), -1.0);
  EXPECT_EQ(call("object_get_depth", real(1)), -10.0);
  EXPECT_EQ(call("object_get_persistent", real(1)), 1.0);
  EXPECT_EQ(call("object_get_persistent", real(0)), 0.0);
  EXPECT_EQ(call("object_get_parent", real(7)), -1.0);
  Function_Finalize();
}

}  // namespace
