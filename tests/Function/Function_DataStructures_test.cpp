// The data-structure built-ins as scripts call them: registration, handles and their reports, the
// results each row hands back, nesting through the rows, and the grid's checked and release forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_State.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Function/Function_ReleaseMode.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Run/Run_State.h"
#include "tests/DS/DS_TestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using dstest::Int32;
using dstest::Int64;
using dstest::Real;
using dstest::Show;
using dstest::Str;

// Written from the tables scripts are documented with, independently of the registrar.
const std::vector<std::pair<const char*, int32_t>> kExpected = {
    {"ds_set_precision", 1},
    {"ds_exists", 2},
    {"ds_list_create", 0},
    {"ds_list_destroy", 1},
    {"ds_list_clear", 1},
    {"ds_list_copy", 2},
    {"ds_list_size", 1},
    {"ds_list_empty", 1},
    {"ds_list_add", -1},
    {"ds_list_insert", 3},
    {"ds_list_replace", 3},
    {"ds_list_set", 3},
    {"ds_list_set_pre", 3},
    {"ds_list_set_post", 3},
    {"ds_list_delete", 2},
    {"ds_list_find_index", 2},
    {"ds_list_find_value", 2},
    {"ds_list_mark_as_list", 2},
    {"ds_list_mark_as_map", 2},
    {"ds_list_sort", 2},
    {"ds_list_shuffle", 1},
    {"ds_list_write", 1},
    {"ds_list_read", 2},
    {"ds_map_create", 0},
    {"ds_map_destroy", 1},
    {"ds_map_clear", 1},
    {"ds_map_copy", 2},
    {"ds_map_size", 1},
    {"ds_map_empty", 1},
    {"ds_map_add", 3},
    {"ds_map_set", 3},
    {"ds_map_set_pre", 3},
    {"ds_map_set_post", 3},
    {"ds_map_add_list", 3},
    {"ds_map_add_map", 3},
    {"ds_map_replace", 3},
    {"ds_map_replace_list", 3},
    {"ds_map_replace_map", 3},
    {"ds_map_delete", 2},
    {"ds_map_exists", 2},
    {"ds_map_find_value", 2},
    {"ds_map_find_first", 1},
    {"ds_map_find_last", 1},
    {"ds_map_find_next", 2},
    {"ds_map_find_previous", 2},
    {"ds_map_write", 1},
    {"ds_map_read", 2},
    {"ds_map_secure_save", 2},
    {"ds_map_secure_load", 1},
    {"ds_stack_create", 0},
    {"ds_stack_destroy", 1},
    {"ds_stack_clear", 1},
    {"ds_stack_copy", 2},
    {"ds_stack_size", 1},
    {"ds_stack_empty", 1},
    {"ds_stack_push", -1},
    {"ds_stack_pop", 1},
    {"ds_stack_top", 1},
    {"ds_stack_write", 1},
    {"ds_stack_read", 2},
    {"ds_queue_create", 0},
    {"ds_queue_destroy", 1},
    {"ds_queue_clear", 1},
    {"ds_queue_copy", 2},
    {"ds_queue_size", 1},
    {"ds_queue_empty", 1},
    {"ds_queue_enqueue", -1},
    {"ds_queue_dequeue", 1},
    {"ds_queue_head", 1},
    {"ds_queue_tail", 1},
    {"ds_queue_write", 1},
    {"ds_queue_read", 2},
    {"ds_priority_create", 0},
    {"ds_priority_destroy", 1},
    {"ds_priority_clear", 1},
    {"ds_priority_copy", 2},
    {"ds_priority_size", 1},
    {"ds_priority_empty", 1},
    {"ds_priority_add", 3},
    {"ds_priority_change_priority", 3},
    {"ds_priority_find_priority", 2},
    {"ds_priority_delete_value", 2},
    {"ds_priority_delete_min", 1},
    {"ds_priority_find_min", 1},
    {"ds_priority_delete_max", 1},
    {"ds_priority_find_max", 1},
    {"ds_priority_write", 1},
    {"ds_priority_read", 2},
    {"ds_grid_create", 2},
    {"ds_grid_destroy", 1},
    {"ds_grid_copy", 2},
    {"ds_grid_resize", 3},
    {"ds_grid_width", 1},
    {"ds_grid_height", 1},
    {"ds_grid_clear", 2},
    {"ds_grid_set", 4},
    {"ds_grid_set_pre", 4},
    {"ds_grid_set_post", 4},
    {"ds_grid_get", 3},
    {"ds_grid_add", 4},
    {"ds_grid_multiply", 4},
    {"ds_grid_set_region", 6},
    {"ds_grid_add_region", 6},
    {"ds_grid_multiply_region", 6},
    {"ds_grid_set_disk", 5},
    {"ds_grid_add_disk", 5},
    {"ds_grid_multiply_disk", 5},
    {"ds_grid_set_grid_region", 8},
    {"ds_grid_add_grid_region", 8},
    {"ds_grid_multiply_grid_region", 8},
    {"ds_grid_get_sum", 5},
    {"ds_grid_get_max", 5},
    {"ds_grid_get_min", 5},
    {"ds_grid_get_mean", 5},
    {"ds_grid_get_disk_sum", 4},
    {"ds_grid_get_disk_min", 4},
    {"ds_grid_get_disk_max", 4},
    {"ds_grid_get_disk_mean", 4},
    {"ds_grid_value_exists", 6},
    {"ds_grid_value_x", 6},
    {"ds_grid_value_y", 6},
    {"ds_grid_value_disk_exists", 5},
    {"ds_grid_value_disk_x", 5},
    {"ds_grid_value_disk_y", 5},
    {"ds_grid_shuffle", 1},
    {"ds_grid_write", 1},
    {"ds_grid_read", 2},
    {"ds_grid_sort", 3},
};

