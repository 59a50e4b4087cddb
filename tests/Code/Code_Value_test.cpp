// Release, copy, ownership and element access of values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::FillRow;
using valuetest::Item;
using valuetest::Real;
using valuetest::ScopedValue;

class ValueRelease : public valuetest::ValueTest {};
class ValueCopy : public valuetest::ValueTest {};
class ValueElements : public valuetest::ValueTest {};
class ValueOwnership : public valuetest::ValueTest {};

TEST_F(ValueRelease, LeavesUndefinedAndKeepsFlags) {
  ScopedValue s, a;
  CodeValue_SetString(&s, "text");
  s->flags = 0xabcd;
  FillRow(&a, 0, {1, 2});
  a->kind |= 0x5000000;  // a data-structure mark above the kind bits
  Value_Free(&s);
  Value_Free(&a);
  EXPECT_EQ(s->kind, VALUE_UNDEFINED);
  EXPECT_EQ(s->ptr, nullptr);
  EXPECT_EQ(s->flags, 0xabcdu);
  EXPECT_EQ(a->kind, VALUE_UNDEFINED);
  EXPECT_EQ(a->ptr, nullptr);
}

TEST_F(ValueRelease, FreePayloadLeavesTheWordsAndDropsOneShare) {
  ScopedValue a, b;
  FillRow(&a, 0, {1});
  Value_Assign(&b, &a, ARRAY_INDEX_NONE);
  SValueArray* record = a->arr;
  ASSERT_EQ(record->refcount, 2);
  Value_FreePayload(&b);
  EXPECT_EQ(b->kind, VALUE_ARRAY);
  EXPECT_EQ(b->arr, record);
  EXPECT_EQ(record->refcount, 1);
  b->kind = VALUE_UNDEFINED;  // the caller overwrites the value at once
  b->ptr = nullptr;
}

TEST_F(ValueRelease, LastShareFreesNestedRecordsAndTexts) {
  ScopedValue outer, inner, text;
  FillRow(&inner, 0, {1, 2, 3});
  CodeValue_SetString(&text, "nested text");
  Value_Assign(&outer, &inner, 0);
  Value_Assign(&outer, &text, 1);
  Value_Free(&inner);
  Value_Free(&text);
  // Only the outer value holds the inner record now; the fixture checks everything is freed.
  EXPECT_EQ(Item(&outer, 0, 0)->arr->refcount, 1);
}

TEST_F(ValueRelease, DroppingAChainOfNestedArraysDoesNotRecurse) {
  // Each link holds its number and the link before it, as a list built in script does; letting go of
  // the head frees every link (the fixture counts the blocks) without a stack frame per link.
  constexpr int kLinks = 300000;
  ScopedValue head;
  for (int i = 0; i < kLinks; ++i) {
    ScopedValue link, number;
    CodeValue_SetReal(&number, i);
    Value_Assign(&link, &head, 1);
    Value_Assign(&link, &number, 0);
    Value_Assign(&head, &link, ARRAY_INDEX_NONE);
  }
  EXPECT_EQ(Item(&head, 0, 0)->val, kLinks - 1.0);
  EXPECT_EQ(Item(Item(&head, 0, 1), 0, 0)->val, kLinks - 2.0);
  Value_Free(&head);
  EXPECT_EQ(head->kind, VALUE_UNDEFINED);
}

