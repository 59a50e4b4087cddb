// Performing events: handler lookup through parents, the running-event globals, the nesting limit, the
// actions' relative flag and the room-change gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Core/Core_State.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance_Testing.h"
#include "runner/Object/Object_State.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/ObjectTestSupport.h"

namespace {

using namespace objtest;
using gamedata::EV_COLLISION;
using gamedata::EV_CREATE;
using gamedata::EV_DRAW;
using gamedata::EV_STEP;

class EventPerform : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    Core_State().currentEvent.object = -7;
    Core_State().currentEvent.type = -8;
    Core_State().currentEvent.subtype = -9;
  }
  void ExpectEventGlobalsRestored() {
    EXPECT_EQ(Core_State().currentEvent.object, -7);
    EXPECT_EQ(Core_State().currentEvent.type, -8);
    EXPECT_EQ(Core_State().currentEvent.subtype, -9);
  }
  CInstance a, b;
};

TEST_F(EventPerform, HandlerFoundInAnAncestorRunsAsTheAncestorsEvent) {
  Make(0, -1, {{EV_CREATE, 0, kCode0}, {EV_STEP, 2, kCode2}});
  Make(1, 0, {{EV_STEP, 2, kCode3}});  // overrides the end step only
  Make(2, 1);

  EXPECT_TRUE(PerformEvent(&a, &b, 2, EV_CREATE, 0));
  EXPECT_TRUE(PerformEvent(&b, &a, 2, EV_STEP, 2));
  EXPECT_FALSE(PerformEvent(&a, &b, 2, EV_STEP, 0));     // nobody handles it
  EXPECT_FALSE(PerformEvent(&a, &b, 42, EV_CREATE, 0));  // no such object
  ASSERT_EQ(g_trace.size(), 2u);
  const Call& create = g_trace[0];
  EXPECT_EQ(create.function, 0);
  EXPECT_EQ(create.self, &a);
  EXPECT_EQ(create.other, &b);
  EXPECT_EQ(create.eventObject, 0);  // the object whose table held it, not the instance's
  EXPECT_EQ(create.eventType, EV_CREATE);
  EXPECT_EQ(create.eventSubtype, 0);
  EXPECT_EQ(create.depth, 1);
  const Call& endStep = g_trace[1];
  EXPECT_EQ(endStep.function, 3);
  EXPECT_EQ(endStep.self, &b);
  EXPECT_EQ(endStep.eventObject, 1);
  EXPECT_EQ(endStep.eventSubtype, 2);
  ExpectEventGlobalsRestored();

  int32_t found = -1;
  EXPECT_NE(Event_Find(2, EV_CREATE, 0, &found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Event_Find(2, EV_DRAW, 0, &found), nullptr);
}

TEST_F(EventPerform, CollisionHandlerOnTheOtherObjectsGrandparentIsFound) {
  // 10 <- 11 <- 12 is the other object's chain; 20's handler names 10, and 21 inherits it.
  Make(10);
  Make(11, 10);
  Make(12, 11);
  Make(20, -1, {{EV_COLLISION, 10, kCode1}});
  Make(21, 20);
  EXPECT_TRUE(PerformEvent(&a, &b, 21, EV_COLLISION, 12));
  ASSERT_EQ(g_trace.size(), 1u);
  EXPECT_EQ(g_trace[0].eventObject, 20);
  EXPECT_EQ(g_trace[0].eventSubtype, 12);                    // the event performed, not the subtype the handler sits at
  EXPECT_FALSE(PerformEvent(&a, &b, 10, EV_COLLISION, 21));  // no widening on this side
}

TEST_F(EventPerform, NestedPerformsAndTheEventGlobals) {
  // obj 0's step performs obj 1's draw inside it: the inner event sees its own globals, the outer
  // gets its own back.
  Make(0, -1, {{EV_STEP, 0, kRunHook}});
  Make(1, -1, {{EV_DRAW, 0, kCode4}});
  static std::vector<Call> afterInner;
  afterInner.clear();
  g_hook = [](CInstance* self, CInstance* other) {
    PerformEvent(other, self, 1, EV_DRAW, 0);
    afterInner.push_back({0, nullptr, nullptr, Core_State().currentEvent.object, Core_State().currentEvent.type,
                          Core_State().currentEvent.subtype, InstanceEvent_Depth(), false});
  };
  EXPECT_TRUE(PerformEvent(&a, &b, 0, EV_STEP, 0));
  ASSERT_EQ(g_trace.size(), 2u);
  EXPECT_EQ(g_trace[1].function, 4);
  EXPECT_EQ(g_trace[1].self, &b);
  EXPECT_EQ(g_trace[1].eventObject, 1);
  EXPECT_EQ(g_trace[1].eventType, EV_DRAW);
  EXPECT_EQ(g_trace[1].depth, 2);
  ASSERT_EQ(afterInner.size(), 1u);
  EXPECT_EQ(afterInner[0].eventObject, 0);
  EXPECT_EQ(afterInner[0].eventType, EV_STEP);
  EXPECT_EQ(afterInner[0].depth, 1);
  ExpectEventGlobalsRestored();
  EXPECT_EQ(InstanceEvent_Depth(), 0);
}

TEST_F(EventPerform, ThirtyTwoNestedPerformsRunAndTheThirtyThirdIsRefused) {
  test::ScopedErrorRecorder errors;
  Make(0, -1, {{EV_CREATE, 0, kRunHook}});
  static int32_t deepest;
  static std::vector<bool> results;
  deepest = 0;
  results.clear();
  g_hook = [](CInstance* self, CInstance* other) {
    deepest = std::max(deepest, InstanceEvent_Depth());
    results.push_back(PerformEvent(self, other, 0, EV_CREATE, 0));
  };
  EXPECT_TRUE(PerformEvent(&a, &a, 0, EV_CREATE, 0));
  EXPECT_EQ(g_trace.size(), 32u);
  EXPECT_EQ(deepest, 32);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0],
            "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
  // The innermost run's perform was the refused one; the 31 around it saw their inner run succeed.
  ASSERT_EQ(results.size(), 32u);
  EXPECT_FALSE(results.front());
  EXPECT_EQ(std::count(results.begin(), results.end(), true), 31);
  EXPECT_EQ(InstanceEvent_Depth(), 0);
  ExpectEventGlobalsRestored();

  // The limit is about nesting, not about how many events run.
  g_trace.clear();
  g_hook = nullptr;
  for (int i = 0; i < 100; ++i) PerformEvent(&a, &a, 0, EV_CREATE, 0);
  EXPECT_EQ(g_trace.size(), 100u);
  EXPECT_EQ(errors.errors.size(), 1u);
}

