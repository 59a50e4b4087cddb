// Text form, debug print and equality of values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runner/Base/Base_Strings.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::FillRow;
using valuetest::ScopedValue;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// '%.2f' % 1e308 in Python, which formats as C does.
const char* const k1e308 =
    "100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328978494"
    "688899061249669721172515611590283743140088328307009198146046031271664502933027185697489699588559"
    "043338384466165001178426897626212945177628091195786707458122783970171784415105291802893207873272"
    "974885715430223118336.00";

// The text of both makers, which must agree (the counted one's length with its bytes too).
std::string Text(const SValue* v) {
  char* block = Value_ToNewText(v);
  std::string text = block;
  MemoryManager_Free(block);
  char* counted = CodeValue_ToText(v);
  EXPECT_EQ(std::string(counted, Code_TextLength(counted)), text);
  Code_TextRelease(counted);
  return text;
}

std::string Printed(const SValue* v) {
  test::ScopedConsoleCapture capture;
  Value_Print(&DebugConsole, v);
  return capture.text;
}

SValue Kind(uint32_t kind, int64_t payload) {
  SValue v = CodeValue_Undefined();
  v.kind = kind;
  v.v64 = payload;
  return v;
}

class ValueText : public valuetest::ValueTest {};
class ValuePrint : public valuetest::ValueTest {};
class ValueEqual : public valuetest::ValueTest {};

TEST_F(ValueText, RealsAreWholeNumbersOrTwoDecimals) {
  struct Case {
    double d;
    const char* text;
  };
  const Case cases[] = {
      {3.0, "3"},
      {2.5, "2.50"},
      {-2.5, "-2.50"},
      {0.125, "0.12"},  // correctly rounded binary value, as printf does
      {0.375, "0.38"},
      {-0.0, "0"},
      {kNaN, "NaN"},
      {-kNaN, "NaN"},
      {1e15, "1000000000000000"},
      {-9223372036854775808.0, "-9223372036854775808"},
      {1e19, "10000000000000000000.00"},  // beyond int64: not a whole-number text
      {kInf, "inf"},
      {1e308, k1e308},
  };
  for (const Case& c : cases) {
    SValue v = valuetest::Real(c.d);
    EXPECT_EQ(Text(&v), c.text) << c.d;
  }
}

// Whole numbers are written two digits at a time: every count of digits, both signs, each end of a
// pair, as printf writes them.
TEST_F(ValueText, WholeNumbersOfEveryLengthMatchPrintf) {
  std::vector<int64_t> values;
  for (int64_t v = 0; v < 1000; ++v) values.push_back(v);
  // Up to 10^18, the last power of ten an int64 holds: the step past it would overflow.
  for (int64_t p = 1000;; p *= 10) {
    for (const int64_t v : {p - 1, p, p + 1, p + 9, p + 10, 7 * p + 99}) values.push_back(v);
    if (p > std::numeric_limits<int64_t>::max() / 10) break;
  }
  for (const int64_t v : values) {
    for (const int64_t signed_v : {v, -v}) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%lld", static_cast<long long>(signed_v));
      SValue real = valuetest::Real(static_cast<double>(signed_v));
      if (static_cast<int64_t>(static_cast<double>(signed_v)) == signed_v) EXPECT_EQ(Text(&real), expected);
      SValue whole = Kind(VALUE_INT64, signed_v);
      EXPECT_EQ(Text(&whole), expected);
    }
  }
}

