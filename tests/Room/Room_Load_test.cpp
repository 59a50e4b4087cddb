// The ROOM chunk read back from files our writer made: every field of the record and its sub-lists,
// empty slots, the room order and id counters from the header, and records that point outside the file.
#include <cstring>

#include "runner/Graphics/Graphics_Colour.h"
#include "tests/support/RoomTestSupport.h"

namespace {

using namespace gamedata;
using roomtest::RoomTest;

class RoomLoad : public RoomTest {};

TEST_F(RoomLoad, EveryFieldOfTheRecordIsRead) {
  Writer w = roomtest::BaseWriter();
  HeaderDef header;
  header.lastInstanceId = 100500;
  header.lastTileId = 10000300;
  header.roomOrder = std::vector<int32_t>{2, 0};
  w.SetHeader(header);
  RoomDef r;
  r.name = "rm_big";
  r.caption = "The Big Room";
  r.width = 1024;
  r.height = 768;
  r.speed = 60;
  r.persistent = true;
  r.colour = 0x123456;
  r.showColour = false;
  r.creationCode = roomtest::kRoomCode;
  r.viewsEnabled = true;
  r.clearViewBackground = true;
  r.clearDisplayBuffer = false;
  RoomBackgroundDef bg;
  bg.visible = true;
  bg.foreground = true;
  bg.background = 3;
  bg.x = -5;
  bg.y = 7;
  bg.htiled = false;
  bg.hspeed = 2;
  bg.vspeed = -3;
  r.backgrounds = {RoomBackgroundDef{}, bg};
  RoomViewDef view;
  view.visible = true;
  view.viewX = 10;
  view.viewY = 20;
  view.viewW = 320;
  view.viewH = 240;
  view.portX = 1;
  view.portY = 2;
  view.portW = 800;
  view.portH = 600;
  view.hborder = 64;
  view.vborder = 48;
  view.hspeed = 4;
  view.vspeed = 5;
  view.follow = 1;
  r.views = {view};
  RoomInstanceDef inst = roomtest::Placed(1, 100007, roomtest::kInstanceCode1);
  inst.x = 12;
  inst.y = -34;
  inst.xscale = 2.5f;
  inst.yscale = -1.0f;
  inst.colour = 0x80FF0000;
  inst.rotation = 45.0f;
  r.instances = {inst, roomtest::Placed(0, 100008)};
  RoomTileDef tile;
  tile.x = 32;
  tile.y = 64;
  tile.background = 2;
  tile.left = 16;
  tile.top = 8;
  tile.width = 24;
  tile.height = 12;
  tile.depth = -100;
  tile.id = 10000009;
  tile.xscale = 2.0f;
  tile.yscale = 0.5f;
  tile.colour = 0x33ABCDEF;
  r.tiles = {tile};
  r.physicsWorld = true;
  r.gravityX = 1.75f;
  r.gravityY = -9.5f;
  r.pixelsToMetres = 0.25f;
  w.AddRoom(r);
  w.AddEmptySlot(kTagROOM);
  RoomDef plain;
  plain.name = "rm_plain";
  w.AddRoom(plain);
  Load(w);

  ASSERT_EQ(Room_Count(), 3);
  EXPECT_FALSE(Room_Exists(1));
  EXPECT_STREQ(Room_GetName(1), "<undefined>");
  EXPECT_STREQ(Room_GetName(3), "<undefined>");
  EXPECT_STREQ(Room_GetName(-1), "<undefined>");
  EXPECT_EQ(Room_Find("rm_plain"), 2);
  EXPECT_EQ(Room_Find("RM_PLAIN"), -1);
  EXPECT_EQ(Room_First(), 2);
  EXPECT_EQ(Room_Last(), 0);
  EXPECT_EQ(Room_InstanceIdCounter(), 100500);
  EXPECT_EQ(Room_TileIdCounter(), 10000300);

  const CRoom* room = Room_Get(0);
  ASSERT_NE(room, nullptr);
  EXPECT_STREQ(room->name, "rm_big");
  EXPECT_STREQ(room->caption, "The Big Room");
  EXPECT_EQ(room->width, 1024);
  EXPECT_EQ(room->height, 768);
  EXPECT_EQ(room->speed, 60);
  EXPECT_EQ(room->persistent, 1);
  EXPECT_EQ(room->colour, 0x123456u);
  EXPECT_EQ(room->showColour, 0);
  ASSERT_NE(room->creationCode, nullptr);
  EXPECT_EQ(room->creationCode->index, roomtest::kRoomCode);
  EXPECT_EQ(room->viewsEnabled, 1);
  EXPECT_EQ(room->clearViewBackground, 1);
  EXPECT_EQ(room->clearDisplayBuffer, 0);
  EXPECT_EQ(room->usesPhysics, 1);
  EXPECT_EQ(room->gravityX, 1);  // truncated
  EXPECT_EQ(room->gravityY, -9);
  EXPECT_FLOAT_EQ(room->pixelsToMetres, 0.25f);

  const SRoomBackground& b0 = *room->backgrounds[0];
  EXPECT_EQ(b0.visible, 0);
  EXPECT_EQ(b0.index, -1);
  const SRoomBackground& b1 = *room->backgrounds[1];
  EXPECT_EQ(b1.visible, 1);
  EXPECT_EQ(b1.foreground, 1);
  EXPECT_EQ(b1.index, 3);
  EXPECT_EQ(b1.x, -5.0f);
  EXPECT_EQ(b1.y, 7.0f);
  EXPECT_EQ(b1.htiled, 0);
  EXPECT_EQ(b1.vtiled, 1);
  EXPECT_EQ(b1.hspeed, 2.0f);
  EXPECT_EQ(b1.vspeed, -3.0f);
  EXPECT_EQ(b1.blend, 0xFFFFFFu);
  EXPECT_EQ(b1.alpha, 1.0f);

  const SRoomView& v = *room->views[0];
  EXPECT_EQ(v.visible, 1);
  EXPECT_EQ(v.viewX, 10.0f);
  EXPECT_EQ(v.viewY, 20.0f);
  EXPECT_EQ(v.viewW, 320.0f);
  EXPECT_EQ(v.viewH, 240.0f);
  EXPECT_EQ(v.portX, 1);
  EXPECT_EQ(v.portY, 2);
  EXPECT_EQ(v.portW, 800);
  EXPECT_EQ(v.portH, 600);
  EXPECT_EQ(v.hborder, 64);
  EXPECT_EQ(v.vborder, 48);
  EXPECT_EQ(v.hspeed, 4);
  EXPECT_EQ(v.vspeed, 5);
  EXPECT_EQ(v.follow, 1);
  EXPECT_EQ(v.surface, -1);
  EXPECT_EQ(room->views[1]->viewW, 640.0f);  // written with the defaults

  ASSERT_EQ(room->instanceDefs.size(), 2u);
  const SRoomInstanceDef& i0 = room->instanceDefs[0];
  EXPECT_EQ(i0.x, 12);
  EXPECT_EQ(i0.y, -34);
  EXPECT_EQ(i0.object, 1);
  EXPECT_EQ(i0.id, 100007);
  ASSERT_NE(Code_GetByIndex(i0.creationCode), nullptr);
  EXPECT_EQ(Code_GetByIndex(i0.creationCode)->index, roomtest::kInstanceCode1);
  EXPECT_EQ(i0.xscale, 2.5f);
  EXPECT_EQ(i0.yscale, -1.0f);
  EXPECT_EQ(i0.colour, 0x80FF0000u);
  EXPECT_EQ(i0.rotation, 45.0f);
  EXPECT_EQ(room->instanceDefs[1].creationCode, -1);

  ASSERT_EQ(room->tileDefs.size(), 1u);
  const STileDef& t = room->tileDefs[0];
  EXPECT_EQ(t.x, 32);
  EXPECT_EQ(t.y, 64);
  EXPECT_EQ(t.background, 2);
  EXPECT_EQ(t.left, 16);
  EXPECT_EQ(t.top, 8);
  EXPECT_EQ(t.width, 24);
  EXPECT_EQ(t.height, 12);
  EXPECT_EQ(t.depth, -100);
  EXPECT_EQ(t.id, 10000009);
  EXPECT_EQ(t.xscale, 2.0f);
  EXPECT_EQ(t.yscale, 0.5f);
  EXPECT_EQ(t.colour, 0x33ABCDEFu);

  const CRoom* defaults = Room_Get(2);
  EXPECT_EQ(defaults->width, 640);
  EXPECT_EQ(defaults->speed, 30);
  EXPECT_EQ(defaults->colour, 0xC0C0C0u);
  EXPECT_EQ(defaults->clearDisplayBuffer, 1);
  EXPECT_EQ(defaults->creationCode, nullptr);
  EXPECT_TRUE(defaults->caption == nullptr || defaults->caption[0] == 0);
}

// A sub-list offset that points past the end of the file refuses the chunk instead of reading it.
TEST_F(RoomLoad, AListOutsideTheFileRefusesTheChunk) {
  Writer w = roomtest::BaseWriter();
  RoomDef r;
  r.name = "rm_bad";
  w.AddRoom(r);
  std::vector<uint8_t> file = w.Build();
  // Find the record: the ROOM list's first entry, then word 12 (the instance list).
  uint32_t offset = 8;
  uint32_t roomData = 0;
  while (offset + 8 <= file.size()) {
    uint32_t tag, length;
    std::memcpy(&tag, file.data() + offset, 4);
    std::memcpy(&length, file.data() + offset + 4, 4);
    if (tag == kTagROOM) {
      roomData = offset + 8;
      break;
    }
    offset += 8 + length;
  }
  ASSERT_NE(roomData, 0u);
  uint32_t record;
  std::memcpy(&record, file.data() + roomData + 4, 4);
  const uint32_t bad = static_cast<uint32_t>(file.size()) + 64;
  std::memcpy(file.data() + record + 12 * 4, &bad, 4);
  GameData_Adopt(file.data(), file.size());
  ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
  EXPECT_FALSE(LoadGameData());
  EXPECT_EQ(Room_Count(), 0);
}

TEST(RoomColour, MakeARGBClampsAlpha) {
  struct Case {
    uint32_t colour;
    float alpha;
    uint32_t argb;
  };
  const Case cases[] = {
      {0x0000FF, 1.0f, 0xFFFF0000u},                                   // red in 0xBBGGRR
      {0xFF0000, 0.5f, 0x7F0000FFu},                                   // 127.5 truncated
      {0x00FF00, -0.2f, 0x0000FF00u}, {0x123456, 1.01f, 0xFF563412u},  // 257.55 gives 255
      {0x123456, 0.0f, 0x00563412u},
  };
  for (const Case& c : cases) EXPECT_EQ(Colour_MakeARGB(c.colour, c.alpha), c.argb) << c.alpha;
}

}  // namespace
