// The user variable name table and the variable list: reads of unset variables, element access,
// copying, the saved form (round trip, unknown names, damaged input) and node recycling.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Text.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"
#include "tests/support/VariableTestSupport.h"

namespace {

using valuetest::FillRow;
using valuetest::Item;
using valuetest::ScopedValue;
using vartest::Bytes;
using vartest::Loaded;
using vartest::RealOf;
using vartest::S32;
using vartest::Str;

class VariableList : public vartest::VariableTest {};

class TextConsole final : public tagIConsole {
 public:
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += line;
  }
  std::string text;
};

void SetReal(CVariableList& list, int32_t id, double d, int32_t index = ARRAY_INDEX_NONE) {
  ScopedValue v;
  CodeValue_SetReal(&v, d);
  list.Set(id, index, &v);
}

void SetString(CVariableList& list, int32_t id, const char* s) {
  ScopedValue v;
  CodeValue_SetString(&v, s);
  list.Set(id, ARRAY_INDEX_NONE, &v);
}

// Not in the fixture: a new name stays in the table for the rest of the run.
TEST(VariableNames, NameTableKeepsOneIdPerName) {
  const int32_t before = Code_Variable_Count();
  const std::string probe = "name_table_probe_" + std::to_string(before);
  const int32_t id = Code_Variable_Add(probe.c_str());
  EXPECT_EQ(id, VARIABLE_USER_BASE + before);
  EXPECT_EQ(Code_Variable_Add(probe.c_str()), id);
  EXPECT_EQ(Code_Variable_FindUser(probe.c_str()), id);
  EXPECT_EQ(Code_Variable_Count(), before + 1);
  EXPECT_EQ(Code_Variable_FindUser(("N" + probe.substr(1)).c_str()), -1);  // exact comparison
  EXPECT_STREQ(Code_Variable_GetName(id), probe.c_str());
  EXPECT_STREQ(Code_Variable_GetName(VARIABLE_USER_BASE + before + 1), "<unknown variable>");
  EXPECT_STREQ(Code_Variable_GetName(VARIABLE_BUILTIN_LIMIT + 5), "<unknown built-in variable>");
  EXPECT_EQ(Code_Variable_Add(nullptr), -1);
  EXPECT_EQ(Code_Variable_FindUser(nullptr), -1);
}

TEST_F(VariableList, UnsetReadFollowsTheUninitialisedOption) {
  struct Case {
    bool errors;
    double value;
    bool answer;
  };
  for (const Case c : {Case{false, 0.0, true}, Case{true, 12345678.9, false}}) {
    Core_State().uninitialisedVarsAreErrors = c.errors;
    CVariableList list;
    ScopedValue result;
    CodeValue_SetString(&result, "old payload is released");
    Code_State().instanceNotFound = true;
    Code_State().arrayIndexError.set = true;
    EXPECT_EQ(list.Get(Id("hp"), ARRAY_INDEX_NONE, &result), c.answer);
    EXPECT_EQ(RealOf(result.v), c.value);
    EXPECT_FALSE(Code_State().instanceNotFound);
    EXPECT_FALSE(Code_State().arrayIndexError.set);
    EXPECT_EQ(list.Count(), 0) << "a read adds nothing";
  }
}

