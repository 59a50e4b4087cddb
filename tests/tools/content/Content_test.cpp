// The content build: manifests and room sources it refuses (with the file and line at fault), the
// numbering of instances, and the whole game built twice by the tool, byte for byte the same and read
// back by the independent Python reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"
#include "tools/content/Content.h"

namespace {

using namespace content;

// A small game: three objects, two rooms, one pinned id.
const char* kManifest =
    "header name=T window=480x272 invented\n"  // 1
    "font-source /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf invented\n"
    "script 0 get_keys given\n"
    "sprite 0 spr size=8x8 art=mask given\n"
    "object 0 CONTROL flags=visible events=Create,Draw given\n"  // 5
    "object 1 obj_player sprite=spr flags=visible events=Create given\n"
    "object 2 Portal flags=none events=none given\n"
    "room 0 first size=64x64 colour=255 code=yes given\n"
    "room 1 second size=64x64 colour=0 code=no given\n"
    "pin 100005 second Portal 32 0 given\n"  // 10
    "count first obj_player 1 given\n";

const char* kFirst =
    "legend C CONTROL\n"
    "legend p obj_player\n"
    "map\n"
    "C.\n"
    ".p\n"
    "end\n";
const char* kSecond =
    "place obj_player 0 32 code\n"
    "place Portal 32 0 id=100005 code\n";

struct Built {
  Manifest m;
  std::vector<RoomLayout> rooms;
};

Built Build(const std::string& manifest, const std::string& first, const std::string& second) {
  Built b;
  b.m = ParseManifest("game.manifest", manifest);
  b.rooms.push_back(ParseRoom(b.m, b.m.rooms[0], "first.room", first));
  b.rooms.push_back(ParseRoom(b.m, b.m.rooms[1], "second.room", second));
  NumberAndCheck(b.m, b.rooms);
  return b;
}

TEST(ContentBuild, NumbersInstancesAroundPinsAndPlansTheCodeTableInOrder) {
  Built b = Build(kManifest, kFirst, kSecond);
  ASSERT_EQ(b.rooms[0].instances.size(), 2u);
  EXPECT_EQ(b.rooms[0].instances[1].x, 32);  // the map's column and row, 32 units each
  EXPECT_EQ(b.rooms[0].instances[1].y, 32);
  EXPECT_EQ(b.rooms[0].instances[0].id, 100001);
  EXPECT_EQ(b.rooms[0].instances[1].id, 100002);
  EXPECT_EQ(b.rooms[1].instances[0].id, 100003);
  EXPECT_EQ(b.rooms[1].instances[1].id, 100005);

  const CodePlan plan = PlanCode(b.m, b.rooms);
  std::vector<std::string> names;
  for (const CodeEntry& e : plan.entries) names.push_back(e.name);
  const std::vector<std::string> expected = {"cvl_Script_get_keys",       "cvl_Object_CONTROL_Create_0",
                                             "cvl_Object_CONTROL_Draw_0", "cvl_Object_obj_player_Create_0",
                                             "cvl_Room_first_Create",     "cvl_RoomCC_second_5_Create",
                                             "cvl_RoomCC_second_6_Create"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(plan.roomCode[1], -1);
  EXPECT_EQ(plan.instanceCode[1][1], 6);

  // The data file carries the plan: the writer checks every code index against the table's order.
  const BuildResult built = BuildGame(b.m, b.rooms, plan, BuildOptions{});
  EXPECT_EQ(std::string(built.dataFile.begin(), built.dataFile.begin() + 4), "FORM");
}

// A placement marked "far" may lie anywhere: the title room floors a point far below its edge.
TEST(ContentBuild, APlacementMarkedFarMayLieOutsideTheRoom) {
  Built b = Build(kManifest, std::string(kFirst) + "place CONTROL 0 9000 far\n", kSecond);
  EXPECT_EQ(b.rooms[0].instances.back().y, 9000);
}

TEST(ContentBuild, ARoomNumberedFromAFirstIdKeepsItsRangeFromTheOthers) {
  // The second room takes 100004 and 100005; the first, numbered by next free id, keeps 100001 on.
  Built b = Build(kManifest, kFirst, "ids from 100004\n" + std::string(kSecond));
  EXPECT_EQ(b.rooms[1].instances[0].id, 100004);
  EXPECT_EQ(b.rooms[1].instances[1].id, 100005);
  EXPECT_EQ(b.rooms[0].instances[0].id, 100001);
  EXPECT_EQ(b.rooms[0].instances[1].id, 100002);
  Built c = Build(kManifest, "ids from 100001\n" + std::string(kFirst),
                  "place Portal 32 0 id=100005\nplace obj_player 0 32\n");
  EXPECT_EQ(c.rooms[0].instances[1].id, 100002);
  EXPECT_EQ(c.rooms[1].instances[1].id, 100003);  // next free after the numbered range
}

// Replaces the first occurrence of `from` in `s`.
std::string Edit(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(ContentBuild, RefusesBadContentNamingTheFileAndLine) {
  struct Case {
    const char* what;
    std::string manifest, first, second;
    const char* where;  // "file:line:" the message must start with
    const char* says;
  };
  const std::string m = kManifest;
  const Case cases[] = {
      {"a line without its origin", Edit(m, "script 0 get_keys given", "script 0 get_keys"), kFirst, kSecond,
       "game.manifest:3:", "given"},
      {"a texel without its alpha", Edit(m, "art=mask given", "art=texel:1,2,3 given"), kFirst, kSecond,
       "game.manifest:4:", "has 4 parts"},
      {"a chat box colour out of range", Edit(m, "art=mask given", "art=chatbox:1,2,3/4,5,256 given"), kFirst, kSecond,
       "game.manifest:4:", "0..255"},
      {"an unknown sound recipe", m + "sound 0 s kind=wav art=effect:boom given\n", kFirst, kSecond,
       "game.manifest:12:", "effect:thud"},
      {"an index given twice", m + "script 0 again given\n", kFirst, kSecond, "game.manifest:12:", "twice"},
      {"a badge with its title alone", Edit(m, "art=mask given", "art=badge \"Off the Edge\" given"), kFirst, kSecond,
       "game.manifest:4:", "two texts"},
      {"words on a picture that carries none", Edit(m, "art=mask given", "art=mask \"Off the Edge\" given"), kFirst,
       kSecond, "game.manifest:4:", "unexpected text"},
      {"a preload that is neither yes nor no", m + "background 0 b size=4x4 art=flat preload=1 given\n", kFirst,
       kSecond, "game.manifest:12:", "preload= is yes or no"},
      {"events out of the record order", Edit(m, "events=Create,Draw", "events=Draw,Create"), kFirst, kSecond,
       "game.manifest:5:", "order"},
      {"a pinned id on the wrong object", m, kFirst, Edit(kSecond, "place Portal", "place CONTROL"),
       "second.room:2:", "belongs to Portal"},
      {"a pinned id in the wrong room", m, std::string(kFirst) + "place Portal 32 0 id=100005\n",
       "place obj_player 0 32 code\n", "first.room:7:", "belongs to Portal in second"},
      {"a pinned id not placed", m, kFirst, "place obj_player 0 32\n", "game.manifest:10:", "not placed"},
      {"an id placed twice", m, kFirst, std::string(kSecond) + "place Portal 32 0 id=100005\n",
       "second.room:3:", "placed twice"},
      {"an id not pinned", m, std::string(kFirst) + "place Portal 0 0 id=100009\n", kSecond,
       "first.room:7:", "not pinned"},
      {"a pinned id moved", m, kFirst, Edit(kSecond, "Portal 32 0", "Portal 0 0"),
       "second.room:2:", "must stand at (32, 0)"},
      {"a count not held", Edit(m, "obj_player 1 given", "obj_player 2 given"), kFirst, kSecond,
       "first.room:0:", "says 2"},
      {"a placement far outside the room, unmarked", m, std::string(kFirst) + "place CONTROL 0 9000\n", kSecond,
       "first.room:7:", "far outside"},
      {"an object no one declared", m, std::string(kFirst) + "place Nobody 0 0\n", kSecond,
       "first.room:7:", "no object"},
      {"a map character without a legend", m, Edit(kFirst, ".p", ".q"), kSecond, "first.room:5:", "legend"},
      {"a map row wider than the room", m, Edit(kFirst, "C.\n", "C....\n"), kSecond, "first.room:4:", "wider"},
      {"an unclosed map", m, "legend C CONTROL\nmap\nC\n", kSecond, "first.room:3:", "not closed"},
      {"an instance before one it must follow", m + "order first obj_player before CONTROL given\n", kFirst, kSecond,
       "first.room:4:", "CONTROL must come after every obj_player"},
      {"a pinned id off the place its room's numbering gives it", m, kFirst, "ids from 100003\n" + std::string(kSecond),
       "second.room:3:", "which the room numbers 100004"},
      {"a numbered room running into a pin elsewhere", m, "ids from 100004\n" + std::string(kFirst), kSecond,
       "first.room:1:", "pinned elsewhere"},
      {"two numbered rooms overlapping", m, "ids from 100006\n" + std::string(kFirst),
       "ids from 100004\nplace obj_player 0 32\nplace Portal 32 0 id=100005\nplace obj_player 0 0\n",
       "second.room:1:", "overlap those of first.room"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Build(c.manifest, c.first, c.second);
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind(c.where, 0), 0u) << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
  }
}

// Entries the game's sources define get a declaration in their exact form and no no-op; the table
// points at them all the same.
TEST(ContentBuild, NativeEntriesAreDeclaredAndLeftToTheGame) {
  Built b = Build(kManifest, kFirst, kSecond);
  CodePlan plan = PlanCode(b.m, b.rooms);
  MarkNative(
      plan, "a.list",
      "# ours\ncvl_Script_get_keys\n\ncvl_RoomCC_second_6_Create  # a portal\ncvl_Object_obj_player_Create_0 invented\n");
  for (const CodeEntry& e : plan.entries) {
    EXPECT_EQ(e.invented, e.name == "cvl_Object_obj_player_Create_0") << e.name;
  }
  const std::string header = GenerateNativeHeader(plan);
  EXPECT_NE(header.find("SValue* cvl_Script_get_keys(CInstance* self, CInstance* other, SValue* result, int32_t "
                        "argc, SValue** args);"),
            std::string::npos)
      << header;
  EXPECT_NE(header.find("void cvl_RoomCC_second_6_Create(CInstance* self, CInstance* other);"), std::string::npos);
  EXPECT_EQ(header.find("cvl_Object_CONTROL_Create_0"), std::string::npos);

  const std::string source = GenerateCodeSource(b.m, plan);
  EXPECT_EQ(source.find("SValue* cvl_Script_get_keys("), std::string::npos) << "a no-op is still emitted";
  EXPECT_EQ(source.find("void cvl_RoomCC_second_6_Create("), std::string::npos);
  EXPECT_NE(source.find("void cvl_RoomCC_second_5_Create(CInstance*, CInstance*) {}"), std::string::npos);
  EXPECT_NE(source.find("{\"cvl_RoomCC_second_6_Create\", &cvl_RoomCC_second_6_Create}"), std::string::npos);
  EXPECT_NE(source.find("&cvl_Script_get_keys))}"), std::string::npos);
  EXPECT_NE(source.find("#include \"game/GameCode.h\""), std::string::npos);

  struct Case {
    const char* text;
    const char* where;
    const char* says;
  } cases[] = {
      {"cvl_Script_get_keys\ncvl_Nothing\n", "b.list:2:", "no code entry named cvl_Nothing"},
      {"cvl_Object_CONTROL_Draw_0\n\ncvl_Object_CONTROL_Draw_0\n", "b.list:3:", "already native"},
      {"cvl_Script_get_keys cvl_Object_CONTROL_Draw_0\n", "b.list:1:", "one code name"},
      {"cvl_Script_get_keys invented twice\n", "b.list:1:", "one code name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CodePlan fresh = PlanCode(b.m, b.rooms);
    try {
      MarkNative(fresh, "b.list", c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind(c.where, 0), 0u) << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
  }
}

TEST(ContentBuild, RefusesALastIdBelowTheHighestPlacedOne) {
  Built b = Build(Edit(kManifest, "window=480x272", "window=480x272 lastid=100004"), kFirst, kSecond);
  try {
    BuildGame(b.m, b.rooms, PlanCode(b.m, b.rooms), BuildOptions{});
    ADD_FAILURE() << "accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("below the highest placed id 100005"), std::string::npos) << e.what();
  }
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HavePython() { return std::system("python3 -c 'import zlib, struct' >/dev/null 2>&1") == 0; }

// Runs a command; its exit status and what it printed.
std::pair<int, std::string> Shell(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return {-1, ""};
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

const std::string kContent = test::SourcePath("../game/content");

// Builds into `out`; with audio, the Ogg files go to out/audio.
std::pair<int, std::string> BuildContent(const std::string& content, const std::string& out, bool audio) {
  std::string options = " --no-audio ";
  if (audio) {
    std::filesystem::create_directories(out + "/audio");
    options = " --audio-out " + out + "/audio ";
  }
  if (std::filesystem::exists(content + "/native")) options += "--native " + content + "/native ";
  return Shell(test::BuildPath("bin/corvalen_content") + options + content + "/game.manifest " + content + "/rooms " +
               out);
}

std::pair<int, std::string> Validate(const std::string& out, bool audio) {
  return Shell("python3 " + test::SourcePath("tools/content/check_game.py") + " " + out + "/game.win " + out +
               "/invented.txt" + (audio ? " " + out + "/audio" : ""));
}

// The game's own content, built twice by the tool into two folders (spoken, synthesized and encoded
// anew each time, with no cache), then checked against the design and its Ogg files decoded.
TEST(ContentTool, TwoBuildsOfTheGameAreByteIdenticalAndMeetTheDesign) {
  test::TempDir a, b;
  ASSERT_EQ(BuildContent(kContent, a.path(), true).first, 0);
  ASSERT_EQ(BuildContent(kContent, b.path(), true).first, 0);
  std::vector<std::string> files = {"game.win", "CodeTable.cpp", "GameIndex.h", "invented.txt"};
  for (const auto& entry : std::filesystem::directory_iterator(a.File("audio"))) {
    files.push_back("audio/" + entry.path().filename().string());
  }
  EXPECT_EQ(files.size(), 4u + 107u);
  for (const std::string& file : files) {
    const std::string first = Slurp(a.File(file)), second = Slurp(b.File(file));
    EXPECT_FALSE(first.empty()) << file;
    EXPECT_TRUE(first == second) << file << " differs between two builds";
  }
  // The independent reader walks every chunk and record of the file; the validator checks the design.
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  const auto [status, out] = Shell("python3 " + test::SourcePath("tools/gamedata/check_gamedata.py") + " " + a.path());
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("1 files checked, 0 problems"), std::string::npos) << out;
  if (std::system("oggdec --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "oggdec is not available";
  const auto [valid, faults] = Validate(a.path(), true);
  EXPECT_EQ(valid, 0) << faults;
}

// The large invented rooms are written by a script from plans; the checked-in sources are its output.
TEST(ContentTool, TheGeneratedRoomsAreTheCheckedInOnes) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  test::TempDir out;
  const auto [status, text] = Shell("python3 " + test::SourcePath("../tools/content/make_rooms.py") + " " + out.path());
  ASSERT_EQ(status, 0) << text;
  for (const char* room : {"Deep_Gloamwood_Forest", "Brightmere", "Evil_Brightmere", "Evil_Gloamwood"}) {
    const std::string file = std::string(room) + ".room";
    EXPECT_EQ(Slurp(out.File(file)), Slurp(kContent + "/rooms/" + file))
        << file << " differs from what the script writes";
  }
}

// Content the tool accepts but the design forbids: the validator names each fault.
TEST(ContentTool, TheValidatorFindsContentThatBreaksTheDesign) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  struct Case {
    const char* file;  // under the content folder
    const char* from;
    const char* to;
    const char* fault;
    const char* from2 = nullptr;  // a second edit of the same file, when the fault needs one
    const char* to2 = nullptr;
  };
  const Case cases[] = {
      {"rooms/Quillamine_Save_Briarbud.room", "Gloamwood_Wall_Side_Object 768 64", "Gloamwood_Wall_Side_Object 700 64",
       "opens at cell"},
      {"rooms/Quillamine_Save_Briarbud.room", "place obj_player 384 512", "place obj_player 384 900",
       "starts off the floor"},
      {"game.manifest", "art=texel:0,192,192,1", "art=texel:0,192,192,255", "texel (0,0)"},
      {"game.manifest", "background 81 Nightmare_Skin size=1x1 art=flat page=own",
       "background 81 Nightmare_Skin size=1x1 art=flat", "does not fill a page of its own"},
      {"game.manifest", "bbox=22,11,41,20 maskbox", "", "Table_Sprite box"},
      {"game.manifest", "Tamberlin_Face size=14x14 art=face preload=no", "Tamberlin_Face size=14x14 art=face",
       "background 90 (Tamberlin_Face) has preload 1"},
      {"rooms/Gloamwood_Forest_Post_Ombrisa.room", "place Quillamine_NPC_Down 544 32",
       "place Quillamine_NPC_Down 576 64",
       "Quillamine_NPC_Down in Gloamwood_Forest_Post_Ombrisa stands at [(576, 64)], not [(544, 32)]"},
      {"game.manifest", "object 89 Portal sprite=spr_platform_sq32 flags=none",
       "object 89 Portal sprite=spr_platform_sq32 flags=visible", "marker Portal is visible"},
      {"rooms/Castrel_House.room", "place The_CRANK 48 464", "place The_CRANK 48 900",
       "The_CRANK at (48,900) cannot be reached"},
      {"rooms/Castrel_House.room", "place Portal 320 768", "place Portal 256 768",
       "the portal at (256,768) cannot be reached"},
      {"rooms/Gloamwood_Forest_Post_Ombrisa.room", "place Castrel_House_Wall_Middle_Object 992 2176",
       "place Castrel_House_Wall_Middle_Object 896 2176", "log lane"},
      {"rooms/Road_To_Gloamwood.room", "place Quillamine_1 1152 1824\n", "", "Quillamine_1, which an end action needs"},
      {"rooms/Road_To_Gloamwood.room", "place Grass_Object 0 768", "place Grass_Object 0 1024",
       "the pit at (64,1088) has floor in it"},
      // Unnumbered, with CONTROL moved behind Carmody_3's pinned id: the pieces before the pin end one early
      // and CONTROL takes the id it skipped.
      {"rooms/Evil_Gloamwood.room", "ids from 102608\nplace CONTROL -32 0\n", "",
       "the ids are not 102608 to 103053 in list order", "place Carmody_3 5312 1696 id=102848\n",
       "place Carmody_3 5312 1696 id=102848\nplace CONTROL -32 0\n"},
      {"rooms/Brightmere.room", "place Grass_Object 1856 2368", "place Grass_Object 0 3072",
       "the arrival point (1888,2400) is not on floor the player can reach"},
      {"rooms/Evil_Brightmere.room", "place Nightmare_Freeze 1408 2432", "place Nightmare_Freeze 1408 160",
       "Nightmare_Freeze at (1408,160) is not on reachable floor"},
      {"rooms/Deep_Gloamwood_Forest.room", "place Trigger_Gloamwood_2 4480 1984", "place Trigger_Gloamwood_2 4480 2240",
       "passes the Trigger_Gloamwood_2 row"},
      {"rooms/Road_To_Gloamwood.room", "place obj_camera 128 1440\nplace obj_player 128 1408",
       "place obj_player 128 1408\nplace obj_camera 128 1440", "the camera comes after the player"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    test::TempDir content, out;
    std::filesystem::copy(kContent, content.path(), std::filesystem::copy_options::recursive);
    const std::string file = content.File(c.file);
    std::string edited = Edit(Slurp(file), c.from, c.to);
    if (c.from2 != nullptr) edited = Edit(edited, c.from2, c.to2);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << edited;
    const auto [built, why] = BuildContent(content.path(), out.path(), false);
    ASSERT_EQ(built, 0) << why;
    const auto [status, faults] = Validate(out.path(), false);
    EXPECT_EQ(status, 1) << faults;
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
  }
}

}  // namespace
