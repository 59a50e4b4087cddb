#include "runner/Extension/Extension_Main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/Extension/Extension_State.h"
#include "runner/Extension/Extension_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/GameData/GameData_State.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Interpreter.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"
#include "tools/gamedata/Writer.h"

namespace {

const std::filesystem::path kLibrary = test::BuildPath("ext_bundle/ext_sample.so");

gamedata::ExtensionFunctionDef Fn(const char* name, int32_t id, const char* external, std::vector<int32_t> kinds = {},
                                  int32_t returnKind = 2) {
  gamedata::ExtensionFunctionDef f;
  f.name = name;
  f.id = id;
  f.externalName = external;
  f.argKinds = std::move(kinds);
  f.returnKind = returnKind;
  return f;
}

class ExtensionPackageTest : public testing::Test {
 protected:
  ExtensionPackageTest() {
    File_ResetFolders();
    File_SetBundle(kLibrary.parent_path().c_str());
  }
  ~ExtensionPackageTest() override {
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorOccurred = Code_State().errorAborting = Code_State().codeErrorFlag = false;
    Extension_ResetState();
    File_ResetFolders();
  }

  // Writes a game file with the packages and reads its EXTN chunk.
  bool Read(const std::vector<gamedata::ExtensionPackageDef>& packages) {
    gamedata::Writer w;
    for (const auto& p : packages) w.AddExtension(p);
    file = w.Build();
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!gamedata::FindChunk(file, gamedata::kTagEXTN, &offset, &length)) return false;
    return Extension_LoadChunk(gamedata::View(file.data(), file.size()), offset, length);
  }
  // The same, prepared.
  bool Load(const std::vector<gamedata::ExtensionPackageDef>& packages) {
    return Read(packages) && Extension_Prepare();
  }

  static double CallReal(int32_t id, std::vector<SValue> args) {
    SValue result{};
    EXPECT_TRUE(Extension_Call(id, static_cast<int32_t>(args.size()), args.data(), &result));
    for (SValue& v : args) Value_Free(&v);
    return result.val;
  }

  static std::string CompileText() { return Code_State().codeErrorText != nullptr ? Code_State().codeErrorText : ""; }

  std::vector<uint8_t> file;
};

gamedata::ExtensionPackageDef Sample() {
  gamedata::ExtensionPackageDef p;
  p.name = "Sample";
  p.tag = "s1";
  gamedata::ExtensionFileDef library;
  library.fileName = kLibrary.filename().string();
  library.initFunction = "sample_init";
  library.finalFunction = "sample_final";
  library.kind = 1;
  library.functions = {Fn("sample_init", 0, "ext_init"), Fn("sample_final", 1, "ext_final"),
                       Fn("sample_initialised", 2, "ext_initialised"), Fn("sample_mixed", 3, "ext_mixed", {2, 1, 2})};
  gamedata::ExtensionFileDef other;
  other.fileName = "notes.js";
  other.kind = 4;
  other.functions = {Fn("sample_inert", 4, "")};
  p.files = {library, other};
  return p;
}

TEST_F(ExtensionPackageTest, WriterMadePackageCallsTheLibraryById) {
  gamedata::ExtensionPackageDef hidden;
  hidden.name = "Hidden";
  hidden.tag = "QovoGames";
  hidden.files = {{"x.so", "", "", 1, {Fn("hidden_only", 5, "ext_none"), Fn("sample_mixed", 6, "ext_none")}}};
  gamedata::ExtensionPackageDef later;
  later.name = "Later";
  later.tag = "s2";
  later.files = {{"y.js", "", "", 4, {Fn("sample_mixed", 7, "")}}};
  ASSERT_TRUE(Load({hidden, Sample(), later}));

  EXPECT_EQ(Extension_FindFunction("sample_mixed"), 3);  // the first package that has it, hidden ones aside
  EXPECT_EQ(Extension_FindFunction("hidden_only"), -1);
  EXPECT_EQ(Extension_GetArgCount(3), 3);
  EXPECT_EQ(Extension_GetArgCount(0), 0);
  EXPECT_EQ(Extension_GetArgCount(99), -100);
  EXPECT_EQ(CallReal(3, {valuetest::Real(2), valuetest::Str("abc"), valuetest::Real(5)}), 2035);

  // An inert function leaves the result as it was; an id of no package function answers real 0.
  SValue kept{};
  CodeValue_SetReal(&kept, 9);
  EXPECT_TRUE(Extension_Call(4, 0, nullptr, &kept));
  EXPECT_EQ(kept.val, 9);
  EXPECT_EQ(CallReal(5, {}), 0);
  EXPECT_FALSE(Extension_Call(8, 0, nullptr, &kept));

  // Initialisation and finalisation run the library's own functions.
  EXPECT_EQ(CallReal(2, {}), 0);
  EXPECT_TRUE(Extension_CallInitFunctions());
  EXPECT_EQ(CallReal(2, {}), 1);
  EXPECT_TRUE(Extension_CallFinalFunctions());
  EXPECT_EQ(CallReal(2, {}), 0);
}

