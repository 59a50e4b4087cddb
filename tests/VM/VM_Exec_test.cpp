#include "runner/VM/VM_Exec.h"
#include "runner/Code/Code_State.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/VM/VM_Testing.h"
#include "tests/support/CodeRegistrySupport.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestSupport.h"

namespace {

// What the test built-ins saw.
struct Visit {
  int32_t self;
  int32_t other;
  bool operator==(const Visit&) const = default;
};
std::vector<Visit> g_visits;

// mark_visit(n): records self and other; returns n + 1.
void F_MarkVisit(SValue* result, CInstance* self, CInstance* other, int32_t argc, SValue* args) {
  g_visits.push_back({self ? self->id : -1, other ? other->id : -1});
  CodeValue_SetReal(result, Code_GetArgReal(args, 0) + 1);
}

// The game layer's way of writing an event: built-ins resolved by name once, called by index, and a
// `with` statement in the Begin/Next/End pattern; `breakAfter` leaves the body early as `break` does.
struct CompiledEvent {
  int32_t markVisit = -1;
  int32_t runs = 0;

  CompiledEvent() { EXPECT_TRUE(Function_Find("mark_visit", &markVisit)); }

  int32_t RunWith(CInstance* self, CInstance* other, int32_t target, int32_t breakAfter = -1) {
    SValue scratch = CodeValue_Undefined();
    SValue counter = CodeValue_Undefined();
    CodeValue_SetReal(&counter, 0);
    SValue* args[] = {&counter};
    SWithIterator it;
    const int32_t count = VM_WithBegin(&it, &self, &other, target);
    if (count > 0) {
      do {
        VM_CallBuiltin(self, other, &scratch, 1, markVisit, args);
        CodeValue_SetReal(&counter, scratch.val);
        if (++runs == breakAfter) break;
      } while (VM_WithNext(&it, &self));
    }
    VM_WithEnd(&it, &self, &other);
    // Self and other are the event's own again.
    restoredSelf = self;
    restoredOther = other;
    return count;
  }
  CInstance* restoredSelf = nullptr;
  CInstance* restoredOther = nullptr;
};

class VMExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Add("mark_visit", F_MarkVisit, 1);
    g_visits.clear();
    world.AddObject(0, "obj_caller");
    caller = world.AddInstance(0);
    partner = world.AddInstance(0);
  }

  Visit As(CInstance* self, CInstance* other) { return {self->id, other->id}; }

  test::ScopedCodeRegistries registries;
  test::FakeWorld world;
  CInstance* caller = nullptr;
  CInstance* partner = nullptr;
};

TEST_F(VMExecTest, WithAllRunsFromTheLastLiveInstanceToTheFirst) {
  world.room.clear();
  world.AddObject(1, "obj_thing");
  CInstance* a = world.AddInstance(1);
  CInstance* b = world.AddInstance(1);
  CInstance* c = world.AddInstance(1);
  CompiledEvent event;
  EXPECT_EQ(event.RunWith(caller, partner, -3), 3);
  EXPECT_EQ(g_visits, (std::vector<Visit>{As(c, caller), As(b, caller), As(a, caller)}));
  EXPECT_EQ(event.restoredSelf, caller);
  EXPECT_EQ(event.restoredOther, partner);

  g_visits.clear();
  a->marked_for_removal = 1;
  EXPECT_EQ(event.RunWith(caller, partner, -3), 2);
  EXPECT_EQ(g_visits, (std::vector<Visit>{As(c, caller), As(b, caller)}));

  g_visits.clear();
  c->deactivated = 1;
  EXPECT_EQ(event.RunWith(caller, partner, -3), 1);
  EXPECT_EQ(g_visits, std::vector<Visit>{As(b, caller)});

  g_visits.clear();
  b->marked_for_removal = 1;
  EXPECT_EQ(event.RunWith(caller, partner, -3), 0);
  EXPECT_TRUE(g_visits.empty());
  EXPECT_EQ(event.restoredSelf, caller);
  EXPECT_EQ(event.restoredOther, partner);
}