TEST_F(ValueRelease, AFreedRecordComesBackEmptyAndOnlySomeAreKept) {
  SValueArray* freed = nullptr;
  {
    ScopedValue a, text;
    FillRow(&a, 0, {1, 2, 3, 4});
    CodeValue_SetString(&text, "dropped with its array");
    Value_Assign(&a, &text, 2);
    freed = a->arr;
  }
  ScopedValue b;
  Value_ElementForWrite(&b, 1)->val = 9;
  ASSERT_EQ(b->arr, freed) << "the next array takes the record just freed";
  EXPECT_EQ(b->arr->refcount, 1);
  EXPECT_EQ(b->arr->owner, &b.v);
  ASSERT_EQ(b->arr->rowCount, 1);
  EXPECT_EQ(b->arr->rows[0].length, 2);
  // Its room past the new length is real 0 again, for the writes that lengthen it in place.
  for (int32_t i : {0, 2, 3}) {
    SValue* item = CodeValue_WritableItem(b->arr, 0, i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->kind, VALUE_REAL) << i;
    EXPECT_EQ(item->v64, 0) << i;
  }
  Value_Free(&b);

  // A chain longer than the records kept: some kept, the rest freed, none of them counted as in use,
  // and all let go on reset.
  const int64_t blocks = MemoryManager_BlocksInUse();
  {
    ScopedValue head;
    for (int i = 0; i < 20000; ++i) {
      ScopedValue link;
      Value_Assign(&link, &head, 0);
      Value_Assign(&head, &link, ARRAY_INDEX_NONE);
    }
  }
  EXPECT_GT(Code_State().spareArrayCount, 0);
  EXPECT_LT(Code_State().spareArrayCount, 20000);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
  CodeValue_ReleaseSpareArrays();
  EXPECT_EQ(Code_State().spareArrayCount, 0);
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
}

TEST_F(ValueRelease, ChainSharedFromOutsideStopsTheRelease) {
  // The release goes down only as far as the records nobody else holds.
  ScopedValue tail, middle, head, text;
  FillRow(&tail, 0, {7});
  CodeValue_SetString(&text, "kept");
  Value_Assign(&tail, &text, 1);
  Value_Assign(&middle, &tail, 0);
  Value_Assign(&head, &middle, 0);
  Value_Free(&middle);
  Value_Free(&head);
  ASSERT_EQ(tail->kind, VALUE_ARRAY);
  EXPECT_EQ(tail->arr->refcount, 1);
  EXPECT_EQ(tail->arr->owner, &tail.v);
  EXPECT_STREQ(Item(&tail, 0, 1)->str, "kept");
}

TEST_F(ValueCopy, PlainKindsCopyTheWholePayloadAndKindWord) {
  ScopedValue src, dst;
  int anchor = 0;
  struct Case {
    uint32_t kind;
    int64_t payload;
  };
  const Case cases[] = {
      {VALUE_REAL, 0x400921fb54442d18},
      {VALUE_INT64, -1234567890123},
      {VALUE_INT32 | 0x3000000, 0x00000000fffffff9},
      {VALUE_PTR, reinterpret_cast<int64_t>(&anchor)},
  };
  for (const Case& c : cases) {
    src->kind = c.kind;
    src->v64 = c.payload;
    dst->flags = 77;
    Value_Copy(&dst, &src);
    EXPECT_EQ(dst->kind, c.kind);
    EXPECT_EQ(dst->v64, c.payload);
    EXPECT_EQ(dst->flags, 77u);
    Value_Free(&dst);
    Value_CopyShared(&dst, &src);
    EXPECT_EQ(dst->v64, c.payload);
    Value_Free(&dst);
  }
  src->kind = VALUE_UNDEFINED;
  src->ptr = nullptr;
}

TEST_F(ValueCopy, StringDestinationSharesTheSourceText) {
  ScopedValue dst, text, none, real;
  CodeValue_SetString(&dst, "a rather long text already");
  CodeValue_SetString(&text, "abc");
  CodeValue_SetReal(&real, 4);

  Value_Copy(&dst, &text);
  EXPECT_EQ(dst->str, text->str);
  EXPECT_EQ(Code_TextHolders(text->str), 2);
  Value_Copy(&dst, &dst);  // onto itself: the text is shared before the old share is given up
  EXPECT_STREQ(dst->str, "abc");
  EXPECT_EQ(Code_TextHolders(text->str), 2);

  none->kind = VALUE_STRING;
  Value_Copy(&dst, &none);
  EXPECT_EQ(dst->kind, VALUE_STRING);
  EXPECT_EQ(dst->str, nullptr);
  EXPECT_EQ(Code_TextHolders(text->str), 1);

  // A string destination given a non-string source: the old text must not leak (fixture checks).
  CodeValue_SetString(&dst, "will be dropped");
  Value_Copy(&dst, &real);
  EXPECT_EQ(dst->kind, VALUE_REAL);
  EXPECT_EQ(dst->val, 4.0);
}

