// Shared by the frame-loop tests: a game made with our writer whose events are traced compiled
// functions, loaded through the normal path, run frame by frame on a clock the test drives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/null/NullWindow.h"
#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Load/Load.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Testing.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"
#include "tests/support/TestSupport.h"
#include "tools/gamedata/Writer.h"

namespace runtest {

// A clock that moves by `tick` at every reading (as a real one does while the loop polls it) and by
// the time asked for at every sleep; the sleeps are recorded.
class DrivenClock final : public platform::IClock {
 public:
  explicit DrivenClock(int64_t tick = 50) : m_tick(tick), m_previous(platform::Clock_Set(this)) {}
  ~DrivenClock() override { platform::Clock_Set(m_previous); }
  int64_t NowMicros() override {
    const int64_t now = m_now;
    m_now += m_tick;
    return now;
  }
  void SleepMillis(int32_t ms) override {
    sleeps.push_back(ms);
    if (ms > 0) m_now += static_cast<int64_t>(ms) * 1000;
  }
  void Advance(int64_t us) { m_now += us; }
  std::vector<int32_t> sleeps;

 private:
  int64_t m_now = 1000000;
  int64_t m_tick;
  platform::IClock* m_previous;
};

struct Call {
  int code;
  int32_t self;
};
inline std::vector<Call> g_trace;
// Lets a test act from inside an event: (code, self, other).
inline void (*g_hook)(int code, CInstance* self, CInstance* other) = nullptr;

template <int N>
void Traced(CInstance* self, CInstance* other) {
  g_trace.push_back({N, self != nullptr ? self->id : -1});
  if (g_hook != nullptr) g_hook(N, self, other);
}

enum : int32_t {
  kCreate = 0,
  kBeginStep,
  kAlarm0,
  kStep,
  kEndStep,
  kDraw,
  kGameStart,
  kGameEnd,
  kRoomStart,
  kAsync62,
  kAsync60,
  kOutside,
  kBoundary,
  kAnimEnd,
  kCollision,
  kKeyPress,
  kCodeCount
};

inline const CompiledCodeEntry kCodeTable[kCodeCount] = {
    {"create", Traced<kCreate>},       {"begin", Traced<kBeginStep>}, {"alarm0", Traced<kAlarm0>},
    {"step", Traced<kStep>},           {"end", Traced<kEndStep>},     {"draw", Traced<kDraw>},
    {"gamestart", Traced<kGameStart>}, {"gameend", Traced<kGameEnd>}, {"roomstart", Traced<kRoomStart>},
    {"async62", Traced<kAsync62>},     {"async60", Traced<kAsync60>}, {"outside", Traced<kOutside>},
    {"boundary", Traced<kBoundary>},   {"animend", Traced<kAnimEnd>}, {"collision", Traced<kCollision>},
    {"keypress", Traced<kKeyPress>},
};

inline std::vector<std::string> Trace() {
  static const char* const names[kCodeCount] = {"create",   "begin",   "alarm0",    "step",    "end",     "draw",
                                                "gstart",   "gend",    "rstart",    "async62", "async60", "outside",
                                                "boundary", "animend", "collision", "keypress"};
  std::vector<std::string> out;
  for (const Call& c : g_trace) out.push_back(std::string(names[c.code]) + ":" + std::to_string(c.self));
  return out;
}

// The frame loop's hooks all off; the asynchronous walk keeps the purchases' queue start-up installed.
inline Run_Hooks LoopHooksOff() {
  Run_Hooks hooks;
  hooks.purchaseEvents = Run_State().hooks.purchaseEvents;
  return hooks;
}

inline gamedata::RoomInstanceDef Placed(int32_t object, int32_t id, int32_t x = 0, int32_t y = 0) {
  gamedata::RoomInstanceDef d;
  d.object = object;
  d.id = id;
  d.x = x;
  d.y = y;
  return d;
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeAll();
    Code_SetCompiledTable(kCodeTable, kCodeCount);
  }
  void TearDown() override { FreeAll(); }

  static void FreeAll() {
    Room_FreeAll();
    Instance_FreeAll();
    ObjectLists_Free();
    Load_UnloadAll();
    RunAsync_FreeAll();
    RunPass_Reset();
    Run_SetHooks(LoopHooksOff());
    Run_SetMode({});
    Core_State().newRoom = ROOM_CODE_NONE;
    Core_State().running = false;
    Core_State().framePacing = true;
    Scene_State().drawEventEnabled = true;
    g_trace.clear();
    g_hook = nullptr;
  }

  void Load(const gamedata::Writer& w) {
    m_file = w.Build();
    GameData_Adopt(m_file.data(), m_file.size());
    ASSERT_TRUE(Header_PreScan(GameData_Container(), GameData_Size()));
    ASSERT_TRUE(LoadGameData());
  }

  static CInstance* Find(int32_t id) { return Instance_TableFind(id); }

  std::vector<uint8_t> m_file;
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  platform::ScopedNullWindow window;
};

}  // namespace runtest