TEST_F(VMExecTest, WithDesignators) {
  const struct {
    int32_t target;
    int32_t count;
    std::vector<Visit> visits;
  } cases[] = {
      {-1, 1, {{caller->id, caller->id}}},
      {-6, 1, {{caller->id, caller->id}}},
      {-2, 1, {{partner->id, caller->id}}},
      {-4, -1, {}},
      {-5, -1, {}},
      {-7, -1, {}},
      {-8, 0, {}},
      {INT32_MIN, 0, {}},
      {partner->id, 1, {{partner->id, caller->id}}},
      {123456, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    g_visits.clear();
    CompiledEvent event;
    EXPECT_EQ(event.RunWith(caller, partner, c.target), c.count);
    EXPECT_EQ(g_visits, c.visits);
    EXPECT_EQ(event.restoredSelf, caller);
    EXPECT_EQ(event.restoredOther, partner);
  }
}

TEST_F(VMExecTest, WithNoOneLeavesSelfAndOtherUntouched) {
  CInstance* self = caller;
  CInstance* other = partner;
  SWithIterator it;
  EXPECT_EQ(VM_WithBegin(&it, &self, &other, -4), -1);
  EXPECT_EQ(self, caller);
  EXPECT_EQ(other, partner);
  EXPECT_FALSE(VM_WithNext(&it, &self));
  VM_WithEnd(&it, &self, &other);
  EXPECT_EQ(self, caller);
  EXPECT_EQ(other, partner);
}

TEST_F(VMExecTest, WithInstanceIdSkipsADestroyedInstance) {
  partner->marked_for_removal = 1;
  CompiledEvent event;
  EXPECT_EQ(event.RunWith(caller, partner, partner->id), 0);
  EXPECT_TRUE(g_visits.empty());
}

TEST_F(VMExecTest, WithObjectVisitsTheFamilyAndPendingChangesOnce) {
  world.AddObject(1, "obj_parent");
  world.AddObject(2, "obj_child", 1);
  world.AddObject(3, "obj_other");
  world.AddObject(4, "obj_empty");
  CInstance* parent = world.AddInstance(1);
  CInstance* unrelated = world.AddInstance(3);
  CInstance* child = world.AddInstance(2);
  CInstance* gone = world.AddInstance(2);
  gone->marked_for_removal = 1;
  // Changed into obj_parent this step while still listed with its family: seen in both lists.
  CInstance* changedListed = world.AddInstance(1);
  world.AddPendingObjectChange(changedListed);
  // Changed into obj_parent this step, not in any list yet.
  CInstance* changed = world.AddInstance(1);
  world.room.pop_back();
  world.AddPendingObjectChange(changed);
  // Pending for another object.
  world.AddPendingObjectChange(unrelated);

  CompiledEvent event;
  EXPECT_EQ(event.RunWith(caller, partner, 1), 4);
  EXPECT_EQ(g_visits, (std::vector<Visit>{As(changed, caller), As(changedListed, caller), As(child, caller),
                                          As(parent, caller)}));
  EXPECT_EQ(event.restoredSelf, caller);
  EXPECT_EQ(event.restoredOther, partner);

  g_visits.clear();
  EXPECT_EQ(event.RunWith(caller, partner, 2), 1);
  EXPECT_EQ(g_visits, std::vector<Visit>{As(child, caller)});
  EXPECT_EQ(event.RunWith(caller, partner, 4), 0);   // an object without instances
  EXPECT_EQ(event.RunWith(caller, partner, 99), 0);  // no such object
  EXPECT_EQ(g_visits.size(), 1u);
}

// An instance deactivated during the step is still in its object's lists until the step ends; a
// `with` of compiled code skips it, as the bytecode's does.
TEST_F(VMExecTest, WithSkipsAnInstanceDeactivatedThisStep) {
  world.AddObject(1, "obj_thing");
  CInstance* active = world.AddInstance(1);
  CInstance* asleep = world.AddInstance(1);
  asleep->deactivated = 1;
  CInstance* changedAsleep = world.AddInstance(1);
  world.room.pop_back();
  world.AddPendingObjectChange(changedAsleep);
  changedAsleep->deactivated = 1;
  const struct {
    int32_t target;
    int32_t count;
    std::vector<Visit> visits;
  } cases[] = {
      {1, 1, {As(active, caller)}},
      {asleep->id, 0, {}},
      {changedAsleep->id, 0, {}},
      {active->id, 1, {As(active, caller)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    g_visits.clear();
    CompiledEvent event;
    EXPECT_EQ(event.RunWith(caller, partner, c.target), c.count);
    EXPECT_EQ(g_visits, c.visits);
  }
}

TEST_F(VMExecTest, BreakLeavesThroughWithEnd) {
  world.AddObject(1, "obj_thing");
  for (int i = 0; i < 5; ++i) world.AddInstance(1);
  CompiledEvent event;
  const int64_t blocks = MemoryManager_BlocksInUse();
  EXPECT_EQ(event.RunWith(caller, partner, 1, 2), 5);
  EXPECT_EQ(g_visits.size(), 2u);
  EXPECT_EQ(event.restoredSelf, caller);
  EXPECT_EQ(event.restoredOther, partner);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);  // the list went with VM_WithEnd
}

TEST_F(VMExecTest, WithNextStaysAtTheEndMark) {
  CInstance* self = caller;
  CInstance* other = partner;
  SWithIterator it;
  ASSERT_EQ(VM_WithBegin(&it, &self, &other, -3), 2);
  EXPECT_EQ(self, partner);
  EXPECT_EQ(other, caller);
  EXPECT_TRUE(VM_WithNext(&it, &self));
  EXPECT_EQ(self, caller);
  EXPECT_FALSE(VM_WithNext(&it, &self));
  EXPECT_FALSE(VM_WithNext(&it, &self));
  EXPECT_EQ(self, caller);
  VM_WithEnd(&it, &self, &other);
  EXPECT_EQ(self, caller);
  EXPECT_EQ(other, partner);
}

TEST_F(VMExecTest, CollectGrowsAndListsEachInstanceOnce) {
  world.AddObject(1, "obj_thing");
  std::vector<CInstance*> made;
  for (int i = 0; i < 40; ++i) made.push_back(world.AddInstance(1));
  // Changed into the object this step while listed with it already.
  world.AddPendingObjectChange(made[2]);
  world.AddPendingObjectChange(made[39]);
  SInstanceList list = {nullptr, 0, 0};
  VMInstanceList_Collect(&list, 1, false);
  ASSERT_EQ(list.count, 41);  // the leading null, then each instance once
  EXPECT_GE(list.capacity, 41);
  EXPECT_EQ(list.items[0], nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(list.items[1 + i], made[static_cast<size_t>(i)]);
  VMInstanceList_Free(&list);
  EXPECT_EQ(list.items, nullptr);
}

TEST_F(VMExecTest, LookupsGoThroughTheWorld) {
  EXPECT_NE(Object_Get(0), nullptr);
  EXPECT_EQ(Object_Get(7), nullptr);
  EXPECT_EQ(Instance_FindById(partner->id), partner);
  EXPECT_EQ(Instance_FindById(999999), nullptr);
  EXPECT_EQ(Instance_FindById(-1), nullptr);
}

// Built-ins that look at the copies they are handed.
struct Seen {
  int32_t argc = -1;
  uint32_t resultKind = 0;
  std::vector<std::string> texts;
  std::vector<const char*> textPointers;
  std::vector<int32_t> textHolders;
  int32_t refcount = 0;
  std::vector<double> reals;
};
Seen g_seen;

void F_Inspect(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  g_seen.argc = argc;
  g_seen.resultKind = CodeValue_Kind(result);
  for (int32_t i = 0; i < argc; ++i) {
    switch (CodeValue_Kind(&args[i])) {
      case VALUE_STRING:
        g_seen.texts.emplace_back(args[i].str);
        g_seen.textPointers.push_back(args[i].str);
        g_seen.textHolders.push_back(Code_TextHolders(args[i].str));
        break;
      case VALUE_ARRAY: g_seen.refcount = args[i].arr->refcount; break;
      case VALUE_REAL: g_seen.reals.push_back(args[i].val); break;
      default: break;
    }
  }
  CodeValue_SetString(result, "done");
}

// wide(...) registered with 20 arguments: the kind of its last place and the count it was passed.
int32_t g_lastKind = -1;
int32_t g_wideArgc = -1;
void F_Wide(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  g_lastKind = CodeValue_Kind(&args[19]);
  g_wideArgc = argc;
}

class VMCallBuiltinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Function_Add("unused", F_Inspect, 0);
    inspect = Function_Add("inspect", F_Inspect, -1) - 1;
    g_seen = Seen{};
  }
  test::ScopedCodeRegistries registries;
  int32_t inspect = -1;
};

// Compiled code calls without checking the count: a built-in reads undefined values up to its registered
// count (past the sixteen places on the stack, too) and still sees how many were passed.
TEST_F(VMCallBuiltinTest, PlacesPastThePassedArgumentsAreUndefinedUpToTheRegisteredCount) {
  const int32_t wide = Function_Add("wide", F_Wide, 20) - 1;
  SValue one = CodeValue_Undefined();
  CodeValue_SetReal(&one, 1.0);
  SValue* args[] = {&one};
  SValue result = CodeValue_Undefined();
  VM_CallBuiltin(nullptr, nullptr, &result, 1, wide, args);
  EXPECT_EQ(g_lastKind, VALUE_UNDEFINED);
  EXPECT_EQ(g_wideArgc, 1);
  Value_Free(&result);
}

TEST_F(VMCallBuiltinTest, NoArgumentsAndAReleasedResult) {
  SValue result = CodeValue_Undefined();
  CodeValue_SetString(&result, "old text");
  EXPECT_EQ(VM_CallBuiltin(nullptr, nullptr, &result, 0, inspect, nullptr), &result);
  EXPECT_EQ(g_seen.argc, 0);
  EXPECT_EQ(g_seen.resultKind, VALUE_UNDEFINED);
  ASSERT_EQ(CodeValue_Kind(&result), VALUE_STRING);
  EXPECT_STREQ(result.str, "done");
  EXPECT_EQ(Code_State().currentBuiltin, inspect);
  Value_Free(&result);
}

TEST_F(VMCallBuiltinTest, ArgumentsShareTheCallersPayloadsAndAreReleasedAfterwards) {
  SValue text = CodeValue_Undefined();
  CodeValue_SetString(&text, "caller's");
  SValue array = CodeValue_Undefined();
  CodeValue_SetReal(Value_ElementForWrite(&array, 3), 1.5);
  SValue real = CodeValue_Undefined();
  CodeValue_SetReal(&real, 2.25);
  SValue* args[] = {&text, &array, &real};
  char* const callerText = text.str;
  SValue result = CodeValue_Undefined();

  const int64_t blocks = MemoryManager_BlocksInUse();
  VM_CallBuiltin(nullptr, nullptr, &result, 3, inspect, args);
  Value_Free(&result);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);  // nothing copied is left behind

  ASSERT_EQ(g_seen.texts, std::vector<std::string>{"caller's"});
  EXPECT_EQ(g_seen.textPointers[0], callerText);  // the text is passed, not copied
  EXPECT_EQ(g_seen.textHolders, std::vector<int32_t>{2});
  EXPECT_EQ(Code_TextHolders(text.str), 1);
  EXPECT_EQ(text.str, callerText);
  EXPECT_STREQ(text.str, "caller's");
  EXPECT_EQ(g_seen.refcount, 2);  // shared with the copy during the call
  EXPECT_EQ(array.arr->refcount, 1);
  EXPECT_EQ(array.arr->owner, &array);
  EXPECT_EQ(g_seen.reals, std::vector<double>{2.25});
  Value_Free(&text);
  Value_Free(&array);
}