TEST_F(VariableList, SetAndGetWholeValuesAndElements) {
  CVariableList list;
  SetReal(list, Id("hp"), 5);
  SetReal(list, Id("hp"), 6);
  SetString(list, Id("name"), "abc");
  SetReal(list, Id("items"), 9, 1 * ARRAY_ROW_STRIDE + 2);  // items[1, 2]: the variable becomes an array
  EXPECT_EQ(list.Count(), 3);

  ScopedValue r;
  ASSERT_TRUE(list.Get(Id("hp"), ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(RealOf(r.v), 6.0);
  ASSERT_TRUE(list.Get(Id("name"), ARRAY_INDEX_NONE, &r));
  ASSERT_EQ(CodeValue_Kind(&r.v), VALUE_STRING);
  EXPECT_EQ(Code_TextHolders(r->str), 2);  // the read shares the text
  SetString(list, Id("name"), "def");
  EXPECT_STREQ(r->str, "abc");  // and keeps it when the variable changes
  ASSERT_TRUE(list.Get(Id("name"), ARRAY_INDEX_NONE, &r));
  EXPECT_STREQ(r->str, "def");

  ASSERT_TRUE(list.Get(Id("items"), 1 * ARRAY_ROW_STRIDE + 2, &r));
  EXPECT_EQ(RealOf(r.v), 9.0);
  ASSERT_TRUE(list.Get(Id("items"), 1 * ARRAY_ROW_STRIDE + 0, &r));  // growth is zero-filled
  EXPECT_EQ(RealOf(r.v), 0.0);
  EXPECT_FALSE(list.Get(Id("items"), 5 * ARRAY_ROW_STRIDE, &r));
  EXPECT_TRUE(Code_State().arrayIndexError.set);
  ASSERT_TRUE(list.Get(Id("items"), ARRAY_INDEX_NONE, &r));
  EXPECT_EQ(CodeValue_Kind(&r.v), VALUE_ARRAY);
  EXPECT_FALSE(Code_State().arrayIndexError.set) << "each read starts clear";
}

TEST_F(VariableList, CollidingIdsShareABucketButStayApart) {
  CVariableList list;
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < 10; ++k) ids.push_back(VARIABLE_USER_BASE + 7 + k * CVariableList::kBuckets);
  for (int32_t k = 0; k < 130; ++k) ids.push_back(VARIABLE_USER_BASE + 2000 + k);
  for (size_t i = 0; i < ids.size(); ++i) SetReal(list, ids[i], static_cast<double>(i));
  EXPECT_EQ(list.Count(), static_cast<int32_t>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) {
    SVariableNode* node = list.Find(ids[i]);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->id, ids[i]);
    EXPECT_EQ(RealOf(node->value), static_cast<double>(i));
    EXPECT_EQ(list.FindOrAdd(ids[i]), node);
  }
  EXPECT_EQ(list.Find(VARIABLE_USER_BASE + 7 + 10 * CVariableList::kBuckets), nullptr);
  const auto freeNodes = [] {
    size_t n = 0;
    for (const SVariableNode* node = Code_State().userVariables.freeNodes; node != nullptr; node = node->listNext) ++n;
    return n;
  };
  const size_t freeBefore = freeNodes();
  list.Clear();
  EXPECT_EQ(freeNodes(), freeBefore + ids.size()) << "every node goes back for reuse";
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Find(ids[0]), nullptr);
  SVariableNode* fresh = list.FindOrAdd(ids[3]);
  EXPECT_EQ(RealOf(fresh->value), 0.0) << "a recycled node starts as real 0";
}

// The in-place add of a level's first store: a node off the shared free list (one that held a text)
// and one made when the free list is empty must both start as real 0, be found through colliding
// buckets, and be cleared back as the general add's are.
TEST_F(VariableList, AddAbsentStartsCleanFromEitherSource) {
  CVariableList list;
  const int32_t a = VARIABLE_USER_BASE + 3;
  const int32_t b = a + CVariableList::kBuckets;  // same bucket as a
  SetString(list, a, "held");
  list.ClearKeepingEpoch();  // its node, text released, now heads the free list
  SVariableNode*& spare = Code_State().userVariables.freeNodes;
  ASSERT_NE(spare, nullptr);
  SVariableNode* recycled = list.AddAbsent(a, spare);
  SVariableNode* none = nullptr;
  SVariableNode* made = list.AddAbsent(b, none);
  EXPECT_EQ(none, nullptr);
  for (SVariableNode* node : {recycled, made}) {
    EXPECT_EQ(CodeValue_Kind(&node->value), VALUE_REAL);
    EXPECT_EQ(RealOf(node->value), 0.0);
  }
  EXPECT_EQ(list.Find(a), recycled);
  EXPECT_EQ(list.Find(b), made);
  EXPECT_EQ(list.Count(), 2);
  list.ClearKeepingEpoch();
  EXPECT_EQ(list.Find(a), nullptr);
  EXPECT_EQ(list.Find(b), nullptr);
  EXPECT_EQ(list.Count(), 0);
}