TEST_F(ValueCopy, ArraysAreCopiedOneLevelDeep) {
  ScopedValue src, inner, text, dst;
  FillRow(&inner, 0, {7});
  CodeValue_SetString(&text, "s");
  Value_Assign(&src, &inner, 0);
  Value_Assign(&src, &text, 1);
  FillRow(&src, 2, {5});  // row 1 stays empty
  SValueArray* innerRecord = inner->arr;
  ASSERT_EQ(innerRecord->refcount, 2);

  Value_Copy(&dst, &src);
  ASSERT_NE(dst->arr, src->arr);
  EXPECT_EQ(dst->arr->refcount, 1);
  EXPECT_EQ(dst->arr->owner, &dst);
  EXPECT_EQ(src->arr->refcount, 1);
  ASSERT_EQ(dst->arr->rowCount, 3);
  EXPECT_EQ(dst->arr->rows[1].length, 0);
  EXPECT_EQ(dst->arr->rows[1].items, nullptr);
  EXPECT_EQ(Item(&dst, 0, 0)->arr, innerRecord);  // shared, not copied
  EXPECT_EQ(innerRecord->refcount, 3);
  EXPECT_EQ(Item(&dst, 0, 1)->str, Item(&src, 0, 1)->str);  // texts too
  EXPECT_EQ(Code_TextHolders(text->str), 3);                // the text, and the element of each array
  EXPECT_EQ(Item(&dst, 2, 0)->val, 5.0);

  // A null record stays null.
  ScopedValue empty, copy;
  empty->kind = VALUE_ARRAY;
  Value_Copy(&copy, &empty);
  EXPECT_EQ(copy->kind, VALUE_ARRAY);
  EXPECT_EQ(copy->arr, nullptr);
}

TEST_F(ValueCopy, SharedCopyRaisesTheCounts) {
  ScopedValue a, s, b, t;
  FillRow(&a, 0, {1});
  CodeValue_SetString(&s, "x");
  Value_CopyShared(&b, &a);
  Value_CopyShared(&t, &s);
  EXPECT_EQ(b->arr, a->arr);
  EXPECT_EQ(a->arr->refcount, 2);
  EXPECT_EQ(t->str, s->str);
  EXPECT_EQ(Code_TextHolders(s->str), 2);
}

TEST_F(ValueCopy, MakersReleaseFirstAndSetStringMayTakeItsOwnText) {
  ScopedValue v;
  CodeValue_SetString(&v, "self");
  CodeValue_SetString(&v, v->str);
  EXPECT_STREQ(v->str, "self");
  CodeValue_SetInt32(&v, -5);
  EXPECT_EQ(v->kind, VALUE_INT32);
  EXPECT_EQ(v->v64, 0x00000000fffffffb);  // no stale upper half
  CodeValue_SetInt64(&v, 1ll << 40);
  EXPECT_EQ(v->v64, 1ll << 40);
  CodeValue_TakeString(&v, Code_StringDup("taken"));
  EXPECT_STREQ(v->str, "taken");
  CodeValue_SetPtr(&v, &v);
  EXPECT_EQ(v->ptr, &v.v);
  CodeValue_SetString(&v, nullptr);
  EXPECT_EQ(v->kind, VALUE_STRING);
  EXPECT_EQ(v->str, nullptr);
}