TEST_F(VMCallBuiltinTest, TheResultMayAlsoBeAnArgument) {
  // Compiled code passes its scratch value for an ignored result, and the same scratch may carry the
  // value of an inner call that is an argument.
  SValue scratch = CodeValue_Undefined();
  CodeValue_SetString(&scratch, "inner result");
  SValue* args[] = {&scratch};
  VM_CallBuiltin(nullptr, nullptr, &scratch, 1, inspect, args);
  EXPECT_EQ(g_seen.texts, std::vector<std::string>{"inner result"});
  EXPECT_STREQ(scratch.str, "done");
  Value_Free(&scratch);
}

TEST_F(VMCallBuiltinTest, ManyArguments) {
  std::vector<SValue> values(40);
  std::vector<SValue*> args;
  for (int i = 0; i < 40; ++i) {
    values[i] = CodeValue_Undefined();
    CodeValue_SetReal(&values[i], i);
    args.push_back(&values[i]);
  }
  CodeValue_SetString(&values[39], "last");
  SValue result = CodeValue_Undefined();
  const int64_t blocks = MemoryManager_BlocksInUse();
  VM_CallBuiltin(nullptr, nullptr, &result, 40, inspect, args.data());
  Value_Free(&result);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
  EXPECT_EQ(g_seen.argc, 40);
  ASSERT_EQ(g_seen.reals.size(), 39u);
  EXPECT_EQ(g_seen.reals[38], 38.0);
  EXPECT_EQ(g_seen.texts, std::vector<std::string>{"last"});
  Value_Free(&values[39]);
}

