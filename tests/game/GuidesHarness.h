// Runs the game from the title room straight into one room, for the guide's scenes.
#pragma once

#include <functional>
#include <vector>

#include "game/Runtime.h"
#include "tests/game/GameHarness.h"

namespace guidestest {

using gametest::All;
using gametest::First;

inline double Var(CInstance* i, int32_t ref) { return CompiledGame_GetReal(i, game::VarId(ref)); }
inline void SetVar(CInstance* i, int32_t ref, double v) { CompiledGame_SetReal(i, game::VarId(ref), v); }
inline size_t Count(int32_t object) { return All(object).size(); }
inline void DestroyAllOf(int32_t object) {
  for (CInstance* i : All(object)) CompiledGame_Destroy(i);
}

// Runs the game from the title room into `room` with the player arriving at (sx, sy); the probe gets
// every frame from the first in that room on, counted from 1 (later rooms included). The input's
// first step is the title room's frame.
class GuidesRun : public gametest::GameRun {
 protected:
  void Play(int32_t room, double sx, double sy, int32_t steps, std::function<void(int32_t)> probe,
            std::vector<gametest::Step> input = {}) {
    int32_t first = -1;
    Run(std::move(input), [&](const gametest::Frame& f) {
      if (first < 0) {
        if (f.room == room && f.step > 0) {
          first = f.step;
        } else {
          if (f.step == 0) {
            Value_SetReal(&CompiledGame_Globals()[game::gslot::spawnx], sx);
            Value_SetReal(&CompiledGame_Globals()[game::gslot::spawny], sy);
            Command_RoomGoto(room);
          }
          return;
        }
      }
      probe(f.step - first + 1);
    }, steps + 2);
    ASSERT_GE(first, 0);
  }
};

}  // namespace guidestest
