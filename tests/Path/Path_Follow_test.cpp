#include "runner/Path/Path_Follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/Path/Path_Main.h"
#include "runner/Path/Path_Testing.h"
#include "tests/support/MotionTestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

// Paths 0: (0,0)-(128,0) open; 1: a closed 100 x 100 square; 2: (0,0)-(100,0) open with the point
// speed 50 at its end; 3: a single point (length 0).
class PathFollowTest : public motiontest::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    gamedata::Writer w;
    w.AddPath({"line", 0, false, 4, {{0, 0, 100}, {128, 0, 100}}});
    w.AddPath({"square", 0, true, 4, {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}, {0, 100, 100}}});
    w.AddPath({"slow", 0, false, 4, {{0, 0, 50}, {100, 0, 50}}});
    w.AddPath({"dot", 0, false, 4, {{5, 5, 100}}});
    m_file = w.Build();
    uint32_t offset = 0, length = 0;
    ASSERT_TRUE(gamedata::FindChunk(m_file, gamedata::kTagPATH, &offset, &length));
    ASSERT_TRUE(Path_Load(gamedata::View(m_file.data(), m_file.size()), offset, length));
    q = Add(500, 500, 2);
  }
  void TearDown() override {
    Path_FreeAll();
    MotionTest::TearDown();
  }
  std::vector<uint8_t> m_file;
  CInstance* q = nullptr;
};

TEST_F(PathFollowTest, StartRefusesMissingEmptyAndNegativeScale) {
  for (int32_t path : {3, 9}) {
    Path_Start(q, path, 4, 1, 0, false, 0);
    EXPECT_EQ(q->path_index, -1) << path;
  }
  Path_Start(q, 0, 4, -2, 0, false, 0);
  EXPECT_EQ(q->path_index, -1);
  EXPECT_EQ(q->path_speed, 4.0f);
  EXPECT_EQ(q->path_scale, -2.0f);
  EXPECT_EQ(q->x, 500.0f);  // stopped before the move
  Path_Start(q, 0, 4, 1, 0, true, 0);
  EXPECT_EQ(q->path_origin_x, 500.0f);  // relative: the path starts where the instance is
  Path_Start(q, -1, 0, 1, 0, false, 0);
  EXPECT_EQ(q->path_index, -1);
  EXPECT_EQ(q->path_speed, 4.0f);  // stopping keeps the other fields
}

TEST_F(PathFollowTest, SixteenStepsToTheEndThenStop) {
  Path_Start(q, 0, 8, 1, 0, false, PATH_END_STOP);
  EXPECT_EQ(q->x, 0.0f);
  for (int step = 1; step <= 16; ++step) {
    const bool ended = Path_Step(q);
    EXPECT_EQ(ended, step == 16) << step;
    EXPECT_FLOAT_EQ(q->path_position, step / 16.0f);
    EXPECT_FLOAT_EQ(q->x, 8.0f * step);
    EXPECT_EQ(q->speed, 0.0f);
    EXPECT_EQ(q->hspeed, 0.0f);
    EXPECT_EQ(q->direction, 0.0f);
  }
  EXPECT_EQ(q->path_index, -1);
  EXPECT_FALSE(Path_Step(q));

  Path_Start(q, 0, -8, 1, 0, false, PATH_END_STOP);
  EXPECT_EQ(q->path_position, 1.0f);
  EXPECT_EQ(q->x, 128.0f);
  int steps = 0;
  while (q->path_index >= 0 && steps < 100) {
    Path_Step(q);
    ++steps;
  }
  EXPECT_EQ(steps, 16);
  EXPECT_EQ(q->path_position, 0.0f);
  EXPECT_EQ(q->x, 0.0f);
  EXPECT_EQ(q->direction, 180.0f);
}

TEST_F(PathFollowTest, RestartContinueAndReverse) {
  // Restart round a closed square keeps circling (length 400, 40 steps a lap).
  Path_Start(q, 1, 10, 1, 0, false, PATH_END_RESTART);
  for (int i = 0; i < 41; ++i) Path_Step(q);
  EXPECT_EQ(q->path_index, 1);
  EXPECT_NEAR(q->x, 10.0f, 1e-3);
  EXPECT_NEAR(q->y, 0.0f, 1e-3);

  // Continue on an open line moves the origin by the path's own offset each lap.
  Path_Start(q, 0, 16, 1, 0, false, PATH_END_CONTINUE);
  for (int i = 0; i < 8 * 3; ++i) Path_Step(q);
  EXPECT_NEAR(q->x, 384.0f, 1e-3);
  EXPECT_NEAR(q->path_origin_x, 384.0f, 1e-3);

  // Reverse mirrors the overshoot back into the path and turns the speed round.
  Path_Start(q, 0, 2.56f, 1, 0, false, PATH_END_REVERSE);
  q->path_position = 1.0f;
  EXPECT_TRUE(Path_Step(q));
  EXPECT_NEAR(q->path_position, 0.98f, 1e-5);
  EXPECT_LT(q->path_speed, 0.0f);
  q->path_position = 0.0f;
  EXPECT_TRUE(Path_Step(q));
  EXPECT_NEAR(q->path_position, 0.02f, 1e-5);
  EXPECT_GT(q->path_speed, 0.0f);
}

TEST_F(PathFollowTest, OrientationScaleAndPointSpeed) {
  Path_Start(q, 0, 8, 1, 90, true, PATH_END_STOP);
  Path_Step(q);
  EXPECT_NEAR(q->x, 500.0f, 1e-3);
  EXPECT_NEAR(q->y, 492.0f, 1e-3);  // up on screen
  EXPECT_FLOAT_EQ(q->direction, 90.0f);

  Path_Start(q, 0, 8, 2, 0, true, PATH_END_STOP);
  Path_Step(q);
  EXPECT_NEAR(q->x, 508.0f, 1e-3);  // twice the size, same pixels per step
  EXPECT_NEAR(q->path_position, 1.0f / 32.0f, 1e-6);

  Path_Start(q, 2, 10, 1, 0, false, PATH_END_STOP);
  Path_Step(q);
  EXPECT_NEAR(q->x, 5.0f, 1e-4);  // point speed 50 halves the advance
}

// A path scaled to nothing is passed in one step (an infinite advance): every step reaches the end, and
// the follower stays at the origin, where the path of size 0 lies.
TEST_F(PathFollowTest, ScaleZeroReachesTheEndEveryStepAtTheOrigin) {
  Path_Start(q, 0, 8, 0, 0, true, PATH_END_RESTART);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Path_Step(q));
  EXPECT_TRUE(std::isinf(q->path_position));
  EXPECT_FLOAT_EQ(q->x, 500.0f);
  Path_Start(q, 0, 8, 0, 0, true, PATH_END_STOP);
  EXPECT_TRUE(Path_Step(q));
  EXPECT_EQ(q->path_index, -1);
  EXPECT_EQ(q->path_position, 1.0f);
  Path_SetPosition(q, 7);
  EXPECT_EQ(q->path_position, 1.0f);
  Path_SetPositionPrevious(q, -3);
  EXPECT_EQ(q->path_positionprevious, 0.0f);
}

}  // namespace