TEST(VMText, ErrStreamConsoleCollectsPiecesCutAtItsScratch) {
  TErrStreamConsole console;
  EXPECT_EQ(console.Capacity(), 102400u);
  EXPECT_STREQ(console.Text(), "");
  EXPECT_TRUE(console.Query(0, 0));
  tagIConsole* base = &console;
  // Each Output is formatted into a 16,384-byte scratch: a longer piece keeps its first 16,383 bytes.
  const struct {
    size_t length, kept;
  } pieces[] = {{10, 10},       {16383, 16383}, {16384, 16383}, {40000, 16383},
                {40000, 16383}, {90000, 16383}, {20000, 16383}, {20000, 16383}};
  std::string expected;
  for (const auto& piece : pieces) {
    const std::string text(piece.length, 'z');
    base->Output("%s", text.c_str());
    expected += text.substr(0, piece.kept);
    ASSERT_EQ(console.Length(), expected.size()) << piece.length;
  }
  EXPECT_EQ(std::string(console.Text()), expected);
  ASSERT_GT(expected.size(), 102400u);
  EXPECT_GT(console.Capacity(), expected.size() + 1);
  base->Output("%s(%d) = ", "name", 3);
  EXPECT_EQ(std::string(console.Text()).substr(expected.size()), "name(3) = ");
  base->Output("%s", "");
  EXPECT_EQ(console.Length(), expected.size() + 10);
}