TEST(StringCopy, DupAndConcatMakeManagedCopies) {
  EXPECT_EQ(Code_StringDup(nullptr), nullptr);
  EXPECT_EQ(Code_StringConcat(nullptr, nullptr), nullptr);
  const char* abc = "abc";
  const struct {
    const char* a;
    const char* b;
    const char* joined;
  } cases[] = {
      {nullptr, abc, "abc"}, {abc, nullptr, "abc"}, {abc, "", "abc"}, {"", "", ""}, {"ab", "cd", "abcd"},
  };
  for (const auto& c : cases) {
    char* joined = Code_StringConcat(c.a, c.b);
    ASSERT_NE(joined, nullptr);
    EXPECT_STREQ(joined, c.joined);
    EXPECT_NE(joined, c.a);
    EXPECT_NE(joined, c.b);
    EXPECT_TRUE(MemoryManager_IsManaged(joined));
    MemoryManager_Free(joined);
  }
  char* copy = Code_StringDup("text");
  EXPECT_STREQ(copy, "text");
  EXPECT_EQ(MemoryManager_GetSize(copy), 5u);
  MemoryManager_Free(copy);
}

TEST_F(ValueElements, ElementForWriteGrowsWithZeroFill) {
  ScopedValue v;
  CodeValue_SetString(&v, "replaced by an array");
  SValue* e = Value_ElementForWrite(&v, 5);
  ASSERT_NE(e, nullptr);
  e->val = 6;
  ASSERT_EQ(v->kind, VALUE_ARRAY);
  EXPECT_EQ(v->arr->refcount, 1);
  EXPECT_EQ(v->arr->owner, &v.v);
  ASSERT_EQ(v->arr->rowCount, 1);
  ASSERT_EQ(v->arr->rows[0].length, 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Item(&v, 0, i)->kind, VALUE_REAL);
    EXPECT_EQ(Item(&v, 0, i)->v64, 0);
  }

  // (2, 3) into a one-row array: row 1 exists but is empty, row 2 has four items.
  e = Value_ElementForWrite(&v, 64003);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(v->arr->rowCount, 3);
  EXPECT_EQ(v->arr->rows[0].length, 6);
  EXPECT_EQ(v->arr->rows[1].length, 0);
  EXPECT_EQ(v->arr->rows[1].items, nullptr);
  EXPECT_EQ(v->arr->rows[2].length, 4);
  EXPECT_EQ(e, Item(&v, 2, 3));

  // Growing a row one element at a time keeps every new element a real 0.
  for (int i = 6; i < 200; ++i) {
    SValue* grown = Value_ElementForWrite(&v, i);
    ASSERT_EQ(grown->kind, VALUE_REAL) << i;
    ASSERT_EQ(grown->v64, 0) << i;
    grown->val = i;
  }
  EXPECT_EQ(Item(&v, 0, 5)->val, 6.0);
  EXPECT_EQ(Item(&v, 0, 199)->val, 199.0);
}

TEST_F(ValueElements, SmallArraysAreOneBlockAndKeepTheirItemsAsTheyGrow) {
  const int64_t before = MemoryManager_BlocksInUse();
  {
    ScopedValue pair;
    FillRow(&pair, 0, {1, 2});
    EXPECT_EQ(MemoryManager_BlocksInUse() - before, 1) << "a pair is its record's block alone";
  }
  // Every length across the record's own room and the blocks after it, one row and then a second
  // row written first (which must not take the first row's room), and a copy of each.
  for (int length : {1, kArrayInlineItems, kArrayInlineItems + 1, 3 * kArrayInlineItems + 1}) {
    for (bool secondRowFirst : {false, true}) {
      ScopedValue a, copy;
      if (secondRowFirst) FillRow(&a, 1, {-1, -2, -3, -4, -5, -6});
      for (int i = 0; i < length; ++i) Value_ElementForWrite(&a, i)->val = 10 + i;
      FillRow(&a, 2, {9});
      Value_Copy(&copy, &a);
      Value_ElementForWrite(&copy, 0)->val = -10;
      for (SValue* v : {&a.v, &copy.v}) {
        ASSERT_EQ(v->arr->rowCount, 3);
        ASSERT_EQ(v->arr->rows[0].length, length) << length;
        for (int i = 1; i < length; ++i) EXPECT_EQ(Item(v, 0, i)->val, 10 + i) << length << " " << i;
        EXPECT_EQ(Item(v, 2, 0)->val, 9.0);
        if (secondRowFirst) {
          EXPECT_EQ(Item(v, 1, 5)->val, -6.0);
        }
      }
      EXPECT_EQ(Item(&a, 0, 0)->val, 10.0);
      EXPECT_EQ(Item(&copy, 0, 0)->val, -10.0);
    }
  }
}