TEST_F(EventPerform, EventCodeRunsWithTheRelativeFlagClearedAndGetsItBack) {
  Make(0, -1, {{EV_STEP, 0, kRunHook}});
  g_hook = [](CInstance*, CInstance*) { Object_State().argumentRelative = true; };  // action_set_relative(1)
  for (bool before : {true, false}) {
    g_trace.clear();
    Object_State().argumentRelative = before;
    PerformEvent(&a, &a, 0, EV_STEP, 0);
    ASSERT_EQ(g_trace.size(), 1u);
    EXPECT_FALSE(g_trace[0].relative);
    EXPECT_EQ(Object_State().argumentRelative, before);
  }
}

TEST_F(EventPerform, AnEventWithoutCodeIsPresentButRunsNothing) {
  CObject* parent = Make(0, -1, {{EV_STEP, 0, kCode2}, {EV_DRAW, 0, kCode4}});
  CObject* child = Make(1, 0, {{EV_DRAW, 0, kNoFunction}});
  child->AddEvent(EV_STEP, 0)->SetCode(-1);  // an event whose action list was empty
  EXPECT_TRUE(PerformEvent(&a, &a, 1, EV_STEP, 0));
  EXPECT_TRUE(PerformEvent(&a, &a, 1, EV_DRAW, 0));
  EXPECT_TRUE(g_trace.empty());  // both hide the parent's handlers
  EXPECT_TRUE(parent->HasEvent(EV_STEP, 0));
}