TEST_F(ExtensionPackageTest, EmptyChunkAndMissingInitFunction) {
  gamedata::Writer w;
  w.AddRawChunk(gamedata::kTagEXTN, {0, 0, 0, 0});
  file = w.Build();
  uint32_t offset = 0;
  uint32_t length = 0;
  ASSERT_TRUE(gamedata::FindChunk(file, gamedata::kTagEXTN, &offset, &length));
  ASSERT_TRUE(Extension_LoadChunk(gamedata::View(file.data(), file.size()), offset, length));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_FindFunction("anything"), -1);
  EXPECT_EQ(CallReal(0, {}), 0);  // one entry, calling no library
  EXPECT_TRUE(Extension_CallInitFunctions());
  EXPECT_TRUE(Extension_CallFinalFunctions());

  gamedata::ExtensionPackageDef p = Sample();
  p.files[0].initFunction = "nowhere";
  ASSERT_TRUE(Load({p}));
  test::ScopedConsoleCapture console;
  EXPECT_FALSE(Extension_CallInitFunctions());
  EXPECT_NE(console.text.find("FATAL"), std::string::npos);
  EXPECT_NE(console.text.find("Could not locate initialization function nowhere"), std::string::npos);
}

TEST_F(ExtensionPackageTest, RecordsOutsideTheFileAreRefused) {
  ASSERT_TRUE(Load({Sample()}));
  uint32_t offset = 0;
  uint32_t length = 0;
  ASSERT_TRUE(gamedata::FindChunk(file, gamedata::kTagEXTN, &offset, &length));
  const struct {
    const char* what;
    uint32_t at;  // a word of the chunk, from its data
    uint32_t value;
  } damage[] = {
      {"a package count beyond the file", 0, 0x10000000},
      {"a package record beyond the file", 4, 0xFFFFFF00},
  };
  for (const auto& d : damage) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bad = file;
    for (int b = 0; b < 4; ++b) bad[offset + d.at + b] = static_cast<uint8_t>(d.value >> (8 * b));
    EXPECT_FALSE(Extension_LoadChunk(gamedata::View(bad.data(), bad.size()), offset, length));
    EXPECT_TRUE(Extension_State().packages.empty());
  }
}

