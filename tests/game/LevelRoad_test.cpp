// Played into the road from the title room, every frame draws each wall and floor piece of the room
// once, each with a live texture of its own.
#include <gtest/gtest.h>

#include "game/Level/Members.h"
#include "tests/game/LevelFixture.h"

namespace {

using namespace leveltest;

struct Counts {
  int walls = 0, floors = 0, untextured = 0;
};
Counts& Drawn() {
  static Counts counts;
  return counts;
}
TRoutine g_wall = nullptr, g_floor = nullptr;
void Count(int* counter, TRoutine real, SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  ++*counter;
  if (argc < 7 || GraphicsTexturePage_FromHandle(Handle(args[6])) == nullptr) ++Drawn().untextured;
  real(result, self, other, argc, args);
}
void CountWall(SValue* r, CInstance* s, CInstance* o, int32_t argc, SValue* a) {
  Count(&Drawn().walls, g_wall, r, s, o, argc, a);
}
void CountFloor(SValue* r, CInstance* s, CInstance* o, int32_t argc, SValue* a) {
  Count(&Drawn().floors, g_floor, r, s, o, argc, a);
}

class LevelRoad : public GameRun {};

TEST_F(LevelRoad, ThePlayedRoadDrawsEveryWallAndFloor) {
  std::vector<Step> input = Idle(5);
  Press(&input, 13);
  std::vector<std::vector<int>> frames;  // walls drawn, pieces there; floors drawn, pieces there
  int lastRoadStep = -1;
  Run(
      input,
      [&](const Frame& f) {
        if (f.room != game::rm::Road_To_Gloamwood) return;
        if (lastRoadStep < 0) {
          g_wall = RealBuiltin("d3d_draw_wall");
          g_floor = RealBuiltin("d3d_draw_floor");
          RecordBuiltin(fnref::d3d_draw_wall, "d3d_draw_wall", CountWall);
          RecordBuiltin(fnref::d3d_draw_floor, "d3d_draw_floor", CountFloor);
        } else {
          int walls = 0, floors = 0;
          for (const auto& m : game::level::kWalls) walls += static_cast<int>(All(m.object).size());
          for (const auto& m : game::level::kFloors) floors += static_cast<int>(All(m.object).size());
          frames.push_back({Drawn().walls, walls, Drawn().floors, floors, Drawn().untextured});
        }
        Drawn() = Counts{};
        lastRoadStep = f.step;
      },
      30);
  ExpectNoErrors();
  ASSERT_GT(frames.size(), 10u);
  for (const auto& frame : frames) {
    EXPECT_EQ(frame[0], frame[1]);
    EXPECT_EQ(frame[2], frame[3]);
    EXPECT_EQ(frame[4], 0);
  }
  // The road's walls (8 + 10 forest, 84 invisible) and floors (17 grass, 11 dirt paths, 12 small grass
  // pieces around the pit).
  EXPECT_EQ(frames[0][1], 102);
  EXPECT_EQ(frames[0][3], 40);
}

}  // namespace
