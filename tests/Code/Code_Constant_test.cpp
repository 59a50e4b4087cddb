// The constant table: the built-in list, game constants and the two ways a name is looked up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Resource/Resource_Testing.h"
#include "tests/support/TestSupport.h"

namespace {

// Resource names a test pretends the game has, and the kinds asked for, in order.
std::vector<std::pair<int, std::string>> g_resources;  // (kind, name); the index is the position
std::vector<int> g_kindsAsked;

int32_t FakeLookup(int kind, const char* name) {
  g_kindsAsked.push_back(kind);
  for (size_t i = 0; i < g_resources.size(); ++i) {
    if (g_resources[i].first == kind && g_resources[i].second == name) return static_cast<int32_t>(i);
  }
  return -1;
}

class CodeConstant : public ::testing::Test {
 protected:
  void SetUp() override {
    m_blocks = MemoryManager_BlocksInUse();
    g_resources.clear();
    g_kindsAsked.clear();
    m_previousLookup = Resource_SetNameLookup(FakeLookup);
    Code_Constant_Init();
  }
  void TearDown() override {
    Code_Constant_Finalize();
    Resource_SetNameLookup(m_previousLookup);
    EXPECT_EQ(MemoryManager_BlocksInUse(), m_blocks) << "memory-manager blocks leaked";
  }
  static double Real(const char* name) {
    const SValue* v = Code_Constant_Find(name);
    EXPECT_NE(v, nullptr) << name;
    if (v == nullptr) return NAN;
    EXPECT_EQ(v->kind, VALUE_REAL) << name;
    return v->val;
  }

  test::ScopedTestHost m_host;

 private:
  int64_t m_blocks = 0;
  ResourceNameLookup m_previousLookup = nullptr;
};

TEST_F(CodeConstant, BuiltinsAre414DistinctNamesInOrder) {
  ASSERT_EQ(Code_Constant_Count(), 414);
  std::set<std::string> names;
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) names.insert(Code_Constant_GetName(i));
  EXPECT_EQ(names.size(), 414u);

  // The first and last of each family, and a few inside them.
  const struct {
    int32_t position;
    const char* name;
    double value;
  } rows[] = {
      {0, "self", -1},
      {9, "pr_pointlist", 1},
      {15, "c_aqua", 16776960},
      {33, "c_orange", 4235519},
      {34, "bm_normal", 0},
      {51, "bm_src_alpha_sat", 11},
      {59, "se_equalizer", 64},
      {60, "fa_left", 0},
      {65, "fa_bottom", 2},
      {66, "mb_any", -1},
      {71, "vk_nokey", 0},
      {80, "vk_backspace", 8},
      {126, "vk_ralt", 165},
      {127, "gp_face1", 32769},
      {146, "gp_axisrv", 32788},
      {147, "ev_create", 0},
      {149, "ev_step", 3},
      {233, "ev_close_button", 30},
      {237, "ev_gui", 64},
      {238, "ty_real", 0},
      {241, "dll_stdcall", 1},
      {242, "fa_readonly", 1},
      {247, "fa_archive", 32},
      {253, "cr_size_nesw", -6},
      {269, "cr_size_all", -22},
      {270, "pt_shape_pixel", 0},
      {284, "ps_distr_linear", 0},
      {299, "ef_explosion", 0},
      {311, "display_landscape", 0},
      {322, "phy_joint_angle", 8},
      {340, "phy_debug_render_collision_pairs", 64},
      {352, "audio_3d", 2},
      {353, "ov_friends", 0},
      {359, "lb_sort_none", 0},
      {366, "ugc_result_success", 1},
      {411, "ugc_match_ControllerBindings", 11},
      {413, "timezone_utc", 1},
  };
  for (const auto& row : rows) {
    EXPECT_STREQ(Code_Constant_GetName(row.position), row.name) << row.position;
    EXPECT_EQ(Real(row.name), row.value) << row.name;
  }
}

TEST_F(CodeConstant, FamiliesFollowTheirRules) {
  // Colours are 0xBBGGRR; both spellings of grey and colour name the same value.
  EXPECT_EQ(Real("c_red"), 0x0000ff);
  EXPECT_EQ(Real("c_blue"), 0xff0000);
  EXPECT_EQ(Real("c_ltgray"), Real("c_silver"));
  EXPECT_EQ(Real("c_ltgray"), 12632256);
  EXPECT_EQ(Real("bm_src_color"), 3);
  EXPECT_EQ(Real("bm_src_colour"), 3);
  EXPECT_EQ(Code_Constant_Find("bm_inv_dest_color"), nullptr);
  // Gamepad controls count up from 32769 in table order.
  int32_t first = -1;
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
    if (std::strcmp(Code_Constant_GetName(i), "gp_face1") == 0) first = i;
  }
  ASSERT_GE(first, 0);
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(Real(Code_Constant_GetName(first + i)), 32769 + i);
  // pi is the single-precision value widened, not the double one.
  EXPECT_EQ(Real("pi"), 3.1415927410125732);
  EXPECT_EQ(Real("pi"), static_cast<double>(static_cast<float>(M_PI)));
  EXPECT_NE(Real("pi"), M_PI);
}

