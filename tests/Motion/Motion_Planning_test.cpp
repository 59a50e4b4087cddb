#include "runner/Motion/Motion_Planning.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <limits>
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"

#include "runner/Instance/Instance_Placement.h"
#include "runner/Motion/Motion_Testing.h"
#include "runner/Path/Path_Main.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/MotionTestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

class MotionPlanningTest : public motiontest::MotionTest {
 protected:
  void TearDown() override {
    Motion_ResetPotentialSettings();
    MotionTest::TearDown();
  }
};

TEST_F(MotionPlanningTest, PointDirection) {
  EXPECT_EQ(Motion_PointDirection(0, 0, 0, 5), 270.0f);
  EXPECT_EQ(Motion_PointDirection(0, 0, 0, -5), 90.0f);
  EXPECT_EQ(Motion_PointDirection(0, 0, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(Motion_PointDirection(0, 0, 1, -1), 45.0f);
  EXPECT_FLOAT_EQ(Motion_PointDirection(0, 0, -1, 0), 180.0f);
}

TEST_F(MotionPlanningTest, LinearStepLandsOnTheGoalOrAnswersTrueWhenBlocked) {
  CInstance* q = Add(0, 0, 2);
  EXPECT_FALSE(Motion_LinearStep(q, 30, 40, 5, COLLISION_SET_ALL, false));
  EXPECT_FLOAT_EQ(q->x, 3.0f);
  EXPECT_FLOAT_EQ(q->y, 4.0f);
  q->SetPosition(27, 36);
  EXPECT_TRUE(Motion_LinearStep(q, 30, 40, 5, COLLISION_SET_ALL, false));
  EXPECT_FLOAT_EQ(q->x, 30.0f);
  q->SetPosition(0, 0);
  Add(3, 0, 2, 0, /*solid=*/true);
  EXPECT_TRUE(Motion_LinearStep(q, 3, 0, 5, COLLISION_SET_ALL, false));
  EXPECT_EQ(q->x, 0.0f);
  // Not solid: only the check-all form is blocked.
  CInstance* soft = Add(0, 9, 2);
  EXPECT_TRUE(Motion_LinearStep(q, 0, 9, 10, COLLISION_SET_ALL, true));
  EXPECT_EQ(q->y, 0.0f);
  EXPECT_TRUE(Motion_LinearStep(q, 0, 9, 10, soft->id, false));
  EXPECT_EQ(q->y, 0.0f);
  EXPECT_TRUE(Motion_LinearStep(q, 0, 9, 10, COLLISION_SET_ALL, false));
  EXPECT_EQ(q->y, 9.0f);
}

// The built-ins' object forms test every instance of the designator, solid or not: with `all` a
// non-solid instance blocks them, where the plain forms without check-all pass it.
TEST_F(MotionPlanningTest, ObjectFormsAgainstAllAreBlockedByInstancesThatAreNotSolid) {
  Function_Finalize();
  InitMotionFunctions();
  Add(0, 9, 2);  // not solid, on the goal
  struct Case {
    const char* name;
    std::vector<double> args;
    bool reachesGoal;
  };
  const Case cases[] = {
      {"mp_linear_step_object", {0, 9, 10, -3}, false},
      {"mp_potential_step_object", {0, 9, 10, -3}, false},
      {"mp_linear_step", {0, 9, 10, 0}, true},
      {"mp_potential_step", {0, 9, 10, 0}, true},
  };
  for (const Case& c : cases) {
    CInstance* q = Add(0, 0, 2);
    std::vector<SValue> args;
    for (double d : c.args) args.push_back(valuetest::Real(d));
    SValue result = calltest::CallBuiltin(c.name, std::move(args), q);
    Value_Free(&result);
    EXPECT_EQ(q->x == 0.0f && q->y == 9.0f, c.reachesGoal) << c.name << " at " << q->x << ", " << q->y;
    q->SetPosition(-100, -100);  // out of the next case's way
  }
  Function_Finalize();
}

TEST_F(MotionPlanningTest, LinearPathPutsTheInstanceBack) {
  CInstance* q = Add(0, 0, 2);
  q->SetDirection(45);
  CPath path;
  EXPECT_TRUE(Motion_LinearPath(q, &path, 20, 0, 8, COLLISION_SET_ALL, false));
  ASSERT_EQ(path.GetNumber(), 4);  // 0, 8, 16, goal
  EXPECT_EQ(path.GetPoint(3).x, 20.0f);
  EXPECT_FALSE(path.GetClosed());
  EXPECT_EQ(q->x, 0.0f);
  EXPECT_EQ(q->direction, 45.0f);
  Add(12, -10, 0, 0, true);  // 32 pixels wide: no step jumps it
  EXPECT_FALSE(Motion_LinearPath(q, &path, 20, 0, 8, COLLISION_SET_ALL, false));
  EXPECT_EQ(q->x, 0.0f);
  EXPECT_FALSE(Motion_LinearPath(q, nullptr, 20, 0, 8, COLLISION_SET_ALL, false));
  EXPECT_FALSE(Motion_LinearPath(q, &path, 20, 0, 0, COLLISION_SET_ALL, false));
}

TEST_F(MotionPlanningTest, PotentialSettingsAndTurnLimit) {
  Motion_PotentialSettings(0, 0, 0, false);
  const SPotentialSettings& s = Motion_GetPotentialSettings();
  EXPECT_EQ(s.maxRotation, 1.0f);
  EXPECT_EQ(s.rotationStep, 1.0f);
  EXPECT_EQ(s.ahead, 1.0f);
  EXPECT_EQ(s.onTheSpot, 0);
  Motion_ResetPotentialSettings();

  CInstance* q = Add(0, 0, 2);
  q->SetDirection(0);
  EXPECT_FALSE(Motion_PotentialTryDirection(90, q, 4, COLLISION_SET_ALL, false));
  EXPECT_TRUE(Motion_PotentialTryDirection(350, q, 4, COLLISION_SET_ALL, false));  // 10 degrees away
  EXPECT_EQ(q->direction, 350.0f);
  // An angle far off the circle ends (the difference is taken after bringing it near first).
  Motion_PotentialTryDirection(1e30f, q, 4, COLLISION_SET_ALL, false);
}

TEST_F(MotionPlanningTest, PotentialStepGoesRoundAnObstacle) {
  CInstance* q = Add(0, 0, 2);
  Add(20, -3, 2, 0, true);
  for (int y = -2; y <= 2; ++y) Add(20, static_cast<float>(y), 2, 0, true);
  int steps = 0;
  while (!Motion_PotentialStep(q, 40, 0, 2, COLLISION_SET_ALL, false) && steps < 200) ++steps;
  EXPECT_LT(steps, 200);
  EXPECT_EQ(q->x, 40.0f);
  EXPECT_EQ(q->y, 0.0f);
}

TEST_F(MotionPlanningTest, PotentialPathFailsInAPocketAndRestores) {
  CInstance* q = Add(0, 0, 2);
  q->SetDirection(10);
  CPath path;
  EXPECT_TRUE(Motion_PotentialPath(q, &path, 30, 0, 3, 2, COLLISION_SET_ALL, false));
  EXPECT_EQ(path.GetPoint(path.GetNumber() - 1).x, 30.0f);
  EXPECT_EQ(q->x, 0.0f);
  EXPECT_EQ(q->direction, 10.0f);
  // Walled in on every side by solid blocks thicker than the look-ahead: no way out. Inside is
  // -5..5 on both axes.
  for (float a : {-37.0f, -5.0f, 27.0f}) {
    Add(6, a, 0, 0, true);
    Add(-37, a, 0, 0, true);
    Add(a, -37, 0, 0, true);
    Add(a, 6, 0, 0, true);
  }
  EXPECT_FALSE(Motion_PotentialPath(q, &path, 30, 0, 3, 2, COLLISION_SET_ALL, false));
  EXPECT_EQ(q->x, 0.0f);
  EXPECT_EQ(q->y, 0.0f);
  EXPECT_EQ(q->direction, 10.0f);
  EXPECT_FALSE(Motion_PotentialPath(q, &path, 30, 0, 3, 0.5f, COLLISION_SET_ALL, false));
}

// Infinite or NaN places, goals and steps take the planners' arithmetic as it comes (a step towards a
// NaN goal lands on NaN), and every plan still ends: a route of more points than a plan keeps fails
// instead of filling memory.
TEST_F(MotionPlanningTest, NonFiniteGoalsFollowTheArithmeticAndEveryPlanEnds) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  CInstance* q = Add(0, 0, 2);
  CPath path;
  struct Case {
    float x, y, goalX, goalY, step, factor;
  } const cases[] = {
      {0, 0, inf, inf, 3, 2},  {0, 0, 30, nan, 3, 2}, {inf, 0, 30, 0, 3, 2},
      {nan, nan, 30, 0, 3, 2}, {0, 0, 30, 0, nan, 2}, {0, 0, -inf, 0, 3, inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " to " << c.goalX << "," << c.goalY << " by " << c.step);
    q->SetPosition(c.x, c.y);
    q->SetDirection(10);
    Motion_PotentialPath(q, &path, c.goalX, c.goalY, c.step, c.factor, COLLISION_SET_ALL, false);
    EXPECT_LE(path.GetNumber(), 100000);
    Motion_LinearPath(q, &path, c.goalX, c.goalY, c.step, COLLISION_SET_ALL, false);
    EXPECT_LE(path.GetNumber(), 100000);
    EXPECT_EQ(q->direction, 10.0f);  // a plan puts the instance back
  }
  q->SetPosition(0, 0);
  EXPECT_FALSE(Motion_LinearStep(q, 30, nan, 3, COLLISION_SET_ALL, false));
  EXPECT_TRUE(std::isnan(q->y));
  q->SetPosition(0, 0);
  EXPECT_FALSE(Motion_LinearStep(q, 30, 0, nan, COLLISION_SET_ALL, false));
  EXPECT_TRUE(std::isnan(q->x));
  Motion_PotentialSettings(nan, 10, 3, true);
  EXPECT_TRUE(std::isnan(Motion_GetPotentialSettings().maxRotation));
  Motion_ResetPotentialSettings();
  // A far goal by small steps: the plan stops at its bound of points.
  q->SetPosition(0, 0);
  EXPECT_FALSE(Motion_LinearPath(q, &path, 1e7f, 0, 1, COLLISION_SET_ALL, false));
  EXPECT_LE(path.GetNumber(), 100000);
  EXPECT_EQ(q->x, 0.0f);
  EXPECT_FALSE(Motion_PotentialPath(q, &path, 1e7f, 0, 1, inf, COLLISION_SET_ALL, false));
  EXPECT_LE(path.GetNumber(), 100000);
  EXPECT_EQ(q->x, 0.0f);
}

}  // namespace
