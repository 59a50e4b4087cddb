// Runs the game from the title room straight into one room, for the guide's scenes: on input the test
// wrote beforehand, or driven step by step through the window's input as a player plays, reading
// conversations with Space.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/Runtime.h"
#include "platform/Input.h"
#include "runner/Core/Core_Testing.h"
#include "tests/game/GameHarness.h"

namespace guidestest {

using gametest::All;
using gametest::First;

inline double Var(CInstance* i, int32_t ref) { return GameLink_GetReal(i, game::VarId(ref)); }
inline void SetVar(CInstance* i, int32_t ref, double v) { GameLink_SetReal(i, game::VarId(ref), v); }
inline size_t Count(int32_t object) { return All(object).size(); }
inline void DestroyAllOf(int32_t object) {
  for (CInstance* i : All(object)) GameLink_Destroy(i);
}

// The bar as an independent check sees it: 256 long and 16 wide from its anchor toward `image_angle`
// (the y axis pointing down), against an enemy's 8 x 8 box; separating axes of the two rectangles.
inline bool BarTouches(double ax, double ay, double angleDeg, double ex, double ey) {
  const double a = angleDeg * M_PI / 180;
  const double ux = std::cos(a), uy = -std::sin(a);  // along the bar
  const double vx = std::sin(a), vy = std::cos(a);   // across it
  std::array<std::array<double, 2>, 4> bar;
  const double along[4] = {0, 256, 256, 0}, across[4] = {-8, -8, 8, 8};
  for (int i = 0; i < 4; ++i) bar[i] = {ax + along[i] * ux + across[i] * vx, ay + along[i] * uy + across[i] * vy};
  const std::array<std::array<double, 2>, 4> box = {
      {{ex - 4, ey - 4}, {ex + 4, ey - 4}, {ex + 4, ey + 4}, {ex - 4, ey + 4}}};
  const std::array<std::array<double, 2>, 4> axes = {{{1, 0}, {0, 1}, {ux, uy}, {vx, vy}}};
  for (const auto& axis : axes) {
    double lo1 = 1e300, hi1 = -1e300, lo2 = 1e300, hi2 = -1e300;
    for (const auto& pt : bar) {
      const double d = pt[0] * axis[0] + pt[1] * axis[1];
      lo1 = std::min(lo1, d);
      hi1 = std::max(hi1, d);
    }
    for (const auto& pt : box) {
      const double d = pt[0] * axis[0] + pt[1] * axis[1];
      lo2 = std::min(lo2, d);
      hi2 = std::max(hi2, d);
    }
    if (hi1 <= lo2 || hi2 <= lo1) return false;
  }
  return true;
}

constexpr int32_t kSpace = 32, kForward = 87;  // Space, W

// The keys held in the next step (a key is pressed on the first step it is held).
using Keys = std::set<int32_t>;

// Reads a conversation as a player does: Space pressed for one step and let go for the next, again
// and again. One advance is the presses until the line changes or the box closes or hides (the first
// press of a line still typing only completes it). Reading stops when the asked advances are made or
// the box is gone or hidden.
class Reader {
 public:
  void Read(int32_t object, int32_t count) {
    *this = Reader{};
    m_object = object;
    m_left = count;
  }
  bool Busy() const { return m_left > 0; }
  // After each frame: answers whether Space is held in the next step.
  bool Frame() {
    if (m_left <= 0) return false;
    const Seen now = Look();
    if (m_held) {
      m_held = false;
      ++presses;
      if (!(now == m_before)) {
        ++advances;
        --m_left;
        m_fresh = true;
        if (!now.open || now.hidden) {
          closedAt = advances;
          m_left = 0;
        }
      }
      return false;
    }
    if (!now.open || now.hidden) {  // nothing to read
      m_left = 0;
      return false;
    }
    if (m_fresh) m_before = now, m_fresh = false;
    m_held = true;
    return true;
  }
  int32_t advances = 0, presses = 0;
  int32_t closedAt = -1;  // the advance that closed or hid the box

