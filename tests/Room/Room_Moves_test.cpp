// Random placement, the snapping test, wrapping with a margin, distances and room neighbours, in a
// running room of 320 x 200.
#include "runner/Room/Room_Moves.h"

#include <cmath>

#include "runner/Base/Base_Random.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Testing.h"
#include "tests/Instance/Instance_TestSupport.h"

namespace {

using insttest::InstanceTest;

class Moves : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    Make(0);
    Make(1);
    Make(2, 1);
    Room_SetInstanceIdCounter(100000);
    const int32_t room = Room_Add();
    Room_Get(room)->width = 320;
    Room_Get(room)->height = 200;
    Room_Start(room, false);
    ASSERT_NE(Room_Current(), nullptr);
  }
  void TearDown() override {
    Room_FreeAll();
    InstanceTest::TearDown();
  }
  // Sprite 0 gives a 32 x 32 box from the position.
  static CInstance* Create(int32_t object, float x, float y, int32_t sprite = 0, bool solid = false) {
    CInstance* q = Command_InstanceCreate(object, x, y);
    q->SetSpriteIndex(sprite);
    q->solid = solid ? 1 : 0;
    return q;
  }
};

TEST_F(Moves, MoveRandomKeepsTheBoxInsideAndFloorsToTheSnap) {
  CInstance* self = Create(0, 5, 7);
  Random_SetSeed(12345);
  for (int i = 0; i < 50; ++i) {
    Room_MoveRandom(self, 32, 0);
    EXPECT_EQ(std::fmod(self->x, 32.0f), 0.0f);
    EXPECT_GE(self->x, 0.0f);
    EXPECT_LE(self->x + 31, 319.0f);
    EXPECT_GE(self->y, 0.0f);
    EXPECT_LE(self->y + 31, 199.0f);
    EXPECT_EQ(self->y, std::floor(self->y));
  }
  // The same seed replays the same places.
  Random_SetSeed(77);
  Room_MoveRandom(self, 0, 0);
  const float x = self->x, y = self->y;
  Random_SetSeed(77);
  Room_MoveRandom(self, 0, 0);
  EXPECT_EQ(self->x, x);
  EXPECT_EQ(self->y, y);
}

TEST_F(Moves, MoveRandomStaysWhenNothingIsFreeAndSurvivesARoomNarrowerThanTheBox) {
  CInstance* wall = Create(1, 0, 0, -1, true);  // a 640 x 640 mask box over the whole room
  wall->SetMaskIndex(0);
  wall->SetImageXScale(20);
  wall->SetImageYScale(20);
  CInstance* self = Create(0, 3, 4);
  Room_MoveRandom(self, 0, 0);
  EXPECT_EQ(self->x, 3.0f);
  EXPECT_EQ(self->y, 4.0f);

  wall->solid = 0;
  Room_Current()->width = 16;  // narrower than the 32-pixel box: the range is empty
  Room_MoveRandom(self, 0, 0);
  EXPECT_EQ(self->x, std::round(self->x));
  EXPECT_EQ(self->x, 0.0f);  // the start of the empty range
}

TEST_F(Moves, PlaceSnapped) {
  struct Case {
    float x, y;
    double hs, vs;
    bool snapped;
  };
  const Case cases[] = {
      {64, 48, 32, 16, true}, {64, 50, 32, 16, false},      {65, 48, 32, 16, false},
      {7, 9, 0, 0, true},     {64.0005f, 48, 32, 16, true}, {64, 48, -1, 16, true},
  };
  CInstance* self = Create(0, 0, 0);
  for (const Case& c : cases) {
    self->x = c.x;
    self->y = c.y;
    EXPECT_EQ(Room_PlaceSnapped(self, c.hs, c.vs), c.snapped) << c.x << "," << c.y;
  }
}

TEST_F(Moves, WrapKeepsTheOvershootPastTheMargin) {
  struct Case {
    float x, y, margin, wx, wy;
  };
  const Case cases[] = {
      {-1, 10, 0, 319, 10},  {321, 10, 0, 1, 10}, {-5, 10, 8, -5, 10},
      {-10, 10, 8, 326, 10}, {10, 201, 0, 10, 1}, {10, -3, 0, 10, 197},
  };
  CInstance* self = Create(0, 0, 0);
  for (const Case& c : cases) {
    self->SetPosition(c.x, c.y);
    Room_MoveWrapMargin(self, true, true, c.margin);
    EXPECT_EQ(self->x, c.wx) << c.x;
    EXPECT_EQ(self->y, c.wy) << c.y;
  }
  self->SetPosition(-1, -1);
  Room_MoveWrapMargin(self, false, false, 0);
  EXPECT_EQ(self->x, -1.0f);
}

TEST_F(Moves, Distances) {
  CInstance* self = Create(0, 100, 100);  // box 100..131
  EXPECT_EQ(Room_DistanceToPoint(self, 110, 120), 0.0);
  EXPECT_EQ(Room_DistanceToPoint(self, 97, 96), 5.0);
  EXPECT_EQ(Room_DistanceToPoint(self, 134, 135), 5.0);

  EXPECT_EQ(Room_DistanceToObject(self, nullptr, -1), 1000000.0);
  EXPECT_EQ(Room_DistanceToObject(self, nullptr, 1), 1000000.0);  // no instances yet
  CInstance* far = Create(2, 167, 100);                           // box 167..198: 36 right of 131
  CInstance* near = Create(1, 100, 160);                          // box 160..: 29 below 131
  EXPECT_EQ(Room_DistanceToObject(self, nullptr, 1), 29.0);       // the family: object 2 descends from 1
  EXPECT_EQ(Room_DistanceToObject(self, nullptr, 2), 36.0);
  EXPECT_EQ(Room_DistanceToObject(self, far, -2), 36.0);
  EXPECT_EQ(Room_DistanceToObject(self, nullptr, far->id), 36.0);
  EXPECT_EQ(Room_DistanceToObject(self, nullptr, -3), 29.0);
  near->deactivated = 1;
  EXPECT_EQ(Room_DistanceToObject(self, nullptr, -3), 36.0);
  Create(1, 120, 120);
  EXPECT_EQ(Room_DistanceToObject(self, nullptr, 1), 0.0);  // overlapping boxes
}

TEST_F(Moves, RoomNeighboursFollowTheOrder) {
  const int32_t a = Room_Add(), b = Room_Add();
  const int32_t order[] = {b, 0, a};
  RoomOrder_Read(order, 3);
  EXPECT_EQ(Room_PreviousOf(0), b);
  EXPECT_EQ(Room_NextOf(0), a);
  EXPECT_EQ(Room_PreviousOf(b), -1);
  EXPECT_EQ(Room_NextOf(a), -1);
  EXPECT_EQ(Room_NextOf(99), -1);
  EXPECT_EQ(Room_PreviousOf(-1), -1);
}

}  // namespace
