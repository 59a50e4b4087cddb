#include "runner/Extension/Extension_DLL.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/Extension/Extension_State.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"

namespace {

const std::filesystem::path kLibrary = test::BuildPath("ext_bundle/ext_sample.so");
const std::string kName = kLibrary.filename().string();

// What the library handed back through its callbacks.
struct Posted {
  std::vector<std::pair<int32_t, int32_t>> events;
};
Posted posted;

class DllTest : public testing::Test {
 protected:
  const Extension_Hooks saved = Extension_State().hooks;
  DllTest() {
    File_ResetFolders();
    File_SetBundle(kLibrary.parent_path().c_str());
    File_SetSaveArea(save.path().c_str());
    posted = Posted{};
    Extension_Hooks callbacks = saved;
    callbacks.postMapEvent = [](int32_t map, int32_t subtype) { posted.events.emplace_back(map, subtype); };
    Extension_SetHooks(callbacks);
  }
  ~DllTest() override {
    Core_State().launch.extCallsDisabled = false;
    Extension_ResetState();
    Extension_SetHooks(saved);
    DS_FreeAll();
    File_ResetFolders();
  }

  static int32_t Define(const char* function, std::vector<bool> text, bool resultText) {
    bool kinds[kDllMaxArgs] = {};
    for (size_t i = 0; i < text.size() && i < kDllMaxArgs; ++i) kinds[i] = text[i];
    return DLL_Define(kName.c_str(), function, 0, static_cast<int32_t>(text.size()), kinds, resultText);
  }
  // Calls with reals and texts as given ("s:" marks a text).
  static SValue Call(int32_t id, const std::vector<std::string>& args) {
    std::vector<SValue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      values[i] = SValue{};
      if (args[i].rfind("s:", 0) == 0) {
        CodeValue_SetString(&values[i], args[i].c_str() + 2);
      } else {
        CodeValue_SetReal(&values[i], std::stod(args[i]));
      }
    }
    SValue result{};
    DLL_Call(id, static_cast<int32_t>(values.size()), values.data(), &result);
    for (SValue& v : values) Value_Free(&v);
    return result;
  }
  static double Calls() {
    const int32_t id = Define("ext_calls", {}, false);
    return Call(id, {}).val;
  }

  test::TempDir save;
  test::ScopedConsoleCapture console;
};

TEST_F(DllTest, SignaturesPassEachArgumentInItsForm) {
  std::vector<std::string> sixteen;
  for (int i = 1; i <= 16; ++i) sixteen.push_back(std::to_string(i));
  const struct {
    const char* function;
    std::vector<bool> text;
    std::vector<std::string> args;
    double expected;
  } cases[] = {
      {"ext_none", {}, {}, 42},
      {"ext_mixed", {false, true, false}, {"2", "s:abc", "5"}, 2035},
      {"ext_four", {true, false, true, false}, {"s:ab", "3", "s:xyz", "4"}, 2334},
      {"ext_sixteen", std::vector<bool>(16, false), sixteen, 1496},  // the sum of i*i
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    const int32_t id = Define(c.function, c.text, false);
    ASSERT_GE(id, 0);
    const SValue result = Call(id, c.args);
    EXPECT_EQ(CodeValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, c.expected);
  }
}

TEST_F(DllTest, TextResultIsCopiedAtOnce) {
  const int32_t id = Define("ext_text", {true, false}, true);
  SValue first = Call(id, {"s:a", "1"});
  SValue second = Call(id, {"s:bc", "2"});
  ASSERT_EQ(CodeValue_Kind(&first), VALUE_STRING);
  EXPECT_STREQ(first.str, "a*1");  // the library reused its buffer for the second call
  EXPECT_STREQ(second.str, "bc*2");
  Value_Free(&first);
  Value_Free(&second);
  SValue none = Call(Define("ext_null_text", {}, true), {});
  EXPECT_EQ(CodeValue_Kind(&none), VALUE_STRING);
  EXPECT_EQ(none.str, nullptr);
}