TEST_F(CodeConstant, FindIgnoresCaseResolveDoesNot) {
  EXPECT_EQ(Real("VK_SPACE"), 32);
  EXPECT_EQ(Real("Vk_Space"), 32);
  SValue v = CodeValue_Undefined();
  EXPECT_FALSE(Code_Constant_Resolve("VK_SPACE", &v));
  EXPECT_EQ(v.kind, VALUE_UNDEFINED);
  ASSERT_TRUE(Code_Constant_Resolve("vk_space", &v));
  EXPECT_EQ(v.kind, VALUE_REAL);
  EXPECT_EQ(v.val, 32);
  EXPECT_EQ(Code_Constant_Find("no_such_constant"), nullptr);
  EXPECT_FALSE(Code_Constant_Resolve("no_such_constant", &v));
}

TEST_F(CodeConstant, ResolveTriesTheTenResourceKindsFirstInOrder) {
  SValue v = CodeValue_Undefined();
  ASSERT_FALSE(Code_Constant_Resolve("nothing", &v));
  EXPECT_EQ(g_kindsAsked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  g_resources = {{RESOURCE_ROOM, "c_red"}, {RESOURCE_SPRITE, "c_red"}, {RESOURCE_SCRIPT, "scr_move"}};
  g_kindsAsked.clear();
  ASSERT_TRUE(Code_Constant_Resolve("c_red", &v));
  EXPECT_EQ(v.kind, VALUE_REAL);
  EXPECT_EQ(v.val, 1);  // the sprite, found before the room and before the constant
  EXPECT_EQ(g_kindsAsked, (std::vector<int>{RESOURCE_OBJECT, RESOURCE_SPRITE}));
  ASSERT_TRUE(Code_Constant_Resolve("scr_move", &v));
  EXPECT_EQ(v.val, 2);
  // Find never looks at resources.
  EXPECT_EQ(Real("c_red"), 255);
}

TEST_F(CodeConstant, LaterDefinitionHidesEarlierForBothLookups) {
  ASSERT_TRUE(Code_Constant_Define("c_white", "5"));
  EXPECT_EQ(Real("C_WHITE"), 5);
  SValue v = CodeValue_Undefined();
  ASSERT_TRUE(Code_Constant_Resolve("c_white", &v));
  EXPECT_EQ(v.val, 5);
  Code_Constant_AddReal("c_white", 6);
  EXPECT_EQ(Real("c_white"), 6);
  // The exact lookup, used before the later definition, sees it too.
  ASSERT_TRUE(Code_Constant_Resolve("c_white", &v));
  EXPECT_EQ(v.val, 6);
  EXPECT_EQ(Code_Constant_Count(), 416);
}

TEST_F(CodeConstant, ResolveSeesEveryDefinitionAsTheTableGrowsPastItsIndex) {
  SValue v = CodeValue_Undefined();
  ASSERT_TRUE(Code_Constant_Resolve("c_red", &v));  // the index made for the built-ins alone
  for (int i = 0; i < 1500; ++i) Code_Constant_AddReal(("k" + std::to_string(i)).c_str(), i);
  Code_Constant_AddReal("k7", -7);
  Code_Constant_AddReal("c_red", -1);
  for (const auto& [name, want] : std::vector<std::pair<std::string, double>>{
           {"k0", 0}, {"k7", -7}, {"k1499", 1499}, {"c_red", -1}, {"c_blue", 16711680}}) {
    ASSERT_TRUE(Code_Constant_Resolve(name.c_str(), &v)) << name;
    EXPECT_EQ(v.val, want) << name;
  }
  EXPECT_FALSE(Code_Constant_Resolve("k1500", &v));
  EXPECT_FALSE(Code_Constant_Resolve("", &v));
}

TEST_F(CodeConstant, BuiltinsAddedAgainAfterOtherEntriesAreTheSameAndFreedAlike) {
  // Second and third sets of the built-ins: after the first (all built-ins) and after a game's entry.
  Code_Constant_Init();
  Code_Constant_AddReal("c_red", 7);
  Code_Constant_Init();
  ASSERT_EQ(Code_Constant_Count(), 3 * 414 + 1);
  for (int32_t i = 0; i < 414; ++i) {
    EXPECT_STREQ(Code_Constant_GetName(i + 414), Code_Constant_GetName(i)) << i;
    EXPECT_STREQ(Code_Constant_GetName(i + 2 * 414 + 1), Code_Constant_GetName(i)) << i;
  }
  EXPECT_EQ(Real("c_red"), 255) << "the last definition";
  // The fixture's shut-down checks that every block made here is freed, and none twice.
}

TEST_F(CodeConstant, ResolveGivesAnOwnedCopyOfAStringAndReleasesTheResult) {
  SValue text = CodeValue_Undefined();
  CodeValue_SetString(&text, "hello");
  Code_Constant_Add("greeting", &text);
  Value_Free(&text);

  SValue v = CodeValue_Undefined();
  CodeValue_SetString(&v, "old result");
  ASSERT_TRUE(Code_Constant_Resolve("greeting", &v));
  ASSERT_EQ(v.kind, VALUE_STRING);
  EXPECT_STREQ(v.str, "hello");
  EXPECT_EQ(v.str, Code_Constant_Find("greeting")->str);  // shared, the result's share released below
  EXPECT_EQ(Code_TextHolders(v.str), 2);
  Value_Free(&v);
}

TEST_F(CodeConstant, DefineTrimsAndValidatesNames) {
  const struct {
    const char* text;
    const char* defined;  // null: refused
  } rows[] = {
      {"  spaced_name  ", "spaced_name"},
      {"\tTabbed\n", "Tabbed"},
      {"_x1", "_x1"},
      {"Z", "Z"},
      {"2abc", nullptr},
      {"a-b", nullptr},
      {"two words", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"caf\xc3\xa9", nullptr},
  };
  for (const auto& row : rows) {
    m_host.messages.clear();
    const int32_t before = Code_Constant_Count();
    const bool ok = Code_Constant_Define(row.text, "1");
    if (row.defined != nullptr) {
      EXPECT_TRUE(ok) << row.text;
      EXPECT_STREQ(Code_Constant_GetName(before), row.defined);
      EXPECT_TRUE(m_host.messages.empty());
    } else {
      EXPECT_FALSE(ok) << row.text;
      EXPECT_EQ(Code_Constant_Count(), before);
      ASSERT_EQ(m_host.messages.size(), 1u) << row.text;
    }
  }
  m_host.messages.clear();
  EXPECT_FALSE(Code_Constant_Define("  9lives ", "0"));
  EXPECT_EQ(m_host.messages, (std::vector<std::string>{"Corvalen: Constant name 9lives  is not valid."}));
}

TEST_F(CodeConstant, GameConstantsTakeTheirValueText) {
  ASSERT_TRUE(Code_Constant_Define("base_value", "40"));
  const struct {
    const char* valueText;
    bool isString;
    double real;
    const char* text;
  } rows[] = {
      {"12.5", false, 12.5, nullptr},
      {" -3 ", false, -3, nullptr},
      {"1e3", false, 1000, nullptr},
      {"\"hello world\"", true, 0, "hello world"},
      {"'single'", true, 0, "single"},
      {"\"\"", true, 0, ""},
      {"c_red", false, 255, nullptr},
      {"base_value", false, 40, nullptr},
      {"BASE_VALUE", false, 0, nullptr},  // names match exactly, as in script text
      {"base_value + 1", false, 0, nullptr},
      {"\"unterminated", false, 0, nullptr},
      {"$ff", false, 0, nullptr},
      {"", false, 0, nullptr},
      {nullptr, false, 0, nullptr},
  };
  for (const auto& row : rows) {
    const char* shown = row.valueText ? row.valueText : "(null)";
    ASSERT_TRUE(Code_Constant_Define("game_const", row.valueText)) << shown;
    const SValue* v = Code_Constant_Find("game_const");
    ASSERT_NE(v, nullptr);
    if (row.isString) {
      ASSERT_EQ(v->kind, VALUE_STRING) << shown;
      EXPECT_STREQ(v->str, row.text) << shown;
    } else {
      ASSERT_EQ(v->kind, VALUE_REAL) << shown;
      EXPECT_EQ(v->val, row.real) << shown;
    }
  }
}

TEST_F(CodeConstant, PrepareDefinesInOrderAndStopsAtTheFirstBadName) {
  const char* names[] = {"speed", "double_speed", "bad name", "after"};
  const char* values[] = {"4", "speed", "1", "2"};
  Code_Constant_SetGameConstants(names, values, 2);
  EXPECT_TRUE(Code_Constant_Prepare());
  EXPECT_EQ(Real("double_speed"), 4);

  Code_Constant_SetGameConstants(names + 2, values + 2, 2);
  EXPECT_FALSE(Code_Constant_Prepare());
  EXPECT_EQ(Code_Constant_Find("after"), nullptr);
  EXPECT_EQ(m_host.messages.size(), 1u);
}

}  // namespace