constexpr const char* kMissing = "Data structure with index does not exist.";

class DsBuiltins : public dstest::DsTest {
 protected:
  void SetUp() override {
    // The table earlier tests left is let go before the fixture counts the blocks in use.
    Function_Finalize();
    dstest::DsTest::SetUp();
    InitDataStructureFunctions();
  }
  void TearDown() override {
    Function_Finalize();
    ForgetErrors();
    dstest::DsTest::TearDown();
  }
  static void ForgetErrors() {
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    Code_State().errorAborting = false;
  }

  // Calls the built-in with `args` (released afterwards) and returns the result as text.
  std::string Call(const char* name, std::vector<SValue> args) {
    SValue r = CallValue(name, std::move(args));
    std::string shown = CodeValue_Kind(&r) == VALUE_UNDEFINED ? "undefined" : Show(&r);
    Value_Free(&r);
    return shown;
  }
  SValue CallValue(const char* name, std::vector<SValue> args) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    SValue result = CodeValue_Undefined();
    if (id >= 0) {
      Code_State().currentBuiltin = id;
      CodeFunction_GetEntry(id).function(&result, nullptr, nullptr, static_cast<int32_t>(args.size()), args.data());
    }
    for (SValue& v : args) Value_Free(&v);
    return result;
  }
  double Num(const char* name, std::vector<SValue> args) {
    SValue r = CallValue(name, std::move(args));
    EXPECT_EQ(CodeValue_Kind(&r), static_cast<uint32_t>(VALUE_REAL)) << name;
    const double d = r.val;
    Value_Free(&r);
    return d;
  }

  test::ScopedTestHost host;
};

TEST(DsRegistration, RegistersTheIndependentListInOrder) {
  Function_Finalize();
  InitDataStructureFunctions();
  ASSERT_EQ(CodeFunction_Count(), 128);
  ASSERT_EQ(kExpected.size(), 128u);
  for (size_t i = 0; i < kExpected.size(); ++i) {
    const SBuiltinFunction& e = CodeFunction_GetEntry(static_cast<int32_t>(i));
    EXPECT_STREQ(e.name, kExpected[i].first) << i;
    EXPECT_EQ(e.argCount, kExpected[i].second) << e.name;
  }
  Function_Finalize();
  Function_RegisterJson();
  ASSERT_EQ(CodeFunction_Count(), 2);
  EXPECT_STREQ(CodeFunction_GetEntry(0).name, "json_encode");
  EXPECT_STREQ(CodeFunction_GetEntry(1).name, "json_decode");
  Function_Finalize();
}

