// The container walk: exact log lines, the header, tags the dispatcher accepts or refuses, and files
// that are not sound containers.
#include <functional>

#include "runner/Core/Core_Options.h"
#include "runner/GameData/GameData_Testing.h"
#include "tests/Load/Load_TestSupport.h"

namespace {

using namespace gamedata;
using loadtest::Bytes;
using loadtest::Get32;
using loadtest::Put32;

std::vector<uint8_t> SmallGame() {
  Writer w;
  HeaderDef h;
  h.configName = "Release";
  h.projectName = "Vexlor";
  h.displayName = "Vexlor the Game";
  h.gameId = 4242;
  h.windowWidth = 1024;
  h.windowHeight = 576;
  h.windowFlags = gen8::kFlagShowCursor | gen8::kFlagSaveRoaming;
  h.lastInstanceId = 100500;
  h.lastTileId = 10000200;
  h.roomOrder = std::vector<int32_t>{};
  w.SetHeader(h);
  w.SetCodeCount(3);
  w.AddScript({"scr_first", 0});
  w.AddScript({"scr_second", 1});
  ObjectDef object;
  object.name = "obj_player";
  object.events = {{EV_CREATE, 0, 2}};
  w.AddObject(object);
  return w.Build();
}

// The data offset of a chunk in a built file.
uint32_t ChunkAt(const std::vector<uint8_t>& file, uint32_t tag) {
  uint32_t offset = 0, length = 0;
  EXPECT_TRUE(FindChunk(file, tag, &offset, &length)) << TagName(tag);
  return offset;
}

class DispatchTest : public loadtest::LoadTest {};

TEST_F(DispatchTest, LoadLogsEveryChunkAndReadsTheHeader) {
  const std::vector<uint8_t> file = SmallGame();
  GameData_Adopt(file.data(), file.size());
  ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
  // The built-in registration prints its group labels between these lines; empty CODE and VARI chunks
  // are skipped.
  EXPECT_EQ(console.text.rfind("Get Header Information\nInitCVLFunctions\n", 0), 0u) << console.text;
  EXPECT_EQ(console.text.substr(console.text.size() - 8), "ID_STRG\n");
  EXPECT_EQ(console.text.find("Code_Load()"), std::string::npos);

  console.text.clear();
  ASSERT_TRUE(LoadGameData());
  EXPECT_EQ(console.text, "LoadGameData()\ninitialise everything!\n" + loadtest::ProcessLines(file));
  EXPECT_TRUE(host.messages.empty());

  const SGameHeader& h = GameData_Header();
  EXPECT_EQ(h.version, 14);
  EXPECT_STREQ(h.configName, "Release");
  EXPECT_STREQ(h.projectName, "Vexlor");
  EXPECT_STREQ(h.displayName, "Vexlor the Game");
  EXPECT_EQ(h.gameId, 4242);
  EXPECT_EQ(h.windowWidth, 1024);
  EXPECT_EQ(h.windowHeight, 576);
  EXPECT_EQ(h.windowFlags, gen8::kFlagShowCursor | gen8::kFlagSaveRoaming);
  EXPECT_EQ(h.lastInstanceId, 100500);
  EXPECT_EQ(h.lastTileId, 10000200);
  EXPECT_FALSE(h.steam);
  EXPECT_EQ(h.optionBits, ~0ull);
  EXPECT_EQ(GameData_HeaderGeneration(), kHeaderGeneration8);
  EXPECT_EQ(Script_Count(), 2);
  EXPECT_EQ(Object_Count(), 1);

  // The string table holds what the writer interned, each entry's text in place.
  bool sawProject = false;
  for (int32_t i = 0; i < GameData_StringCount(); ++i) {
    if (GameData_String(i) != nullptr && std::string(GameData_String(i)) == "Vexlor") sawProject = true;
  }
  EXPECT_TRUE(sawProject);
  EXPECT_EQ(GameData_String(-1), nullptr);
  EXPECT_EQ(GameData_String(GameData_StringCount()), nullptr);
}

TEST_F(DispatchTest, UnknownChunkIsLoggedAndFailsTheLoadButTheWalkGoesOn) {
  Writer w;
  w.AddRawChunk(Tag("ABCD"), {1, 2, 3, 4});
  w.AddRawChunk(Tag("WXYZ"), {5, 6, 7, 8});
  const std::vector<uint8_t> file = w.Build();

  EXPECT_FALSE(Load(file));
  const std::string abcd = "unknown Chunk ABCD:" + std::to_string(static_cast<int32_t>(Tag("ABCD"))) + "\n";
  const std::string wxyz = "unknown Chunk WXYZ:" + std::to_string(static_cast<int32_t>(Tag("WXYZ"))) + "\n";
  EXPECT_NE(console.text.find("Process Chunk: ABCD   4\n" + abcd + "Process Chunk: WXYZ   4\n" + wxyz),
            std::string::npos)
      << console.text;
  EXPECT_NE(console.text.find("Failed to load the game: unknown chunk ABCD\n"), std::string::npos);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Corvalen: Failed to load the game: unknown chunk ABCD");
  EXPECT_EQ(GameData_LastError(), "unknown chunk ABCD");
}

TEST_F(DispatchTest, EmptyChunksAreSkippedAndHelpStatDaflIgnored) {
  Writer w;
  w.AddRawChunk(Tag("ZERO"), {});  // unknown, but empty
  w.AddRawChunk(kTagHELP, {1, 2, 3, 4, 5, 6, 7, 8});
  w.AddRawChunk(kTagSTAT, {9, 9, 9, 9});
  w.AddRawChunk(kTagDAFL, {0xFF, 0xFF, 0xFF, 0xFF});
  w.AddRawChunk(kTagCODE, {});
  const std::vector<uint8_t> file = w.Build();

  EXPECT_TRUE(Load(file)) << console.text;
  EXPECT_NE(console.text.find("Process Chunk: ZERO   0\n"), std::string::npos);
  EXPECT_NE(console.text.find("Process Chunk: HELP   8\n"), std::string::npos);
  EXPECT_EQ(console.text.find("unknown Chunk"), std::string::npos);
  EXPECT_FALSE(GameData_HasBytecode());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DispatchTest, AFileWithoutOptionsRunsWithTheDefaultsNotThoseOfTheFileBefore) {
  Writer with;
  OptionsDef options;
  options.flags = optn::kFlagNewAudio | optn::kFlagFreezeInactive;
  options.windowColour = 0x102030;
  with.SetOptions(options);
  ASSERT_TRUE(Load(with.Build()));
  ASSERT_TRUE(Core_State().options.newAudio);
  Load_UnloadAll();
  ASSERT_TRUE(Load(Writer().Build())) << console.text;
  EXPECT_FALSE(Core_State().options.newAudio);
  EXPECT_FALSE(Core_State().options.freezeOnLostFocus);
  EXPECT_EQ(Core_State().options.windowColour, 0xFFFFFFu);
}

TEST_F(DispatchTest, OlderHeaderTagsAreReadLikeGen8AndMarkGeneration700) {
  for (const char* tag : {"GEN7", "GENL"}) {
    SCOPED_TRACE(tag);
    loadtest::FreeEverything();
    std::vector<uint8_t> file = SmallGame();
    Put32(&file, ChunkAt(file, kTagGEN8) - 8, Tag(tag == std::string("GEN7") ? "GEN7" : "GENL"));
    ASSERT_TRUE(Load(file)) << console.text;
    EXPECT_EQ(GameData_HeaderGeneration(), kHeaderGeneration7);
    EXPECT_STREQ(GameData_Header().projectName, "Vexlor");
  }
}

TEST_F(DispatchTest, BytecodeListIsNotedWhenCodeHasData) {
  Writer w;
  w.AddRawChunk(kTagCODE, Bytes({0}));  // a list of no entries, but data
  ASSERT_TRUE(Load(w.Build()));
  EXPECT_NE(console.text.find("Code_Load()\n"), std::string::npos);
  EXPECT_TRUE(GameData_HasBytecode());
  EXPECT_EQ(GameData_CodeEntryCount(), 0);
}

TEST_F(DispatchTest, FormTagInTheOtherByteOrderIsAccepted) {
  std::vector<uint8_t> file = SmallGame();
  Put32(&file, 0, __builtin_bswap32(kTagFORM));
  EXPECT_TRUE(Load(file)) << console.text;
  EXPECT_STREQ(GameData_Header().projectName, "Vexlor");
}

struct BadContainer {
  const char* name;
  std::function<void(std::vector<uint8_t>*)> spoil;
  const char* reason;
};

TEST_F(DispatchTest, UnsoundContainerFailsWithAClearMessageBeforeAnyReaderRuns) {
  const BadContainer cases[] = {
      {"length word too large", [](auto* f) { Put32(f, 4, Get32(f->data(), 4) + 1); }, "the container's length word"},
      {"length word too small", [](auto* f) { Put32(f, 4, Get32(f->data(), 4) - 4); }, "the container's length word"},
      {"not FORM", [](auto* f) { Put32(f, 0, Tag("RIFF")); }, "does not begin with FORM"},
      {"last chunk cut short",
       [](auto* f) {
         f->resize(f->size() - 3);
         Put32(f, 4, static_cast<uint32_t>(f->size() - 8));
       },
       "runs past the end of the file"},
      {"chunk header cut short",
       [](auto* f) {
         f->insert(f->end(), {'T', 'A', 'I', 'L'});
         Put32(f, 4, static_cast<uint32_t>(f->size() - 8));
       },
       "ends inside a chunk header"},
      {"too short", [](auto* f) { f->resize(6); }, "too short to be a game data file"},
  };
  for (const BadContainer& c : cases) {
    SCOPED_TRACE(c.name);
    loadtest::FreeEverything();
    host.messages.clear();
    console.text.clear();
    std::vector<uint8_t> file = SmallGame();
    c.spoil(&file);
    GameData_Adopt(file.data(), file.size());

    EXPECT_FALSE(Header_PreScan(GameData_Container(), GameData_Size()));
    EXPECT_EQ(console.text.find("Get Header Information"), std::string::npos);
    EXPECT_FALSE(LoadGameData());
    EXPECT_EQ(console.text.find("Process Chunk"), std::string::npos) << console.text;
    EXPECT_NE(GameData_LastError().find(c.reason), std::string::npos) << GameData_LastError();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1], "Corvalen: Failed to load the game: " + GameData_LastError());
    EXPECT_NE(console.text.find("Failed to load the game: " + GameData_LastError() + "\n"), std::string::npos);
    EXPECT_EQ(Script_Count(), 0);
    EXPECT_FALSE(GameData_Header().present);
  }
}

