// The VARI and FUNC reference chains: each reference word in the container gets the runner's id, and the
// chain of distances it held leads to the next one.
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_State.h"
#include "runner/GameData/GameData_Testing.h"
#include "tests/Load/Load_TestSupport.h"

namespace {

using namespace gamedata;
using loadtest::Get32;
using loadtest::Put32;

void NoRoutine(SValue*, CInstance*, CInstance*, int32_t, SValue*) {}

// A file whose DAFL chunk (ignored by the dispatcher) holds names and "bytecode" words, with VARI and
// FUNC chunks of 12-byte records, all filled in after the build.
struct RefFile {
  std::vector<uint8_t> bytes;
  uint32_t dafl = 0, vari = 0, func = 0;

  RefFile(size_t variables, size_t functions) {
    Writer w;
    w.AddRawChunk(kTagDAFL, std::vector<uint8_t>(256, 0));
    w.AddRawChunk(kTagVARI, std::vector<uint8_t>(12 * variables, 0));
    w.AddRawChunk(kTagFUNC, std::vector<uint8_t>(12 * functions, 0));
    bytes = w.Build();
    uint32_t length = 0;
    FindChunk(bytes, kTagDAFL, &dafl, &length);
    FindChunk(bytes, kTagVARI, &vari, &length);
    FindChunk(bytes, kTagFUNC, &func, &length);
  }
  // A name inside DAFL at `at` (relative); returns its absolute offset.
  uint32_t Name(uint32_t at, const char* text) {
    std::memcpy(bytes.data() + dafl + at, text, std::strlen(text) + 1);
    return dafl + at;
  }
  void Record(uint32_t chunk, uint32_t index, uint32_t name, uint32_t count, uint32_t first) {
    Put32(&bytes, chunk + 12 * index, name);
    Put32(&bytes, chunk + 12 * index + 4, count);
    Put32(&bytes, chunk + 12 * index + 8, first);
  }
  // The reference word of the reference at DAFL + `at`.
  void Word(uint32_t at, uint32_t value) { Put32(&bytes, dafl + at + 4, value); }
  uint32_t Patched(uint32_t at) const { return Get32(GameData_Container(), dafl + at + 4); }
};

class ReferencesTest : public loadtest::LoadTest {};

TEST_F(ReferencesTest, VariableChainKeepsTheTopBitsAndFollowsSignedDistances) {
  RefFile f(2, 0);
  // References at DAFL+64, then +32 (to 96), then -16 (to 80).
  f.Record(f.vari, 0, f.Name(0, "points"), 3, f.dafl + 64);
  f.Word(64, 0xA0000000u | 32);
  f.Word(96, 0x40000000u | (static_cast<uint32_t>(-16) & 0x1FFFFFFFu));
  f.Word(80, 0xE0000000u | 12345);
  f.Record(f.vari, 1, f.Name(16, "points_b"), 1, f.dafl + 128);
  f.Word(128, 0);

  ASSERT_TRUE(Load(f.bytes)) << console.text;
  EXPECT_NE(console.text.find("VARI_Load()\n"), std::string::npos);
  EXPECT_EQ(GameData_VariableRefCount(), 2);  // 12-byte records
  const int32_t score = Code_Variable_FindUser("points");
  const int32_t scoreB = Code_Variable_FindUser("points_b");
  ASSERT_GE(score, VARIABLE_USER_BASE);
  ASSERT_GE(scoreB, VARIABLE_USER_BASE);
  const uint32_t low = static_cast<uint32_t>(score) & 0x1FFFFFFFu;
  EXPECT_EQ(f.Patched(64), 0xA0000000u | low);
  EXPECT_EQ(f.Patched(96), 0x40000000u | low);
  EXPECT_EQ(f.Patched(80), 0xE0000000u | low);
  EXPECT_EQ(f.Patched(128), static_cast<uint32_t>(scoreB) & 0x1FFFFFFFu);
}

TEST_F(ReferencesTest, FunctionChainReplacesWholeWords) {
  Function_Add("zz_loader_test_fn", NoRoutine, 2);
  int32_t id = -1;
  ASSERT_TRUE(Function_Find("zz_loader_test_fn", &id));
  RefFile f(0, 1);
  f.Record(f.func, 0, f.Name(0, "zz_loader_test_fn"), 2, f.dafl + 100);
  f.Word(100, 40);  // next at 140
  f.Word(140, 0xFFFFFFFFu);
  ASSERT_TRUE(Load(f.bytes)) << console.text;
  EXPECT_EQ(f.Patched(100), static_cast<uint32_t>(id));
  EXPECT_EQ(f.Patched(140), static_cast<uint32_t>(id));
}

TEST_F(ReferencesTest, UnknownFunctionIsAnAbortingErrorThatEndsTheProcess) {
  RefFile f(0, 1);
  f.Record(f.func, 0, f.Name(0, "no_such_function"), 1, f.dafl + 100);
  try {
    Load(f.bytes);
    FAIL() << "the process should have ended";
  } catch (const test::HostExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("Unable to find function no_such_function"), std::string::npos);
}

TEST_F(ReferencesTest, UnknownFunctionAfterAGameSwitchEndsTheGameAndPatchesMinusOne) {
  CoreOptions_SetLaunchedWithExit(true);
  RefFile f(0, 1);
  f.Record(f.func, 0, f.Name(0, "no_such_function"), 1, f.dafl + 100);
  EXPECT_TRUE(Load(f.bytes));
  EXPECT_EQ(f.Patched(100), 0xFFFFFFFFu);
  EXPECT_EQ(Core_State().newRoom, ROOM_CODE_END_GAME);
}

TEST_F(ReferencesTest, ChainsThatLeaveTheFileOrCannotEndAreMalformed) {
  const struct {
    const char* name;
    uint32_t tag;
    uint32_t count;
    int32_t firstFromDafl;  // the first reference, from DAFL's start
    uint32_t word;          // the first reference word: its distance leads on
    const char* reason;
  } cases[] = {
      {"variable distance out of the file", kTagVARI, 2, 64, 0x0FFFFFFFu, "chunk VARI is malformed"},
      {"variable distance before the file", kTagVARI, 2, 64, 0x10000000u, "chunk VARI is malformed"},
      {"variable first reference outside", kTagVARI, 1, 0x7FFFFF00, 0, "chunk VARI is malformed"},
      {"variable count past any chain", kTagVARI, 0xFFFFFFFFu, 64, 0, "chunk VARI is malformed"},
      {"function distance out of the file", kTagFUNC, 2, 64, 0x7FFFFFFFu, "chunk FUNC is malformed"},
      {"function count past any chain", kTagFUNC, 0x80000000u, 64, 0, "chunk FUNC is malformed"},
  };
  Function_Add("zz_loader_test_fn", NoRoutine, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loadtest::FreeEverything();
    Function_Add("zz_loader_test_fn", NoRoutine, 2);
    RefFile f(c.tag == kTagVARI, c.tag == kTagFUNC);
    f.Record(c.tag == kTagVARI ? f.vari : f.func, 0, f.Name(0, "zz_loader_test_fn"), c.count,
             f.dafl + static_cast<uint32_t>(c.firstFromDafl));
    if (c.firstFromDafl == 64) f.Word(64, c.word);
    EXPECT_FALSE(Load(f.bytes));
    EXPECT_EQ(GameData_LastError(), c.reason);
  }
}

TEST_F(ReferencesTest, RecordWithoutANameIsMalformed) {
  RefFile f(1, 0);
  f.Record(f.vari, 0, 0, 0, 0);
  EXPECT_FALSE(Load(f.bytes));
  EXPECT_EQ(GameData_LastError(), "chunk VARI is malformed");
}

}  // namespace