TEST_F(DsBuiltins, HandlesAreRoundedReusedLowestFirstAndReportedWhenMissing) {
  EXPECT_EQ(Num("ds_list_create", {}), 0);
  EXPECT_EQ(Num("ds_list_create", {}), 1);
  EXPECT_EQ(Num("ds_list_create", {}), 2);
  Call("ds_list_destroy", {Real(0)});
  EXPECT_EQ(Num("ds_list_create", {}), 0);
  EXPECT_EQ(DS_Lists().count, 3);
  Call("ds_list_add", {Real(2), Real(7)});
  // 2.5 rounds to 2 and 1.5 to 2 as well; 3.5 rounds to 4, which does not exist.
  EXPECT_EQ(Call("ds_list_size", {Real(2.5)}), "1");
  EXPECT_EQ(Call("ds_list_size", {Real(1.5)}), "1");
  EXPECT_TRUE(host.errorBoxes.empty());
  Call("ds_list_size", {Real(3.5)});
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find(kMissing), std::string::npos) << host.errorBoxes[0];
  EXPECT_EQ(Num("ds_exists", {Real(2), Real(2)}), 1);
  EXPECT_EQ(Num("ds_exists", {Real(2), Real(1)}), 0);
  EXPECT_EQ(Num("ds_exists", {Real(0), Real(7)}), 0);
}

TEST_F(DsBuiltins, DestroyingTwiceIsSilentForListsAndMapsOnly) {
  struct Case {
    const char* create;
    const char* destroy;
    size_t reports;
  };
  const Case cases[] = {{"ds_list_create", "ds_list_destroy", 0},
                        {"ds_map_create", "ds_map_destroy", 0},
                        {"ds_stack_create", "ds_stack_destroy", 1},
                        {"ds_queue_create", "ds_queue_destroy", 1},
                        {"ds_priority_create", "ds_priority_destroy", 1}};
  for (const Case& c : cases) {
    host.errorBoxes.clear();
    const double h = Num(c.create, {});
    Call(c.destroy, {Real(h)});
    Call(c.destroy, {Real(h)});
    EXPECT_EQ(host.errorBoxes.size(), c.reports) << c.destroy;
    // Past the table every kind reports.
    Call(c.destroy, {Real(h + 5)});
    EXPECT_EQ(host.errorBoxes.size(), c.reports + 1) << c.destroy;
  }
  host.errorBoxes.clear();
  Call("ds_list_add", {Real(0)});
  Call("ds_stack_push", {Real(0)});
  EXPECT_EQ(host.errorBoxes.size(), 2u) << "the handle alone is misuse";
  const double q = Num("ds_queue_create", {});
  host.errorBoxes.clear();
  Call("ds_queue_enqueue", {Real(q)});
  EXPECT_TRUE(host.errorBoxes.empty()) << "a queue with the handle alone is left as it is";
}

TEST_F(DsBuiltins, ListRowsHandBackCopiesWithoutMarks) {
  const double l = Num("ds_list_create", {});
  Call("ds_list_add", {Real(l), Real(1), Str("two"), Real(3)});
  EXPECT_EQ(Call("ds_list_find_value", {Real(l), Real(1)}), "\"two\"");
  EXPECT_EQ(Call("ds_list_find_value", {Real(l), Real(3)}), "undefined");
  EXPECT_EQ(Call("ds_list_find_index", {Real(l), Str("two")}), "1");
  EXPECT_EQ(Call("ds_list_find_index", {Real(l), Str("nine")}), "-1");
  EXPECT_EQ(Call("ds_list_set_post", {Real(l), Real(5), Real(9)}), "undefined");
  EXPECT_EQ(Call("ds_list_find_value", {Real(l), Real(4)}), "0") << "the gap reads 0";
  EXPECT_EQ(Call("ds_list_set_post", {Real(l), Real(0), Real(8)}), "1");
  EXPECT_EQ(Call("ds_list_set_pre", {Real(l), Real(0), Real(6)}), "6");
  const double inner = Num("ds_map_create", {});
  Call("ds_list_add", {Real(l), Real(inner)});
  const SValue marked = CallValue("ds_list_mark_as_map", {Real(l), Real(6)});
  EXPECT_EQ(marked.kind, static_cast<uint32_t>(VALUE_REAL)) << "the mark never reaches a script";
  EXPECT_EQ(marked.val, inner);
  SValue found = CallValue("ds_list_find_value", {Real(l), Real(6)});
  EXPECT_EQ(found.kind, static_cast<uint32_t>(VALUE_REAL));
  EXPECT_EQ(Call("ds_list_mark_as_list", {Real(l), Real(40)}), "undefined");
  // Clearing the list destroys the map it owns.
  Call("ds_list_clear", {Real(l)});
  EXPECT_EQ(Num("ds_exists", {Real(inner), Real(1)}), 0);
}

