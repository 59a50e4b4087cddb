#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Script/Script_Main.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

using valuetest::Real;
using valuetest::Str;

// What the native scripts below saw, for the test to check after the call.
struct Seen {
  int calls = 0;
  int32_t argc = -1;
  std::vector<std::string> texts;  // each slot as text: "r:<real>", "s:<string>", "a:<refcount>", "i:.."
};
Seen g_seen;

std::string Describe(const SValue* v) {
  switch (CodeValue_Kind(v)) {
    case VALUE_REAL: return "r:" + std::to_string(static_cast<int>(v->val));
    case VALUE_STRING: return std::string("s:") + (v->str ? v->str : "");
    case VALUE_ARRAY: return "a:" + std::to_string(v->arr->refcount);
    case VALUE_INT32: return "i:" + std::to_string(v->v32);
    case VALUE_INT64: return "l:" + std::to_string(v->v64);
    default: return "?";
  }
}

SValue* RecordArgs(CInstance*, CInstance*, SValue* result, int32_t argc, SValue** args) {
  ++g_seen.calls;
  g_seen.argc = argc;
  g_seen.texts.clear();
  for (int i = 0; i < kArgumentSlots; ++i) g_seen.texts.push_back(Describe(args[i]));
  CodeValue_SetReal(result, 42.0);
  return result;
}

// Calls script 0 with two arguments, then reports its own third argument through the result.
SValue* CallsInner(CInstance* self, CInstance* other, SValue* result, int32_t, SValue** args) {
  SValue inner[2] = {Str("inner"), Real(5)};
  SValue innerResult = CodeValue_Undefined();
  Script_Perform(0, self, other, 2, &innerResult, inner);
  Value_Free(&innerResult);
  for (SValue& v : inner) Value_Free(&v);
  Value_Free(result);
  Value_CopyShared(result, args[2]);
  return result;
}

// Leaves texts in slots it was not given; the call must not leak them nor let them reach the caller.
SValue* ScribblesOnSlots(CInstance*, CInstance*, SValue* result, int32_t, SValue** args) {
  for (int i = 0; i < kArgumentSlots; ++i) CodeValue_SetString(args[i], "scribble");
  return result;
}

// Passes its own arguments on to script 0, reading them straight from the slots.
SValue* PassesOn(CInstance* self, CInstance* other, SValue* result, int32_t argc, SValue** args) {
  Script_Perform(0, self, other, argc, result, args[0]);
  return result;
}

CompiledEventFn AsEntry(CompiledScriptFn fn) {
  return reinterpret_cast<CompiledEventFn>(reinterpret_cast<void (*)()>(fn));
}

const CompiledCodeEntry kTable[] = {
    {"cvl_Script_scr_record", AsEntry(RecordArgs)},
    {"cvl_Script_scr_outer", AsEntry(CallsInner)},
    {"cvl_Script_scr_scribble", AsEntry(ScribblesOnSlots)},
    {"cvl_Script_scr_pass_on", AsEntry(PassesOn)},
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_blocks = MemoryManager_BlocksInUse();
    g_seen = Seen();
    Code_SetCompiledTable(kTable, 4);
  }
  void TearDown() override {
    Script_FreeAll();
    Code_FreeArguments();
    Code_SetCompiledTable(nullptr, 0);
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }

  // Scripts: 0 scr_record, 1 (empty), 2 scr_outer, 3 scr_scribble, 4 scr_record again under a second name
  // whose case differs, 5 a duplicate "scr_outer" bound to entry 0, 6 scr_pass_on.
  bool Load() {
    gamedata::Writer w;
    w.SetCodeCount(4);
    w.AddScript({"scr_record", 0});
    w.AddEmptySlot(gamedata::kTagSCPT);
    w.AddScript({"scr_outer", 1});
    w.AddScript({"scr_scribble", 2});
    w.AddScript({"SCR_RECORD", 0});
    w.AddScript({"scr_outer", 0});
    w.AddScript({"scr_pass_on", 3});
    m_file = w.Build();
    uint32_t offset = 0, length = 0;
    EXPECT_TRUE(gamedata::FindChunk(m_file, gamedata::kTagSCPT, &offset, &length));
    return Script_Load(gamedata::View(m_file.data(), m_file.size()), offset, length) && Script_Prepare();
  }

  std::vector<uint8_t> m_file;
  int64_t m_blocks = 0;
};