// A function id sizes the call table: an id a real game would not reach marks the file damaged, and the
// reason names the function.
TEST_F(ExtensionPackageTest, FunctionIdsBeyondTheLimitRefuseTheFile) {
  const struct {
    int32_t id;
    bool accepted;
  } rows[] = {{kExtensionIdLimit - 1, true}, {kExtensionIdLimit, false}, {30000000, false}, {INT32_MAX, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    GameData_State().lastError.clear();
    gamedata::ExtensionPackageDef p;
    p.name = "Far";
    p.files = {{"far.js", "", "", 4, {Fn("far_fn", row.id, "")}}};
    EXPECT_EQ(Read({p}), row.accepted);
    if (row.accepted) {
      ASSERT_TRUE(Extension_Prepare());
      EXPECT_EQ(Extension_State().functions.size(), static_cast<size_t>(kExtensionIdLimit));
      EXPECT_EQ(Extension_FindFunction("far_fn"), row.id);
    } else {
      EXPECT_TRUE(Extension_State().packages.empty());
      EXPECT_NE(GameData_State().lastError.find("far_fn has the id " + std::to_string(row.id)), std::string::npos)
          << GameData_State().lastError;
    }
    Extension_Clear();
  }
}

// What a script function saw of its arguments, as "count|first|second|third".
std::string g_probe;

void F_ExtProbe(SValue* result, CInstance*, CInstance*, int32_t, SValue*) {
  const SCodeState& code = Code_State();
  g_probe = std::to_string(code.argumentCount);
  for (int i = 0; i < 3; ++i) {
    const SValue& v = code.arguments[i];
    g_probe +=
        "|" + (CodeValue_Kind(&v) == VALUE_STRING ? std::string(v.str) : std::to_string(static_cast<int>(v.val)));
  }
  CodeValue_SetReal(result, 0.0);
}

void RegisterProbe() {
  int32_t id = -1;
  if (!Function_Find("ext_probe", &id)) Function_Add("ext_probe", F_ExtProbe, 0);
}

TEST_F(ExtensionPackageTest, ScriptFunctionsRunWithTheirArgumentsAndGiveTheCallersSlotsBack) {
  RegisterProbe();
  VM_Init();
  Variable_PrepareGlobals();
  // Run-time compiled code runs on the tree interpreter, where a failure is the caller's to report.
  Core_State().launch.oldExec = true;
  gamedata::ExtensionPackageDef p;
  p.name = "Scripted";
  p.tag = "s2";
  gamedata::ExtensionFileDef source;
  source.fileName = "scripted.cvl";
  source.kind = 2;
  source.functions = {Fn("scr_twice", 0, ""), Fn("scr_fails", 1, ""), Fn("scr_unset", 2, "")};
  p.files = {source};
  ASSERT_TRUE(Read({p}));
  ASSERT_TRUE(Extension_SetFunctionSource("Scripted", "scr_twice", "return ext_probe() + 10"));
  ASSERT_TRUE(Extension_SetFunctionSource("Scripted", "scr_fails", "ext_probe(); return 1 + \"x\""));
  EXPECT_FALSE(Extension_SetFunctionSource("Scripted", "scr_missing", "return 1"));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_GetFunctionName(1), "scr_fails");
  EXPECT_EQ(Extension_GetFunctionName(7), "");

  // The caller's slots hold values of their own, which come back after each call.
  SCodeState& code = Code_State();
  for (int i = 0; i < 16; ++i) CodeValue_SetReal(&code.arguments[i], 100 + i);
  code.argumentCount = 16;
  auto* self = new CInstance(0.0f, 0.0f, 0, 0, false);
  auto callerSlotsIntact = [&] {
    bool intact = code.argumentCount == 16;
    for (int i = 0; i < 16; ++i)
      intact = intact && CodeValue_Kind(&code.arguments[i]) == VALUE_REAL && code.arguments[i].val == 100 + i;
    return intact;
  };
  std::vector<SValue> args = {valuetest::Str("a"), valuetest::Real(5)};
  SValue result = CodeValue_Undefined();
  ASSERT_TRUE(Extension_InterpreterCall(0, self, self, 2, args.data(), &result)) << CompileText();
  EXPECT_EQ(g_probe, "2|a|5|0");
  EXPECT_EQ(result.val, 10);
  EXPECT_TRUE(callerSlotsIntact());

  // A failing script names its function in the error text, and the slots come back all the same.
  g_probe.clear();
  EXPECT_FALSE(Extension_InterpreterCall(1, self, self, 2, args.data(), &result));
  EXPECT_EQ(g_probe, "2|a|5|0");
  EXPECT_EQ(CompileText().rfind("In extension function scr_fails: \n", 0), 0u) << CompileText();
  EXPECT_TRUE(callerSlotsIntact());
  // A script function without source runs nothing and gives 0; bytecode does not run script functions.
  EXPECT_TRUE(Extension_InterpreterCall(2, self, self, 0, nullptr, &result));
  EXPECT_EQ(result.val, 0);
  EXPECT_FALSE(Extension_Call(0, 2, args.data(), &result));
  Value_Free(&result);
  for (SValue& v : args) Value_Free(&v);
  self->Free();
  delete self;
  code.argumentCount = 0;
  Code_FreeArguments();
  Script_FreeAll();
  Core_State().launch.oldExec = false;
}

TEST_F(ExtensionPackageTest, LibraryInitCodeRunsEachTextOnce) {
  RegisterProbe();
  VM_Init();
  EXPECT_FALSE(Extension_RunLibraryInitCode()) << "no table";
  Extension_AddLibraryInitCode("ext_probe()");
  Extension_AddLibraryInitCode("");
  g_probe.clear();
  EXPECT_TRUE(Extension_RunLibraryInitCode());
  EXPECT_FALSE(g_probe.empty()) << "the code ran";
  Extension_FreeLibraryInitCode();
  EXPECT_FALSE(Extension_RunLibraryInitCode());
}

TEST_F(ExtensionPackageTest, ScriptSourceThatDoesNotCompileStopsPreparation) {
  VM_Init();
  gamedata::ExtensionPackageDef p;
  p.name = "Broken";
  gamedata::ExtensionFileDef source;
  source.kind = 2;
  source.functions = {Fn("scr_broken", 0, "")};
  p.files = {source};
  ASSERT_TRUE(Read({p}));
  ASSERT_TRUE(Extension_SetFunctionSource("Broken", "scr_broken", "return (1 +"));
  EXPECT_FALSE(Extension_Prepare());
}

}  // namespace
