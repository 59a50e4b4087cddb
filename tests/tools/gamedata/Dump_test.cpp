// The dump tool's listing: a sound file lists cleanly; damaged files give clear errors and never crash
// (run under the sanitizers to make the last point count).
#include "tools/gamedata/Dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tools/gamedata/Writer.h"

using namespace gamedata;

namespace {

std::vector<uint8_t> SampleFile() {
  Writer w;
  HeaderDef h;
  h.projectName = "sample";
  w.SetHeader(h);
  OptionsDef o;
  o.constants = {{"VersionMajor", "3"}};
  w.SetOptions(o);
  w.AddScript({"scr", 0});
  ObjectDef obj;
  obj.name = "obj";
  obj.physics.points = {{1, 2}, {3, 4}};
  obj.events = {{EV_ALARM, 3, 1}, {EV_ALARM, 11, 2}, {EV_CREATE, 0, 3}};
  w.AddObject(obj);
  w.AddTimeline({"tl", {{10, 4}, {20, -1}}});
  RoomDef room;
  room.name = "rm";
  room.instances = {{1, 2, 0, 100001, 5}};
  room.tiles = {{RoomTileDef{}}};
  w.AddRoom(room);
  w.AddTexturePage({0, {0x89, 'P', 'N', 'G'}});
  w.AddTexturePageEntry({0, 0, 9, 2, 0, 0, 9, 2, 9, 2, 0});
  SpriteDef spr;
  spr.name = "spr";
  spr.width = 9;
  spr.height = 2;
  spr.frames = {0};
  spr.masks = {std::vector<uint8_t>(18, 1)};
  w.AddSprite(spr);
  w.AddBackground({"bg", false, false, true, 0});
  w.AddPath({"path", 0, true, 4, {{1, 2, 3}}});
  FontDef font;
  font.name = "fnt";
  font.texturePageEntry = 0;
  font.glyphs = {{65, 0, 0, 5, 7, 6, 0, {{66, -1}}}};
  w.AddFont(font);
  ExtensionPackageDef ext;
  ext.name = "pkg";
  ext.tag = "t1";
  ext.files = {{"lib.so", "pkg_init", "", 1, {{"pkg_add", 3, 12, 2, "add", {2, 1}}}}};
  w.AddExtension(ext);
  return w.Build();
}

bool HasLine(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(GameDataDump, ListsASoundFileWithoutErrors) {
  std::vector<uint8_t> file = SampleFile();
  DumpResult r = Dump(file.data(), file.size());
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  for (const char* line : {"chunk GEN8 at 8 length 136", "  version 14, debug byte 0x01", "  project name \"sample\"",
                           "    \"VersionMajor\" = \"3\"", "  0 \"scr\" code 0", "    event 2/11 code 2",
                           "    moment 20 code -1", "    points (1, 2) (3, 4)", "    masks 1 (18 solid pixels)",
                           "  glyph 65 at 0,0 5x7 advance 6 offset 0 kerning 1", "  0 \"pkg\" tag \"t1\"",
                           "    file \"lib.so\" kind 1 init \"pkg_init\" final <none>",
                           "      \"pkg_add\" id 3 external \"add\" arguments 2 returns 2"}) {
    EXPECT_TRUE(HasLine(r.text, line)) << line << "\n" << r.text;
  }
  // Descending subtypes within the row, as the file holds them.
  EXPECT_LT(r.text.find("event 2/11"), r.text.find("event 2/3"));
}

TEST(GameDataDump, DamagedFilesGiveClearErrors) {
  std::vector<uint8_t> good = SampleFile();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<Case> cases = {
      {"empty", {}, "too short for a FORM header"},
      {"wrong tag", {'F', 'O', 'R', 'X', 0, 0, 0, 0}, "starts with \"FORX\""},
      {"length mismatch", good, "does not match the file size"},
      {"chunk past the end", good, "past the end of the file"},
      {"list past the end", good, "SCPT: list at"},
  };
  cases[2].bytes[4] ^= 1;
  // A chunk claims more than the file holds.
  uint32_t at = 0, len = 0;
  ASSERT_TRUE(FindChunk(good, kTagSTRG, &at, &len));
  uint32_t bigger = len + static_cast<uint32_t>(good.size());
  std::memcpy(&cases[3].bytes[at - 4], &bigger, 4);
  ASSERT_TRUE(FindChunk(good, kTagSCPT, &at, &len));
  uint32_t huge = 0x40000000;
  std::memcpy(&cases[4].bytes[at], &huge, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DumpResult r = Dump(c.bytes.data(), c.bytes.size());
    ASSERT_FALSE(r.errors.empty());
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
  }
}

TEST(GameDataDump, SurvivesTruncationAndRandomDamage) {
  std::vector<uint8_t> good = SampleFile();
  // Every prefix, with the container length made to match so that the chunk walk goes as far as it can.
  // A cut inside a chunk is an error. (A cut between chunks may leave a sound file, or one whose records
  // point at the chunks cut off.)
  std::vector<size_t> boundaries = {8};
  for (uint32_t len = 0; boundaries.back() + 8 <= good.size(); boundaries.push_back(boundaries.back() + 8 + len)) {
    std::memcpy(&len, &good[boundaries.back() + 4], 4);
  }
  for (size_t n = 0; n <= good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + n);
    if (n >= 8) {
      uint32_t len = static_cast<uint32_t>(n - 8);
      std::memcpy(&cut[4], &len, 4);
    }
    DumpResult r = Dump(cut.data(), cut.size());
    bool between = std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end();
    if (!between) {
      EXPECT_FALSE(r.errors.empty()) << n;
    }
  }
  // Words overwritten with values that make offsets and counts point anywhere.
  std::mt19937 rng(2101988);
  const uint32_t nasty[] = {0, 1, 3, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFC};
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bad = good;
    for (int k = 0; k < 3; ++k) {
      size_t at = 8 + rng() % ((bad.size() - 8) / 4) * 4;
      uint32_t v = (rng() % 2) ? nasty[rng() % 7] : static_cast<uint32_t>(rng() % bad.size());
      std::memcpy(&bad[at], &v, 4);
    }
    Dump(bad.data(), bad.size());
  }
}

