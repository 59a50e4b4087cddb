// The game as built from its content: the runner loads the linked data file through the link record,
// binds the code table and the name lists, and plays every room headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/GameCode.h"
#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "platform/null/NullWindow.h"
#include "platform/null/TestClock.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_VariableRegistry.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Instance/Instance.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Runner/Runner.h"
#include "runner/VM/VM_Exec.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kFramesPerRoom = 600;

struct RoomSeen {
  int32_t width = 0, height = 0, speed = 0, frames = 0;
  uint32_t colour = 0;
};

std::vector<CompiledCodeEntry> g_table;
std::vector<RoomSeen> g_seen;
// What the runner's registries say of each reference's name, read while the game runs (they are
// emptied at shut-down): Function_Find of each built-in, Variable_FindBuiltIn of each variable.
std::vector<int32_t> g_registryIds;
std::vector<int32_t> g_builtinVariableIds;
// Called once, on the first frame that ticks, when set.
std::function<void(int32_t room)> g_firstFrame;

// Runs once a frame in every room (the draw event of the controller, and of the credits): counts the
// room's frames and moves on to the next room, ending after the last.
void Tick(CInstance*, CInstance*) {
  const int32_t index = Room_CurrentIndex();
  if (index < 0 || index >= static_cast<int32_t>(g_seen.size())) return;
  RoomSeen& seen = g_seen[index];
  if (index == 0 && seen.frames == g_seen[0].frames && g_registryIds.empty()) {
    for (CompiledNameRef* const* ref = Game_BuiltinRefs(); *ref != nullptr; ++ref) {
      int32_t id = -1;
      if (!Function_Find((*ref)->name, &id)) id = -1;
      g_registryIds.push_back(id);
    }
    for (CompiledNameRef* const* ref = Game_VariableRefs(); *ref != nullptr; ++ref) {
      g_builtinVariableIds.push_back(Variable_FindBuiltIn((*ref)->name));
    }
  }
  if (g_firstFrame) {
    const auto probe = std::move(g_firstFrame);
    g_firstFrame = nullptr;
    probe(index);
  }
  if (seen.frames++ == 0) {
    const CRoom* room = Room_Current();
    seen.width = room->width, seen.height = room->height, seen.speed = room->speed, seen.colour = room->colour;
  }
  if (seen.frames == kFramesPerRoom) {
    if (index + 1 < static_cast<int32_t>(g_seen.size())) {
      Command_RoomGoto(index + 1);
    } else {
      Game_RequestEnd();
    }
  }
}

CompiledEventFn g_controlDraw, g_creditsDraw;
void ControlDrawThenTick(CInstance* self, CInstance* other) {
  g_controlDraw(self, other);
  Tick(self, other);
}
void CreditsDrawThenTick(CInstance* self, CInstance* other) {
  g_creditsDraw(self, other);
  Tick(self, other);
}

// The game's own draw code runs, then the tick.
CompiledGameLink* FillWithTick(CompiledGameLink* link) {
  CompiledGame_FillLinkRecord(link);
  g_table.assign(link->codeTable, link->codeTable + link->codeCount);
  g_controlDraw = g_table[game::code::cvl_Object_CONTROL_Draw_0].function;
  g_creditsDraw = g_table[game::code::cvl_Object_Credits_Object_Draw_0].function;
  g_table[game::code::cvl_Object_CONTROL_Draw_0].function = ControlDrawThenTick;
  g_table[game::code::cvl_Object_Credits_Object_Draw_0].function = CreditsDrawThenTick;
  link->codeTable = g_table.data();
  return link;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    clock.tickPerRead = 100;
  }
  void TearDown() override {
    Code_GameSetProvider(nullptr);
    g_firstFrame = nullptr;
    CoreOptions_ResetFlags();
    CoreOptions_SetGameFile(nullptr);
    Core_State().newRoom = ROOM_CODE_NONE;
    unsetenv("XDG_DATA_HOME");
  }
  int Run() {
    std::string prog = dir.File("corvalen");
    std::vector<char*> argv = {prog.data()};
    return Runner_Main(static_cast<int>(argv.size()), argv.data());
  }

  test::TempDir dir;
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  test::ScopedErrorRecorder errors;
  platform::ScopedNullWindow window;
  platform::TestClock clock;
};