TEST_F(ScriptTest, TableLookups) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(Script_Count(), 7);
  EXPECT_TRUE(Script_Exists(0));
  EXPECT_FALSE(Script_Exists(1));
  EXPECT_EQ(Script_Get(1), nullptr);
  EXPECT_EQ(Script_Get(7), nullptr);
  EXPECT_EQ(Script_Get(-1), nullptr);
  EXPECT_STREQ(Script_GetName(2), "scr_outer");
  for (int32_t index : {1, -1, 7, INT32_MIN}) EXPECT_STREQ(Script_GetName(index), "<undefined>") << index;

  // Exact and case-sensitive; the first of two alike wins.
  EXPECT_EQ(Script_FindByName("scr_record"), 0);
  EXPECT_EQ(Script_FindByName("SCR_RECORD"), 4);
  EXPECT_EQ(Script_FindByName("Scr_Record"), -1);
  EXPECT_EQ(Script_FindByName("scr_outer"), 2);
  EXPECT_EQ(Script_FindByName("scr"), -1);
  EXPECT_EQ(Script_FindByName(""), -1);
  EXPECT_EQ(Script_FindByName(nullptr), -1);

  CScript* script = Script_Get(3);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->GetCode(), nullptr);
  EXPECT_EQ(script->GetCompiledEntry(), &kTable[2]);
  char* text = script->GetText();
  EXPECT_STREQ(text, "");
  MEM_FREE(text);
}

TEST_F(ScriptTest, ArgumentsArriveByKindAndTheRestReadAsZero) {
  ASSERT_TRUE(Load());
  SValue array = CodeValue_Undefined();
  valuetest::FillRow(&array, 0, {1, 2});
  SValue args[5] = {Real(7), Str("text"), array, valuetest::Int32(-3), valuetest::Int64(1LL << 40)};
  SValue result = CodeValue_Undefined();
  ASSERT_TRUE(Script_Perform(0, nullptr, nullptr, 5, &result, args));

  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.argc, 5);
  // The array is shared for the call (one more reference), the string is the script's own copy.
  EXPECT_EQ(g_seen.texts[0], "r:7");
  EXPECT_EQ(g_seen.texts[1], "s:text");
  EXPECT_EQ(g_seen.texts[2], "a:2");
  EXPECT_EQ(g_seen.texts[3], "i:-3");
  EXPECT_EQ(g_seen.texts[4], "l:" + std::to_string(1LL << 40));
  for (int i = 5; i < kArgumentSlots; ++i) EXPECT_EQ(g_seen.texts[i], "r:0") << i;
  EXPECT_EQ(result.val, 42.0);

  // Afterwards the caller's values are whole and the array is back to one reference.
  EXPECT_EQ(array.arr->refcount, 1);
  EXPECT_STREQ(args[1].str, "text");
  for (SValue& v : args) Value_Free(&v);
}

TEST_F(ScriptTest, NestedCallLeavesTheCallersArgumentsIntact) {
  ASSERT_TRUE(Load());
  SValue outer[3] = {Real(1), Real(2), Str("third")};
  SValue result = CodeValue_Undefined();
  ASSERT_TRUE(Script_Perform(2, nullptr, nullptr, 3, &result, outer));
  // The inner call saw its own two arguments...
  EXPECT_EQ(g_seen.argc, 2);
  EXPECT_EQ(g_seen.texts[0], "s:inner");
  EXPECT_EQ(g_seen.texts[2], "r:0");
  // ...and the outer script still read its third argument after it.
  ASSERT_EQ(CodeValue_Kind(&result), static_cast<uint32_t>(VALUE_STRING));
  EXPECT_STREQ(result.str, "third");
  Value_Free(&result);

  // A script handing its own argument slots on: the inner call gets the same values.
  ASSERT_TRUE(Script_Perform(6, nullptr, nullptr, 3, &result, outer));
  EXPECT_EQ(g_seen.argc, 3);
  EXPECT_EQ(g_seen.texts[0], "r:1");
  EXPECT_EQ(g_seen.texts[2], "s:third");
  EXPECT_EQ(g_seen.texts[3], "r:0");
  Value_Free(&result);
  for (SValue& v : outer) Value_Free(&v);
}

TEST_F(ScriptTest, SlotsAreRestoredAroundTheCall) {
  ASSERT_TRUE(Load());
  // A caller's own arguments, as if a script were running.
  CodeValue_SetString(&Code_State().arguments[0], "callers");
  for (int i = 1; i < kArgumentSlots; ++i) CodeValue_SetReal(&Code_State().arguments[i], 100 + i);
  SValue args[1] = {Real(1)};
  SValue result = CodeValue_Undefined();
  ASSERT_TRUE(Script_Perform(3, nullptr, nullptr, 1, &result, args));
  EXPECT_STREQ(Code_State().arguments[0].str, "callers");
  for (int i = 1; i < kArgumentSlots; ++i) {
    EXPECT_EQ(Describe(&Code_State().arguments[i]), "r:" + std::to_string(100 + i));
  }
  Value_Free(&result);
}