TEST(GameDataDump, StopsOnFilesWhoseListsShareRecords) {
  // A room list of n entries, each the same room, whose instance list is that same list: n * n lines.
  Writer w;
  const uint32_t n = 4000;
  std::vector<uint8_t> room(4 + 4 * n + 4 * 22, 0);
  w.AddRawChunk(kTagROOM, room);
  w.Omit(kTagGEN8);
  std::vector<uint8_t> file = w.Build();
  uint32_t at = 0, len = 0;
  ASSERT_TRUE(FindChunk(file, kTagROOM, &at, &len));
  uint32_t record = at + 4 + 4 * n;
  std::memcpy(&file[at], &n, 4);
  for (uint32_t i = 0; i < n; ++i) std::memcpy(&file[at + 4 + 4 * i], &record, 4);
  for (int word : {10, 11, 12, 13}) std::memcpy(&file[record + 4 * word], &at, 4);
  DumpLimits limits;
  limits.reads = 2'000'000;
  DumpResult r = Dump(file.data(), file.size(), limits);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors.back().find("listing stopped"), std::string::npos) << r.errors.back();
}

TEST(GameDataDump, ShowsTheHeadOfAVectorBlock) {
  struct Case {
    std::vector<uint32_t> head;
    const char* line;
  };
  for (const Case& c :
       {Case{{0x80000008u, 5, 0, 0, 3}, "    vector block: version 5, 8 bytes of shared tables, 3 items"},
        Case{{0, 2}, "    vector block: version 4, 0 bytes of shared tables, 2 items"},
        Case{{0xFFFFFF00u, 6}, "    vector block: cut short"}}) {
    Writer w;
    SpriteDef s;
    s.name = "spr_vector";
    s.kind = 1;
    for (uint32_t word : c.head) {
      for (int i = 0; i < 4; ++i) s.kindData.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    w.AddSprite(s);
    std::vector<uint8_t> file = w.Build();
    DumpResult r = Dump(file.data(), file.size());
    EXPECT_TRUE(HasLine(r.text, c.line)) << c.line << "\n" << r.text;
  }
}