TEST_F(DispatchTest, OffsetsOutsideTheFileFailTheChunk) {
  const struct {
    const char* name;
    std::function<void(std::vector<uint8_t>*)> spoil;
    const char* reason;
  } cases[] = {
      {"header string", [](auto* f) { Put32(f, ChunkAt(*f, kTagGEN8) + 4 * gen8::kProjectName, 0xFFFFFF00u); },
       "chunk GEN8 is malformed"},
      {"header string without its end",
       [](auto* f) {
         // A name that runs to the end of the file without a NUL.
         f->back() = 'x';
         Put32(f, ChunkAt(*f, kTagGEN8) + 4 * gen8::kConfigName, static_cast<uint32_t>(f->size() - 1));
       },
       "chunk GEN8 is malformed"},
      {"string table entry", [](auto* f) { Put32(f, ChunkAt(*f, kTagSTRG) + 4, 0x7FFFFFF0u); },
       "chunk STRG is malformed"},
      {"string table count", [](auto* f) { Put32(f, ChunkAt(*f, kTagSTRG), 0x40000000u); }, "chunk STRG is malformed"},
      {"object list", [](auto* f) { Put32(f, ChunkAt(*f, kTagOBJT), 0x40000000u); }, "chunk OBJT is malformed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loadtest::FreeEverything();
    host.messages.clear();
    std::vector<uint8_t> file = SmallGame();
    c.spoil(&file);
    EXPECT_FALSE(Load(file));
    EXPECT_EQ(GameData_LastError(), c.reason);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), std::string("Corvalen: Failed to load the game: ") + c.reason);
  }
}

