// Code objects: the table of the game's code, dispatch by what a code object holds, and clean-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Core/Core_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::ScopedValue;

struct Call {
  int function;
  CInstance* self;
  CInstance* other;
};
std::vector<Call> g_calls;

void Step0(CInstance* self, CInstance* other) { g_calls.push_back({0, self, other}); }
void Create1(CInstance* self, CInstance* other) { g_calls.push_back({1, self, other}); }

const CompiledCodeEntry kTable[] = {
    {"cvl_Object_obj_player_Step_0", Step0},
    {"cvl_Object_obj_wall_Create_0", Create1},
    {"gml_Script_without_function", nullptr},
};

class CodeMain : public ::testing::Test {
 protected:
  void SetUp() override {
    // The error module keeps its last texts in blocks of its own; have them before counting.
    CCode warmUp("x", true);
    Code_Error_Compile(&warmUp, 0, "");
    Code_State().codeErrorFlag = false;
    g_calls.clear();
    Core_State().launch.oldExec = false;
    Code_SetCompiledTable(kTable, 3);
    m_blocks = MemoryManager_BlocksInUse();
  }
  void TearDown() override {
    Code_Finalize();
    Core_State().launch.oldExec = false;
    Code_State().codeErrorFlag = false;
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }
  static std::string Recorded() {
    const SCodeState& s = Code_State();
    return s.codeErrorFlag && s.codeErrorText ? s.codeErrorText : "";
  }

  test::ScopedTestHost m_host;
  CInstance m_self, m_other;
  int64_t m_blocks = 0;
};

TEST_F(CodeMain, TableEntriesBindTheCompiledFunctions) {
  EXPECT_EQ(Code_Add(1, false), 0);
  EXPECT_EQ(Code_Add(-1, false), 1);
  EXPECT_EQ(Code_Add(0, true), 2);
  EXPECT_EQ(Code_Count(), 3);
  EXPECT_EQ(Code_ListCount(), 2);
  EXPECT_EQ(Code_GetByIndex(1), nullptr);
  EXPECT_EQ(Code_GetByIndex(3), nullptr);
  EXPECT_EQ(Code_GetByIndex(-1), nullptr);

  CCode* code = Code_GetByIndex(0);
  ASSERT_NE(code, nullptr);
  EXPECT_STREQ(code->name, "cvl_Object_obj_wall_Create_0");
  EXPECT_NE(code->name, kTable[1].name);
  EXPECT_EQ(code->compiledFunction, &kTable[1]);
  EXPECT_TRUE(code->compiled);
  EXPECT_FALSE(code->fromText);
  EXPECT_EQ(code->index, 1);
  EXPECT_EQ(code->kind, CODE_KIND_PROGRAM);
  EXPECT_STREQ(code->text, "");
  EXPECT_EQ(Code_GetByIndex(2)->kind, CODE_KIND_EXPRESSION);
  EXPECT_EQ(Code_GetByIndex(2)->next, code);  // newest first
}

TEST_F(CodeMain, NativeCodeIsCalledWithSelfAndOtherInBothModes) {
  CCode* step = Code_GetByIndex(Code_Add(0, false));
  CCode* none = Code_GetByIndex(Code_Add(2, false));
  ScopedValue result;
  CodeValue_SetReal(&result, 9);
  for (bool oldExec : {false, true}) {
    Core_State().launch.oldExec = oldExec;
    g_calls.clear();
    Code_State().codeErrorFlag = true;  // a stale error is forgotten when code starts
    EXPECT_TRUE(Code_Execute(&m_self, &m_other, step, &result));
    EXPECT_FALSE(Code_State().codeErrorFlag);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].function, 0);
    EXPECT_EQ(g_calls[0].self, &m_self);
    EXPECT_EQ(g_calls[0].other, &m_other);
    EXPECT_EQ(result->val, 9);                                   // events give no result
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, none, &result));  // an entry without a function
  }
}

TEST_F(CodeMain, ConstantCodeCopiesItsValue) {
  CCode code("1 + 2", true);
  code.compiled = true;
  code.kind = CODE_KIND_CONSTANT;
  valuetest::FillRow(&code.constant, 0, {1, 2});
  for (bool oldExec : {false, true}) {
    Core_State().launch.oldExec = oldExec;
    ScopedValue result;
    CodeValue_SetString(&result, "released first");
    ASSERT_TRUE(Code_Execute(nullptr, nullptr, &code, &result));
    ASSERT_EQ(result->kind, VALUE_ARRAY);
    EXPECT_EQ(result->arr, code.constant.arr);  // arrays are shared
    EXPECT_EQ(code.constant.arr->refcount, 2);
  }
  CodeValue_SetString(&code.constant, "text");
  ScopedValue result;
  ASSERT_TRUE(Code_Execute(nullptr, nullptr, &code, &result));
  EXPECT_STREQ(result->str, "text");
  EXPECT_EQ(result->str, code.constant.str);  // texts are shared too
  EXPECT_EQ(Code_TextHolders(result->str), 2);
}

