// Finding, counting and (de)activating instances of a running room, before and after the step's
// activation pass moves them between the room's lists.
#include "runner/Room/Room_Activation.h"

#include "runner/Instance/Instance_State.h"
#include "runner/Room/Room_InstanceCommands.h"
#include "runner/Room/Room_Main.h"
#include "tests/Instance/Instance_TestSupport.h"

namespace {

using insttest::InstanceTest;

class Activation : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    Make(0);
    Make(1, 0);  // a child of object 0
    Make(2);
    Room_SetInstanceIdCounter(100000);
    const int32_t room = Room_Add();
    Room_Start(room, false);
    ASSERT_NE(Room_Current(), nullptr);
  }
  void TearDown() override {
    Room_FreeAll();
    InstanceTest::TearDown();
  }
  static CInstance* Create(int32_t object, float x = 0, float y = 0, int32_t sprite = -1) {
    CInstance* q = Command_InstanceCreate(object, x, y);
    q->SetSpriteIndex(sprite);
    return q;
  }
  static int32_t IdOf(const CInstance* q) { return q != nullptr ? q->id : DESIGNATOR_NOONE; }
  static void ApplyStep() { Room_Current()->ApplyActivation(); }
};

TEST_F(Activation, FindNumberAndExistsSeeDeactivationAtOnce) {
  CInstance* a = Create(0);
  CInstance* b = Create(1);
  CInstance* c = Create(2);
  EXPECT_EQ(Room_InstanceCount(a, c, 0), 2);  // descendants count
  EXPECT_EQ(IdOf(Room_InstanceFind(0, 1)), b->id);
  EXPECT_EQ(IdOf(Room_InstanceFind(DESIGNATOR_ALL, 2)), c->id);
  EXPECT_EQ(IdOf(Room_InstanceFind(b->id, 0)), b->id);
  EXPECT_EQ(IdOf(Room_InstanceFind(b->id, 1)), DESIGNATOR_NOONE);
  EXPECT_EQ(IdOf(Room_InstanceFind(7, 0)), DESIGNATOR_NOONE);  // no such object
  EXPECT_EQ(IdOf(Room_InstanceFind(DESIGNATOR_SELF, 0)), DESIGNATOR_NOONE);

  Room_DeactivateObject(a, c, DESIGNATOR_SELF);
  // Still in the active list until the pass, but no longer live for any search.
  EXPECT_EQ(Room_InstanceCount(a, c, DESIGNATOR_SELF), 0);
  EXPECT_EQ(Room_InstanceCount(a, c, DESIGNATOR_OTHER), 1);
  EXPECT_EQ(Room_InstanceCount(a, c, 0), 1);
  EXPECT_EQ(IdOf(Room_InstanceFind(0, 0)), b->id);
  EXPECT_FALSE(Instance_Exists(a, c, a->id));
  EXPECT_TRUE(Instance_Exists(a, c, 0));
  EXPECT_FALSE(Instance_Exists(a, c, DESIGNATOR_NOONE));
  EXPECT_FALSE(Instance_Exists(a, c, DESIGNATOR_SELF));
  EXPECT_TRUE(Instance_Exists(a, c, DESIGNATOR_OTHER));
}

TEST_F(Activation, AnObjectActivatedInThisStepExists) {
  CInstance* a = Create(2);
  Room_DeactivateObject(nullptr, nullptr, 2);
  EXPECT_FALSE(Instance_Exists(nullptr, nullptr, 2));
  ApplyStep();
  EXPECT_EQ(Room_Current()->deactivated.head, a);
  Instance_State().pendingActivations.Clear();

  Room_ActivateObject(nullptr, nullptr, 2);
  EXPECT_EQ(a->deactivated, 0);
  EXPECT_EQ(Room_Current()->deactivated.head, a);  // moved back only by the pass
  EXPECT_TRUE(Instance_Exists(nullptr, nullptr, 2));
  EXPECT_EQ(IdOf(Room_InstanceFind(DESIGNATOR_ALL, 0)), DESIGNATOR_NOONE);  // not in the active list yet
  ApplyStep();
  EXPECT_EQ(IdOf(Room_InstanceFind(DESIGNATOR_ALL, 0)), a->id);
}

TEST_F(Activation, EmptyRoomFindsNothing) {
  EXPECT_EQ(Room_InstanceFind(DESIGNATOR_ALL, 0), nullptr);
  EXPECT_FALSE(Instance_Exists(nullptr, nullptr, DESIGNATOR_ALL));
  EXPECT_EQ(Room_InstanceCount(nullptr, nullptr, DESIGNATOR_SELF), 0);
}

