// The seed files of the game data fuzzer, made with the writer. Each must load cleanly; with
// CORVALEN_WRITE_CORPUS=<folder> set they are also written there (fuzz/corpus/gamedata_fuzz/).
#include <cstdlib>
#include <fstream>

#include "runner/Core/Core_Options.h"
#include "runner/Load/Load.h"
#include "runner/Load/Load_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/Load/Load_TestSupport.h"

namespace {

using namespace gamedata;

std::vector<uint8_t> Minimal() { return Writer().Build(); }

std::vector<uint8_t> ScriptsObjectsTimelines() {
  Writer w;
  HeaderDef h;
  h.projectName = "seed";
  h.displayName = "Seed Game";
  w.SetHeader(h);
  OptionsDef options;
  options.constants = {{"VersionMajor", "1"}, {"difficulty", "3"}};
  w.SetOptions(options);
  w.SetCodeCount(8);
  w.AddScript({"scr_a", 0});
  w.AddEmptySlot(kTagSCPT);
  w.AddScript({"scr_b", 1});
  ObjectDef parent;
  parent.name = "obj_parent";
  parent.events = {{EV_CREATE, 0, 2}, {EV_STEP, 0, 3}, {EV_COLLISION, 1, 4}};
  w.AddObject(parent);
  ObjectDef child;
  child.name = "obj_child";
  child.parent = 0;
  child.physics.enabled = true;
  child.physics.shape = 0;
  child.physics.points = {{0.0f, 0.0f}, {4.0f, 0.0f}};
  child.events = {{EV_ALARM, 3, 5}, {EV_ALARM, 0, 6}, {EV_KEYPRESS, 69, 7}};
  w.AddObject(child);
  w.AddTimeline({"tl_intro", {{0, 1}, {10, -1}, {30, 0}}});
  return w.Build();
}

std::vector<uint8_t> Resources() {
  Writer w;
  w.SetCodeCount(2);
  w.AddTexturePageEntry({0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0});
  w.AddTexturePage({0, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}});
  SpriteDef sprite;
  sprite.name = "spr_box";
  sprite.width = 8;
  sprite.height = 8;
  sprite.bboxRight = 7;
  sprite.bboxBottom = 7;
  sprite.frames = {0};
  w.AddSprite(sprite);
  w.AddBackground({"bg_sky", false, false, true, 0});
  w.AddPath({"path_loop", 0, true, 4, {{0, 0, 100}, {32, 0, 50}, {32, 32, 100}}});
  FontDef font;
  font.name = "fnt_main";
  font.faceName = "Sans";
  font.texturePageEntry = 0;
  font.glyphs = {{'A', 0, 0, 4, 6, 5, 0, {{'V', -1}}}};
  w.AddFont(font);
  RoomDef room;
  room.name = "rm_start";
  room.creationCode = 0;
  room.instances = {{16, 16, 0, 100001, 1}};
  room.tiles = {{0, 0, 0, 0, 0, 8, 8, 1000, 10000001}};
  room.backgrounds = {{true, false, 0}};
  ObjectDef box;
  box.name = "obj_box";
  w.AddObject(box);
  w.AddRoom(room);
  return w.Build();
}

// VARI and FUNC chains: names and reference words live in the ignored DAFL chunk.
std::vector<uint8_t> References() {
  Writer w;
  w.AddRawChunk(kTagDAFL, std::vector<uint8_t>(96, 0));
  w.AddRawChunk(kTagVARI, std::vector<uint8_t>(12, 0));
  w.AddRawChunk(kTagFUNC, std::vector<uint8_t>(12, 0));
  std::vector<uint8_t> f = w.Build();
  uint32_t dafl = 0, vari = 0, func = 0, length = 0;
  FindChunk(f, kTagDAFL, &dafl, &length);
  FindChunk(f, kTagVARI, &vari, &length);
  FindChunk(f, kTagFUNC, &func, &length);
  std::memcpy(f.data() + dafl, "seed_var", 9);
  std::memcpy(f.data() + dafl + 16, "scr_none", 9);
  loadtest::Put32(&f, vari, dafl);
  loadtest::Put32(&f, vari + 4, 2);
  loadtest::Put32(&f, vari + 8, dafl + 32);
  loadtest::Put32(&f, dafl + 36, 0x80000000u | 16);  // next reference 16 bytes on
  loadtest::Put32(&f, func, dafl + 16);
  loadtest::Put32(&f, func + 4, 1);
  loadtest::Put32(&f, func + 8, dafl + 64);
  return f;
}

// An older header generation (GEN7, version 8: room order at word 25) and the ignored chunks.
std::vector<uint8_t> OldHeader() {
  std::vector<uint32_t> words(28, 0);
  words[0] = 8u << 8;
  words[gen8::kWindowWidth] = 320;
  words[gen8::kWindowHeight] = 240;
  words[25] = 2;
  words[26] = 1;
  words[27] = 0;
  return loadtest::Container({{kTagGEN7, loadtest::Bytes(words)},
                              {kTagHELP, {1, 2, 3, 4}},
                              {kTagSTAT, {}},
                              {kTagCODE, loadtest::Bytes({0})},
                              {kTagSTRG, loadtest::Bytes({0})}});
}

std::vector<uint8_t> DebugInformation() {
  return loadtest::Container({{kTagDBGI, loadtest::Bytes({2, 12, 16})},
                              {kTagSCPT, loadtest::Bytes({1, 20})},
                              {kTagINST, loadtest::Bytes({1, 100001, 0})}});
}

class CorpusTest : public loadtest::LoadTest {};

TEST_F(CorpusTest, SeedsLoadCleanlyStaySmallAndFreeWhole) {
  CoreOptions_SetLaunchedWithExit(true);  // as the fuzzer runs: an unknown function ends the game only
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool gameData;
  } seeds[] = {
      {"minimal.win", Minimal(), true},      {"scripts_objects_timelines.win", ScriptsObjectsTimelines(), true},
      {"resources.win", Resources(), true},  {"references.win", References(), true},
      {"old_header.win", OldHeader(), true}, {"debug_information.qvdebug", DebugInformation(), false}};
  const char* folder = std::getenv("CORVALEN_WRITE_CORPUS");
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.name);
    EXPECT_LT(seed.bytes.size(), 20u * 1024u);
    loadtest::FreeEverything();
    CoreOptions_SetLaunchedWithExit(true);
    const int64_t blocks = MemoryManager_BlocksInUse();
    if (seed.gameData) {
      EXPECT_TRUE(Load(seed.bytes)) << console.text;
    } else {
      EXPECT_TRUE(DebugInfo_Read(seed.bytes.data(), seed.bytes.size()));
    }
    loadtest::FreeEverything();
    EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);  // the free after a load leaves nothing behind
    if (folder != nullptr) {
      std::ofstream out(std::string(folder) + "/" + seed.name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
    }
  }
}

}  // namespace