TEST_F(ValueElements, WritableItemLengthensARowWithinItsRoomOnly) {
  ScopedValue a;
  FillRow(&a, 0, {1, 2});
  SValueArray* record = a->arr;
  SValue* e = CodeValue_WritableItem(record, 0, 3);
  ASSERT_EQ(e, Item(&a, 0, 3));
  EXPECT_EQ(record->rows[0].length, 4);
  EXPECT_EQ(Item(&a, 0, 2)->kind, VALUE_REAL);
  EXPECT_EQ(Item(&a, 0, 2)->v64, 0);
  EXPECT_EQ(CodeValue_WritableItem(record, 0, 0), Item(&a, 0, 0)) << "in range";
  EXPECT_EQ(CodeValue_WritableItem(record, 0, kArrayInlineItems), nullptr) << "past the record's own room";
  EXPECT_EQ(CodeValue_WritableItem(record, 1, 0), nullptr) << "a row it does not have";
  EXPECT_EQ(record->rows[0].length, 4);

  // Grown into a block by the general write, the row keeps room ahead, every item of it real 0.
  Value_ElementForWrite(&a, kArrayInlineItems)->val = 5;
  const int32_t room = record->rows[0].capacity;
  ASSERT_GT(room, kArrayInlineItems + 1);
  for (int32_t i = kArrayInlineItems + 1; i < room; ++i) {
    SValue* item = CodeValue_WritableItem(record, 0, i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->kind, VALUE_REAL) << i;
    EXPECT_EQ(item->v64, 0) << i;
  }
  EXPECT_EQ(CodeValue_WritableItem(record, 0, room), nullptr);
  EXPECT_EQ(record->rows[0].length, room);
  EXPECT_EQ(Item(&a, 0, kArrayInlineItems)->val, 5.0);

  // A table and rows made outside the growth rules (as a text reader makes them) say no room: they
  // hold exactly their lengths, and grow from there.
  ScopedValue made;
  made->kind = VALUE_ARRAY;
  made->arr = Value_NewArray(&made.v);
  made->arr->rows = static_cast<SValueArrayRow*>(MEM_ALLOC(2 * sizeof(SValueArrayRow)));
  made->arr->rowCount = 2;
  made->arr->rows[1].items = static_cast<SValue*>(MEM_ALLOC(3 * sizeof(SValue)));
  made->arr->rows[1].length = 3;
  EXPECT_EQ(CodeValue_WritableItem(made->arr, 1, 3), nullptr);
  EXPECT_EQ(CodeValue_WritableItem(made->arr, 0, 0), nullptr);
  Value_ElementForWrite(&made, ARRAY_ROW_STRIDE + 5)->val = 8;
  Value_ElementForWrite(&made, 2 * ARRAY_ROW_STRIDE)->val = 7;
  EXPECT_EQ(made->arr->rows[1].length, 6);
  EXPECT_EQ(Item(&made, 1, 4)->v64, 0);
  EXPECT_EQ(Item(&made, 1, 5)->val, 8.0);
  EXPECT_EQ(Item(&made, 2, 0)->val, 7.0);
}

TEST_F(ValueElements, ElementForWriteRefusesNegativeIndexes) {
  struct Case {
    int32_t index;
  };
  const Case cases[] = {{-1}, {-32000}, {-64003}, {ARRAY_INDEX_NONE}};
  for (const Case& c : cases) {
    ScopedValue v;
    CodeValue_SetReal(&v, 1);
    EXPECT_EQ(Value_ElementForWrite(&v, c.index), nullptr) << c.index;
    EXPECT_EQ(v->kind, VALUE_ARRAY);  // the value became an (empty) array all the same
    EXPECT_EQ(v->arr->rowCount, 0);
  }
}