// Only a PNG's header: enough for what the page claims, nothing to decode.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t word : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(word >> shift));
  }
  png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return png;
}

// Pages no machine could hold refuse the file before any is decoded; up to the bound it loads.
TEST_F(DispatchTest, TexturePagesClaimingMorePixelsThanTheBoundFailTheLoad) {
  const struct {
    int pages;
    uint32_t width, height;
    const char* reason;  // null: the file loads
  } cases[] = {
      {64, 4096, 4096, nullptr},
      {65, 4096, 4096, "its texture pages claim 4160 MiB of pixels, more than the 4096 MiB a game's pages may take"},
      {20, 16384, 4096, "its texture pages claim 5120 MiB of pixels, more than the 4096 MiB a game's pages may take"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    loadtest::FreeEverything();
    host.messages.clear();
    Writer w;
    HeaderDef h;
    h.roomOrder = std::vector<int32_t>{};
    w.SetHeader(h);
    for (int i = 0; i < c.pages; ++i) w.AddTexturePage({0, PngHeaderOnly(c.width, c.height)});
    const std::vector<uint8_t> file = w.Build();
    if (c.reason == nullptr) {
      EXPECT_TRUE(Load(file)) << GameData_LastError();
      continue;
    }
    EXPECT_FALSE(Load(file));
    EXPECT_EQ(GameData_LastError(), c.reason);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), std::string("Corvalen: Failed to load the game: ") + c.reason);
  }
}