TEST_F(DllTest, RefusedDefinitionsAndCallsRunNoLibraryCode) {
  EXPECT_EQ(Define("ext_sixteen", std::vector<bool>(17, false), false), -1);
  EXPECT_EQ(Define("ext_sixteen", {false, false, false, false, true}, false), -1);
  EXPECT_EQ(Define("ext_missing", {}, false), -1);
  // A library that is not there, or is no library, gives -1 and nothing else.
  bool none[kDllMaxArgs] = {};
  EXPECT_EQ(DLL_Define("no_such_library.so", "ext_calls", 0, 0, none, false), -1);
  {
    test::TempDir bundle;
    std::ofstream(bundle.path() + "/junk.so") << "not a library";
    File_SetBundle(bundle.path().c_str());
    EXPECT_EQ(DLL_Define("junk.so", "ext_calls", 0, 0, none, false), -1);
    File_SetBundle(kLibrary.parent_path().c_str());
  }
  EXPECT_EQ(console.text, "");
  const double before = Calls();
  const int32_t mixed = Define("ext_mixed", {false, true, false}, false);
  const struct {
    int32_t id;
    std::vector<std::string> args;
  } refused[] = {
      {mixed, {"2", "s:abc"}},       // one argument too few
      {mixed, {"2", "7", "5"}},      // a real where a text was defined
      {mixed, {"s:x", "s:y", "5"}},  // a text where a real was defined
      {999, {}},
      {-1, {}},
  };
  for (const auto& r : refused) {
    const SValue result = Call(r.id, r.args);
    EXPECT_EQ(CodeValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, 0.0);
  }
  EXPECT_EQ(Calls(), before);
}

TEST_F(DllTest, DefinitionsShareTheLibraryAndFreeingStopsThemAll) {
  const int32_t a = Define("ext_none", {}, false);
  const int32_t b = Define("ext_mixed", {false, true, false}, false);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  auto& table = Extension_State().dll;
  EXPECT_EQ(table[a]->module, table[b]->module);
  DLL_Free(kName.c_str());
  EXPECT_EQ(Call(a, {}).val, 0.0);
  EXPECT_EQ(Call(b, {"1", "s:x", "1"}).val, 0.0);
  const int32_t again = Define("ext_none", {}, false);  // loads the library again
  EXPECT_EQ(Call(again, {}).val, 42.0);
}

TEST_F(DllTest, NoExternalCallsOptionRunsNoLibraryCode) {
  const int32_t text = Define("ext_text", {true, false}, true);
  const double before = Calls();
  Core_State().launch.extCallsDisabled = true;
  const SValue result = Call(text, {"s:a", "1"});
  EXPECT_EQ(CodeValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
  Define("ext_RegisterCallbacks", {false, false, false, false}, false);
  EXPECT_TRUE(posted.events.empty());
  Core_State().launch.extCallsDisabled = false;
  EXPECT_EQ(Calls(), before);
}

TEST_F(DllTest, RegisterCallbacksIsCalledOnDefinitionWithTheRunnerFunctions) {
  ASSERT_GE(Define("ext_RegisterCallbacks", {false, false, false, false}, false), 0);
  ASSERT_EQ(posted.events.size(), 1u);
  EXPECT_EQ(posted.events[0].second, 70);
  // The map the library made and filled.
  const CDS_Map* map = DsMap_Get(posted.events[0].first);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Size(), 4);
  const auto value = [map](const char* key) {
    SValue k = CodeValue_Undefined();
    CodeValue_SetString(&k, key);
    const SDsMapEntry* entry = map->Find(&k);
    Value_Free(&k);
    if (entry == nullptr) return std::string("<none>");
    const SValue& v = entry->value;
    return CodeValue_Kind(&v) == VALUE_STRING ? std::string(v.str) : std::to_string(v.val);
  };
  EXPECT_EQ(value("event"), "registered");
  EXPECT_EQ(value("count"), "7.000000");
  EXPECT_EQ(value("extra"), "1.500000");
  EXPECT_EQ(value("name"), "sample");
}

// A name is looked for in the save area, then in the bundle, then handed to the system's loader as it
// stands; a copy in the save area, where scripts write, is never loaded.
TEST_F(DllTest, LibrariesResolveToTheBundleElseToTheNameAsTheSystemLoaderTakesIt) {
  namespace fs = std::filesystem;
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double, double)>(&::pow)), &info), 0);
  const std::string systemMath = fs::canonical(info.dli_fname).string();
  fs::copy_file(kLibrary, fs::path(save.path()) / "copy.so");
  const test::TempDir game;
  fs::copy_file(kLibrary, fs::path(game.path()) / "own.so");
  const std::string inSave = save.path() + "/copy.so";
  const struct {
    std::string library;
    const char* function;
    double pow;  // what pow(2, 10) answers through the definition; -1: refused
    const char* console;
  } cases[] = {
      {"own.so", "ext_none", -1, ""},                  // the bundle's copy has no pow
      {game.File("own.so"), "ext_none", -1, ""},       // the bundle's own absolute path
      {"libm.so.6", "pow", 1024, ""},                  // the system's search by the name
      {systemMath, "pow", 1024, "not allowing save"},  // an absolute path elsewhere (the save resolver says so)
      {"copy.so", "ext_none", -1, "save area"},
      {inSave, "ext_none", -1, "save area"},
  };
  File_SetBundle(game.path().c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    console.text.clear();
    bool kinds[kDllMaxArgs] = {};
    const bool isPow = std::string(c.function) == "pow";
    const int32_t id = DLL_Define(c.library.c_str(), c.function, 0, isPow ? 2 : 0, kinds, false);
    EXPECT_NE(console.text.find(c.console), std::string::npos) << console.text;
    if (std::string(c.console) == "save area") {
      EXPECT_EQ(id, -1);
      continue;
    }
    ASSERT_GE(id, 0) << console.text;
    EXPECT_EQ(Call(id, isPow ? std::vector<std::string>{"2", "10"} : std::vector<std::string>{}).val,
              isPow ? 1024.0 : 42.0);
  }
  // A file of that name in the save area is refused even where the system would find the name.
  bool kinds[kDllMaxArgs] = {};
  std::ofstream(save.path() + "/libc.so.6") << "planted";
  EXPECT_EQ(DLL_Define("libc.so.6", "getpid", 0, 0, kinds, false), -1);
}