TEST_F(GameTest, EveryRoomRunsSixHundredFramesAtItsSizeColourAndSpeed) {
  struct Room {
    const char* name;
    int32_t width, height;
    uint32_t colour;
  };
  const Room rooms[] = {
      {"Test_Level", 256, 256, 16777088},
      {"Road_To_Gloamwood", 1536, 1792, 16777088},
      {"Gloamwood_Forest", 1408, 5120, 8421440},
      {"Ombrisa_Chat", 256, 256, 8421440},
      {"Gloamwood_Forest_Post_Ombrisa", 1408, 2368, 8421440},
      {"Deep_Gloamwood_Forest", 5760, 2816, 4210688},
      {"Castrel_House", 768, 768, 0},
      {"Abandoned_House", 512, 384, 0},
      {"Brightmere", 2816, 3392, 16777088},
      {"Evil_Brightmere", 2816, 3392, 4194304},
      {"Evil_Gloamwood", 5760, 2816, 255},
      {"Secret_House", 768, 768, 0},
      {"Quillamine_Save_Briarbud", 768, 768, 4210688},
      {"Leave_Gloamwood", 512, 512, 4210688},
      {"Credits", 480, 272, 16777215},
  };
  g_seen.assign(std::size(rooms), RoomSeen{});
  Code_GameSetProvider(FillWithTick);
  EXPECT_EQ(Run(), 0) << console.text;

  EXPECT_TRUE(host.errorBoxes.empty()) << (host.errorBoxes.empty() ? "" : host.errorBoxes[0]);
  EXPECT_TRUE(host.messages.empty()) << (host.messages.empty() ? "" : host.messages[0]);
  EXPECT_TRUE(errors.errors.empty()) << (errors.errors.empty() ? "" : errors.errors[0]);
  for (size_t i = 0; i < std::size(rooms); ++i) {
    SCOPED_TRACE(rooms[i].name);
    EXPECT_EQ(g_seen[i].frames, kFramesPerRoom);
    EXPECT_EQ(g_seen[i].width, rooms[i].width);
    EXPECT_EQ(g_seen[i].height, rooms[i].height);
    EXPECT_EQ(g_seen[i].colour & 0xFFFFFF, rooms[i].colour);
    EXPECT_EQ(g_seen[i].speed, 60);
  }
}

