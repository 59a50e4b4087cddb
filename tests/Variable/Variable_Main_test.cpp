// Built-in variable registry, reads and writes by id on one instance, and the globals with their
// declared-globals table and saved form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/Code/Code_Testing.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"
#include "tests/support/VariableTestSupport.h"

namespace {

using valuetest::ScopedValue;
using vartest::Bytes;
using vartest::Loaded;
using vartest::RealOf;
using vartest::S32;

class BuiltinVariables : public vartest::VariableTest {};
class Globals : public vartest::VariableTest {};

// A built-in backed by one number, recording what it was called with.
struct Probe {
  static inline double stored = 0;
  static inline int calls = 0;
  static inline CInstance* instance = nullptr;
  static inline int32_t index = 0;
  static bool Get(CInstance* self, int32_t i, SValue* result) {
    ++calls, instance = self, index = i;
    CodeValue_SetReal(result, stored);
    return true;
  }
  static bool Set(CInstance* self, int32_t i, SValue* value) {
    ++calls, instance = self, index = i;
    stored = RealOf(*value);
    return stored >= 0;  // the setter's own answer is passed on
  }
  static void Reset() { stored = 0, calls = 0, instance = nullptr, index = 0; }
};

TEST_F(BuiltinVariables, TableHolds500AndRefusesThe501st) {
  test::ScopedTestHost host;
  for (int i = 0; i < kMaxBuiltinVariables; ++i) {
    Variable_AddBuiltIn(("v" + std::to_string(i)).c_str(), Probe::Get, nullptr);
  }
  EXPECT_EQ(CodeVariable_BuiltInCount(), 500);
  EXPECT_TRUE(host.messages.empty());
  Variable_AddBuiltIn("one_too_many", Probe::Get, Probe::Set);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("INTERNAL ERROR: Adding too many variables"), std::string::npos);
  EXPECT_EQ(CodeVariable_BuiltInCount(), 500);
  EXPECT_EQ(Variable_FindBuiltIn("one_too_many"), -1);
  EXPECT_EQ(Variable_FindBuiltIn("v0"), 0);
  EXPECT_EQ(Variable_FindBuiltIn("v499"), 499);
  EXPECT_STREQ(Variable_GetBuiltInName(499), "v499");
  EXPECT_STREQ(Variable_GetBuiltInName(500), "<unknown built-in variable>");
  EXPECT_STREQ(Variable_GetBuiltInName(-1), "<unknown built-in variable>");

  // Emptied by the shut-down and filled again from the first entry.
  Variable_Finalize();
  EXPECT_EQ(CodeVariable_BuiltInCount(), 0);
  EXPECT_EQ(Variable_FindBuiltIn("v0"), -1);
  Variable_AddBuiltIn("x", Probe::Get, Probe::Set);
  EXPECT_EQ(Variable_FindBuiltIn("x"), 0);
}

TEST_F(BuiltinVariables, LookupsSeeEveryRegistrationAndTheFirstOfATwiceUsedName) {
  EXPECT_EQ(Variable_FindBuiltIn("x"), -1) << "asked before anything is registered";
  Variable_AddBuiltIn("x", Probe::Get, Probe::Set);
  EXPECT_EQ(Variable_FindBuiltIn("x"), 0);
  EXPECT_EQ(Variable_FindBuiltIn("y"), -1);
  // Registered after the first lookups.
  Variable_AddBuiltIn("y", Probe::Get, nullptr);
  Variable_AddBuiltIn("x", Probe::Get, nullptr);
  EXPECT_EQ(Variable_FindBuiltIn("y"), 1);
  EXPECT_EQ(Variable_FindBuiltIn("x"), 0) << "the first entry of a name";
  EXPECT_EQ(Variable_FindBuiltIn("X"), -1) << "names are case-sensitive";
  EXPECT_EQ(Variable_FindBuiltIn(""), -1);

  // A table's literal is kept by reference, a name of changing text is copied.
  const int64_t blocks = MemoryManager_BlocksInUse();
  static const char kLiteral[] = "literal";
  Variable_AddBuiltIn(kLiteral, Probe::Get, nullptr, /*literalName=*/true);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
  std::string changing = "made";
  Variable_AddBuiltIn(changing.c_str(), Probe::Get, nullptr);
  changing = "gone";
  EXPECT_EQ(Variable_FindBuiltIn("literal"), 3);
  EXPECT_EQ(Variable_FindBuiltIn("made"), 4);
  EXPECT_EQ(Variable_GetBuiltInName(3), kLiteral);
  EXPECT_STREQ(Variable_GetBuiltInName(4), "made");

  // Emptied (the copies freed, the literals not: the fixture counts the blocks) and registered again
  // in another order: the old places are forgotten.
  CodeVariable_FreeBuiltIns();
  Variable_AddBuiltIn("y", Probe::Get, nullptr);
  Variable_AddBuiltIn("z", Probe::Get, nullptr);
  EXPECT_EQ(Variable_FindBuiltIn("y"), 0);
  EXPECT_EQ(Variable_FindBuiltIn("z"), 1);
  EXPECT_EQ(Variable_FindBuiltIn("x"), -1);
}

