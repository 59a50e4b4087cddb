#include <gtest/gtest.h>

#include "runner/Instance/Instance_Collision.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_Placement.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "tests/support/MotionTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using motiontest::MotionTest;
using CollisionTest = MotionTest;

TEST_F(CollisionTest, PointEdgesAreInclusive) {
  CInstance* q = Add(10, 20);  // box 10..41 x 20..51
  const struct {
    float x, y;
    bool inside;
  } cases[] = {{10, 20, true},     {41, 51, true},  {41.99f, 20, true}, {42, 20, false},
               {9.99f, 20, false}, {20, 52, false}, {20, 19.5f, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Instance_CollisionPoint(q, c.x, c.y, false), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(Instance_CollisionPoint(q, c.x, c.y, true), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(CollisionTest, ShapeTestsAgainstTheBox) {
  CInstance* q = Add(10, 20);
  // Rectangles, given in either corner order.
  EXPECT_TRUE(Instance_CollisionRectangle(q, 41, 51, 60, 60, false));
  EXPECT_TRUE(Instance_CollisionRectangle(q, 60, 60, 41, 51, false));
  EXPECT_FALSE(Instance_CollisionRectangle(q, 42, 20, 60, 60, false));
  EXPECT_FALSE(Instance_CollisionRectangle(q, 0, 0, 9, 60, false));
  // An ellipse whose box touches the instance's corner only outside the curve.
  EXPECT_FALSE(Instance_CollisionEllipse(q, 40, 50, 60, 70, false));
  EXPECT_TRUE(Instance_CollisionEllipse(q, 30, 40, 50, 60, false));
  EXPECT_TRUE(Instance_CollisionEllipse(q, 0, 30, 20, 40, false));  // centre row inside the box
  // A flat ellipse is a rectangle.
  EXPECT_TRUE(Instance_CollisionEllipse(q, 0, 30, 100, 30, false));
  // Lines: through, passing by the corner, and ending short.
  EXPECT_TRUE(Instance_CollisionLine(q, 0, 0, 60, 80, false));
  EXPECT_FALSE(Instance_CollisionLine(q, 30, 0, 60, 30, false));
  EXPECT_TRUE(Instance_CollisionLine(q, 60, 30, 30, 0, false) == Instance_CollisionLine(q, 30, 0, 60, 30, false));
  EXPECT_FALSE(Instance_CollisionLine(q, 0, 10, 9, 60, false));
  EXPECT_TRUE(Instance_CollisionLine(q, 20, 0, 20, 100, false));  // vertical
}

TEST_F(CollisionTest, EllipseContainsPoint) {
  EXPECT_TRUE(Ellipse_ContainsPoint(0, 0, 10, 10, 5, 0));
  EXPECT_TRUE(Ellipse_ContainsPoint(0, 0, 10, 10, 5, 5));
  EXPECT_FALSE(Ellipse_ContainsPoint(0, 0, 10, 10, 1, 1));
  // A zero half size leaves that axis to the box instead of dividing by zero.
  EXPECT_TRUE(Ellipse_ContainsPoint(4, 0, 5, 10, 4, 5));
  EXPECT_FALSE(Ellipse_ContainsPoint(4, 0, 5, 10, 6, 5));
}

TEST_F(CollisionTest, NoMaskSpriteUsesAOnePixelBoxForShapesOnly) {
  CInstance* q = Add(5.7f, 6.2f, /*sprite=*/9);
  CInstance* r = Add(0, 0);
  EXPECT_FALSE(Instance_CollisionPoint(q, 5, 6, false));
  EXPECT_FALSE(Instance_Collision(q, r, false));
  EXPECT_FALSE(Instance_Collision(r, q, false));
  EXPECT_TRUE(Instance_CollisionRectangle(q, 5, 6, 5, 6, true));
  EXPECT_FALSE(Instance_CollisionRectangle(q, 6, 6, 7, 7, false));
  EXPECT_TRUE(Instance_CollisionLine(q, 0, 6, 10, 6, true));
}

TEST_F(CollisionTest, NeverWithItselfAndMarkedMeetsNothing) {
  CInstance* a = Add(0, 0);
  CInstance* b = Add(10, 10);
  EXPECT_FALSE(Instance_Collision(a, a, false));
  EXPECT_TRUE(Instance_Collision(a, b, false));
  b->marked_for_removal = 1;
  EXPECT_FALSE(Instance_Collision(a, b, false));
  EXPECT_FALSE(Instance_Collision(b, a, false));
  EXPECT_FALSE(Instance_CollisionPoint(b, 12, 12, false));
  EXPECT_FALSE(Instance_CollisionRectangle(b, 0, 0, 100, 100, false));
  EXPECT_FALSE(Instance_CollisionEllipse(b, 0, 0, 100, 100, false));
  EXPECT_FALSE(Instance_CollisionLine(b, 0, 0, 100, 100, false));
  EXPECT_EQ(Command_CollisionPoint(a, 12, 12, COLLISION_SET_ALL, false, false), a);
  EXPECT_EQ(Command_CollisionPoint(a, 12, 12, COLLISION_SET_ALL, false, true), nullptr);
  EXPECT_EQ(Command_CollisionPoint(a, 12, 12, a->id, false, true), nullptr);
}

TEST_F(CollisionTest, PreciseMasksDecideInsideTheBox) {
  CInstance* half = Add(100, 100, 1);  // box 100..107, solid columns 100..103
  EXPECT_TRUE(Instance_CollisionPoint(half, 103, 104, true));
  EXPECT_FALSE(Instance_CollisionPoint(half, 104, 104, true));
  EXPECT_TRUE(Instance_CollisionPoint(half, 104, 104, false));
  EXPECT_FALSE(Instance_CollisionRectangle(half, 104, 100, 120, 120, true));
  EXPECT_TRUE(Instance_CollisionRectangle(half, 103, 100, 120, 120, true));
  EXPECT_FALSE(Instance_CollisionLine(half, 105, 90, 106, 120, true));
  EXPECT_TRUE(Instance_CollisionLine(half, 90, 90, 120, 120, true));

  CInstance* dot = Add(105, 103, 2);  // a non-precise pixel over the empty half
  EXPECT_TRUE(Instance_Collision(half, dot, false));
  EXPECT_FALSE(Instance_Collision(half, dot, true));
  EXPECT_FALSE(Instance_Collision(dot, half, true));
  dot->SetPosition(102, 103);
  EXPECT_TRUE(Instance_Collision(dot, half, true));

  // Scaled by -1 the solid half lies left of the origin.
  half->SetImageXScale(-1.0f);
  EXPECT_TRUE(Instance_CollisionPoint(half, 97, 104, true));
  EXPECT_FALSE(Instance_CollisionPoint(half, 95, 104, true));
}

TEST_F(CollisionTest, SetsWalkFamiliesIdsAndAll) {
  world.AddObject(0, "parent");
  world.AddObject(1, "child", 0);
  world.AddObject(2, "other");
  CInstance* p = Add(0, 0, 0, 0);
  CInstance* c = Add(0, 0, 0, 1);
  Add(0, 0, 0, 2);
  CInstance* d = Add(0, 0, 0, 1);
  EXPECT_EQ(Command_InstanceNumber(0), 3);
  EXPECT_EQ(Command_InstanceNumber(1), 2);
  EXPECT_EQ(Command_InstanceNumber(COLLISION_SET_ALL), 4);
  EXPECT_EQ(Command_InstanceNumber(c->id), 1);
  EXPECT_EQ(Command_InstanceNumber(77), 0);
  d->deactivated = 1;
  c->marked_for_removal = 1;
  EXPECT_EQ(Command_InstanceNumber(1), 0);
  EXPECT_EQ(Command_InstanceNumber(c->id), 0);
  // An instance changed into object 2 this step, not yet in its lists.
  CInstance changed;
  changed.object_index = 2;
  world.AddPendingObjectChange(&changed);
  EXPECT_EQ(Command_InstanceNumber(2), 2);
  EXPECT_EQ(Command_InstancePosition(5, 5, 1), nullptr);
  EXPECT_EQ(Command_InstancePosition(5, 5, 0), p);
  EXPECT_TRUE(Command_PositionMeeting(5, 5, COLLISION_SET_ALL));
  EXPECT_FALSE(Command_PositionMeeting(50, 5, COLLISION_SET_ALL));
}

TEST_F(CollisionTest, NearestAndFurthest) {
  world.AddObject(0, "thing");
  EXPECT_EQ(Command_InstanceNearest(0, 0, 0), nullptr);
  CInstance* a = Add(10, 0);
  CInstance* b = Add(0, 10);
  CInstance* c = Add(30, 0);
  EXPECT_EQ(Command_InstanceNearest(0, 0, 0), a);  // a tie: the first wins
  EXPECT_EQ(Command_InstanceFurthest(0, 0, COLLISION_SET_ALL), c);
  EXPECT_EQ(Command_InstanceNearest(0, 0, a->id), nullptr);
  a->marked_for_removal = 1;
  EXPECT_EQ(Command_InstanceNearest(0, 0, 0), b);
}

TEST_F(CollisionTest, InstancePlaceSkipsTheCallerAndPutsItBack) {
  CInstance* self = Add(0.5f, 0.5f);
  CInstance* wall = Add(100, 0);
  EXPECT_EQ(Command_InstancePlace(self, 68.9f + 1, 0, COLLISION_SET_ALL), wall);  // at 69: box 69..100
  EXPECT_EQ(Command_InstancePlace(self, 68.9f, 0, COLLISION_SET_ALL), nullptr);
  EXPECT_EQ(self->x, 0.5f);
  EXPECT_EQ(self->y, 0.5f);
  self->UpdateBoundingBox();
  EXPECT_EQ(self->bbox_left, 0);  // recomputed at the old place
  EXPECT_FALSE(Command_PlaceMeeting(self, self->id, 0, 0));
  EXPECT_TRUE(Command_PlaceMeeting(self, wall->id, 70, 0));
}

TEST_F(CollisionTest, PlaceFreeOnlyCountsSolids) {
  CInstance* self = Add(0, 0);
  CInstance* other = Add(40, 0);
  EXPECT_TRUE(Command_PlaceFree(self, 20, 0));
  EXPECT_FALSE(Command_PlaceEmpty(self, 20, 0));
  other->solid = 1;
  EXPECT_FALSE(Command_PlaceFree(self, 20, 0));
  EXPECT_EQ(self->x, 0.0f);
}

TEST_F(CollisionTest, MoveContactStopsAtTheLastFreePixel) {
  CInstance* self = Add(0, 0, 2);      // one pixel
  Add(11, -10, 0, 0, /*solid=*/true);  // wall from x = 11
  Command_MoveContact(self, 0, 0, false);
  EXPECT_FLOAT_EQ(self->x, 10.0f);
  self->SetPosition(0, 0);
  Command_MoveContact(self, 0, 5, false);
  EXPECT_FLOAT_EQ(self->x, 5.0f);
  // Already inside: nothing happens; move_outside backs out.
  self->SetPosition(12, 0);
  Command_MoveContact(self, 0, 0, false);
  EXPECT_FLOAT_EQ(self->x, 12.0f);
  EXPECT_TRUE(Command_MoveOutside(self, 180, 0, false));
  EXPECT_FLOAT_EQ(self->x, 10.0f);
  EXPECT_FALSE(Command_MoveOutside(self = Add(20, 0, 2), 0, 3, true));
}

TEST_F(CollisionTest, ScriptSetsCirclesAndContactFromEitherSide) {
  CInstance* self = Add(-100, 5, 2);
  CInstance* other = Add(20, 0);  // box 20..51 x 0..31
  const struct {
    int32_t set;
    const CInstance *self, *other;
    int32_t want;
  } kSets[] = {{-1, self, other, self->id},
               {-2, self, other, other->id},
               {-1, nullptr, other, -4},
               {-2, self, nullptr, -4},
               {-3, self, other, -3},
               {7, self, other, 7},
               {other->id, nullptr, nullptr, other->id}};
  for (const auto& c : kSets) EXPECT_EQ(InstanceCommand_ResolveSet(c.set, c.self, c.other), c.want) << c.set;

  // The circle is the ellipse of its bounding square.
  EXPECT_EQ(InstanceCommand_CollisionCircle(self, 10, 10, 9.5f, COLLISION_SET_ALL, false, true), nullptr);
  EXPECT_EQ(InstanceCommand_CollisionCircle(self, 10, 10, 10.5f, COLLISION_SET_ALL, false, true), other);
  EXPECT_EQ(InstanceCommand_CollisionCircle(self, -100, 5, 0.5f, self->id, false, false), self);

  // Free: into contact; inside a solid: out of it.
  other->solid = 1;
  InstanceCommand_MoveContactOrOutside(self, 0);
  EXPECT_FLOAT_EQ(self->x, 19.0f);
  self->SetPosition(22, 5);
  InstanceCommand_MoveContactOrOutside(self, 0);
  EXPECT_FLOAT_EQ(self->x, 52.0f);
}

TEST_F(CollisionTest, BounceWithoutPrecision) {
  Add(40, -100, 0, 0, true);  // vertical wall: x 40..71, y -100..-69
  Add(40, -69, 0, 0, true);
  Add(40, -38, 0, 0, true);
  CInstance* ball = Add(35, -50, 2);
  ball->SetHspeed(8);
  ball->SetVspeed(2);
  Command_MoveBounce(ball, false, false);
  EXPECT_FLOAT_EQ(ball->hspeed, -8.0f);
  EXPECT_FLOAT_EQ(ball->vspeed, 2.0f);

  // A corner hit diagonally: both straight moves are free, the diagonal one is not.
  CInstance* corner = Add(200, 200, 0, 0, true);
  CInstance* b2 = Add(196, 196, 2);
  b2->SetHspeed(5);
  b2->SetVspeed(5);
  Command_MoveBounce(b2, false, false);
  EXPECT_FLOAT_EQ(b2->hspeed, -5.0f);
  EXPECT_FLOAT_EQ(b2->vspeed, -5.0f);
  (void)corner;
}

TEST_F(CollisionTest, PreciseBounceTurnsRoundAtAWall) {
  for (float y : {-100.0f, -69.0f, -38.0f, -7.0f, 24.0f, 55.0f}) Add(40, y, 0, 0, true);
  CInstance* ball = Add(35, 0, 2);
  ball->SetSpeed(8);
  ball->SetDirection(0);
  Command_MoveBounce(ball, true, false);
  EXPECT_FLOAT_EQ(ball->direction, 180.0f);

  // Nothing in the way: no bounce.
  CInstance* free = Add(500, 500, 2);
  free->SetSpeed(8);
  free->SetDirection(30);
  Command_MoveBounce(free, true, false);
  EXPECT_FLOAT_EQ(free->direction, 30.0f);
}

TEST_F(CollisionTest, PositionDestroyAndChange) {
  world.AddObject(0, "a");
  CInstance* a = Add(0, 0);
  CInstance* b = Add(100, 0);
  Command_PositionDestroy(5, 5);
  EXPECT_EQ(a->marked_for_removal, 1);
  EXPECT_EQ(a->destroy_started, 1);
  EXPECT_EQ(b->marked_for_removal, 0);
  test::ScopedTestHost host;
  Command_PositionChange(105, 5, 99, false);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("Asking to change into non-existing object: 99"), std::string::npos);
}

}  // namespace