TEST_F(ScriptTest, MissingScriptsAndTooManyArgumentsAreRefused) {
  ASSERT_TRUE(Load());
  test::ScopedTestHost host;
  CodeValue_SetString(&Code_State().arguments[0], "untouched");
  SValue result = CodeValue_Undefined();
  SValue args[17];
  for (SValue& v : args) v = Real(1);

  for (int32_t index : {1, -1, 7}) EXPECT_FALSE(Script_Perform(index, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_TRUE(host.errorBoxes.empty());

  // Seventeen arguments would run past the sixteen slots: refused with an error report, nothing runs.
  const bool abortOnAll = Core_State().abortOnAllErrors;
  Core_State().abortOnAllErrors = false;
  EXPECT_FALSE(Script_Perform(0, nullptr, nullptr, 17, &result, args));
  EXPECT_FALSE(Script_Perform(0, nullptr, nullptr, -1, &result, args));
  Core_State().abortOnAllErrors = abortOnAll;
  EXPECT_EQ(g_seen.calls, 0);
  ASSERT_EQ(host.errorBoxes.size(), 2u);
  EXPECT_NE(host.errorBoxes[0].find("scr_record called with 17 arguments"), std::string::npos);
  EXPECT_STREQ(Code_State().arguments[0].str, "untouched");
  EXPECT_EQ(CodeValue_Kind(&result), static_cast<uint32_t>(VALUE_UNDEFINED));
  MEM_FREE(Code_State().errorLast);
  Code_State().errorLast = nullptr;
  Code_State().errorOccurred = false;

  // Exactly sixteen is allowed.
  EXPECT_TRUE(Script_Perform(0, nullptr, nullptr, 16, &result, args));
  EXPECT_EQ(g_seen.argc, 16);
  Value_Free(&result);
}

TEST_F(ScriptTest, ScriptWithoutCompiledFunctionRunsNothing) {
  gamedata::Writer w;
  w.AddScript({"scr_unbound", 7});  // past the four-entry table
  m_file = w.Build();
  uint32_t offset = 0, length = 0;
  ASSERT_TRUE(gamedata::FindChunk(m_file, gamedata::kTagSCPT, &offset, &length));
  test::ScopedConsoleCapture console;
  ASSERT_TRUE(Script_Load(gamedata::View(m_file.data(), m_file.size()), offset, length));
  EXPECT_TRUE(Script_Prepare());
  EXPECT_NE(console.text.find("scr_unbound"), std::string::npos);
  SValue result = CodeValue_Undefined();
  EXPECT_TRUE(Script_Perform(0, nullptr, nullptr, 0, &result, nullptr));
  EXPECT_EQ(g_seen.calls, 0);
}

// Hand-made SCPT bodies inside a small container: {count, offsets...} at 8, records and names after.
std::vector<uint8_t> Container(const std::vector<uint32_t>& words, size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  if (!words.empty()) std::memcpy(bytes.data() + 8, words.data(), words.size() * 4);
  return bytes;
}

TEST_F(ScriptTest, MalformedChunksFailAndLeaveTheTableEmpty) {
  ASSERT_TRUE(Load());
  test::ScopedConsoleCapture console;
  struct Case {
    const char* what;
    std::vector<uint32_t> words;  // the chunk data
    uint32_t length;              // chunk data length
  };
  const Case cases[] = {
      {"count past the chunk", {3, 20, 20}, 12},    {"count past the file", {0x40000000u}, 4},
      {"record past the file", {1, 60}, 8},         {"record straddling the end", {1, 60}, 8},
      {"name past the file", {1, 16, 1000, 0}, 16}, {"name without its NUL", {1, 16, 60, 0}, 16},
      {"chunk too short for a count", {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = Container(c.words, 64);
    if (std::string(c.what) == "record straddling the end") file.resize(62);
    if (std::string(c.what) == "name without its NUL") std::memset(file.data() + 60, 'x', 4);
    EXPECT_FALSE(Script_Load(gamedata::View(file.data(), file.size()), 8, c.length)) << c.what;
    EXPECT_EQ(Script_Count(), 0) << c.what;
  }
  EXPECT_NE(console.text.find("SCPT"), std::string::npos);
}

}  // namespace
