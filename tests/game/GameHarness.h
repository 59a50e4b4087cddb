// Runs the built game headless with a recorded-input file the test writes, and calls the test back
// after each frame's controller draw (or the credits' draw), where it can look at and change the
// world, with the frame's step number.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/GameIndex.h"
#include "game/GameLink.h"
#include "platform/null/NullWindow.h"
#include "platform/null/TestClock.h"
#include "runner/Base/Base_State.h"
#include "runner/Code/Code_CompiledGameLink.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "runner/GameLink/GameLink_Calls.h"
#include "runner/IO/IO_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Http.h"
#include "runner/Run/Run_Interaction.h"
#include "runner/Run/Run_State.h"
#include "runner/Runner/Runner.h"
#include "runner/VM/VM_Exec.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitSupport.h"

namespace gametest {

// OpenAL reads its backend list once, at the first device any test opens: every game run in the
// program gets the silent backend (unless the caller's environment names one), so a test that needs
// a playing device does not depend on being the first to open one.
[[maybe_unused]] inline const bool kSilentAudioBackend = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// One step of recorded input: the keys held (a key is pressed on the first step it is held and
// released on the first step it is not) and the mouse in the window (-1: the window's centre).
struct Step {
  std::set<int32_t> keys;
  int32_t mouseX = -1, mouseY = -1;
  bool wheelUp = false, wheelDown = false;
};

// The runner's input record: 3034 bytes a step (the byte offsets of its fields are the format's).
inline void WritePlayback(const std::string& path, const std::vector<Step>& steps, int32_t width = 480,
                          int32_t height = 272) {
  constexpr int kSize = 3034, kKeyDown = 2060, kKeyReleased = 2316, kKeyPressed = 2572;
  constexpr int kLastKey = 2052, kCurrentKey = 2056, kMouseX = 3026, kMouseY = 3030, kCursor = 3018;
  constexpr int kWheelUp = 2998, kWheelDown = 3008;
  auto put32 = [](uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  std::ofstream out(path, std::ios::binary);
  std::set<int32_t> before;
  for (const Step& s : steps) {
    uint8_t record[kSize] = {};
    int32_t last = 0;
    for (int32_t k : s.keys) {
      record[kKeyDown + k] = 1;
      if (!before.count(k)) {
        record[kKeyPressed + k] = 1;
        last = k;
      }
    }
    for (int32_t k : before) {
      if (!s.keys.count(k)) record[kKeyReleased + k] = 1;
    }
    put32(record + kLastKey, last);
    put32(record + kCurrentKey, s.keys.empty() ? 0 : *s.keys.begin());
    const int32_t mx = s.mouseX >= 0 ? s.mouseX : width / 2, my = s.mouseY >= 0 ? s.mouseY : height / 2;
    record[kWheelUp] = s.wheelUp ? 1 : 0;
    record[kWheelDown] = s.wheelDown ? 1 : 0;
    put32(record + kMouseX, mx);
    put32(record + kMouseY, my);
    put32(record + kCursor, mx);
    put32(record + kCursor + 4, my);
    out.write(reinterpret_cast<const char*>(record), kSize);
    before = s.keys;
  }
}

// `count` steps with nothing held, then the key held for one step.
inline std::vector<Step> Idle(int count) { return std::vector<Step>(count); }

// For a probe of a run that talks to a server: waits until every HTTP transfer in flight has ended,
// so each reply comes at the step after its request however fast the machine moved it.
inline void WaitForTransfers() {
  test::WaitFor([] {
    const std::vector<HTTP_REQ_CONTEXT_FULL*>& workers = Run_State().http.workers;
    return std::all_of(workers.begin(), workers.end(),
                       [](const HTTP_REQ_CONTEXT_FULL* r) { return r->transfer->done.load(); });
  });
}
inline void Press(std::vector<Step>* steps, int32_t key, int length = 1) {
  for (int i = 0; i < length; ++i) steps->push_back(Step{{key}});
}

// Answers questions with `answer` and counts them.
class QuestionDialogs final : public IDialogProvider {
 public:
  void Open(const SDialogView&) override {}
  void Message(const char*, const char*) override {}
  bool Question(const char*, const char* text) override {
    questions.push_back(text);
    return answer;
  }
  bool Input(const char*, const char*, const char*, std::string*) override { return false; }
  std::vector<std::string> questions;
  bool answer = false;
};

struct Frame {
  int32_t step;  // the step's index in the recorded input (0: the first step)
  int32_t room;
};

inline std::vector<CompiledCodeEntry>& Table() {
  static std::vector<CompiledCodeEntry> table;
  return table;
}
inline std::function<void(const Frame&)>& Probe() {
  static std::function<void(const Frame&)> probe;
  return probe;
}
// Code table entries the test replaces (by code index), applied when the record is filled.
inline std::map<int32_t, CompiledEventFn>& Overrides() {
  static std::map<int32_t, CompiledEventFn> overrides;
  return overrides;
}
// A data file the test gives in place of the built one (empty: the built one).
inline std::vector<uint8_t>& DataOverride() {
  static std::vector<uint8_t> data;
  return data;
}
inline CompiledEventFn& RealControlDraw() {
  static CompiledEventFn fn;
  return fn;
}
inline CompiledEventFn& RealCreditsDraw() {
  static CompiledEventFn fn;
  return fn;
}

// The step is told by the records read: the runner's own step counter skips the steps that end in a
// room change, and drawing skips them too.
inline void AfterDraw() {
  const auto& file = IO_State().record.file;
  const int32_t read = file != nullptr ? static_cast<int32_t>(file->Tell() / 3034) : 0;
  if (Probe()) Probe()(Frame{read - 1, Room_CurrentIndex()});
}
inline void ControlDraw(CInstance* self, CInstance* other) {
  RealControlDraw()(self, other);
  AfterDraw();
}
inline void CreditsDraw(CInstance* self, CInstance* other) {
  RealCreditsDraw()(self, other);
  AfterDraw();
}

inline CompiledGameLink* FillWithProbe(CompiledGameLink* link) {
  CompiledGame_FillLinkRecord(link);
  Table().assign(link->codeTable, link->codeTable + link->codeCount);
  RealControlDraw() = Table()[game::code::cvl_Object_CONTROL_Draw_0].function;
  RealCreditsDraw() = Table()[game::code::cvl_Object_Credits_Object_Draw_0].function;
  Table()[game::code::cvl_Object_CONTROL_Draw_0].function = ControlDraw;
  Table()[game::code::cvl_Object_Credits_Object_Draw_0].function = CreditsDraw;
  for (const auto& [index, fn] : Overrides()) Table()[index].function = fn;
  link->codeTable = Table().data();
  if (!DataOverride().empty()) {
    link->gameData = DataOverride().data();
    link->gameDataSize = DataOverride().size();
  }
  return link;
}

// The live instances a `with` over the object (or id) reaches, in its order.
inline std::vector<CInstance*> All(int32_t target) {
  std::vector<CInstance*> list(4096);
  const int32_t n = GameLink_Targets(target, nullptr, nullptr, list.data(), 4096);
  list.resize(n < 4096 ? n : 4096);
  return list;
}
inline CInstance* First(int32_t object) {
  const auto list = All(object);
  return list.empty() ? nullptr : list.front();
}

// Instance slots and globals of compiled code, as numbers.
inline double SlotOf(CInstance* instance, int32_t slot) {
  const SValue& v = instance->slots[slot];
  return (v.kind & VALUE_KIND_MASK) == VALUE_REAL ? v.val : 0.0;
}
inline void SetSlotOf(CInstance* instance, int32_t slot, double value) {
  CodeValue_SetReal(&instance->slots[slot], value);
}
inline double GlobalOf(int32_t slot) {
  const SValue& v = Code_GameGlobals()[slot];
  return (v.kind & VALUE_KIND_MASK) == VALUE_REAL ? v.val : 0.0;
}

// lengthdir in single precision, as the runner computes it for compiled code, and the walker's clamp
// of each speed to -4..4.
inline double Ldx(double l, double d) { return GameLink_LengthdirX(static_cast<float>(l), static_cast<float>(d)); }
inline double Ldy(double l, double d) { return GameLink_LengthdirY(static_cast<float>(l), static_cast<float>(d)); }
inline double Clamp4(double v) { return v < -4 ? -4 : v > 4 ? 4 : v; }

// The room's walls go far below reach; a 256-wide slab with its top at `top` goes under the player,
// who stands on it at rest.
inline CInstance* Ground(CInstance* player, double top = 0) {
  for (CInstance* w : All(game::obj::parent_wall)) {
    SetSlotOf(w, game::islot::zbottom, -5000);
    SetSlotOf(w, game::islot::ztop, -4000);
  }
  CInstance* floor = Instance_FindById(GameLink_Create(
      static_cast<float>(player->x - 128), static_cast<float>(player->y - 128), game::obj::obj_floor_sq256));
  SetSlotOf(floor, game::islot::zbottom, top - 10);
  SetSlotOf(floor, game::islot::ztop, top);
  SetSlotOf(player, game::islot::z, top);
  SetSlotOf(player, game::islot::zbottom, top);
  SetSlotOf(player, game::islot::ztop, top + 30);
  SetSlotOf(player, game::islot::zspeed, 0);
  SetSlotOf(player, game::islot::xspeed, 0);
  SetSlotOf(player, game::islot::yspeed, 0);
  return floor;
}

// Puts `fn` behind built-in reference `ref` for the rest of the run: in place of the registered
// built-in, or registered anew when this build has none (audio, gamepads) so the game's calls reach it.
inline void RecordBuiltin(int32_t ref, const char* name, TRoutine fn) {
  CompiledNameRef* r = Game_BuiltinRefs()[ref];
  if (r->id >= 0 && r->id < CodeFunction_Count()) {
    Function_Replace(name, fn);
  } else {
    r->id = Function_Add(name, fn, -1) - 1;
  }
}

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);
    clock.tickPerRead = 100;
  }
  void TearDown() override {
    Run_DialogSetProvider(nullptr);
    Code_GameSetProvider(nullptr);
    Probe() = nullptr;
    Overrides().clear();
    DataOverride().clear();
    CoreOptions_ResetFlags();
    CoreOptions_SetGameFile(nullptr);
    Core_State().newRoom = ROOM_CODE_NONE;
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
  }
  // Runs the game with the input until it ends; the probe runs after each drawn frame, and the game
  // ends after `maxSteps` steps. Past its end the input holds nothing. `words` follow the program's
  // own on its command line.
  int Run(std::vector<Step> input, std::function<void(const Frame&)> probe, int32_t maxSteps = 2000,
          std::vector<std::string> words = {}) {
    const std::string playback = dir.File("input.rec");
    if (input.size() < static_cast<size_t>(maxSteps) + 2) input.resize(maxSteps + 2);
    WritePlayback(playback, input);
    return Start("-playback", playback, std::move(probe), maxSteps, std::move(words));
  }
  // Runs the game on live input (the window's own queue, the gamepads), recording it into `file`.
  int RunRecording(const std::string& file, std::function<void(const Frame&)> probe, int32_t maxSteps) {
    return Start("-record", file, std::move(probe), maxSteps);
  }
  // Plays a recording back; past its end nothing is held.
  int RunPlayback(const std::string& file, std::function<void(const Frame&)> probe, int32_t maxSteps) {
    return Start("-playback", file, std::move(probe), maxSteps);
  }
  int Start(std::string option, const std::string& file, std::function<void(const Frame&)> probe, int32_t maxSteps,
            std::vector<std::string> words = {}) {
    // Start-up puts the headless dialogs in place; the test's go in once the game runs.
    Probe() = [this, probe = std::move(probe), maxSteps](const Frame& f) {
      Run_DialogSetProvider(&dialogs);
      if (probe) probe(f);
      if (f.step >= maxSteps) Game_RequestEnd();
    };
    Code_GameSetProvider(FillWithProbe);
    // Random numbers start where a fresh program's do, so a second run in one test program draws
    // what the first drew.
    Base_ResetState();
    std::string prog = dir.File("corvalen");
    std::vector<char*> argv = {prog.data(), option.data(), const_cast<char*>(file.c_str())};
    for (std::string& w : words) argv.push_back(w.data());
    return Runner_Main(static_cast<int>(argv.size()), argv.data());
  }
  void ExpectNoErrors() {
    EXPECT_TRUE(host.errorBoxes.empty()) << (host.errorBoxes.empty() ? "" : host.errorBoxes[0]);
    EXPECT_TRUE(errors.errors.empty()) << (errors.errors.empty() ? "" : errors.errors[0]);
  }

  test::TempDir dir;
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  test::ScopedErrorRecorder errors;
  platform::ScopedNullWindow window;
  platform::TestClock clock;
  QuestionDialogs dialogs;
};

}  // namespace gametest