TEST_F(DsBuiltins, ListSortTakesHalfAsAscending) {
  const double l = Num("ds_list_create", {});
  Call("ds_list_add", {Real(l), Str("b"), Real(2), Str("a"), Real(1)});
  Call("ds_list_sort", {Real(l), Real(0.5)});
  std::string order;
  for (int i = 0; i < 4; ++i) order += Call("ds_list_find_value", {Real(l), Real(i)}) + " ";
  EXPECT_EQ(order, "1 2 \"a\" \"b\" ");
  Call("ds_list_sort", {Real(l), Real(0.49)});
  EXPECT_EQ(Call("ds_list_find_value", {Real(l), Real(0)}), "\"b\"");
}

TEST_F(DsBuiltins, MapRowsAnswerAddedReplacedAndPrevious) {
  const double m = Num("ds_map_create", {});
  EXPECT_EQ(Call("ds_map_add", {Real(m), Str("k"), Real(1)}), "1");
  EXPECT_EQ(Call("ds_map_add", {Real(m), Str("k"), Real(2)}), "0");
  EXPECT_EQ(Call("ds_map_find_value", {Real(m), Str("k")}), "1");
  EXPECT_EQ(Call("ds_map_replace", {Real(m), Str("new"), Real(3)}), "0");
  EXPECT_EQ(Call("ds_map_replace", {Real(m), Str("new"), Real(4)}), "1");
  EXPECT_EQ(Call("ds_map_set_post", {Real(m), Str("absent"), Real(5)}), "5");
  EXPECT_EQ(Call("ds_map_set_post", {Real(m), Str("absent"), Real(6)}), "5");
  EXPECT_EQ(Call("ds_map_find_value", {Real(m), Str("nothing")}), "undefined");
  EXPECT_EQ(Call("ds_map_size", {Real(m)}), "3");
  Call("ds_map_delete", {Real(m), Str("k")});
  EXPECT_EQ(Call("ds_map_exists", {Real(m), Str("k")}), "0");
  // set_pre hands back its value even for a missing map, and reports it.
  EXPECT_EQ(Call("ds_map_set_pre", {Real(9), Str("x"), Str("v")}), "\"v\"");
  EXPECT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_EQ(Call("ds_map_add", {Real(9), Str("x"), Real(1)}), "0");
}

TEST_F(DsBuiltins, NestedStoresCheckTheirHandleAndClearDestroysWhatTheMapOwns) {
  const double m = Num("ds_map_create", {});
  EXPECT_EQ(Call("ds_map_add_list", {Real(m), Str("l"), Str("0")}), "0");
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("Invalid list index for value"), std::string::npos);
  EXPECT_EQ(Call("ds_map_add_map", {Real(m), Str("m"), Real(7)}), "0");
  EXPECT_NE(host.errorBoxes.back().find("Invalid map index for value"), std::string::npos);
  EXPECT_EQ(Call("ds_map_size", {Real(m)}), "0");
  const double list = Num("ds_list_create", {});
  EXPECT_EQ(Call("ds_map_add_list", {Real(m), Str("l"), Real(list)}), "1");
  Call("ds_map_clear", {Real(m)});
  EXPECT_EQ(Num("ds_exists", {Real(list), Real(2)}), 0);
  EXPECT_EQ(Num("ds_list_create", {}), list) << "its handle is free again";
}