// A function the library lacks leaves the library loaded.
TEST_F(DllTest, AFunctionNotFoundLeavesItsLibraryLoaded) {
  const test::TempDir game;
  const std::string copy = game.File("fresh.so");
  std::filesystem::copy_file(kLibrary, copy);
  File_SetBundle(game.path().c_str());
  bool kinds[kDllMaxArgs] = {};
  EXPECT_EQ(DLL_Define("fresh.so", "ext_missing", 0, 0, kinds, false), -1);
  void* still = dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(still, nullptr);
  if (still != nullptr) dlclose(still);
}

// A save area inside the game's folder (a game file straight in the home folder makes one), the
// temporary folder, a place allowed for writing, and a link into the save area: the game folder's rule
// would take a library from each, but scripts write there, so none is loaded. The game's own copy is.
TEST_F(DllTest, LibrariesWhereScriptsWriteAreRefusedInsideTheGameFolder) {
  namespace fs = std::filesystem;
  const test::TempDir game;
  const fs::path root = game.path();
  for (const char* folder : {"sa", "tmp", "allowed"}) fs::create_directories(root / folder);
  for (const char* copy : {"own.so", "sa/dropped.so", "tmp/dropped.so", "allowed/dropped.so"}) {
    fs::copy_file(kLibrary, root / copy);
  }
  fs::create_directory_symlink(root / "sa", root / "link");
  File_SetBundle(game.path().c_str());
  File_SetSaveArea(game.File("sa").c_str());
  File_SetTempDirectory((game.File("tmp") + "/").c_str());
  File_Allow(FileAccessList::Write, game.File("allowed").c_str(), true);
  bool kinds[kDllMaxArgs] = {};
  for (const char* dropped : {"sa/dropped.so", "tmp/dropped.so", "allowed/dropped.so", "link/dropped.so"}) {
    SCOPED_TRACE(dropped);
    console.text.clear();
    EXPECT_EQ(DLL_Define(dropped, "ext_none", 0, 0, kinds, false), -1);
    EXPECT_NE(console.text.find("lies where scripts write"), std::string::npos) << console.text;
  }
  EXPECT_GE(DLL_Define("own.so", "ext_none", 0, 0, kinds, false), 0);
  File_SetTempDirectory(nullptr);
}

// A game unpacked straight into the system's temporary folder loads its own library; only the runner's
// own temporary folder there, where scripts may write, is refused.
TEST_F(DllTest, AGameInTheSystemTemporaryFolderLoadsItsLibrary) {
  namespace fs = std::filesystem;
  const fs::path system = fs::temp_directory_path();
  const test::TempDir game;
  ASSERT_TRUE(fs::equivalent(fs::path(game.path()).parent_path(), system));
  ASSERT_TRUE(File_SetupTempFolder());
  const std::string runnerTemp = File_TempFolder();
  struct Removal {
    ~Removal() { File_RemoveTempFolder(); }
  } removal;
  ASSERT_TRUE(fs::equivalent(fs::path(runnerTemp).parent_path(), system));
  fs::copy_file(kLibrary, fs::path(game.path()) / "own.so");
  fs::copy_file(kLibrary, fs::path(runnerTemp) / "dropped.so");
  File_SetBundle(system.c_str());
  bool kinds[kDllMaxArgs] = {};
  // Absolute names: a relative one would be taken from the current folder, which may lie there too.
  const std::string own = game.File("own.so");
  const int32_t id = DLL_Define(own.c_str(), "ext_none", 0, 0, kinds, false);
  ASSERT_GE(id, 0) << console.text;
  EXPECT_EQ(Call(id, {}).val, 42.0);
  const std::string dropped = runnerTemp + "/dropped.so";
  console.text.clear();
  EXPECT_EQ(DLL_Define(dropped.c_str(), "ext_none", 0, 0, kinds, false), -1);
  EXPECT_NE(console.text.find("lies where scripts write"), std::string::npos) << console.text;
}

}  // namespace