// A first store's value taken with the node: from the free list (over what the node held before) and
// from a new node alike, the value is whole and the flags word clear.
TEST_F(VariableList, AddAbsentHoldsTheGivenValueFromEitherSource) {
  CVariableList list;
  const int32_t a = VARIABLE_USER_BASE + 5;
  const int32_t b = a + CVariableList::kBuckets;
  SetString(list, a, "held");
  list.ClearKeepingEpoch();
  SVariableNode*& spare = Code_State().userVariables.freeNodes;
  ASSERT_NE(spare, nullptr);
  spare->value.flags = 7;  // what a node off the free list may still hold
  SValue seven;
  CodeValue_SetReal(&seven, 7.5);
  SVariableNode* recycled = list.AddAbsent(a, spare, seven.v64, seven.kind);
  SVariableNode* none = nullptr;
  SVariableNode* made = list.AddAbsent(b, none, seven.v64, seven.kind);
  for (SVariableNode* node : {recycled, made}) {
    EXPECT_EQ(CodeValue_Kind(&node->value), VALUE_REAL);
    EXPECT_EQ(RealOf(node->value), 7.5);
    EXPECT_EQ(node->value.flags, 0u);
  }
  EXPECT_EQ(list.Find(a), recycled);
  EXPECT_EQ(list.Find(b), made);
  list.ClearKeepingEpoch();
}

// A level's locals cleared for reuse: a text's share held by a node among plain reals, wherever it
// lies on the list, goes back to the text (the reals alone take the short way), and every node goes
// back to the free list.
TEST_F(VariableList, ClearKeepingEpochGivesBackSharesAmongReals) {
  for (int textAt = 0; textAt < 4; ++textAt) {
    SCOPED_TRACE(textAt);
    CVariableList list;
    ScopedValue text;
    CodeValue_SetString(&text, "kept by the test too");
    for (int i = 0; i < 4; ++i) {
      if (i == textAt) {
        list.Set(VARIABLE_USER_BASE + 40 + i, ARRAY_INDEX_NONE, &text);
      } else {
        SetReal(list, VARIABLE_USER_BASE + 40 + i, i);
      }
    }
    ASSERT_EQ(Code_TextHeader(text->str)->holders, 2);
    size_t freeBefore = 0;
    for (const SVariableNode* n = Code_State().userVariables.freeNodes; n != nullptr; n = n->listNext) ++freeBefore;
    list.ClearKeepingEpoch();
    EXPECT_EQ(Code_TextHeader(text->str)->holders, 1);
    size_t freeAfter = 0;
    for (const SVariableNode* n = Code_State().userVariables.freeNodes; n != nullptr; n = n->listNext) ++freeAfter;
    EXPECT_EQ(freeAfter, freeBefore + 4);
    EXPECT_EQ(list.Count(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.Find(VARIABLE_USER_BASE + 40 + i), nullptr);
  }
}

// A level's list given back with its nodes kept unset: no reader sees them (a text they held is let
// go), the next level's first stores of the same ids take them back in place, and what it then holds
// reads and saves as a list filled afresh in the same order does. One in a bucket behind another
// is not taken back: a node of its own is added.
TEST_F(VariableList, UnsetNodesAreUnseenAndTakenBackByTheNextLevel) {
  const int32_t a = VARIABLE_USER_BASE + 9;
  const int32_t b = a + CVariableList::kBuckets;  // a's bucket, ahead of a
  const int32_t c = VARIABLE_USER_BASE + 10;
  SVariableNode*& spare = Code_State().userVariables.freeNodes;
  const auto store = [&spare](CVariableList& list, int32_t id, double d) {
    SValue v;
    CodeValue_SetReal(&v, d);
    bool added = false;
    SVariableNode* node = list.FindOrAddLocal(id, spare, v.v64, v.kind, &added);
    EXPECT_TRUE(added);
    return node;
  };
  const auto saved = [](const CVariableList& list) {
    IBuffer buffer(0, eBuffer_Grow, 1);
    list.Save(&buffer);
    return vartest::Contents(buffer);
  };
  CVariableList list;
  SVariableNode* nodeA = store(list, a, 1);
  store(list, b, 2);
  SVariableNode* nodeC = store(list, c, 3);
  ScopedValue text;
  CodeValue_SetString(&text, "held by a local");
  list.Set(c, ARRAY_INDEX_NONE, &text);
  ASSERT_EQ(Code_TextHeader(text->str)->holders, 2);

  list.Unset(spare);
  EXPECT_EQ(Code_TextHeader(text->str)->holders, 1);
  EXPECT_EQ(list.Count(), 0);
  CVariableList empty;
  EXPECT_EQ(saved(list), saved(empty));
  TextConsole console;
  list.Dump(&console);
  EXPECT_EQ(console.text, "");
  CVariableList copy;
  copy.CopyFrom(list);
  EXPECT_EQ(copy.Count(), 0);
  for (int32_t id : {a, b, c}) {
    EXPECT_EQ(list.Find(id), nullptr) << id;
    ScopedValue read;
    EXPECT_TRUE(list.Get(id, ARRAY_INDEX_NONE, &read));
    EXPECT_EQ(RealOf(read.v), 0.0);
  }

  EXPECT_EQ(store(list, c, 30), nodeC) << "a bucket's head is taken back";
  EXPECT_NE(store(list, a, 10), nodeA) << "behind b: added anew";
  bool added = true;
  EXPECT_EQ(list.FindOrAddLocal(a, spare, 0, VALUE_REAL, &added), list.Find(a));
  EXPECT_FALSE(added);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Find(b), nullptr);
  EXPECT_EQ(RealOf(list.Find(c)->value), 30.0);
  CVariableList fresh;
  store(fresh, c, 30);
  store(fresh, a, 10);
  EXPECT_EQ(saved(list), saved(fresh));
  fresh.Clear();
  size_t freeBefore = 0;
  for (const SVariableNode* n = spare; n != nullptr; n = n->listNext) ++freeBefore;
  list.Clear();
  size_t freeAfter = 0;
  for (const SVariableNode* n = spare; n != nullptr; n = n->listNext) ++freeAfter;
  EXPECT_EQ(freeAfter, freeBefore + 4) << "the unset nodes of a and b go back with the set ones";
  EXPECT_EQ(list.Count(), 0);
}