TEST_F(Activation, ObjectFormsTakeDescendantsAndActivateAllBringsEveryoneBack) {
  CInstance* a = Create(0);
  CInstance* b = Create(1);
  CInstance* c = Create(2);
  Room_DeactivateObject(nullptr, nullptr, 0);
  EXPECT_EQ(a->deactivated + b->deactivated + c->deactivated, 2);
  ApplyStep();
  Room_ActivateObject(nullptr, nullptr, 1);  // only the child
  EXPECT_EQ(a->deactivated, 1);
  EXPECT_EQ(b->deactivated, 0);
  Room_ActivateAll();
  ApplyStep();
  EXPECT_EQ(Room_Current()->active.count, 3);
  EXPECT_EQ(Room_Current()->deactivated.count, 0);
}

TEST_F(Activation, DeactivateAllCanSpareTheCaller) {
  CInstance* a = Create(0);
  CInstance* b = Create(2);
  Room_DeactivateAll(a, true);
  EXPECT_EQ(a->deactivated, 0);
  EXPECT_EQ(b->deactivated, 1);
  ApplyStep();
  EXPECT_EQ(Room_Current()->active.head, a);
  EXPECT_EQ(Room_Current()->active.count, 1);
}

TEST_F(Activation, RegionEdgesAreStrict) {
  // Sprite 0 is a 32 x 32 box from the origin; instances without a sprite are tested by position.
  struct Case {
    float x, y;
    int32_t sprite;
    bool deactivatedOutside;  // by the region (0, 0, 100, 100) with inside false
  };
  const Case cases[] = {
      {101, 0, 0, true},      // box one pixel right of the region
      {100, 0, 0, false},     // box touching the right edge
      {-32, 0, 0, true},      // box -32..-1, left of the region
      {-31, 50, 0, false},    // box -31..0, touching the left edge
      {100, 100, -1, false},  // a position on the corner
      {100.5f, 50, -1, true}, {50, -0.5f, -1, true},
  };
  std::vector<CInstance*> made;
  for (const Case& c : cases) made.push_back(Create(0, c.x, c.y, c.sprite));
  Room_DeactivateRegion(nullptr, 0, 0, 100, 100, false, false);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i]->deactivated != 0, cases[i].deactivatedOutside) << "case " << i;
  }
  ApplyStep();
  Instance_State().pendingActivations.Clear();
  // Inside true activates the deactivated ones that touch the region.
  Room_ActivateRegion(-40, 0, 40, 100, true);
  EXPECT_EQ(made[2]->deactivated, 0);  // -32..-1 within -40..0
  EXPECT_EQ(made[0]->deactivated, 1);
  EXPECT_EQ(made[6]->deactivated, 1);  // (50, -0.5) lies right of the new region
}

TEST_F(Activation, RegionNotMeReactivatesTheCallerOnlyWhenItWasTaken) {
  CInstance* self = Create(0, 500, 500, 0);
  CInstance* near = Create(0, 10, 10, 0);
  Room_DeactivateRegion(self, 0, 0, 100, 100, false, true);
  EXPECT_EQ(self->deactivated, 0);
  EXPECT_EQ(near->deactivated, 0);
  Room_DeactivateRegion(self, 0, 0, 100, 100, true, true);
  EXPECT_EQ(near->deactivated, 1);
  EXPECT_EQ(self->deactivated, 0);
}

// Self and other are listed for deactivation even once destroyed; the pass leaves a destroyed one in the
// active list. Activation takes self only while it is not destroyed.
TEST_F(Activation, ADestroyedCallerIsDeactivatedButLeftForRemoval) {
  CInstance* a = Create(0);
  CInstance* b = Create(0);
  Command_InstanceDestroy(a);
  Command_InstanceDestroy(b);
  Room_DeactivateObject(a, b, DESIGNATOR_SELF);
  Room_DeactivateObject(a, b, DESIGNATOR_OTHER);
  EXPECT_EQ(Instance_State().pendingActivations.Count(), 2);
  EXPECT_EQ(a->deactivated, 1);
  EXPECT_EQ(b->deactivated, 1);
  Room_ActivateObject(a, b, DESIGNATOR_SELF);
  EXPECT_EQ(a->deactivated, 1);
  ApplyStep();
  EXPECT_EQ(Room_Current()->active.count, 2);
  EXPECT_EQ(Room_Current()->deactivated.count, 0);
  Room_Current()->RemoveDestroyed();  // the removal pass still finds it in the active list
  EXPECT_EQ(Room_Current()->active.count, 0);
  EXPECT_EQ(Room_Current()->deactivated.count, 0);
}

}  // namespace
