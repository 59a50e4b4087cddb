// Reads and writes of other instances' variables by target: all instances, an object index (with the
// step's pending lists) or an instance id, for variables by id and for compiled slots.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/Code_State.h"
#include "runner/Variable/Variable_Testing.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"
#include "tests/support/VariableTestSupport.h"

namespace {

using valuetest::ScopedValue;
using vartest::RealOf;

constexpr int32_t kAll = -3;
constexpr int32_t kSlots = 4;

// `x` as the runner registers it: a built-in with a getter and a setter, kept per instance here.
std::map<CInstance*, double> g_x;
bool GetX(CInstance* self, int32_t, SValue* result) {
  CodeValue_SetReal(result, g_x[self]);
  return true;
}
bool SetX(CInstance* self, int32_t, SValue* value) {
  g_x[self] = RealOf(*value);
  return true;
}
bool GetId(CInstance* self, int32_t, SValue* result) {
  CodeValue_SetReal(result, self->id);
  return true;
}

class ByTarget : public vartest::VariableTest {
 protected:
  void SetUp() override {
    // The objects live in the object table until the world goes, after the block count is checked.
    for (int32_t o = 0; o < 10; ++o) world.AddObject(o, "object" + std::to_string(o));
    VariableTest::SetUp();
    g_x.clear();
    Variable_AddBuiltIn("x", GetX, SetX);
    Variable_AddBuiltIn("id", GetId, nullptr);
  }
  void TearDown() override {
    for (auto& slots : m_slots)
      for (SValue& v : *slots) Value_Free(&v);
    m_slots.clear();
    m_lists.clear();
    VariableTest::TearDown();
  }

  // An instance with a variable list and a slot array, in the room unless told otherwise.
  CInstance* Make(int32_t object, bool inRoom = true) {
    CInstance* instance = world.AddInstance(object);
    if (!inRoom) world.room.pop_back();
    m_lists.push_back(std::make_unique<CVariableList>());
    instance->variables = m_lists.back().get();
    m_slots.push_back(std::make_unique<std::vector<SValue>>(kSlots, CodeValue_Undefined()));
    instance->slots = m_slots.back()->data();
    return instance;
  }

  static double UserValue(CInstance* instance, const char* name) {
    SVariableNode* node = instance->variables->Find(Code_Variable_FindUser(name));
    return node != nullptr ? RealOf(node->value) : -1.0;
  }

  test::FakeWorld world;
  const int32_t x = 0;
  const int32_t id = 1;