// A text's or an array's share a local held goes back once: in the give-back, not again when the
// list is cleared with the node still unset in its bucket.
TEST_F(VariableList, UnsetNodesGiveTheirSharesBackOnce) {
  ScopedValue text;
  CodeValue_SetString(&text, "held by a local");
  ScopedValue array;
  FillRow(&array, 0, {7});
  CVariableList list;
  list.Set(VARIABLE_USER_BASE + 11, ARRAY_INDEX_NONE, &text);
  list.Set(VARIABLE_USER_BASE + 12, ARRAY_INDEX_NONE, &array);
  ASSERT_EQ(Code_TextHeader(text->str)->holders, 2);
  ASSERT_EQ(array->arr->refcount, 2);
  list.Unset(Code_State().userVariables.freeNodes);
  list.Clear();
  EXPECT_EQ(Code_TextHeader(text->str)->holders, 1);
  EXPECT_EQ(array->arr->refcount, 1);
}

// A list that levels of different scripts took by turns keeps no more than a level mostly holds:
// given back past that, every node goes back to the free list.
TEST_F(VariableList, UnsetOfAListOfManyNodesFreesThem) {
  const auto freeNodes = [] {
    size_t n = 0;
    for (const SVariableNode* node = Code_State().userVariables.freeNodes; node != nullptr; node = node->listNext) ++n;
    return n;
  };
  for (const auto& [nodes, freed] : {std::pair{3, false}, std::pair{40, true}}) {
    SCOPED_TRACE(nodes);
    CVariableList list;
    for (int32_t k = 0; k < nodes; ++k) SetReal(list, VARIABLE_USER_BASE + 300 + k, k);
    const size_t before = freeNodes();
    list.Unset(Code_State().userVariables.freeNodes);
    EXPECT_EQ(freeNodes(), before + (freed ? nodes : 0));
    EXPECT_EQ(list.Count(), 0);
    list.Clear();
  }
}

TEST_F(VariableList, CopyFromCopiesArraysOneLevelDeep) {
  CVariableList from;
  SetReal(from, Id("hp"), 1);
  SetString(from, Id("name"), "a");
  {
    ScopedValue inner;
    FillRow(&inner, 0, {7});
    from.Set(Id("items"), 0, &inner);  // items[0] holds an array
  }
  SetReal(from, Id("items"), 2, 1);

  CVariableList to;
  SetReal(to, Id("zz"), 9);
  to.CopyFrom(from);
  EXPECT_EQ(to.Count(), 3);
  EXPECT_EQ(to.Find(Id("zz")), nullptr) << "the copy replaces what was there";

  SVariableNode* a = from.Find(Id("items"));
  SVariableNode* b = to.Find(Id("items"));
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->value.arr, a->value.arr);
  EXPECT_EQ(b->value.arr->owner, &b->value);
  EXPECT_EQ(Item(&b->value, 0, 0)->arr, Item(&a->value, 0, 0)->arr) << "nested arrays are shared";
  SetReal(to, Id("items"), 5, 1);
  ScopedValue r;
  ASSERT_TRUE(from.Get(Id("items"), 1, &r));
  EXPECT_EQ(RealOf(r.v), 2.0);
  EXPECT_EQ(to.Find(Id("name"))->value.str, from.Find(Id("name"))->value.str);  // shared

  to.CopyFrom(to);  // copying onto itself keeps everything
  EXPECT_EQ(to.Count(), 3);
  ASSERT_TRUE(to.Get(Id("items"), 1, &r));
  EXPECT_EQ(RealOf(r.v), 5.0);
}