TEST_F(BuiltinVariables, GettersAndSettersAreCalledByIndex) {
  Probe::Reset();
  Variable_AddBuiltIn("x", Probe::Get, Probe::Set);
  Variable_AddBuiltIn("id", Probe::Get, nullptr);
  CInstance self;
  ScopedValue v, r;

  CodeValue_SetReal(&v, 12);
  EXPECT_TRUE(Variable_SetValue(&self, 0, 3, &v));
  EXPECT_EQ(Probe::instance, &self);
  EXPECT_EQ(Probe::index, 3) << "the packed index is passed as it is";
  EXPECT_TRUE(Variable_GetValue(&self, 0, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), 12.0);
  CodeValue_SetReal(&v, -1);
  EXPECT_FALSE(Variable_SetValue(&self, 0, ARRAY_INDEX_NONE, &v)) << "the setter's answer";

  // Read-only: refused without a call.
  Probe::Reset();
  CodeValue_SetReal(&v, 5);
  EXPECT_FALSE(Variable_SetValue(&self, 1, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(Probe::calls, 0);
  EXPECT_EQ(Probe::stored, 0.0);

  // Ids below 10,000 that were never registered answer false and call nothing.
  for (int32_t id : {2, 499, 500, VARIABLE_BUILTIN_LIMIT - 1, -1}) {
    EXPECT_FALSE(Variable_GetValue(&self, id, ARRAY_INDEX_NONE, &r)) << id;
    EXPECT_FALSE(Variable_SetValue(&self, id, ARRAY_INDEX_NONE, &v)) << id;
  }
  EXPECT_EQ(Probe::calls, 0);
}

TEST_F(BuiltinVariables, NamesResolveToBuiltInsBeforeUserVariables) {
  Variable_AddBuiltIn("x", Probe::Get, Probe::Set);
  EXPECT_EQ(Code_Variable_Find("x"), 0);
  EXPECT_EQ(Code_Variable_Find("hp"), Code_Variable_FindUser("hp"));
  EXPECT_STREQ(Code_Variable_GetName(0), "x");
  EXPECT_STREQ(Code_Variable_GetName(1), "<unknown built-in variable>");
  EXPECT_STREQ(Code_Variable_GetName(Code_Variable_FindUser("hp")), "hp");
}

TEST_F(BuiltinVariables, UserVariablesOfOneInstance) {
  const int32_t hp = Id("hp");
  CVariableList list;
  CInstance withList;
  withList.variables = &list;
  ScopedValue v, r;
  CodeValue_SetReal(&v, 8);
  EXPECT_TRUE(Variable_SetValue(&withList, hp, ARRAY_INDEX_NONE, &v));
  EXPECT_TRUE(Variable_GetValue(&withList, hp, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), 8.0);

  // Variables kept in compiled slots: nothing by id. Writing succeeds and keeps nothing; reading is a
  // read of a variable never set.
  CInstance slotsOnly;
  EXPECT_TRUE(Variable_SetValue(&slotsOnly, hp, ARRAY_INDEX_NONE, &v));
  EXPECT_TRUE(Variable_GetValue(&slotsOnly, hp, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), 0.0);
  Core_State().uninitialisedVarsAreErrors = true;
  EXPECT_FALSE(Variable_GetValue(&slotsOnly, hp, ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), 12345678.9);
}

TEST_F(Globals, DeclaredTableGrowsInStepsOf1000) {
  Variable_PrepareGlobals();
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 10000);
  EXPECT_EQ(Variable_DeclareGlobal(VARIABLE_USER_BASE - 1), nullptr);
  EXPECT_EQ(Variable_DeclareGlobal(5), nullptr);
  EXPECT_NE(Variable_DeclareGlobal(109999), nullptr);
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 10000);

  SVariableNode* node = Variable_DeclareGlobal(110000);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 11000);
  EXPECT_EQ(node, CodeVariable_Globals()->Find(110000));
  EXPECT_EQ(Variable_DeclareGlobal(110000), node);
  EXPECT_TRUE(Variable_IsGlobalDeclared(110000));
  EXPECT_TRUE(Variable_IsGlobalDeclared(109999));
  EXPECT_FALSE(Variable_IsGlobalDeclared(110001));
  EXPECT_FALSE(Variable_IsGlobalDeclared(VARIABLE_USER_BASE - 1));
  EXPECT_FALSE(Variable_IsGlobalDeclared(INT32_MAX));
  EXPECT_EQ(CodeVariable_Globals()->Count(), 2);

  Variable_DeclareGlobal(VARIABLE_USER_BASE + 13500);  // several steps at once
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 14000);
  EXPECT_FALSE(Variable_IsGlobalDeclared(VARIABLE_USER_BASE + 13499)) << "growth is zero-filled";

  // A new game starts with nothing declared and no globals.
  Variable_PrepareGlobals();
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 10000);
  EXPECT_FALSE(Variable_IsGlobalDeclared(109999));
  EXPECT_EQ(CodeVariable_Globals()->Count(), 0);
}