TEST_F(ValueElements, ReadElementCopiesOrReportsTheBadIndex) {
  ScopedValue a, result;
  FillRow(&a, 0, {10, 11, 12});
  FillRow(&a, 1, {20});
  struct Case {
    int32_t index;
    bool ok;
    double value;
    int32_t row, column, rowLength;
  };
  const Case cases[] = {
      {0, true, 10, 0, 0, 0}, {2, true, 12, 0, 0, 0},     {32000, true, 20, 0, 0, 0},  {-1, false, 0, 0, -1, 3},
      {3, false, 0, 0, 3, 3}, {32001, false, 0, 1, 1, 1}, {64000, false, 0, 2, 0, -1}, {-32000, false, 0, -1, 0, -1},
  };
  for (const Case& c : cases) {
    Code_State().arrayIndexError = SArrayIndexError{false, 0, 0, 0, -1};
    CodeValue_SetString(&result, "old result");
    EXPECT_EQ(Value_ReadElement(&result, &a, c.index), c.ok) << c.index;
    EXPECT_EQ(result->kind, VALUE_REAL) << c.index;
    EXPECT_EQ(result->val, c.value) << c.index;
    EXPECT_EQ(Code_State().arrayIndexError.set, !c.ok) << c.index;
    if (!c.ok) {
      EXPECT_EQ(Code_State().arrayIndexError.row, c.row) << c.index;
      EXPECT_EQ(Code_State().arrayIndexError.column, c.column) << c.index;
      EXPECT_EQ(Code_State().arrayIndexError.rowCount, 2) << c.index;
      EXPECT_EQ(Code_State().arrayIndexError.rowLength, c.rowLength) << c.index;
    }
  }

  // A value of kind array with no record reports a row count of 0.
  ScopedValue bare;
  bare->kind = VALUE_ARRAY;
  EXPECT_FALSE(Value_ReadElement(&result, &bare, 0));
  EXPECT_EQ(Code_State().arrayIndexError.rowCount, 0);
  EXPECT_EQ(Code_State().arrayIndexError.rowLength, -1);
}

TEST_F(ValueElements, ReadElementSharesNestedArraysAndTexts) {
  ScopedValue a, inner, text, result;
  FillRow(&inner, 0, {1});
  CodeValue_SetString(&text, "t");
  Value_Assign(&a, &inner, 0);
  Value_Assign(&a, &text, 1);
  ASSERT_TRUE(Value_ReadElement(&result, &a, 0));
  EXPECT_EQ(result->arr, inner->arr);
  EXPECT_EQ(inner->arr->refcount, 3);
  ASSERT_TRUE(Value_ReadElement(&result, &a, 1));
  EXPECT_EQ(inner->arr->refcount, 2);  // the previous result was released
  EXPECT_EQ(result->str, Item(&a, 0, 1)->str);
  EXPECT_EQ(Code_TextHolders(result->str), 3);  // the text, the element and the result
}

TEST_F(ValueElements, ReadingANonArrayByElementRaisesAndStillCopies) {
  test::ScopedErrorRecorder errors;
  ScopedValue s, result;
  CodeValue_SetString(&s, "plain");
  EXPECT_TRUE(Value_ReadElement(&result, &s, 3));
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0], "trying to index a variable which is not an array");
  EXPECT_STREQ(result->str, "plain");
  EXPECT_EQ(result->str, s->str);

  EXPECT_TRUE(Value_ReadElement(&result, &s, ARRAY_INDEX_NONE));
  EXPECT_EQ(errors.errors.size(), 1u);  // the whole value is no indexing
}