// The default path of the fatal error: the report, then the end of the game or of the process.
class VMRuntimeErrorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Core_State().launch.exitGame = nullptr;
    Code_State().suppressErrors = false;
    Code_State().codeErrorFlag = false;
    Code_State().errorAborting = false;
    Code_State().errorOccurred = false;
    Core_State().newRoom = ROOM_CODE_NONE;
  }
  test::ScopedTestHost host;
  test::ScopedConsoleCapture capture;
};

TEST_F(VMRuntimeErrorTest, ReportsThenEndsTheProcessWithAFailureCode) {
  try {
    VM_RuntimeError("first index out of bounds request %d maximum size is %d", 7, 3);
    FAIL() << "returned";
  } catch (const test::HostExit& exit) {
    EXPECT_EQ(exit.code, -1);
  }
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("first index out of bounds request 7 maximum size is 3"), std::string::npos);
  EXPECT_FALSE(host.errorBoxCanIgnore[0]);
}

TEST_F(VMRuntimeErrorTest, WithAnExitGameRequestsTheEndAndReturns) {
  char exitGame[] = "other.win";
  Core_State().launch.exitGame = exitGame;
  VM_RuntimeError("unable to add a number to string");
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_END_GAME);
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("unable to add a number to string"), std::string::npos);
}

TEST_F(VMRuntimeErrorTest, SuppressedOnlySetsTheFlag) {
  Code_State().suppressErrors = true;
  VM_RuntimeError("invalid type for *=");
  EXPECT_TRUE(Code_State().codeErrorFlag);
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_FALSE(Code_State().errorOccurred);
  EXPECT_EQ(capture.text, "");
}

TEST(VMRuntimeErrorText, LongMessagesAreCutOnACharacterBoundary) {
  test::ScopedErrorRecorder errors;
  const std::string head(1022, 'a');
  VM_RuntimeError("%s\xc3\xa9 and more", head.c_str());  // 'é' would straddle the 1,024-byte limit
  VM_RuntimeError("%s", std::string(5000, 'b').c_str());
  ASSERT_EQ(errors.errors.size(), 2u);
  EXPECT_EQ(errors.errors[0], head);
  EXPECT_EQ(errors.errors[1], std::string(1023, 'b'));
}

}  // namespace