// The table a game starts with is handed to the next game cleared, whether it stayed in place or a
// declaration grew it into a block of its own.
TEST_F(Globals, ANewGameStartsWithAClearedTable) {
  for (const int32_t grow : {0, 10500}) {
    Variable_PrepareGlobals();
    ASSERT_NE(Variable_DeclareGlobal(VARIABLE_USER_BASE + 42), nullptr);
    if (grow > 0) {
      ASSERT_NE(Variable_DeclareGlobal(VARIABLE_USER_BASE + grow), nullptr);
    }
    EXPECT_TRUE(Variable_IsGlobalDeclared(VARIABLE_USER_BASE + 42)) << grow;
    Variable_PrepareGlobals();
    EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 10000);
    EXPECT_FALSE(Variable_IsGlobalDeclared(VARIABLE_USER_BASE + 42)) << grow;
  }
}

TEST_F(Globals, SavedGlobalsLoadBack) {
  Variable_PrepareGlobals();
  const int32_t name = Id("name");
  ScopedValue v;
  CodeValue_SetString(&v, "saved");
  Value_Assign(&Variable_DeclareGlobal(name)->value, &v, ARRAY_INDEX_NONE);
  IBuffer out(0, eBuffer_Grow, 1);
  Variable_SaveGlobals(&out);
  const Bytes saved = vartest::Contents(out);

  // The list, the table's length, then one s32 per entry.
  Bytes list;
  S32(list, 1);
  vartest::Str(list, "name"), S32(list, VALUE_STRING), vartest::Str(list, "saved");
  ASSERT_EQ(saved.size(), list.size() + 4 + 10000 * 4);
  EXPECT_TRUE(std::equal(list.begin(), list.end(), saved.begin()));
  Bytes length;
  S32(length, 10000);
  EXPECT_TRUE(std::equal(length.begin(), length.end(), saved.begin() + list.size()));
  EXPECT_EQ(saved[list.size() + 4 + (name - VARIABLE_USER_BASE) * 4], 1);

  Variable_PrepareGlobals();
  Variable_DeclareGlobal(Id("hp"));
  Variable_DeclareGlobal(115000);
  Loaded in(saved);
  ASSERT_TRUE(Variable_LoadGlobals(&in.buffer));
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 10000);
  EXPECT_TRUE(Variable_IsGlobalDeclared(name));
  EXPECT_FALSE(Variable_IsGlobalDeclared(Id("hp")));
  EXPECT_EQ(CodeVariable_Globals()->Count(), 1);
  EXPECT_STREQ(CodeVariable_Globals()->Find(name)->value.str, "saved");

  // Non-zero entries read as declared; a shorter table is taken as it is.
  Bytes small;
  S32(small, 0);
  S32(small, 3), S32(small, 0), S32(small, 7), S32(small, 0);
  Loaded in2(small);
  ASSERT_TRUE(Variable_LoadGlobals(&in2.buffer));
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 3);
  EXPECT_TRUE(Variable_IsGlobalDeclared(100001));
  EXPECT_FALSE(Variable_IsGlobalDeclared(100000));
  EXPECT_FALSE(Variable_IsGlobalDeclared(100002));
  Variable_DeclareGlobal(100004);
  EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 1003);
  EXPECT_FALSE(Variable_IsGlobalDeclared(100500)) << "regrown entries start clear";
}

TEST_F(Globals, DamagedTablesAreRefused) {
  Variable_PrepareGlobals();
  Variable_DeclareGlobal(100002);
  struct Case {
    const char* what;
    int32_t length;
    int32_t entries;
  };
  for (const Case c : {Case{"negative length", -5, 0}, Case{"length past the bytes", INT32_MAX, 4},
                       Case{"entries cut short", 10, 9}}) {
    Bytes b;
    S32(b, 0);
    S32(b, c.length);
    for (int32_t i = 0; i < c.entries; ++i) S32(b, 1);
    Loaded in(b);
    EXPECT_FALSE(Variable_LoadGlobals(&in.buffer)) << c.what;
    EXPECT_EQ(CodeVariable_DeclaredGlobalsLength(), 10000) << c.what;
    EXPECT_TRUE(Variable_IsGlobalDeclared(100002)) << c.what;
  }
  Bytes noLength;
  S32(noLength, 0);
  Loaded in(noLength);
  EXPECT_FALSE(Variable_LoadGlobals(&in.buffer));
}

}  // namespace