TEST_F(VariableList, SavedFormIsCountThenNameAndValue) {
  CVariableList list;
  SetReal(list, Id("hp"), 5);
  IBuffer buffer(0, eBuffer_Grow, 1);
  list.Save(&buffer);
  Bytes expected;
  S32(expected, 1);
  vartest::RealEntry(expected, "hp", 5);
  EXPECT_EQ(vartest::Contents(buffer), expected);
}

TEST_F(VariableList, SaveLoadRoundTrip) {
  CVariableList list;
  SetReal(list, Id("hp"), 2.5);
  SetString(list, Id("name"), "hero");
  {
    ScopedValue grid;  // [[1], [0, [[3, 4]]], [8, 9]]
    FillRow(&grid, 0, {1});
    FillRow(&grid, 2, {8, 9});
    ScopedValue inner;
    FillRow(&inner, 0, {3, 4});
    Value_Assign(&grid, &inner, 1 * ARRAY_ROW_STRIDE + 1);
    list.Set(Id("items"), ARRAY_INDEX_NONE, &grid);
  }
  {
    ScopedValue i32;
    CodeValue_SetInt32(&i32, 77);
    list.Set(Id("score"), ARRAY_INDEX_NONE, &i32);
  }
  IBuffer buffer(0, eBuffer_Grow, 1);
  list.Save(&buffer);
  const Bytes saved = vartest::Contents(buffer);

  CVariableList back;
  SetReal(back, Id("zz"), 1);  // replaced by the load
  Loaded in(saved);
  ASSERT_TRUE(back.Load(&in.buffer));
  EXPECT_EQ(in.buffer.Position(), static_cast<int32_t>(saved.size()));
  EXPECT_EQ(back.Count(), 4);
  EXPECT_EQ(back.Find(Id("zz")), nullptr);
  EXPECT_EQ(RealOf(back.Find(Id("hp"))->value), 2.5);
  EXPECT_STREQ(back.Find(Id("name"))->value.str, "hero");
  SValue* grid = &back.Find(Id("items"))->value;
  ASSERT_EQ(CodeValue_Kind(grid), VALUE_ARRAY);
  EXPECT_EQ(grid->arr->owner, grid) << "the loaded array belongs to its node";
  ASSERT_EQ(grid->arr->rowCount, 3);
  EXPECT_EQ(RealOf(*Item(grid, 0, 0)), 1.0);
  EXPECT_EQ(RealOf(*Item(grid, 2, 1)), 9.0);
  SValue* inner = Item(grid, 1, 1);
  ASSERT_EQ(CodeValue_Kind(inner), VALUE_ARRAY);
  EXPECT_EQ(RealOf(*Item(inner, 0, 1)), 4.0);
  const SValue& score = back.Find(Id("score"))->value;
  EXPECT_EQ(CodeValue_Kind(&score), VALUE_INT32);
  EXPECT_EQ(score.v32, 0) << "the stored form keeps no integer payload";

  // Saving what was loaded gives the same bytes.
  IBuffer again(0, eBuffer_Grow, 1);
  back.Save(&again);
  EXPECT_EQ(vartest::Contents(again), saved);
}

TEST_F(VariableList, UnknownNamesAreSkippedWithAWarning) {
  Bytes b;
  S32(b, 3);
  vartest::RealEntry(b, "hp", 4);
  Str(b, "gone_from_this_game");
  S32(b, VALUE_ARRAY), S32(b, 1), S32(b, 2), S32(b, VALUE_REAL), vartest::F64(b, 1), S32(b, VALUE_STRING), Str(b, "x");
  Str(b, "name"), S32(b, VALUE_STRING), Str(b, "kept");

  CVariableList list;
  Loaded in(b);
  test::ScopedConsoleCapture console;
  ASSERT_TRUE(list.Load(&in.buffer));
  EXPECT_EQ(console.text, "WARNING: Load game failed to find variable \"gone_from_this_game\"\n");
  EXPECT_EQ(Code_Variable_FindUser("gone_from_this_game"), -1) << "loading adds no names";
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(RealOf(list.Find(Id("hp"))->value), 4.0);
  EXPECT_STREQ(list.Find(Id("name"))->value.str, "kept");
}

