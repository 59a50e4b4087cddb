// Conversations on the running game, headless: one conversation's Draw and Space a frame (the box,
// its text and the view it sets back; every second press goes to the next line), and each of the 35
// run end to end (started, then drawn and pressed until its end ran) in a room of its scene.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "game/Talk/Talk.h"
#include "platform/null/NullWindow.h"
#include "platform/null/TestClock.h"
#include "runner/Code/Code_CompiledGameCalls.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/Instance/Instance.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Runner/Runner.h"

namespace {

namespace obj = game::obj;
namespace islot = game::islot;
namespace talk = game::talk;

std::vector<CompiledCodeEntry> g_table;
CompiledEventFn g_controlDraw;
benchmark::State* g_state = nullptr;
int32_t g_object = -1, g_room = 0, g_frames = 0;
bool g_endToEnd = false, g_measured = false;

CInstance* FirstOf(int32_t object) {
  CInstance* list[1] = {nullptr};
  return GameLink_Targets(object, nullptr, nullptr, list, 1) > 0 ? list[0] : nullptr;
}
double SlotOf(CInstance* i, int32_t slot) { return GameLink_Slots(i)[slot].val; }

void Measure(CInstance* player) {
  const talk::Chat& chat = *talk::Find(g_object);
  const int32_t lines = static_cast<int32_t>(chat.lines.size());
  if (!g_endToEnd) {
    talk::Start(player, g_object, 0);
    CInstance* box = FirstOf(g_object);
    for (auto _ : *g_state) {
      talk::Draw(box, chat);
      talk::Space(box, chat);
      // Round again before the end, so the box stays.
      if (SlotOf(box, islot::part) >= lines - 1) CodeValue_SetReal(&GameLink_Slots(box)[islot::part], 0);
    }
    return;
  }
  int64_t presses = 0;
  for (auto _ : *g_state) {
    CInstance* list[64];
    talk::Start(player, g_object, 0);
    const int32_t n = GameLink_Targets(g_object, nullptr, nullptr, list, 64);
    CInstance* box = list[n > 64 ? 63 : n - 1];
    for (int32_t k = 0; k < lines; ++k) {
      const double part = SlotOf(box, islot::part);
      while (SlotOf(box, islot::part) == part) {
        talk::Draw(box, chat);
        talk::Space(box, chat);
        ++presses;
      }
    }
    // Ends that keep their box (hidden, or left to the room) would pile up, and a room change asked
    // by an end would change how the next one starts.
    GameLink_Destroy(box);
    Core_State().newRoom = ROOM_CODE_NONE;
  }
  g_state->counters["presses"] = benchmark::Counter(static_cast<double>(presses), benchmark::Counter::kAvgIterations);
}

void DrawThenMeasure(CInstance* self, CInstance* other) {
  g_controlDraw(self, other);
  if (g_measured) return;
  if (++g_frames == 2) Command_RoomGoto(g_room);
  CInstance* player = FirstOf(obj::obj_player);
  if (g_frames < 5 || Room_CurrentIndex() != g_room || player == nullptr) return;
  Measure(player);
  g_measured = true;
  Game_RequestEnd();
}

CompiledGameLink* FillMeasuring(CompiledGameLink* link) {
  CompiledGame_FillLinkRecord(link);
  g_table.assign(link->codeTable, link->codeTable + link->codeCount);
  g_controlDraw = g_table[game::code::cvl_Object_CONTROL_Draw_0].function;
  g_table[game::code::cvl_Object_CONTROL_Draw_0].function = DrawThenMeasure;
  link->codeTable = g_table.data();
  return link;
}

void RunGame(benchmark::State& state, int32_t object, int32_t room, bool endToEnd) {
  setenv("XDG_DATA_HOME", "/tmp/corvalen-bench-data", 1);
  platform::ScopedNullWindow window;
  platform::TestClock clock;
  clock.tickPerRead = 100;
  g_state = &state;
  g_object = object, g_room = room, g_frames = 0, g_endToEnd = endToEnd, g_measured = false;
  Code_GameSetProvider(FillMeasuring);
  // The null device has no texture pages: every sprite draw says so on the console, unread here.
  CoreConsole_SetStdoutSink([](const char*, size_t, void*) {}, nullptr);
  std::string prog = "/tmp/corvalen-bench-data/corvalen", noaudio = "-noaudio";
  std::vector<char*> argv = {prog.data(), noaudio.data()};
  if (Runner_Main(static_cast<int>(argv.size()), argv.data()) != 0 || !g_measured) {
    state.SkipWithError("the game did not reach the room");
  }
  CoreConsole_SetStdoutSink(nullptr, nullptr);
  CoreOptions_ResetFlags();
  CoreOptions_SetGameFile(nullptr);
  Core_State().newRoom = ROOM_CODE_NONE;
  Code_GameSetProvider(nullptr);
}

// Castrel's first talk: eight lines, each with its clip, in the town.
void BM_Talk_DrawAndSpaceAFrame(benchmark::State& state) {
  RunGame(state, obj::Castrel_1_Chat, game::rm::Brightmere, false);
}
BENCHMARK(BM_Talk_DrawAndSpaceAFrame)->Unit(benchmark::kMicrosecond);

struct Scene {
  int32_t object, room;
};
// Each conversation in a room that holds what its end touches.
constexpr Scene kScenes[] = {{obj::Nightmare_Ashmane_Chat, 1},
                             {obj::Nightmare_Fernwick_Chat, 1},
                             {obj::Nightmare_Tamberlin_Chat, 9},
                             {obj::Nightmare_Castrel_Chat, 1},
                             {obj::Nightmare_Lissel_Chat, 1},
                             {obj::Death_Chat, 2},
                             {obj::Discovery_Chat, 7},
                             {obj::Briarbud_Access_Denied, 1},
                             {obj::Door_Locked_Chat, 1},
                             {obj::Gloamwood_1_Chat, 1},
                             {obj::Gloamwood_2_Chat, 1},
                             {obj::Briarbud_Quillamine_Ignore, 1},
                             {obj::Find_Gem, 1},
                             {obj::Find_CRANK, 1},
                             {obj::Well_NoCRANK, 1},
                             {obj::Well_CRANK, 1},
                             {obj::Quillamine_1_Chat, 1},
                             {obj::Quillamine_2_Chat, 4},
                             {obj::Quillamine_2_2_Chat, 4},
                             {obj::Quillamine_2_3_Chat, 4},
                             {obj::Quillamine_After_Ombrisa_Chat, 3},
                             {obj::Quillamine_3_Chat, 12},
                             {obj::Fernwick_1_Chat, 8},
                             {obj::Castrel_1_Chat, 8},
                             {obj::Castrel_2_Chat, 8},
                             {obj::Ashmane_1_Chat, 8},
                             {obj::Tamberlin_1_Chat, 8},
                             {obj::Lissel_1_Chat, 6},
                             {obj::Wrenna_1_Chat, 8},
                             {obj::Wrenna_2_Chat, 8},
                             {obj::Ombrisa_1_Chat, 3},
                             {obj::Carmody_1_Chat, 10},
                             {obj::Carmody_2_Chat, 10},
                             {obj::Carmody_3_Chat, 13},
                             {obj::Umberlee_1_Chat, 11}};

void BM_Talk_EndToEnd(benchmark::State& state) {
  const Scene& s = kScenes[state.range(0)];
  state.SetLabel(std::to_string(s.object));
  RunGame(state, s.object, s.room, true);
}
BENCHMARK(BM_Talk_EndToEnd)->DenseRange(0, 34)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
