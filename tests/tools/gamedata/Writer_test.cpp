// The writer's refusals, its compiled-code-table order and the placement of raw, omitted and included
// chunks. The byte layout of every record is checked by the independent Python parser.
#include "tools/gamedata/Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/GameData/GameData_Format.h"

using namespace gamedata;

namespace {

std::vector<uint32_t> ChunkTags(const std::vector<uint8_t>& file) {
  std::vector<uint32_t> tags;
  View v(file.data(), file.size());
  uint32_t len = 0;
  for (uint64_t at = 8; v.U32(at + 4, &len); at += 8ull + len) {
    uint32_t tag = 0;
    v.U32(at, &tag);
    tags.push_back(tag);
  }
  return tags;
}

uint32_t Word(const std::vector<uint8_t>& file, uint32_t at) {
  uint32_t w = 0;
  View(file.data(), file.size()).U32(at, &w);
  return w;
}

RoomDef RoomWith(std::vector<RoomInstanceDef> instances, std::vector<RoomTileDef> tiles = {}) {
  RoomDef r;
  r.name = "rm";
  r.instances = std::move(instances);
  r.tiles = std::move(tiles);
  return r;
}

ObjectDef ObjectWith(std::string name, std::vector<EventDef> events, int32_t parent = -100) {
  ObjectDef o;
  o.name = std::move(name);
  o.events = std::move(events);
  o.parent = parent;
  return o;
}

struct Refusal {
  const char* what;
  std::function<void(Writer&)> setup;
  const char* message;  // a part of the refusal's text
};

}  // namespace