TEST_F(ValueElements, WriteElementStoresCopiesAndRecordsNegativeIndexes) {
  ScopedValue a, text, inner;
  FillRow(&a, 0, {1});
  CodeValue_SetString(&text, "copied");
  FillRow(&inner, 0, {3});
  Value_WriteElement(&a, &text, 32002);
  ASSERT_EQ(a->arr->rowCount, 2);
  ASSERT_EQ(a->arr->rows[1].length, 3);
  EXPECT_EQ(Item(&a, 1, 0)->kind, VALUE_REAL);
  EXPECT_EQ(Item(&a, 1, 2)->str, text->str);
  EXPECT_EQ(Code_TextHolders(text->str), 2);

  Value_WriteElement(&a, &inner, 32002);  // replaces (and releases) the text
  EXPECT_EQ(Code_TextHolders(text->str), 1);
  EXPECT_EQ(Item(&a, 1, 2)->arr, inner->arr);
  EXPECT_EQ(inner->arr->refcount, 2);

  Value_WriteElement(&a, &text, -1);
  EXPECT_TRUE(Code_State().arrayIndexError.set);
  EXPECT_EQ(Code_State().arrayIndexError.row, 0);
  EXPECT_EQ(Code_State().arrayIndexError.column, -1);
  EXPECT_EQ(Code_State().arrayIndexError.rowCount, 2);
  EXPECT_EQ(Code_State().arrayIndexError.rowLength, 1);
  EXPECT_EQ(a->arr->rows[0].length, 1);
}

TEST_F(ValueElements, GetArrayElementRaisesForBadIndexes) {
  ScopedValue a, plain;
  FillRow(&a, 0, {1, 2, 3});
  FillRow(&a, 1, {4});
  CodeValue_SetReal(&plain, 1);
  struct Case {
    SValue* v;
    int32_t index;
    const char* error;  // null: no error
    SValue* expect;
  };
  const Case cases[] = {
      {&a, 32000, nullptr, Item(&a, 1, 0)},
      {&a, 2, nullptr, Item(&a, 0, 2)},
      {&a, 64000, "first index out of bounds request 2 maximum size is 2", nullptr},
      {&a, -32000, "first index out of bounds request -1 maximum size is 2", nullptr},
      {&a, 32001, "second index out of bounds request 1,1 maximum size is 2", nullptr},
      {&a, -1, "second index out of bounds request 0,-1 maximum size is 2", nullptr},
      {&plain, 0, "trying to index variable that is not an array", &plain},
  };
  for (const Case& c : cases) {
    test::ScopedErrorRecorder errors;
    EXPECT_EQ(Value_GetArrayElement(c.v, c.index), c.expect) << c.index;
    if (c.error == nullptr) {
      EXPECT_TRUE(errors.errors.empty()) << c.index;
    } else {
      ASSERT_EQ(errors.errors.size(), 1u) << c.index;
      EXPECT_EQ(errors.errors[0], c.error);
    }
  }
  EXPECT_EQ(a->arr->owner, &a.v);  // reading in place sets no owner and copies nothing
}

TEST_F(ValueOwnership, OwnerWritesThroughWhileOthersCopyFirst) {
  ScopedValue a, b;
  FillRow(&a, 0, {1, 2});
  SValueArray* record = a->arr;
  Value_Assign(&b, &a, ARRAY_INDEX_NONE);
  ASSERT_EQ(b->arr, record);
  EXPECT_EQ(record->refcount, 2);
  EXPECT_EQ(record->owner, &a.v);

  // The owner writes into the shared record: b sees it.
  SValue* e = Value_ElementForWrite(&a, 0);
  e->val = 9;
  EXPECT_EQ(a->arr, record);
  EXPECT_EQ(Item(&b, 0, 0)->val, 9.0);

  // A non-owner's write gives it its own copy; the old record is a's alone again.
  e = Value_ElementForWrite(&b, 0);
  e->val = 5;
  EXPECT_NE(b->arr, record);
  EXPECT_EQ(b->arr->owner, &b.v);
  EXPECT_EQ(record->refcount, 1);
  EXPECT_EQ(Item(&a, 0, 0)->val, 9.0);
  EXPECT_EQ(Item(&b, 0, 0)->val, 5.0);
  EXPECT_EQ(Item(&b, 0, 1)->val, 2.0);
}