TEST_F(GameTest, TheRecordBindsTheCodeTableAndResolvesItsNames) {
  CompiledGameLink link{};
  CompiledGame_FillLinkRecord(&link);
  ASSERT_NE(link.gameData, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.gameData), 4), "FORM");
  EXPECT_EQ(link.codeCount, 662);
  EXPECT_EQ(link.globalCount, 30);
  EXPECT_EQ(link.instanceSlotCount, 156);

  // Entries whose index the game's design states.
  const std::pair<int, const char*> stated[] = {
      {0, "cvl_Script_get_keys"},
      {1, "cvl_Script_collidecheck"},
      {38, "cvl_Object_CONTROL_Create_0"},
      {591, "cvl_Object_Credits_Object_KeyPress_1"},
      {592, "cvl_Room_Test_Level_Create"},
      {595, "cvl_RoomCC_Test_Level_595_Create"},
      {597, "cvl_RoomCC_Road_To_Gloamwood_597_Create"},
      {601, "cvl_RoomCC_Road_To_Gloamwood_601_Create"},
      {605, "cvl_RoomCC_Gloamwood_Forest_605_Create"},
      {607, "cvl_RoomCC_Ombrisa_Chat_607_Create"},
      {614, "cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_614_Create"},
      {622, "cvl_RoomCC_Gloamwood_Forest_Post_Ombrisa_622_Create"},
      {633, "cvl_RoomCC_Abandoned_House_633_Create"},
      {642, "cvl_RoomCC_Brightmere_642_Create"},
      {649, "cvl_Room_Evil_Gloamwood_Create"},
      {651, "cvl_RoomCC_Evil_Gloamwood_651_Create"},
      {655, "cvl_Room_Quillamine_Save_Briarbud_Create"},
      {659, "cvl_RoomCC_Quillamine_Save_Briarbud_659_Create"},
      {660, "cvl_RoomCC_Leave_Gloamwood_660_Create"},
      {661, "cvl_RoomCC_Leave_Gloamwood_661_Create"},
  };
  for (const auto& [index, name] : stated) EXPECT_STREQ(link.codeTable[index].name, name) << index;
  for (intptr_t i = 0; i < link.codeCount; ++i) ASSERT_NE(link.codeTable[i].function, nullptr) << i;

  // Run the start-up, then read what the runner wrote into the name lists.
  g_registryIds.clear();
  g_builtinVariableIds.clear();
  g_seen.assign(1, RoomSeen{});
  g_seen[0].frames = kFramesPerRoom - 1;  // end after the first frame
  Code_GameSetProvider(FillWithTick);
  EXPECT_EQ(Run(), 0) << console.text;

  const char* const builtinVariables[] = {
      "x",     "y",           "sprite_width", "sprite_height", "id",        "async_load", "os_browser",
      "room",  "direction",   "xstart",       "sprite_index",  "xprevious", "yprevious",  "alarm",
      "depth", "image_index", "image_blend",  "room_speed",    "vspeed",    "hspeed",     "visible",
      "speed", "fps",         "image_alpha",  "image_angle"};
  const char* const globals[] = {"gj_user",
                                 "gj_token",
                                 "gj_gameid",
                                 "gj_privatekey",
                                 "gj_handletypemap",
                                 "gj_infomap",
                                 "gj_tempuser",
                                 "gj_temptoken",
                                 "cameradirection",
                                 "spawnx",
                                 "spawny",
                                 "pastaon",
                                 "checkpointroom",
                                 "ombrisatalked",
                                 "adandondoorlock",
                                 "havegem",
                                 "haveCRANK",
                                 "enteredbright",
                                 "havekey",
                                 "gavegem",
                                 "zoom",
                                 "staybehind",
                                 "youdied",
                                 "youdiedother",
                                 "hamletofsmallbeginnings",
                                 "trufflesnoute",
                                 "cinderwalker",
                                 "bleachedribs",
                                 "thekitlingfromhome",
                                 "theglowfromabove"};
  int builtins = 0, users = 0;
  std::vector<std::string> globalOrder;
  ASSERT_EQ(g_builtinVariableIds.size(), 211u);
  for (CompiledNameRef* const* ref = Game_VariableRefs(); *ref != nullptr; ++ref) {
    const int32_t registered = g_builtinVariableIds[ref - Game_VariableRefs()];
    const std::string name = (*ref)->name;
    const bool builtin =
        std::find(std::begin(builtinVariables), std::end(builtinVariables), name) != std::end(builtinVariables);
    if (builtin) {
      ++builtins;
      EXPECT_EQ((*ref)->id, registered) << name;
      EXPECT_GE((*ref)->id, 0) << name;
    } else {
      ++users;
      EXPECT_EQ(registered, -1) << name;
      EXPECT_GE((*ref)->id, 100000) << name;
    }
    if (std::find(std::begin(globals), std::end(globals), name) != std::end(globals)) globalOrder.push_back(name);
  }
  EXPECT_EQ(builtins, 25);
  EXPECT_EQ(users, 186);
  EXPECT_EQ(globalOrder, std::vector<std::string>(std::begin(globals), std::end(globals)));
  EXPECT_EQ(game::gslot::theglowfromabove, 29);
  EXPECT_EQ(game::islot::shapes, 62);
  EXPECT_EQ(game::islot::canmove, 63);
  EXPECT_EQ(game::islot::roomto, 68);
  EXPECT_EQ(game::islot::sx, 69);
  EXPECT_EQ(game::islot::sy, 70);
  EXPECT_EQ(game::islot::tex_cog, 155);

  // Built-ins: the registry's index by name, -1 where the runner has no such function.
  ASSERT_EQ(g_registryIds.size(), 82u);
  int known = 0;
  for (size_t i = 0; i < g_registryIds.size(); ++i) {
    EXPECT_EQ(Game_BuiltinRefs()[i]->id, g_registryIds[i]) << Game_BuiltinRefs()[i]->name;
    known += g_registryIds[i] >= 0;
  }
  EXPECT_GT(known, 0);
  EXPECT_EQ(Game_BuiltinRefs()[82], nullptr);
  EXPECT_EQ(std::string(Game_BuiltinRefs()[0]->name), "point_distance");
  EXPECT_EQ(std::string(Game_BuiltinRefs()[77]->name), "audio_stop_all");
  EXPECT_EQ(std::string(Game_BuiltinRefs()[79]->name), "draw_set_alpha");
  EXPECT_EQ(std::string(Game_BuiltinRefs()[81]->name), "draw_sprite_ext");
}

// Code entries the game's own sources define take the generated no-op's place in the table and run
// when their instance is created.
TEST_F(GameTest, NativeCodeReplacesTheNoOpAndRuns) {
  CompiledGameLink link{};
  CompiledGame_FillLinkRecord(&link);
  EXPECT_EQ(link.codeTable[game::code::cvl_RoomCC_Test_Level_593_Create].function, &cvl_RoomCC_Test_Level_593_Create);

  std::vector<float> directions;
  g_firstFrame = [&](int32_t) {
    for (int32_t id : {100015, 100016, 100017, 100018}) {
      CInstance* instance = Instance_FindById(id);
      directions.push_back(instance != nullptr ? instance->direction : -1.0f);
    }
  };
  g_seen.assign(1, RoomSeen{});
  g_seen[0].frames = kFramesPerRoom - 1;
  Code_GameSetProvider(FillWithTick);
  EXPECT_EQ(Run(), 0) << console.text;
  // Carmody, Quillamine and Castrel turn; Fernwick has no creation code.
  EXPECT_EQ(directions, (std::vector<float>{90, 180, 270, 0}));
}

}  // namespace