TEST(GameDataWriter, RefusesFilesTheRunnerWouldMisread) {
  const std::vector<Refusal> cases = {
      {"header version other than 14",
       [](Writer& w) {
         HeaderDef h;
         h.version = 13;
         w.SetHeader(h);
       },
       "header version 13"},
      {"instance id above the last instance id",
       [](Writer& w) {
         HeaderDef h;
         h.lastInstanceId = 100010;
         w.SetHeader(h);
         w.AddRoom(RoomWith({{0, 0, 0, 100011}}));
       },
       "instance id 100011 above the header's last instance id 100010"},
      {"tile id above the last tile id",
       [](Writer& w) {
         HeaderDef h;
         h.lastTileId = 10000000;
         w.SetHeader(h);
         w.AddRoom(RoomWith({}, {RoomTileDef{.id = 10000001}}));
       },
       "tile id 10000001 above the header's last tile id 10000000"},
      {"one instance id placed twice in a room",
       [](Writer& w) {
         w.AddRoom(RoomWith({{0, 0, 0, 100001}, {5, 5, 0, 100001}}));
       },
       "places instance id 100001 twice"},
      {"script code index at the code count",
       [](Writer& w) {
         w.SetCodeCount(2);
         w.AddScript({"scr", 2});
       },
       "past the code table of 2 entries"},
      {"event code index past the code count",
       [](Writer& w) {
         w.SetCodeCount(1);
         w.AddObject(ObjectWith("obj", {{EV_STEP, 0, 5}}));
       },
       "object \"obj\" event 3/0 has code index 5"},
      {"room creation code past the code count",
       [](Writer& w) {
         w.SetCodeCount(3);
         RoomDef r = RoomWith({});
         r.creationCode = 3;
         w.AddRoom(r);
       },
       "room \"rm\" has code index 3"},
      {"instance creation code past the code count",
       [](Writer& w) {
         w.SetCodeCount(3);
         w.AddRoom(RoomWith({{0, 0, 0, 100001, 7}}));
       },
       "instance 100001 of room \"rm\" has code index 7"},
      {"moment code past the code count",
       [](Writer& w) {
         w.SetCodeCount(3);
         w.AddTimeline({"tl", {{5, 3}}});
       },
       "time line \"tl\" moment 5"},
      {"negative script code index",
       [](Writer& w) {
         w.AddScript({"scr", -1});
       },
       "has code index -1"},
      {"room creation code below -1",
       [](Writer& w) {
         RoomDef r = RoomWith({});
         r.creationCode = -2;
         w.AddRoom(r);
       },
       "only -1 means none"},
      {"event type past the rows",
       [](Writer& w) {
         w.AddObject(ObjectWith("obj", {{12, 0, 0}}));
       },
       "event types run from 0 to 11"},
      {"negative subtype",
       [](Writer& w) {
         w.AddObject(ObjectWith("obj", {{EV_ALARM, -1, 0}}));
       },
       "subtype must lie in 0..99999"},
      {"one event given twice",
       [](Writer& w) {
         w.AddObject(ObjectWith("obj", {{EV_ALARM, 1, 0}, {EV_ALARM, 1, 1}}));
       },
       "given twice"},
      {"parent cycle",
       [](Writer& w) {
         w.AddObject(ObjectWith("a", {}, 1));
         w.AddObject(ObjectWith("b", {}, 0));
       },
       "is its own ancestor"},
      {"object its own parent", [](Writer& w) { w.AddObject(ObjectWith("a", {}, 0)); }, "is its own ancestor"},
      {"room order naming an empty slot",
       [](Writer& w) {
         w.AddEmptySlot(kTagROOM);
         HeaderDef h;
         h.roomOrder = std::vector<int32_t>{0};
         w.SetHeader(h);
       },
       "room order names room 0"},
      {"nine backgrounds",
       [](Writer& w) {
         RoomDef r = RoomWith({});
         r.backgrounds.resize(9);
         w.AddRoom(r);
       },
       "more than 8"},
      {"mask of the wrong size",
       [](Writer& w) {
         SpriteDef s;
         s.name = "spr";
         s.width = 3;
         s.height = 2;
         s.masks = {std::vector<uint8_t>(5, 1)};
         w.AddSprite(s);
       },
       "a mask of 5 pixels; width x height is 6"},
      {"frame naming an empty texture page entry",
       [](Writer& w) {
         w.AddEmptySlot(kTagTPAG);
         SpriteDef s;
         s.name = "spr";
         s.frames = {0};
         w.AddSprite(s);
       },
       "names texture page entry 0"},
      {"background naming a missing entry",
       [](Writer& w) {
         w.AddBackground({"bg", false, false, true, 4});
       },
       "names texture page entry 4"},
      {"entry naming a missing page",
       [](Writer& w) {
         w.AddTexturePage({});
         w.AddTexturePageEntry({.texture = 1});
       },
       "names texture page 1"},
      {"unknown sprite kind",
       [](Writer& w) {
         SpriteDef s;
         s.kind = 3;
         w.AddSprite(s);
       },
       "has kind 3"},
      {"vector sprite with frames",
       [](Writer& w) {
         w.AddTexturePageEntry({});
         SpriteDef s;
         s.kind = 1;
         s.frames = {0};
         w.AddSprite(s);
       },
       "come from its kind data"},
      {"two glyphs for one character",
       [](Writer& w) {
         FontDef f;
         f.name = "fnt";
         f.glyphs = {{65, 0, 0, 0, 0, 0, 0, {}}, {66, 0, 0, 0, 0, 0, 0, {}}, {65, 0, 0, 0, 0, 0, 0, {}}};
         w.AddFont(f);
       },
       "two glyphs for character 65"},
      {"two moments at one time",
       [](Writer& w) {
         w.AddTimeline({"tl", {{5, 0}, {5, 1}}});
       },
       "two moments at time 5"},
      {"NUL inside a name",
       [](Writer& w) {
         w.AddScript({std::string("a\0b", 3), 0});
       },
       "holds a NUL byte"},
      {"STRG left out", [](Writer& w) { w.Omit(kTagSTRG); }, "STRG cannot be left out"},
      {"raw STRG",
       [](Writer& w) {
         w.AddRawChunk(kTagSTRG, {0, 0, 0, 0});
       },
       "STRG cannot be given raw"},
      {"TPAG left out while sprites name entries",
       [](Writer& w) {
         w.AddTexturePageEntry({});
         SpriteDef s;
         s.frames = {0};
         w.AddSprite(s);
         w.Omit(kTagTPAG);
       },
       "writes no TPAG chunk"},
      {"code indices out of the compiled table's order",
       [](Writer& w) {
         w.SetRequireCanonicalCodeOrder(true);
         w.AddScript({"scr", 0});
         w.AddObject(ObjectWith("obj", {{EV_CREATE, 0, 2}, {EV_STEP, 0, 1}}));
       },
       "code table entry 1 (cvl_Object_obj_Create_0) has code index 2"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    Writer w;
    c.setup(w);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(w.TryBuild(&out, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_THROW(w.Build(), WriterError);
  }
}

TEST(GameDataWriter, AcceptsTheLimitsThemselves) {
  Writer w;
  HeaderDef h;
  h.lastInstanceId = 100002;
  h.lastTileId = 10000003;
  w.SetHeader(h);
  w.SetCodeCount(3);
  w.AddScript({"scr", 2});
  // A parent that names no object is the runner's business (it ends the parent walk), not a cycle.
  w.AddObject(ObjectWith("obj", {{EV_ALARM, 99999, 0}}, 57));
  RoomDef r = RoomWith({{0, 0, 0, 100002, -1}, {0, 0, 0, 100001, 1}}, {RoomTileDef{.id = 10000003}});
  r.backgrounds.resize(8);
  r.views.resize(8);
  w.AddRoom(r);
  w.AddTimeline({"tl", {{0, -1}, {-5, 2}}});
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(w.TryBuild(&out, &error)) << error;
}

TEST(GameDataWriter, RejectsEmptySlotsAndRawChunksWhereNoneCanBe) {
  Writer w;
  EXPECT_THROW(w.AddEmptySlot(kTagGEN8), WriterError);
  EXPECT_THROW(w.AddEmptySlot(kTagSTRG), WriterError);
  EXPECT_THROW(w.AddRawChunk(kTagFORM, {}), WriterError);
}

TEST(GameDataWriter, ContainerLengthAndDefaultChunks) {
  Writer w;
  std::vector<uint8_t> file = w.Build();
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(Word(file, 0), kTagFORM);
  EXPECT_EQ(Word(file, 4), file.size() - 8);
  EXPECT_EQ(ChunkTags(file), (std::vector<uint32_t>{kTagGEN8, kTagOPTN, kTagCODE, kTagVARI, kTagFUNC, kTagSTRG}));
  uint32_t at = 0, len = 0;
  ASSERT_TRUE(FindChunk(file, kTagCODE, &at, &len));
  EXPECT_EQ(len, 0u);
  ASSERT_TRUE(FindChunk(file, kTagGEN8, &at, &len));
  EXPECT_EQ(Word(file, at) >> 8 & 0xFF, 14u);
  EXPECT_EQ(Word(file, at + 4 * gen8::RoomOrderWord(14)), 0u);  // no rooms, an empty order
  EXPECT_EQ(Word(file, at + 4 * gen8::kLastInstanceId), 100000u);
  EXPECT_EQ(Word(file, at + 4 * gen8::kLastTileId), 10000000u);
}

TEST(GameDataWriter, RawOmittedAndIncludedChunksTakeTheirPlaces) {
  Writer w;
  w.AddScript({"scr", 0});
  // A raw header replaces ours in the first place; odd lengths are kept as given.
  std::vector<uint8_t> gen7(4 * 26, 0);
  gen7[1] = 8;
  w.AddRawChunk(kTagGEN8, gen7);
  w.AddRawChunk(Tag("ZZZZ"), {1, 2, 3});
  w.AddRawChunk(kTagAUDO, {9, 9, 9, 9, 9});
  w.AddRawChunk(Tag("HELP"), {});
  w.Omit(kTagOPTN);
  w.Omit(kTagVARI);
  w.Include(kTagROOM);
  std::vector<uint8_t> file = w.Build();
  EXPECT_EQ(ChunkTags(file), (std::vector<uint32_t>{kTagGEN8, kTagSCPT, kTagROOM, kTagCODE, kTagFUNC, kTagSTRG,
                                                    kTagAUDO, Tag("ZZZZ"), Tag("HELP")}));
  EXPECT_EQ(Word(file, 4), file.size() - 8);
  uint32_t at = 0, len = 0;
  ASSERT_TRUE(FindChunk(file, kTagGEN8, &at, &len));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + at, file.begin() + at + len), gen7);
  ASSERT_TRUE(FindChunk(file, Tag("ZZZZ"), &at, &len));
  EXPECT_EQ(len, 3u);
  ASSERT_TRUE(FindChunk(file, kTagROOM, &at, &len));
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(Word(file, at), 0u);
  EXPECT_FALSE(FindChunk(file, kTagOPTN, &at, &len));
}

TEST(GameDataWriter, CodeTableFollowsTheCompiledOrder) {
  Writer w;
  w.AddScript({"get_keys", 0});
  w.AddEmptySlot(kTagSCPT);
  w.AddScript({"collide", 1});
  w.AddObject(ObjectWith("player", {{EV_KEYPRESS, 1, 7},
                                    {EV_ALARM, 0, 4},
                                    {EV_COLLISION, 3, 6},
                                    {EV_ALARM, 2, 3},
                                    {EV_CREATE, 0, 2},
                                    {EV_STEP, 0, 5}}));
  RoomDef title = RoomWith({{0, 0, 0, 100001, 9}, {0, 0, 0, 100002, -1}, {0, 0, 0, 100003, 10}});
  title.name = "Title";
  title.creationCode = 8;
  RoomDef level = RoomWith({{0, 0, 0, 100004, 11}});
  level.name = "Level";
  RoomDef credits = RoomWith({});
  credits.name = "Credits";
  w.AddRoom(level);
  w.AddRoom(title);
  w.AddRoom(credits);
  HeaderDef h;
  h.roomOrder = std::vector<int32_t>{1, 0, 2};
  w.SetHeader(h);
  w.AddTimeline({"tl", {{20, 13}, {10, 12}}});
  const std::vector<std::pair<std::string, int32_t>> want = {
      {"cvl_Script_get_keys", 0},           {"cvl_Script_collide", 1},           {"cvl_Object_player_Create_0", 2},
      {"cvl_Object_player_Alarm_2", 3},     {"cvl_Object_player_Alarm_0", 4},    {"cvl_Object_player_Step_0", 5},
      {"cvl_Object_player_Collision_3", 6}, {"cvl_Object_player_KeyPress_1", 7}, {"cvl_Room_Title_Create", 8},
      {"cvl_RoomCC_Title_9_Create", 9},     {"cvl_RoomCC_Title_10_Create", 10},  {"cvl_RoomCC_Level_11_Create", 11},
      {"cvl_Timeline_tl_10", 12},           {"cvl_Timeline_tl_20", 13}};
  std::vector<std::pair<std::string, int32_t>> got;
  for (const CodeTableEntry& e : w.CodeTable()) got.emplace_back(e.name, e.codeIndex);
  EXPECT_EQ(got, want);
  w.SetRequireCanonicalCodeOrder(true);
  w.SetCodeCount(14);
  std::string error;
  std::vector<uint8_t> file;
  EXPECT_TRUE(w.TryBuild(&file, &error)) << error;
}

TEST(GameDataWriter, StringsAreInternedOnce) {
  Writer w;
  w.AddScript({"same", 0});
  w.AddObject(ObjectWith("same", {}));
  RoomDef r = RoomWith({});
  r.name = "same";
  r.caption = "same";
  w.AddRoom(r);
  std::vector<uint8_t> file = w.Build();
  uint32_t scpt = 0, objt = 0, room = 0, len = 0;
  ASSERT_TRUE(FindChunk(file, kTagSCPT, &scpt, &len));
  ASSERT_TRUE(FindChunk(file, kTagOBJT, &objt, &len));
  ASSERT_TRUE(FindChunk(file, kTagROOM, &room, &len));
  uint32_t name = Word(file, Word(file, scpt + 4));
  EXPECT_EQ(Word(file, Word(file, objt + 4)), name);
  EXPECT_EQ(Word(file, Word(file, room + 4)), name);
  EXPECT_EQ(Word(file, Word(file, room + 4) + 4), name);
  EXPECT_EQ(Word(file, name - 4), 4u);  // the STRG record's length word sits before the text
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[name])), "same");
}