 private:
  struct Seen {
    bool open = false, hidden = false;
    double part = -1;
    bool operator==(const Seen&) const = default;
  };
  Seen Look() const {
    const auto live = All(m_object);
    if (live.empty()) return {};
    CInstance* chat = live.back();
    return {true, Var(chat, game::varref::visible) < 0.5, gametest::SlotOf(chat, game::islot::part)};
  }
  int32_t m_object = -1, m_left = 0;
  bool m_held = false, m_fresh = true;
  Seen m_before;
};

// Runs the game from the title room into `room` with the player arriving at (sx, sy); the probe gets
// every frame from the first in that room on, counted from 1 (later rooms included). The input's
// first step is the title room's frame.
class GuidesRun : public gametest::GameRun {
 protected:
  void Play(int32_t room, double sx, double sy, int32_t steps, std::function<void(int32_t)> probe,
            std::vector<gametest::Step> input = {}) {
    int32_t first = -1;
    Run(
        std::move(input),
        [&](const gametest::Frame& f) {
          if (Arrived(f, room, sx, sy, &first)) probe(f.step - first + 1);
        },
        steps + 2);
    ASSERT_GE(first, 0);
  }
  // As Play, with the input decided as the game runs: after each frame the probe names the keys held
  // in the next step, and they reach the game through the window's input while the runner records
  // them, the mouse resting at the window's centre. `reader` adds Space while it reads; it has seen
  // the frame when the probe runs.
  void Drive(int32_t room, double sx, double sy, int32_t steps, std::function<void(int32_t, Keys*)> probe) {
    int32_t first = -1;
    Keys held;
    RunRecording(
        Driven(),
        [&](const gametest::Frame& f) {
          Keys keys;
          if (reader.Frame()) keys.insert(kSpace);
          if (Arrived(f, room, sx, sy, &first)) probe(f.step - first + 1, &keys);
          for (int32_t k : keys) {
            if (!held.count(k)) platform::InputSink().KeyDown(k, false);
          }
          for (int32_t k : held) {
            if (!keys.count(k)) platform::InputSink().KeyUp(k);
          }
          held = keys;
          platform::InputSink().MouseMove(window.window.Width() / 2, window.window.Height() / 2);
        },
        steps + 2);
    ASSERT_GE(first, 0);
  }

  // Plays the recording the last Drive made, as Play does.
  void Replay(int32_t room, double sx, double sy, int32_t steps, std::function<void(int32_t)> probe) {
    // What the last run leaves for the program's next start.
    CoreOptions_ResetFlags();
    CoreOptions_SetGameFile(nullptr);
    Core_State().newRoom = ROOM_CODE_NONE;
    int32_t first = -1;
    platform::ScopedNullWindow fresh;  // the last run destroyed its window at its end
    RunPlayback(
        Driven(),
        [&](const gametest::Frame& f) {
          if (Arrived(f, room, sx, sy, &first)) probe(f.step - first + 1);
        },
        steps + 2);
    ASSERT_GE(first, 0);
  }
  std::string Driven() { return dir.File("driven.rec"); }

  Reader reader;

 private:
  // Sends the game into the room from the title room's first frame; answers whether the frame is in
  // the room's run, noting its first step.
  static bool Arrived(const gametest::Frame& f, int32_t room, double sx, double sy, int32_t* first) {
    if (*first >= 0) return true;
    if (f.room == room && f.step > 0) {
      *first = f.step;
      return true;
    }
    if (f.step == 0) {
      CodeValue_SetReal(&Code_GameGlobals()[game::gslot::spawnx], sx);
      CodeValue_SetReal(&Code_GameGlobals()[game::gslot::spawny], sy);
      Command_RoomGoto(room);
    }
    return false;
  }
};

}  // namespace guidestest