TEST_F(DsBuiltins, CopiesOwnNothingSoDestroyingBothSparesAReusedHandle) {
  const double m = Num("ds_map_create", {});
  const double list = Num("ds_list_create", {});
  Call("ds_map_add_list", {Real(m), Str("l"), Real(list)});
  const double copy = Num("ds_map_create", {});
  Call("ds_map_copy", {Real(copy), Real(m)});
  Call("ds_map_destroy", {Real(m)});
  EXPECT_EQ(Num("ds_exists", {Real(list), Real(2)}), 0);
  const double reused = Num("ds_list_create", {});
  ASSERT_EQ(reused, list);
  Call("ds_map_destroy", {Real(copy)});
  EXPECT_EQ(Num("ds_exists", {Real(reused), Real(2)}), 1) << "the copy destroyed a list it never owned";
  // A list destroyed by hand, then its handle reused, is not the parent's any more either.
  const double parent = Num("ds_map_create", {});
  Call("ds_map_add_list", {Real(parent), Str("l"), Real(reused)});
  Call("ds_list_destroy", {Real(reused)});
  const double stranger = Num("ds_list_create", {});
  ASSERT_EQ(stranger, reused);
  Call("ds_map_destroy", {Real(parent)});
  EXPECT_EQ(Num("ds_exists", {Real(stranger), Real(2)}), 1);
}

TEST_F(DsBuiltins, SequenceRowsGiveZeroOrUndefinedWhenEmpty) {
  const double s = Num("ds_stack_create", {});
  Call("ds_stack_push", {Real(s), Real(1), Real(2), Real(3)});
  std::string popped;
  for (int i = 0; i < 3; ++i) popped += Call("ds_stack_pop", {Real(s)});
  EXPECT_EQ(popped, "321");
  EXPECT_EQ(Call("ds_stack_pop", {Real(s)}), "0");
  const double q = Num("ds_queue_create", {});
  Call("ds_queue_enqueue", {Real(q), Str("a"), Str("b")});
  EXPECT_EQ(Call("ds_queue_head", {Real(q)}), "\"a\"");
  EXPECT_EQ(Call("ds_queue_tail", {Real(q)}), "\"b\"");
  Call("ds_queue_dequeue", {Real(q)});
  Call("ds_queue_dequeue", {Real(q)});
  EXPECT_EQ(Call("ds_queue_dequeue", {Real(q)}), "0");
  const double p = Num("ds_priority_create", {});
  EXPECT_EQ(Call("ds_priority_find_min", {Real(p)}), "undefined");
  EXPECT_EQ(Call("ds_priority_delete_min", {Real(p)}), "0");
  Call("ds_priority_add", {Real(p), Str("first"), Real(1)});
  Call("ds_priority_add", {Real(p), Str("second"), Real(1)});
  Call("ds_priority_add", {Real(p), Str("high"), Real(5)});
  EXPECT_EQ(Call("ds_priority_find_priority", {Real(p), Str("high")}), "5");
  EXPECT_EQ(Call("ds_priority_delete_min", {Real(p)}), "\"first\"");
  EXPECT_EQ(Call("ds_priority_delete_max", {Real(p)}), "\"high\"");
  // The push truncates its handle where every other row rounds it.
  const double s1 = Num("ds_stack_create", {});
  const double s2 = Num("ds_stack_create", {});
  ASSERT_EQ(s2, s1 + 1);
  Call("ds_stack_push", {Real(s1 + 0.9), Real(42)});
  EXPECT_EQ(Call("ds_stack_size", {Real(s1)}), "1");
  EXPECT_EQ(Call("ds_stack_pop", {Real(s1 + 0.9)}), "0");
}

