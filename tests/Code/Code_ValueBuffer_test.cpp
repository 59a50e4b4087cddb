// The buffer form of values: layout, round trips, and refusal of damaged or crafted bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Value.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::FillRow;
using valuetest::Item;
using valuetest::ScopedValue;

using Bytes = std::vector<uint8_t>;

class ValueBuffer : public valuetest::ValueTest {};

std::string Text(const SValue* v) {
  char* block = Value_ToNewText(v);
  std::string text = block;
  MemoryManager_Free(block);
  return text;
}

Bytes Written(const SValue* v, int32_t alignment = 1) {
  IBuffer buffer(0, eBuffer_Grow, alignment);
  Value_WriteToBuffer(v, &buffer);
  return Bytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.Position());
}

// A buffer of the given kind and alignment holding exactly `bytes`, positioned at the start.
struct Loaded {
  IBuffer buffer;
  Loaded(const Bytes& bytes, int32_t type = eBuffer_Fixed, int32_t alignment = 1)
      : buffer(static_cast<int32_t>(bytes.size()), type, alignment) {
    buffer.WriteRaw(bytes.data(), static_cast<int32_t>(bytes.size()), 1);
    buffer.Seek(0, 0);
  }
};

// Little-endian pieces, written from the layout independently of the writer.
void S32(Bytes& b, int32_t i) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(i) >> (8 * k)));
}
void F64(Bytes& b, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int k = 0; k < 8; ++k) b.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}
void Str(Bytes& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s) + 1); }

// [[1, "ab", [[2]]], [], [undefined]]
void MakeSample(SValue* a) {
  ScopedValue text, inner, undef;
  CodeValue_SetString(&text, "ab");
  FillRow(&inner, 0, {2});
  FillRow(a, 0, {1});
  Value_Assign(a, &text, 1);
  Value_Assign(a, &inner, 2);
  Value_Assign(a, &undef, 64000);
}

Bytes SampleBytes() {
  Bytes b;
  S32(b, 2), S32(b, 3);
  S32(b, 3), S32(b, 0), F64(b, 1.0), S32(b, 1), Str(b, "ab"), S32(b, 2), S32(b, 1), S32(b, 1), S32(b, 0), F64(b, 2.0);
  S32(b, 0);
  S32(b, 1), S32(b, 5);
  return b;
}

Bytes ReadFileBytes(const std::string& name) {
  const std::string text = test::ReadFile(test::SourcePath("../fuzz/corpus/value_buffer_fuzz/") + name);
  return Bytes(text.begin(), text.end());
}

TEST_F(ValueBuffer, LayoutIsKindThenPayload) {
  ScopedValue a;
  MakeSample(&a);
  EXPECT_EQ(Written(&a), SampleBytes());

  ScopedValue bare, nullText;
  bare->kind = VALUE_ARRAY;
  nullText->kind = VALUE_STRING;
  Bytes expectBare, expectNull;
  S32(expectBare, 2), S32(expectBare, 0);
  S32(expectNull, 1), Str(expectNull, "\x04");
  EXPECT_EQ(Written(&bare), expectBare);
  EXPECT_EQ(Written(&nullText), expectNull);

  // Integer and pointer payloads are not stored: only the kind word.
  const SValue ints[] = {
      {{.v64 = 77}, 0, VALUE_INT64}, {{.v64 = 5}, 0, VALUE_INT32 | 0x2000000}, {{.v64 = 1}, 0, VALUE_PTR}};
  for (const SValue& v : ints) {
    Bytes expect;
    S32(expect, static_cast<int32_t>(v.kind));
    EXPECT_EQ(Written(&v), expect);
  }
}

// The seed files were written from the layout by a separate script; they must stay readable and
// match what the writer makes today (the fuzzer's first byte picks the alignment).
TEST_F(ValueBuffer, StoredFilesStayReadable) {
  ScopedValue sample;
  MakeSample(&sample);
  struct Case {
    const char* file;
    std::string text;
    uint32_t kind;
  };
  const Case cases[] = {
      {"real", "2.50", VALUE_REAL},
      {"string", "h\xc3\xa9llo", VALUE_STRING},
      {"null_string", "", VALUE_STRING},
      {"int64", "0", VALUE_INT64},
      {"marked_int32", "0", VALUE_INT32 | 0x1000000},
      {"array", Text(&sample), VALUE_ARRAY},
      {"array_align4", Text(&sample), VALUE_ARRAY},
  };
  for (const Case& c : cases) {
    const Bytes file = ReadFileBytes(c.file);
    ASSERT_GT(file.size(), 1u) << c.file;
    const int32_t alignment = 1 << (file[0] & 3);
    const Bytes body(file.begin() + 1, file.end());
    Loaded in(body, eBuffer_Fixed, alignment);
    ScopedValue v;
    ASSERT_TRUE(Value_ReadFromBuffer(&v, &in.buffer)) << c.file;
    EXPECT_EQ(v->kind, c.kind) << c.file;
    EXPECT_EQ(Text(&v), c.text) << c.file;
    EXPECT_EQ(in.buffer.Position(), static_cast<int32_t>(body.size())) << c.file;
    EXPECT_EQ(Written(&v, alignment), body) << c.file;
  }
}