TEST_F(ValueOwnership, AssignToAnElementCopiesForANonOwner) {
  ScopedValue a, b, five;
  FillRow(&a, 0, {1, 2});
  Value_Assign(&b, &a, ARRAY_INDEX_NONE);
  CodeValue_SetReal(&five, 5);
  Value_Assign(&b, &five, 1);
  EXPECT_NE(b->arr, a->arr);
  EXPECT_EQ(a->arr->refcount, 1);
  EXPECT_EQ(Item(&a, 0, 1)->val, 2.0);
  EXPECT_EQ(Item(&b, 0, 1)->val, 5.0);

  // The owner's element assignment goes into the record every holder shares.
  ScopedValue c;
  Value_Assign(&c, &a, ARRAY_INDEX_NONE);
  Value_Assign(&a, &five, 0);
  EXPECT_EQ(c->arr, a->arr);
  EXPECT_EQ(Item(&c, 0, 0)->val, 5.0);
}

TEST_F(ValueOwnership, ReadsAndAssignmentsMarkAnOwnerlessRecord) {
  ScopedValue a, b, result;
  FillRow(&a, 0, {1});
  a->arr->owner = nullptr;
  ASSERT_TRUE(Value_ReadElement(&result, &a, 0));
  EXPECT_EQ(a->arr->owner, &a.v);

  a->arr->owner = nullptr;
  Value_Assign(&b, &a, ARRAY_INDEX_NONE);
  EXPECT_EQ(a->arr->owner, &a.v);

  // An element assignment into a value that is not an array makes it one, owned by it.
  ScopedValue plain, one;
  CodeValue_SetString(&plain, "gone");
  CodeValue_SetReal(&one, 1);
  Value_Assign(&plain, &one, 32000);
  ASSERT_EQ(plain->kind, VALUE_ARRAY);
  EXPECT_EQ(plain->arr->owner, &plain.v);
  EXPECT_EQ(plain->arr->rowCount, 2);
  EXPECT_EQ(Item(&plain, 1, 0)->val, 1.0);
}

TEST_F(ValueOwnership, FreeingTheOwnerLeavesTheRecordUnownedAndSole) {
  ScopedValue a, b;
  FillRow(&a, 0, {1});
  Value_Assign(&b, &a, ARRAY_INDEX_NONE);
  SValueArray* record = a->arr;
  Value_Free(&a);
  EXPECT_EQ(record->refcount, 1);
  EXPECT_EQ(record->owner, nullptr);
  // The last holder writes in place: no copy for a record nobody shares.
  Value_ElementForWrite(&b, 0)->val = 3;
  EXPECT_EQ(b->arr, record);
}

TEST_F(ValueOwnership, MovedOwnerNeedsRelocationToKeepWritingThrough) {
  // A value moved by copying its bytes (storage that grows) leaves the owner mark on its old slot.
  std::vector<SValue> slots(1, CodeValue_Undefined());
  FillRow(&slots[0], 0, {1});
  ScopedValue b;
  Value_Assign(&b, &slots[0], ARRAY_INDEX_NONE);
  SValueArray* record = b->arr;

  SValue moved;
  std::memcpy(&moved, &slots[0], sizeof moved);
  slots[0] = CodeValue_Undefined();
  EXPECT_EQ(record->owner, &slots[0]);
  CodeValue_Relocate(&moved, &slots[0]);
  EXPECT_EQ(record->owner, &moved);
  Value_ElementForWrite(&moved, 0)->val = 8;
  EXPECT_EQ(Item(&b, 0, 0)->val, 8.0);

  // Without relocation the moved value is a stranger to its record: it copies before writing,
  // which keeps both holders intact.
  SValue again;
  std::memcpy(&again, &moved, sizeof again);
  Value_ElementForWrite(&again, 0)->val = 4;
  EXPECT_NE(again.arr, record);
  EXPECT_EQ(record->refcount, 1);
  EXPECT_EQ(Item(&b, 0, 0)->val, 8.0);
  Value_Free(&again);
}

}  // namespace