TEST_F(EventPerform, RoomChangeGateLetsOnlyPersistentCreateEventsThrough) {
  Make(0, -1, {{EV_CREATE, 0, kCode0}, {EV_STEP, 0, kCode2}});
  CInstance persistent;
  persistent.object_index = 0;
  persistent.persistent = 1;
  CInstance ordinary;
  ordinary.object_index = 0;

  Core_State().newRoom = 3;
  EXPECT_TRUE(Instance_PerformEvent(&persistent, &persistent, EV_CREATE, 0));
  EXPECT_FALSE(Instance_PerformEvent(&persistent, &persistent, EV_STEP, 0));
  EXPECT_FALSE(Instance_PerformEvent(&ordinary, &ordinary, EV_CREATE, 0));
  EXPECT_FALSE(Instance_PerformEventObject(&ordinary, &ordinary, 0, EV_CREATE, 0));
  EXPECT_TRUE(Instance_PerformEventObject(&persistent, &ordinary, 0, EV_CREATE, 0));
  EXPECT_EQ(Functions(), (std::vector<int>{0, 0}));

  g_trace.clear();
  Core_State().newRoom = ROOM_CODE_NONE;
  EXPECT_TRUE(Instance_PerformEvent(&ordinary, &persistent, EV_STEP, 0));
  EXPECT_FALSE(Instance_PerformEvent(nullptr, &persistent, EV_STEP, 0));
  EXPECT_EQ(Functions(), std::vector<int>{2});
  EXPECT_EQ(g_trace[0].self, &ordinary);
  EXPECT_EQ(g_trace[0].other, &persistent);
}

TEST_F(EventPerform, RoomPerformEventAllWalksLiveActiveInstancesAndHonoursTheGate) {
  test::FakeWorld world;
  world.AddObject(0, "obj_a")->AddEvent(EV_CREATE, 0)->SetCode(kRunHook);
  world.AddObject(1, "obj_b", 0);
  CInstance* first = world.AddInstance(0);
  CInstance* removed = world.AddInstance(1);
  CInstance* inactive = world.AddInstance(1);
  CInstance* changer = world.AddInstance(1);
  CInstance* later = world.AddInstance(0);
  CInstance* laterPersistent = world.AddInstance(1);
  removed->marked_for_removal = 1;
  inactive->deactivated = 1;
  laterPersistent->persistent = 1;
  changer->id = 4242;
  // The fourth instance asks for a room change: later create events only run for persistent ones.
  g_hook = [](CInstance* self, CInstance*) {
    if (self->id == 4242) Core_State().newRoom = 2;
  };
  Room_PerformEventAll(EV_CREATE, 0);
  std::vector<CInstance*> ran;
  for (const Call& c : g_trace) {
    ran.push_back(c.self);
    EXPECT_EQ(c.other, c.self);
  }
  EXPECT_EQ(ran, (std::vector<CInstance*>{first, changer, laterPersistent}));
  (void)later;

  g_trace.clear();
  Room_PerformEventAll(EV_CREATE, 0);  // still pending: nothing at all
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(EventPerform, InvalidEventArgumentsAreReportedAndRunNothing) {
  test::ScopedConsoleCapture console;
  Make(0, -1, {{EV_CREATE, 0, kCode0}});
  EXPECT_FALSE(PerformEvent(&a, &a, 0, 12, 0));
  EXPECT_FALSE(PerformEvent(&a, &a, 0, EV_CREATE, -1));
  EXPECT_TRUE(g_trace.empty());
  ASSERT_EQ(m_host.errorBoxes.size(), 2u);
  EXPECT_NE(m_host.errorBoxes[0].find("Invalid event argument"), std::string::npos);
  EXPECT_TRUE(m_host.errorBoxCanIgnore[0]);
  EXPECT_EQ(InstanceEvent_Depth(), 0);
}

}  // namespace