// The list and queue rows' common case (whole real handles and positions, plain numbers) and every
// argument just outside it must answer alike: rounded handles and positions, other number kinds, the
// ends of the list, texts, a full list.
TEST_F(DsBuiltins, ListRowsAnswerAlikeInsideAndJustOutsideTheirCommonCase) {
  const double l = Num("ds_list_create", {});
  ASSERT_EQ(l, 0);
  // One past the first block of room, so that some adds find the list full.
  for (int i = 0; i < 40; ++i) Call("ds_list_add", {Real(l), Real(i * 10)});
  Call("ds_list_add", {Real(l), Str("text")});
  Call("ds_list_add", {Real(l), Int32(-7)});
  struct Case {
    std::vector<SValue> args;
    const char* found;
  };
  std::vector<Case> cases;
  cases.push_back({{Real(l), Real(3)}, "30"});
  cases.push_back({{Real(l), Real(0)}, "0"});
  cases.push_back({{Real(l), Real(39)}, "390"});
  cases.push_back({{Real(l), Real(2.5)}, "20"});  // half to even
  cases.push_back({{Real(l), Real(3.5)}, "40"});
  cases.push_back({{Real(l), Real(-0.0)}, "0"});
  cases.push_back({{Real(l), Real(-1)}, "undefined"});
  cases.push_back({{Real(l), Real(42)}, "undefined"});  // one past the end
  cases.push_back({{Real(l), Real(1e10)}, "undefined"});
  cases.push_back({{Real(l), Int32(4)}, "40"});
  cases.push_back({{Real(l), Int64(5)}, "50"});
  cases.push_back({{Int32(0), Real(6)}, "60"});
  cases.push_back({{Real(l + 0.4), Real(7)}, "70"});
  cases.push_back({{Real(l), Real(40)}, "\"text\""});
  for (Case& c : cases) {
    EXPECT_EQ(Call("ds_list_find_value", std::move(c.args)), c.found) << c.found;
  }
  const SValue int32 = CallValue("ds_list_find_value", {Real(l), Real(41)});
  EXPECT_EQ(int32.kind, static_cast<uint32_t>(VALUE_INT32)) << "a stored number keeps its kind";
  EXPECT_EQ(Call("ds_list_size", {Real(l)}), "42");
  EXPECT_EQ(Call("ds_list_size", {Real(l - 0.5)}), "42");
  EXPECT_TRUE(host.errorBoxes.empty());
  // A handle one past the table, a negative one and NaN are reported, and nothing is added.
  const double nan = std::nan("");
  for (const double h : {l + 1, -1.0, nan}) {
    host.errorBoxes.clear();
    Call("ds_list_add", {Real(h), Real(1)});
    Call("ds_list_find_value", {Real(h), Real(0)});
    Call("ds_list_size", {Real(h)});
    EXPECT_EQ(host.errorBoxes.size(), 3u) << h;
  }
  EXPECT_EQ(Call("ds_list_size", {Real(l)}), "42");
  // Writes by position: inside, over a text (released: the fixture counts the blocks), at the end and
  // past it (the set grows the list, the replace does nothing), by a rounded position.
  Call("ds_list_replace", {Real(l), Real(0), Real(-1)});
  Call("ds_list_set", {Real(l), Real(40), Real(-2)});
  Call("ds_list_replace", {Real(l), Real(42), Real(-3)});
  Call("ds_list_set", {Real(l), Real(43), Real(-4)});
  Call("ds_list_set", {Real(l), Real(1.5), Real(-5)});
  Call("ds_list_replace", {Real(l), Real(41), Str("u")});
  EXPECT_EQ(Call("ds_list_size", {Real(l)}), "44");
  std::string written;
  for (const double at : {0, 1, 2, 40, 41, 42, 43}) written += Call("ds_list_find_value", {Real(l), Real(at)}) + " ";
  EXPECT_EQ(written, "-1 10 -5 -2 \"u\" 0 -4 ");
}