TEST_F(VariableList, RepeatedNameKeepsOneNode) {
  Bytes b;
  S32(b, 2);
  vartest::RealEntry(b, "hp", 1);
  vartest::RealEntry(b, "hp", 2);
  CVariableList list;
  Loaded in(b);
  ASSERT_TRUE(list.Load(&in.buffer));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(RealOf(list.Find(Id("hp"))->value), 2.0);
}

TEST_F(VariableList, DamagedSavesAreRefused) {
  CVariableList source;
  SetReal(source, Id("hp"), 1);
  SetString(source, Id("name"), "abcdef");
  {
    ScopedValue grid;
    FillRow(&grid, 0, {1, 2, 3});
    FillRow(&grid, 1, {4});
    source.Set(Id("items"), ARRAY_INDEX_NONE, &grid);
  }
  IBuffer out(0, eBuffer_Grow, 1);
  source.Save(&out);
  const Bytes whole = vartest::Contents(out);

  // Every cut: refused, nothing leaked, and at most the entries before the cut kept.
  for (size_t n = 0; n < whole.size(); ++n) {
    CVariableList list;
    Loaded in(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
    test::ScopedConsoleCapture quiet;
    EXPECT_FALSE(list.Load(&in.buffer)) << "cut at " << n;
    EXPECT_LT(list.Count(), 3);
  }

  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  {
    Bytes b;
    S32(b, INT32_MAX);
    vartest::RealEntry(b, "hp", 1);
    cases.push_back({"count far past the bytes", b});
  }
  {
    Bytes b;
    S32(b, -1);
    cases.push_back({"negative count", b});
  }
  {
    Bytes b;
    S32(b, 3);
    vartest::RealEntry(b, "hp", 1);
    b.push_back(0), b.push_back(0), b.push_back(0), b.push_back(0), b.push_back(0);
    cases.push_back({"count backed by padding only", b});
  }
  {
    Bytes b;
    S32(b, 1);
    Str(b, "\x04");
    S32(b, VALUE_REAL), vartest::F64(b, 1);
    cases.push_back({"null name", b});
  }
  {
    Bytes b;
    S32(b, 1);
    Str(b, "items");
    S32(b, VALUE_ARRAY), S32(b, 2000000), S32(b, 1);
    cases.push_back({"array row count past the bytes", b});
  }
  {
    Bytes b;
    S32(b, 1);
    b.insert(b.end(), {'h', 'p'});
    cases.push_back({"name without end", b});
  }
  for (const Case& c : cases) {
    CVariableList list;
    Loaded in(c.bytes);
    test::ScopedConsoleCapture quiet;
    EXPECT_FALSE(list.Load(&in.buffer)) << c.what;
  }
  CVariableList list;
  EXPECT_FALSE(list.Load(nullptr));
}

TEST_F(VariableList, NodesAreRecycledAfterWarmUp) {
  auto fill = [](CVariableList& list) {
    for (int32_t k = 0; k < 300; ++k) SetReal(list, VARIABLE_USER_BASE + k, k);
  };
  {
    CVariableList warm;
    fill(warm);
    CVariableList copy;
    copy.CopyFrom(warm);
  }
  const int64_t blocks = MemoryManager_BlocksInUse();
  for (int round = 0; round < 5; ++round) {
    CVariableList a;
    fill(a);
    CVariableList b;
    b.CopyFrom(a);
    EXPECT_EQ(MemoryManager_BlocksInUse(), blocks) << "round " << round;
    a.Clear();
    fill(a);
  }
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
}

TEST_F(VariableList, DumpPrintsNameIdAndValue) {
  CVariableList list;
  SetReal(list, Id("hp"), 5);
  SetString(list, Id("name"), "a");
  TextConsole console;
  list.Dump(&console);
  const std::string hp = "hp(" + std::to_string(Id("hp")) + ") = 5\n";
  const std::string name = "name(" + std::to_string(Id("name")) + ") = \"a\"\n";
  EXPECT_EQ(console.text.size(), hp.size() + name.size());
  EXPECT_NE(console.text.find(hp), std::string::npos) << console.text;
  EXPECT_NE(console.text.find(name), std::string::npos) << console.text;
}

}  // namespace