 private:
  std::vector<std::unique_ptr<CVariableList>> m_lists;
  std::vector<std::unique_ptr<std::vector<SValue>>> m_slots;
};

TEST_F(ByTarget, WriteToAnObjectReachesInstancesChangedIntoItThisStep) {
  CInstance* a = Make(3);
  CInstance* other = Make(4);
  CInstance* b = Make(3);
  CInstance* changed = Make(3, false);
  world.AddPendingObjectChange(changed);
  CInstance* changedElsewhere = Make(4, false);
  world.AddPendingObjectChange(changedElsewhere);
  CInstance* asleep = Make(3);
  asleep->deactivated = 1;
  CInstance* dying = Make(3);
  dying->marked_for_removal = 1;

  ScopedValue v;
  CodeValue_SetReal(&v, 7);
  EXPECT_TRUE(Variable_SetOnTarget(3, x, ARRAY_INDEX_NONE, &v));
  for (CInstance* i : {a, b, changed}) EXPECT_EQ(g_x[i], 7.0) << i->id;
  for (CInstance* i : {other, changedElsewhere, asleep, dying}) EXPECT_EQ(g_x[i], 0.0) << i->id;

  // The same selection for a variable by id and for a slot.
  EXPECT_TRUE(Variable_SetOnTarget(3, Code_Variable_FindUser("hp"), ARRAY_INDEX_NONE, &v));
  Variable_SetSlotOnTarget(3, 2, ARRAY_INDEX_NONE, &v);
  for (CInstance* i : {a, b, changed}) {
    EXPECT_EQ(UserValue(i, "hp"), 7.0);
    EXPECT_EQ(RealOf(i->slots[2]), 7.0);
  }
  for (CInstance* i : {other, changedElsewhere, asleep, dying}) {
    EXPECT_EQ(UserValue(i, "hp"), -1.0);
    EXPECT_EQ(CodeValue_Kind(&i->slots[2]), VALUE_UNDEFINED);
  }
}

TEST_F(ByTarget, ReadsByInstanceIdSeeDeactivatedInstancesButReadsByObjectDoNot) {
  CInstance* asleep = Make(5);
  asleep->deactivated = 1;
  g_x[asleep] = 4;
  ScopedValue r;
  EXPECT_TRUE(Variable_GetFromTarget(asleep->id, x, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), 4.0);
  EXPECT_FALSE(Code_State().instanceNotFound);
  EXPECT_FALSE(Variable_GetFromTarget(5, x, ARRAY_INDEX_NONE, &r));
  EXPECT_TRUE(Code_State().instanceNotFound);

  ScopedValue v;
  CodeValue_SetReal(&v, 9);
  EXPECT_TRUE(Variable_SetOnTarget(asleep->id, x, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(g_x[asleep], 9.0);

  asleep->marked_for_removal = 1;
  EXPECT_FALSE(Variable_GetFromTarget(asleep->id, x, ARRAY_INDEX_NONE, &r));
  EXPECT_TRUE(Code_State().instanceNotFound);
}

TEST_F(ByTarget, ReadsPickTheFirstLiveActiveInstance) {
  CInstance* dying = Make(2);
  dying->marked_for_removal = 1;
  CInstance* asleep = Make(2);
  asleep->deactivated = 1;
  CInstance* first = Make(6);
  Make(2);
  ScopedValue r;

  ASSERT_TRUE(Variable_GetFromTarget(kAll, id, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), first->id);
  ASSERT_TRUE(Variable_GetFromTarget(2, id, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), first->id + 1);

  // An object with no instance in its list: the pending changes, then the pending activations.
  CInstance* activated = Make(7, false);
  world.AddPendingActivation(activated);
  ASSERT_TRUE(Variable_GetFromTarget(7, id, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), activated->id);
  CInstance* changed = Make(7, false);
  world.AddPendingObjectChange(changed);
  ASSERT_TRUE(Variable_GetFromTarget(7, id, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), changed->id);

  // The slot reads choose the same instance.
  CodeValue_SetReal(&changed->slots[1], 33);
  ASSERT_TRUE(Variable_GetSlotFromTarget(7, 1, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), 33.0);
}

TEST_F(ByTarget, ReadsThatMatchNothingSetTheFlag) {
  CInstance* gone = Make(1);
  gone->marked_for_removal = 1;
  ScopedValue r;
  for (int32_t target : {kAll, 1, 8, 123456, gone->id, -1, -7}) {
    Code_State().instanceNotFound = false;
    EXPECT_FALSE(Variable_GetFromTarget(target, x, ARRAY_INDEX_NONE, &r)) << target;
    EXPECT_TRUE(Code_State().instanceNotFound) << target;
    // Slot reads answer false but leave the flag to the caller.
    Code_State().instanceNotFound = false;
    EXPECT_FALSE(Variable_GetSlotFromTarget(target, 0, ARRAY_INDEX_NONE, &r)) << target;
    EXPECT_FALSE(Code_State().instanceNotFound) << target;
  }
  // A later read that finds its instance clears it.
  Make(1);
  Code_State().instanceNotFound = true;
  EXPECT_TRUE(Variable_GetFromTarget(1, x, ARRAY_INDEX_NONE, &r));
  EXPECT_FALSE(Code_State().instanceNotFound);
}

TEST_F(ByTarget, WritesThatMatchNothingRaiseTheError) {
  CInstance* gone = Make(1);
  gone->marked_for_removal = 1;
  ScopedValue v;
  CodeValue_SetReal(&v, 1);
  struct Case {
    int32_t target;
    const char* error;  // null: no error
  };
  const std::string goneText = "Unable to find any instance for object index '" + std::to_string(gone->id) + "'";
  const Case cases[] = {
      {1, "Unable to find any instance for object index '1'"},
      {9, "Unable to find any instance for object index '9'"},
      {123456, "Unable to find any instance for object index '123456'"},
      {gone->id, goneText.c_str()},
      {-1, nullptr},
      {-7, nullptr},
  };
  for (const Case& c : cases) {
    test::ScopedErrorRecorder errors;
    EXPECT_FALSE(Variable_SetOnTarget(c.target, x, ARRAY_INDEX_NONE, &v)) << c.target;
    if (c.error == nullptr) {
      EXPECT_TRUE(errors.errors.empty()) << c.target;
    } else {
      EXPECT_EQ(errors.errors, std::vector<std::string>{c.error}) << c.target;
    }
    Variable_SetSlotOnTarget(c.target, 0, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(errors.errors.size(), c.error == nullptr ? 0u : 1u) << "slot writes report nothing";
  }
  {
    test::ScopedErrorRecorder errors;
    world.room.clear();
    Variable_SetOnTarget(kAll, x, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(errors.errors, std::vector<std::string>{"Unable to find any instance for object index '-3'"});
  }
}

TEST_F(ByTarget, WriteToAllAndTheSettersAnswer) {
  CInstance* a = Make(1);
  CInstance* b = Make(2);
  CInstance* asleep = Make(2);
  asleep->deactivated = 1;
  ScopedValue v;
  CodeValue_SetReal(&v, 3);
  EXPECT_TRUE(Variable_SetOnTarget(kAll, x, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(g_x[a], 3.0);
  EXPECT_EQ(g_x[b], 3.0);
  EXPECT_EQ(g_x[asleep], 0.0);

  // A read-only variable matched instances: no error, the answer is false.
  test::ScopedErrorRecorder errors;
  EXPECT_FALSE(Variable_SetOnTarget(kAll, id, ARRAY_INDEX_NONE, &v));
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(ByTarget, SlotElementsAreWrittenAndReadByIndex) {
  CInstance* a = Make(4);
  CInstance* b = Make(4);
  ScopedValue v, r;
  CodeValue_SetString(&v, "cell");
  const int32_t at = 1 * ARRAY_ROW_STRIDE + 2;
  Variable_SetSlotOnTarget(4, 3, at, &v);
  for (CInstance* i : {a, b}) {
    ASSERT_EQ(CodeValue_Kind(&i->slots[3]), VALUE_ARRAY);
    ASSERT_TRUE(Variable_GetSlotFromTarget(i->id, 3, at, &r));
    EXPECT_STREQ(r->str, "cell");
  }
  EXPECT_NE(a->slots[3].arr, b->slots[3].arr);
  EXPECT_FALSE(Variable_GetSlotFromTarget(4, 3, 5 * ARRAY_ROW_STRIDE, &r)) << "outside the array";
  EXPECT_TRUE(Code_State().arrayIndexError.set);

  // A whole array written to several instances is shared, and each copies before it writes.
  ScopedValue grid;
  valuetest::FillRow(&grid, 0, {1, 2});
  Variable_SetSlotOnTarget(4, 0, ARRAY_INDEX_NONE, &grid);
  EXPECT_EQ(a->slots[0].arr, b->slots[0].arr);
  CodeValue_SetReal(&v, 9);
  Variable_SetSlotOnTarget(a->id, 0, 1, &v);
  ASSERT_TRUE(Variable_GetSlotFromTarget(b->id, 0, 1, &r));
  EXPECT_EQ(RealOf(r.v), 2.0);
  ASSERT_TRUE(Variable_GetSlotFromTarget(a->id, 0, 1, &r));
  EXPECT_EQ(RealOf(r.v), 9.0);
}

}  // namespace