TEST_F(DsBuiltins, QueueRowsKeepTheirOrderAcrossTheMoveDownAndReleaseWhatItLeft) {
  const double q = Num("ds_queue_create", {});
  // Texts first: the move down leaves copies of them past the new end, which numbers enqueued later
  // write over (the leak check of the fixture sees any not released).
  for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {Real(q), Str(std::to_string(i).c_str())});
  std::string out;
  for (int i = 0; i < 30; ++i) out += Call("ds_queue_dequeue", {Real(q)}) + " ";
  for (int i = 0; i < 30; ++i) Call("ds_queue_enqueue", {Real(q), Real(100 + i)});
  EXPECT_EQ(Call("ds_queue_empty", {Real(q)}), "0");
  EXPECT_EQ(Call("ds_queue_size", {Real(q)}), "40");
  while (Call("ds_queue_empty", {Real(q)}) == "0") out += Call("ds_queue_dequeue", {Real(q)}) + " ";
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += "\"" + std::to_string(i) + "\" ";
  for (int i = 0; i < 30; ++i) expected += std::to_string(100 + i) + " ";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(Call("ds_queue_empty", {Real(q)}), "1");
  EXPECT_EQ(Call("ds_queue_dequeue", {Real(q)}), "0");
  EXPECT_EQ(Call("ds_queue_empty", {Real(q + 0.4)}), "1");
  EXPECT_TRUE(host.errorBoxes.empty());
  Call("ds_queue_empty", {Real(q + 1)});
  Call("ds_queue_enqueue", {Real(q + 1), Real(1)});
  Call("ds_queue_dequeue", {Real(q + 1)});
  EXPECT_EQ(host.errorBoxes.size(), 3u);
}

TEST_F(DsBuiltins, StackRowsWriteOverPoppedTextsAndKeepTheirOrder) {
  const double s = Num("ds_stack_create", {});
  for (int i = 0; i < 20; ++i) Call("ds_stack_push", {Real(s), Str(std::to_string(i).c_str())});
  for (int i = 0; i < 10; ++i) Call("ds_stack_pop", {Real(s)});
  // The popped texts stay in their slots until these numbers write over them.
  for (int i = 0; i < 12; ++i) Call("ds_stack_push", {Real(s), Real(100 + i)});
  EXPECT_EQ(Call("ds_stack_size", {Real(s)}), "22");
  std::string popped;
  for (int i = 0; i < 14; ++i) popped += Call("ds_stack_pop", {Real(s)}) + " ";
  EXPECT_EQ(popped, "111 110 109 108 107 106 105 104 103 102 101 100 \"9\" \"8\" ");
  Call("ds_stack_pop", {Real(s + 1)});
  EXPECT_EQ(host.errorBoxes.size(), 1u);
}

TEST_F(DsBuiltins, GridRowsAnswerAlikeInsideAndAtTheEdges) {
  const double g = Num("ds_grid_create", {Real(3), Real(2)});
  Call("ds_grid_set", {Real(g), Real(2), Real(1), Str("corner")});
  Call("ds_grid_set", {Real(g), Real(2), Real(1), Real(7)});      // the text released, the leak check sees it
  Call("ds_grid_set", {Real(g), Real(1.5), Real(0.5), Real(5)});  // rounds to (2, 0)
  Call("ds_grid_set", {Real(g), Real(0), Real(1), Int32(3)});
  Call("ds_grid_set", {Real(g), Real(0), Real(0), Str("t")});
  struct Case {
    double x, y;
    const char* found;
  };
  const Case cases[] = {{2, 1, "7"}, {2, 0, "5"}, {2.5, 0, "5"}, {1, 1, "0"},       {0, 0, "\"t\""},
                        {3, 0, "0"}, {0, 2, "0"}, {-1, 0, "0"},  {0, -0.0, "\"t\""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Call("ds_grid_get", {Real(g), Real(c.x), Real(c.y)}), c.found) << c.x << "," << c.y;
  }
  const SValue int32 = CallValue("ds_grid_get", {Real(g), Real(0), Real(1)});
  EXPECT_EQ(int32.kind, static_cast<uint32_t>(VALUE_INT32));
  EXPECT_TRUE(host.errorBoxes.empty());
  EXPECT_EQ(Call("ds_grid_get", {Real(g + 1), Real(0), Real(0)}), "undefined");
  Call("ds_grid_set", {Real(g + 1), Real(0), Real(0), Real(1)});
  EXPECT_EQ(host.errorBoxes.size(), 2u);
}

TEST_F(DsBuiltins, ReadRowsRefuseNonTextAndKeepTheStructure) {
  const double l = Num("ds_list_create", {});
  Call("ds_list_add", {Real(l), Real(5)});
  const std::string form = Call("ds_list_write", {Real(l)});
  // The argument reader's report of a wrong kind ends the game; the list is left as it was.
  EXPECT_THROW(Call("ds_list_read", {Real(l), Real(3)}), test::HostExit);
  ForgetErrors();
  EXPECT_EQ(Call("ds_list_write", {Real(l)}), form);
  Call("ds_list_read", {Real(l), Str("2D010000FFFFFF7F")});
  EXPECT_EQ(Call("ds_list_write", {Real(l)}), form) << "a count the data cannot hold changes nothing";
}