TEST_F(CodeMain, UncompiledCodeFailsInBothModes) {
  CCode code("x = 1", false);
  for (bool oldExec : {false, true}) {
    Core_State().launch.oldExec = oldExec;
    Code_State().codeErrorFlag = false;
    ScopedValue result;
    EXPECT_FALSE(Code_Execute(&m_self, &m_other, &code, &result));
    EXPECT_EQ(Recorded(),
              "Error in code at line 1:\n   x = 1\n\nat position 1: "
              "Internal Error: Executing non-compiled code->");
  }
  // Compiled text that produced no bytecode runs nothing and succeeds.
  code.compiled = true;
  Core_State().launch.oldExec = false;
  ScopedValue result;
  EXPECT_TRUE(Code_Execute(&m_self, &m_other, &code, &result));
  EXPECT_FALSE(Code_State().codeErrorFlag);
}

TEST_F(CodeMain, TreeModeNeedsBothInstances) {
  Core_State().launch.oldExec = true;
  CCode code("exit", false);
  ASSERT_TRUE(code.Compile("t"));
  ScopedValue result;
  EXPECT_FALSE(Code_Execute(&m_self, nullptr, &code, &result));
  EXPECT_NE(Recorded().find("Internal Error: Executing code for nil instance."), std::string::npos);
  EXPECT_TRUE(Code_Execute(&m_self, &m_other, &code, &result));
}

TEST_F(CodeMain, FailuresReachTheCallerAsReportOrResult) {
  CCode code("x", true);
  ScopedValue result;
  CodeValue_SetReal(&result, 1);
  EXPECT_FALSE(Code_ExecuteWithResult(&m_self, &m_other, &code, &result));
  ASSERT_EQ(result->kind, VALUE_STRING);
  EXPECT_STREQ(result->str, "ERROR");

  const int64_t before = MemoryManager_BlocksInUse();
  test::ScopedConsoleCapture console;
  EXPECT_FALSE(Code_ExecuteChecked(&m_self, &m_other, &code, &result));
  EXPECT_FALSE(Code_State().codeErrorFlag);
  ASSERT_EQ(m_host.errorBoxes.size(), 1u);
  EXPECT_NE(m_host.errorBoxes[0].find("Internal Error: Executing non-compiled code->"), std::string::npos);
  // The report keeps the last error's text for error_last: account for that block.
  m_blocks += MemoryManager_BlocksInUse() - before;
  Code_State().errorAborting = false;
}

TEST_F(CodeMain, CompileNamesTheCodeAndRefusesToRecompile) {
  CCode code("x = #", false);
  EXPECT_FALSE(code.Compile("my script\tname\n"));
  EXPECT_STREQ(code.name, "my_script_name_");
  EXPECT_NE(Recorded().find("Unexpected symbol."), std::string::npos);
  EXPECT_FALSE(code.compiled);
  const char* block = code.name;
  EXPECT_FALSE(code.Compile("short"));
  EXPECT_EQ(code.name, block);  // the old block is large enough
  EXPECT_STREQ(code.name, "short");

  code.compiled = true;
  Code_State().codeErrorFlag = false;
  EXPECT_FALSE(code.Compile("again"));
  EXPECT_NE(Recorded().find("Internal Error: Recompiling compiled code."), std::string::npos);
  EXPECT_STREQ(code.name, "again");
}

TEST_F(CodeMain, DestroyingCodeFreesEverythingItHolds) {
  auto* code = new CCode("x", true);
  code->compiled = true;
  code->kind = CODE_KIND_CONSTANT;
  CodeValue_SetString(&code->constant, "constant text");
  code->name = Code_StringDup("name");
  code->textCopy = Code_StringDup("x");
  code->vmCode = new VMBuffer();
  code->vmCode->size = 8;
  code->vmCode->bytes = static_cast<uint8_t*>(MEM_ALLOC(8));
  code->lineTable = new VMBuffer();
  code->lineTable->bytes = static_cast<uint8_t*>(MEM_ALLOC(16));
  EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks + 5);
  delete code;
  EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks);

  // Game code unlinks itself from the list.
  CCode* first = CCode::CCodeFromChunk(0, false);
  CCode* second = CCode::CCodeFromChunk(1, false);
  EXPECT_EQ(Code_ListCount(), 2);
  delete first;
  EXPECT_EQ(Code_ListCount(), 1);
  EXPECT_EQ(second->next, nullptr);
  delete second;
  EXPECT_EQ(Code_ListCount(), 0);
}

TEST_F(CodeMain, TableGrowsFromNothingWithoutAGameCodeCount) {
  Code_SetCompiledTable(nullptr, 0);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(Code_Add(i % 2 == 0 ? -1 : i, false), i);
  EXPECT_EQ(Code_Count(), 40);
  EXPECT_EQ(Code_GetByIndex(38), nullptr);
  ASSERT_NE(Code_GetByIndex(39), nullptr);
  EXPECT_EQ(Code_GetByIndex(39)->compiledFunction, nullptr);  // beyond the compiled table
  EXPECT_EQ(Code_ListCount(), 20);
  Code_Finalize();
  EXPECT_EQ(Code_Count(), 0);
  EXPECT_EQ(Code_ListCount(), 0);
  EXPECT_EQ(Code_Add(-1, false), 0);
}

TEST_F(CodeMain, FreeArgumentsReleasesTheSixteenSlots) {
  CodeValue_SetString(&Code_State().arguments[0], "first");
  CodeValue_SetString(&Code_State().arguments[15], "last");
  valuetest::FillRow(&Code_State().arguments[7], 0, {1});
  Code_FreeArguments();
  for (const SValue& argument : Code_State().arguments) EXPECT_EQ(argument.kind, VALUE_UNDEFINED);
}

}  // namespace