TEST_F(ValueText, OtherKinds) {
  int anchor = 0;
  char pointerText[32];
  std::snprintf(pointerText, sizeof pointerText, "%p", static_cast<void*>(&anchor));
  struct Case {
    SValue v;
    std::string text;
  };
  Case cases[] = {
      {Kind(VALUE_INT64, -(1ll << 40)), "-1099511627776"},
      {Kind(VALUE_INT64, std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Kind(VALUE_INT64, std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {Kind(VALUE_INT32, std::numeric_limits<int32_t>::min()), "-2147483648"},
      {Kind(VALUE_INT32, 0), "0"},
      {Kind(VALUE_INT32, 0x12345678fffffff9), "-7"},
      {Kind(VALUE_UNDEFINED, 0), "undefined"},
      {Kind(VALUE_PTR, 0), "(nil)"},
      {Kind(VALUE_PTR, reinterpret_cast<int64_t>(&anchor)), pointerText},
      {Kind(VALUE_STRING, 0), ""},
      {valuetest::Str("shared as it is"), "shared as it is"},
      {Kind(VALUE_ARRAY, 0), "{  }"},
      {Kind(VALUE_VEC, 0), ""},
      {Kind(VALUE_MATRIX, 0), ""},
      {Kind(VALUE_INT32 | 0x1000000, 12), "12"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(Text(&c.v), c.text) << c.v.kind;
    Value_Free(&c.v);
  }
}

TEST_F(ValueText, ArraysListRowsAndNestedValues) {
  ScopedValue a, inner, text;
  FillRow(&inner, 0, {1.5});
  CodeValue_SetString(&text, "a");
  FillRow(&a, 0, {1});
  Value_Assign(&a, &text, 1);
  Value_Assign(&a, &inner, 2);
  FillRow(&a, 2, {});
  Value_ElementForWrite(&a, 64000);  // row 2 with one real 0; row 1 left empty
  EXPECT_EQ(Text(&a), "{ { 1,a,{ { 1.50 },  } }, {  }, { 0 },  }");
}

// a[0] = 1; a[1] = a; a[2] = a: the array holds itself twice.
void HoldItself(SValue* a) {
  FillRow(a, 0, {1});
  Value_Assign(a, a, 1);
  Value_Assign(a, a, 2);
}

// `levels` times b[0] = a; b[1] = a; a = b: no cycle, but the text doubles at each level.
void NestShared(SValue* a, int levels) {
  FillRow(a, 0, {1});
  for (int n = 0; n < levels; ++n) {
    SValue b = CodeValue_Undefined();
    Value_Assign(&b, a, 0);
    Value_Assign(&b, a, 1);
    Value_Free(a);
    *a = b;
    CodeValue_Relocate(a, &b);
  }
}

TEST_F(ValueText, AnArrayThatHoldsItselfOrWhoseTextPassesTheBoundIsAnErrorTheScriptSurvives) {
  const struct {
    const char* what;
    void (*make)(SValue*);
    std::string message;
  } rows[] = {
      {"holds itself", HoldItself, "Cannot make text of an array that holds itself: its text would never end"},
      {"40 levels of shared arrays", [](SValue* a) { NestShared(a, 40); },
       "Cannot make text of an array whose text would pass " + std::to_string(kStringsMaxBuilt >> 20) + " MiB"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ScopedValue a;
    row.make(&a);
    test::ScopedErrorKinds errors;
    char* block = Value_ToNewText(&a);
    EXPECT_STREQ(block, "");
    MemoryManager_Free(block);
    EXPECT_EQ(errors.KindOf(row.message), "goes on");
    MEM_FREE(Code_State().errorLast);
    Code_State().errorLast = nullptr;
    // Printing is for reading: it shows where the array comes back and stops after a megabyte.
    const std::string printed = Printed(&a);
    EXPECT_LE(printed.size(), (size_t{1} << 20) + 4096);
    if (row.make == HoldItself) {
      EXPECT_EQ(printed, "{ { 1 ,{ ... } ,{ ... }},   }");
      FillRow(&a, 0, {1, 0, 0});  // breaks the cycle, whose shares would otherwise keep the record
    }
  }

  // A few levels of sharing are no cycle: each copy is written out.
  ScopedValue shared;
  NestShared(&shared, 2);
  EXPECT_EQ(Text(&shared), "{ { { { { { 1 },  },{ { 1 },  } },  },{ { { { 1 },  },{ { 1 },  } },  } },  }");
}

TEST_F(ValueText, AppendGrowsTheBlockAndKeepsTheCursorOffset) {
  size_t capacity = 4;
  char* start = static_cast<char*>(MEM_ALLOC(capacity));
  char* cursor = start;
  Value_AppendString(&cursor, &start, &capacity, "ab");
  EXPECT_EQ(capacity, 4u);  // 2 + 1 still fits
  SValue v = valuetest::Real(12.25);
  Value_AppendText(&cursor, &start, &capacity, &v);
  EXPECT_EQ(cursor - start, 7);
  EXPECT_STREQ(start, "ab12.25");
  Value_AppendString(&cursor, &start, &capacity, nullptr);
  Value_AppendString(&cursor, &start, &capacity, "-");
  SValue big = valuetest::Real(1e308);
  Value_AppendText(&cursor, &start, &capacity, &big);
  EXPECT_EQ(std::string(start), std::string("ab12.25-") + k1e308);
  EXPECT_EQ(static_cast<size_t>(cursor - start), std::strlen(start));
  EXPECT_GE(capacity, std::strlen(start) + 1);
  EXPECT_LE(capacity, MemoryManager_GetSize(start));
  MEM_FREE(start);

  // An exact fit is not a growth; one byte more doubles the capacity.
  capacity = 8;
  start = static_cast<char*>(MEM_ALLOC(capacity));
  cursor = start;
  Value_AppendString(&cursor, &start, &capacity, "1234567");
  EXPECT_EQ(capacity, 8u);
  Value_AppendString(&cursor, &start, &capacity, "8");
  EXPECT_EQ(capacity, 16u);
  EXPECT_STREQ(start, "12345678");
  MEM_FREE(start);
}

TEST_F(ValuePrint, DebugTextOfEachKind) {
  int anchor = 0;
  char pointerText[32];
  std::snprintf(pointerText, sizeof pointerText, "%p", static_cast<void*>(&anchor));
  ScopedValue s;
  CodeValue_SetString(&s, "hi");
  struct Case {
    SValue v;
    std::string text;
  };
  const Case cases[] = {
      {valuetest::Real(3), "3"},
      {valuetest::Real(-0.0), "0"},
      {valuetest::Real(2.5), "2.500000"},
      {valuetest::Real(3e9), "3000000000.000000"},  // whole but beyond int32
      {s.v, "\"hi\""},
      {Kind(VALUE_STRING, 0), "\"\""},
      {Kind(VALUE_INT64, 0x100000005), "5"},  // the low word
      {Kind(VALUE_INT32, -3), "-3"},
      {Kind(VALUE_UNDEFINED, 0), "undefined"},
      {Kind(VALUE_PTR, reinterpret_cast<int64_t>(&anchor)), pointerText},
      {Kind(VALUE_REAL | 0x1000000, 0), ""},  // the whole kind word is tested
      {Kind(VALUE_ARRAY, 0), "{  }"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printed(&c.v), c.text) << c.text;
}

TEST_F(ValuePrint, ArraysStopAfterThirtyRowsAndItems) {
  ScopedValue a;
  FillRow(&a, 0, {1, 2});
  FillRow(&a, 1, {});
  Value_ElementForWrite(&a, 32000);
  EXPECT_EQ(Printed(&a), "{ { 1 ,2},  { 0},   }");

  ScopedValue big;
  for (int r = 0; r < 31; ++r) Value_ElementForWrite(&big, r * ARRAY_ROW_STRIDE + (r == 0 ? 30 : 0));
  std::string row0 = "{ 0";
  for (int i = 1; i < 30; ++i) row0 += " ,0";
  row0 += " ... },  ";
  std::string expected = "{ " + row0;
  for (int r = 1; r < 30; ++r) expected += "{ 0},  ";
  expected += " ...  }";
  EXPECT_EQ(Printed(&big), expected);
}

TEST_F(ValueEqual, ByKind) {
  ScopedValue s1, s2, s3, empty, arr;
  CodeValue_SetString(&s1, "same");
  CodeValue_SetString(&empty, "");
  CodeValue_SetString(&s2, "same");
  CodeValue_SetString(&s3, "other");
  FillRow(&arr, 0, {1});
  const SValue nullText = Kind(VALUE_STRING, 0);
  struct Case {
    SValue a, b;
    bool equal;
    const char* what;
  };
  const Case cases[] = {
      {valuetest::Real(0.1 + 0.2), valuetest::Real(0.3), true, "within epsilon"},
      {valuetest::Real(1), valuetest::Real(1 + 2e-10), false, "beyond epsilon"},
      {valuetest::Real(kNaN), valuetest::Real(kNaN), false, "NaN"},
      {valuetest::Real(1), Kind(VALUE_INT32, 1), false, "kinds differ"},
      {valuetest::Real(2), Kind(VALUE_REAL | 0x2000000, 0x4000000000000000), true, "marked kind word"},
      {s1.v, s2.v, true, "equal texts"},
      {s1.v, s3.v, false, "different texts"},
      {s1.v, s1.v, true, "same pointer"},
      {nullText, s1.v, false, "one null text"},
      {nullText, nullText, true, "both null"},
      {nullText, empty.v, false, "a null text is not the empty text"},
      {Kind(VALUE_UNDEFINED, 1), Kind(VALUE_UNDEFINED, 2), true, "undefined"},
      {Kind(VALUE_INT64, 1ll << 33), Kind(VALUE_INT64, 1), false, "int64 high half"},
      {Kind(VALUE_INT64, -5), Kind(VALUE_INT64, -5), true, "int64"},
      {Kind(VALUE_INT32, 7), Kind(VALUE_INT32, 7), true, "int32"},
      {Kind(VALUE_PTR, 16), Kind(VALUE_PTR, 32), false, "pointers"},
      {arr.v, arr.v, false, "arrays never"},
      {Kind(VALUE_VEC, 0), Kind(VALUE_VEC, 0), false, "vectors never"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Value_Equal(&c.a, &c.b), c.equal) << c.what;
    EXPECT_EQ(Value_Equal(&c.b, &c.a), c.equal) << c.what;
  }
}

TEST_F(ValueEqual, ZeroEpsilonStillMatchesEqualReals) {
  Code_State().mathEpsilon = 0;
  const SValue half = valuetest::Real(0.5), otherHalf = valuetest::Real(0.5);
  const SValue sum = valuetest::Real(0.1 + 0.2), third = valuetest::Real(0.3);
  EXPECT_TRUE(Value_Equal(&half, &otherHalf));
  EXPECT_FALSE(Value_Equal(&sum, &third));
  Code_State().mathEpsilon = 1e-3;
  const SValue near = valuetest::Real(0.5009);
  EXPECT_TRUE(Value_Equal(&half, &near));
}

}  // namespace