// A GEN8 chunk of the given version made by hand: window 800 x 600, room order {3, 1} at the version's
// room-order word, every other word 0 (no strings).
std::vector<uint8_t> HeaderOfVersion(int version) {
  const int order = gen8::RoomOrderWord(version);
  std::vector<uint32_t> words(std::max(order + 3, 32), 0);
  words[0] = static_cast<uint32_t>(version) << 8 | 1;
  if (version >= 8) {
    words[gen8::kWindowWidth] = 800;
    words[gen8::kWindowHeight] = 600;
    words[gen8::kWindowFlags] = gen8::kFlagSteam;
  }
  if (version >= 12 && order != gen8::kOptionBits) {
    words[gen8::kOptionBits] = 4;
    words[gen8::kOptionBits + 1] = 0;
  }
  words[order] = 2;
  words[order + 1] = 3;
  words[order + 2] = 1;
  return Bytes(words);
}

TEST_F(DispatchTest, HeaderVersionSelectsItsWordsAndTheRoomOrderWord) {
  const struct {
    int version;
    int orderWord;
  } cases[] = {{0, 9}, {7, 9}, {8, 25}, {9, 25}, {10, 26}, {11, 28}, {12, 30}, {13, 31}, {14, 32}, {15, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    ASSERT_EQ(gen8::RoomOrderWord(c.version), c.orderWord);
    loadtest::FreeEverything();
    Writer w;
    w.AddRawChunk(kTagGEN8, HeaderOfVersion(c.version));
    ASSERT_TRUE(Load(w.Build())) << console.text;
    const SGameHeader& h = GameData_Header();
    EXPECT_EQ(h.version, c.version);
    EXPECT_EQ(h.debugByte, 1);
    ASSERT_EQ(h.roomOrderCount, 2);
    EXPECT_EQ(h.roomOrder[0], 3);
    EXPECT_EQ(h.roomOrder[1], 1);
    EXPECT_EQ(h.windowWidth, c.version >= 8 ? 800 : 0);
    EXPECT_EQ(h.windowHeight, c.version >= 8 ? 600 : 0);
    EXPECT_EQ(h.steam, c.version >= 8);
    if (c.version == 8 || c.version == 9) {
      EXPECT_EQ(h.displayName, nullptr);
    }
    if (c.version >= 12 && c.version <= 14) {
      EXPECT_EQ(h.optionBits, 4u);
    }
    if (c.version < 12) {
      EXPECT_EQ(h.optionBits, ~0ull);
    }
  }
}

TEST_F(DispatchTest, HeaderTooShortForItsVersionOrRoomOrderIsMalformed) {
  for (size_t cut : {4u, 8u}) {
    SCOPED_TRACE(cut);
    loadtest::FreeEverything();
    std::vector<uint8_t> header = HeaderOfVersion(14);
    header.resize(4 * 32 + 12 - cut);  // the room order's last index (and more) missing
    Writer w;
    w.AddRawChunk(kTagGEN8, header);
    EXPECT_FALSE(Load(w.Build()));
    EXPECT_EQ(GameData_LastError(), "chunk GEN8 is malformed");
  }
}

TEST_F(DispatchTest, RunStartedByAGameSwitchWithExitGameSetsTheSteamFlag) {
  CoreOptions_SetLaunchedWithExit(true);
  ASSERT_TRUE(Load(SmallGame()));
  EXPECT_TRUE(GameData_Header().steam);
}

}  // namespace