TEST_F(DsBuiltins, GridChecksWritesUnlessReleaseModeSwapsTheForms) {
  const double g = Num("ds_grid_create", {Real(3), Real(2)});
  ASSERT_EQ(g, 0);
  {
    test::ScopedConsoleCapture console;
    Call("ds_grid_set", {Real(g), Real(3), Real(0), Real(1)});
    EXPECT_NE(console.text.find("Grid 0, index out of bounds writing [3,0] - size is [3,2]"), std::string::npos)
        << console.text;
  }
  EXPECT_EQ(Call("ds_grid_get", {Real(g), Real(3), Real(0)}), "0");
  EXPECT_EQ(Call("ds_grid_set_pre", {Real(g), Real(1), Real(1), Real(4)}), "4");
  EXPECT_EQ(Call("ds_grid_set_post", {Real(g), Real(1), Real(1), Real(5)}), "4");
  EXPECT_EQ(Call("ds_grid_width", {Real(9)}), "0");
  EXPECT_EQ(Num("ds_grid_create", {Real(-3), Real(2)}), -1);
  EXPECT_EQ(Num("ds_grid_create", {Real(1 << 20), Real(1 << 20)}), -1);

  Run_SetReleaseMode(true);
  EXPECT_TRUE(Run_State().releaseMode);
  {
    test::ScopedConsoleCapture console;
    host.errorBoxes.clear();
    Call("ds_grid_set", {Real(g), Real(3), Real(0), Real(1)});
    Call("ds_grid_set", {Real(g + 40), Real(0), Real(0), Real(1)});
    EXPECT_EQ(console.text.find("out of bounds"), std::string::npos);
    EXPECT_TRUE(host.errorBoxes.empty());
  }
  Call("ds_grid_set", {Real(g), Real(2), Real(1), Str("fast")});
  EXPECT_EQ(Call("ds_grid_get", {Real(g), Real(2), Real(1)}), "\"fast\"");
  EXPECT_EQ(Call("ds_grid_get", {Real(g), Real(-1), Real(0)}), "undefined");
  Run_SetReleaseMode(false);
  EXPECT_EQ(Call("ds_grid_get", {Real(g), Real(-1), Real(0)}), "0");
}

TEST_F(DsBuiltins, GridSortNeedsThreeRealsAndStrictlyMoreThanHalf) {
  const double g = Num("ds_grid_create", {Real(1), Real(3)});
  for (int y = 0; y < 3; ++y) Call("ds_grid_set", {Real(g), Real(0), Real(y), Real(y)});
  Call("ds_grid_sort", {Real(g), Real(0), Real(0.5)});
  EXPECT_EQ(Call("ds_grid_get", {Real(g), Real(0), Real(0)}), "2") << "0.5 sorts descending";
  Call("ds_grid_sort", {Real(g), Str("0"), Real(1)});
  EXPECT_EQ(Call("ds_grid_get", {Real(g), Real(0), Real(0)}), "2");
  Call("ds_grid_sort", {Real(g), Real(0), Real(1)});
  EXPECT_EQ(Call("ds_grid_get", {Real(g), Real(0), Real(0)}), "0");
  EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(DsBuiltins, ResizingToNothingEndsTheGame) {
  const double g = Num("ds_grid_create", {Real(2), Real(2)});
  Call("ds_grid_resize", {Real(g), Real(0), Real(2)});
  ASSERT_EQ(host.errorBoxes.size(), 1u);
  EXPECT_NE(host.errorBoxes[0].find("FATAL ERROR"), std::string::npos);
  EXPECT_NE(host.errorBoxes[0].find("Can not resize a grid with a dimension of 0"), std::string::npos);
  EXPECT_TRUE(Code_State().errorAborting);
  EXPECT_EQ(Call("ds_grid_width", {Real(g)}), "2");
}

}  // namespace