TEST_F(ValueBuffer, RoundTripsKeepStructureAndZeroUnstoredPayloads) {
  for (int32_t alignment : {1, 8}) {
    ScopedValue a, nested, text;
    MakeSample(&nested);
    CodeValue_SetString(&text, "");
    Value_Assign(&a, &nested, 32000 * 4 + 2);
    Value_Assign(&a, &text, 0);
    IBuffer buffer(0, eBuffer_Grow, alignment);
    Value_WriteToBuffer(&a, &buffer);
    buffer.Seek(0, 0);
    ScopedValue back;
    ASSERT_TRUE(Value_ReadFromBuffer(&back, &buffer));
    EXPECT_EQ(Text(&back), Text(&a));
    EXPECT_EQ(back->arr->refcount, 1);
    EXPECT_EQ(back->arr->owner, &back.v);
    ASSERT_EQ(back->arr->rowCount, 5);
    EXPECT_EQ(back->arr->rows[1].length, 0);
    EXPECT_NE(Item(&back, 0, 0)->str, nullptr);  // an empty text is not a null one
    SValue* inner = Item(&back, 4, 2);
    EXPECT_EQ(inner->arr->owner, inner);
  }

  // A value read over old contents: the integer kinds come back with a zero payload.
  for (uint32_t kind : {VALUE_INT64, VALUE_INT32, VALUE_PTR, VALUE_UNDEFINED}) {
    SValue original = {{.v64 = 0x1122334455667788}, 0, kind};
    Loaded in(Written(&original));
    SValue back = {{.v64 = -1}, 0, VALUE_REAL};
    ASSERT_TRUE(Value_ReadFromBuffer(&back, &in.buffer));
    EXPECT_EQ(back.kind, kind);
    EXPECT_EQ(back.v64, 0) << kind;
  }
}

TEST_F(ValueBuffer, CutShortInputIsRefusedWithNothingLeftBehind) {
  const Bytes full = SampleBytes();
  for (size_t cut = 0; cut < full.size(); ++cut) {
    Loaded in(Bytes(full.begin(), full.begin() + cut));
    ScopedValue v;
    v->flags = 3;
    EXPECT_FALSE(Value_ReadFromBuffer(&v, &in.buffer)) << cut;
    EXPECT_EQ(v->kind, VALUE_UNDEFINED) << cut;
    EXPECT_EQ(v->ptr, nullptr) << cut;
    EXPECT_EQ(v->flags, 3u) << cut;
  }
}

TEST_F(ValueBuffer, CraftedCountsAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  auto make = [](std::initializer_list<int32_t> words) {
    Bytes b;
    for (int32_t w : words) S32(b, w);
    return b;
  };
  std::vector<Case> cases = {
      {"negative row count", make({2, -1})},
      {"row count beyond the bytes", make({2, 0x7fffffff, 0, 0})},
      {"negative row length", make({2, 1, -5})},
      {"row length beyond the bytes", make({2, 1, 1000000, 5, 5})},
  };
  // Counts the bytes could back, but no packed index reaches.
  Bytes manyRows = make({2, 67110}), longRow = make({2, 1, 32001});
  for (int i = 0; i < 67110; ++i) S32(manyRows, 0);
  for (int i = 0; i < 32001; ++i) S32(longRow, VALUE_UNDEFINED);
  cases.push_back({"row count beyond any packed index", manyRows});
  cases.push_back({"row length beyond any packed index", longRow});
  // Nesting one level deeper than the writer ever goes.
  Bytes deep;
  for (int d = 0; d <= kValueMaxDepth + 1; ++d) S32(deep, 2), S32(deep, 1), S32(deep, 1);
  S32(deep, 5);
  cases.push_back({"nesting too deep", deep});
  for (const Case& c : cases) {
    Loaded in(c.bytes);
    ScopedValue v;
    EXPECT_FALSE(Value_ReadFromBuffer(&v, &in.buffer)) << c.what;
    EXPECT_EQ(v->kind, VALUE_UNDEFINED) << c.what;
  }

  // An array that holds itself would run on for ever in a wrap buffer; it is read as one pass.
  Loaded loop(make({2, 1, 1}), eBuffer_Wrap, 1);
  ScopedValue v;
  EXPECT_FALSE(Value_ReadFromBuffer(&v, &loop.buffer));

  // Row counts up to what the remaining bytes can hold are fine.
  Loaded fits(make({2, 3, 0, 0, 0}));
  EXPECT_TRUE(Value_ReadFromBuffer(&v, &fits.buffer));
  EXPECT_EQ(v->arr->rowCount, 3);
}

TEST_F(ValueBuffer, DeepAndSelfHoldingArraysAreWrittenBounded) {
  // 100 levels: everything past the limit is written as an empty array, so the file reads back.
  ScopedValue top;
  CodeValue_SetReal(&top, 1);
  for (int d = 0; d < 100; ++d) {
    ScopedValue outer;
    Value_Assign(&outer, &top, 0);
    Value_Free(&top);
    Value_CopyShared(&top, &outer);
  }
  Loaded in(Written(&top));
  ScopedValue back;
  ASSERT_TRUE(Value_ReadFromBuffer(&back, &in.buffer));
  int depth = 0;
  for (SValue* v = &back.v; v->arr != nullptr && v->arr->rowCount > 0; v = Item(v, 0, 0)) ++depth;
  EXPECT_EQ(depth, kValueMaxDepth);

  // a[0] = a: writing ends with the array written empty where it comes back, which reads back.
  ScopedValue a, alias;
  FillRow(&a, 0, {1});
  Value_CopyShared(&alias, &a);
  Value_WriteElement(&a, &alias, 0);
  Value_Free(&alias);
  Loaded cycle(Written(&a));
  ScopedValue cycleBack;
  ASSERT_TRUE(Value_ReadFromBuffer(&cycleBack, &cycle.buffer));
  ASSERT_EQ(CodeValue_Kind(Item(&cycleBack, 0, 0)), VALUE_ARRAY);
  EXPECT_EQ(Item(&cycleBack, 0, 0)->arr->rowCount, 0);
  Value_Free(Item(&a, 0, 0));  // break the cycle so the record can go
}

}  // namespace
