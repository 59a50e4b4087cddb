// The comparison every structure searches and sorts with, checked against an independent reckoning of
// the same rule in Python (single precision through ctypes), and the store and hand-back rules.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "runner/Code/Code_Testing.h"
#include "runner/DS/DS_Value.h"
#include "tests/DS/DS_TestSupport.h"

using namespace dstest;

namespace {

class DsValue : public DsTest {};

struct RealCase {
  double a, b, precision;
};

// The rule reckoned in Python: both reals to single precision, their difference to single precision.
const char* kPythonCompare = R"(
import sys, ctypes
f = lambda x: ctypes.c_float(x).value
for line in sys.stdin.read().split("\n"):
    if not line: continue
    a, b, p = (float.fromhex(w) for w in line.split())
    d = f(f(a) - f(b))
    print(0 if p > abs(d) else (-1 if d < 0 else 1))
)";

TEST_F(DsValue, RealsCompareInSinglePrecisionAsPythonReckonsIt) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  const std::vector<RealCase> cases = {
      {1.0, 1.00000001, 1e-8},
      {1.0, 1.0000002, 1e-8},
      {100, 100.000001, 1e-8},
      {100, 100.00001, 1e-8},
      {16777217, 16777216, 1e-8},
      {1e300, 1e300, 1e-8},
      {-1e300, 1e300, 1e-8},
      {2.5, 2.5, 0},
      {0.1, 0.3, 0.5},
      {-3, 2, 1e-8},
      {0, -0.0, 1e-8},
      {1e-40, -1e-40, 1e-45},
      {1.5, 1.25, 0.25},
      {1.5, 1.25, 0.2500001},
      {3.4e38, -3.4e38, 1},
      {NAN, 1, 1e-8},
  };
  std::ostringstream in;
  std::vector<int> ours;
  for (const RealCase& c : cases) {
    char line[160];
    std::snprintf(line, sizeof line, "%a %a %a\n", c.a, c.b, c.precision);
    in << line;
    DS_SetPrecision(c.precision);
    Held a(Real(c.a)), b(Real(c.b));
    ours.push_back(DS_CompareValues(&a, &b));
  }
  int status = 0;
  const std::string expected = RunPython(kPythonCompare, in.str(), &status);
  ASSERT_EQ(status, 0);
  std::ostringstream got;
  for (int r : ours) got << r << "\n";
  EXPECT_EQ(got.str(), expected);
}

TEST_F(DsValue, PrecisionIsAbsoluteAndZeroMakesNoRealsEqual) {
  Held one(Real(1.0));
  DS_SetPrecision(-0.5);
  EXPECT_EQ(DS_GetPrecision(), 0.5);
  Held near(Real(1.4));
  EXPECT_EQ(DS_CompareValues(&one, &near), 0);
  DS_SetPrecision(0);
  EXPECT_EQ(DS_CompareValues(&one, &one), 1);
}

TEST_F(DsValue, KindsOrderRealsFirstAndOthersNeverEqual) {
  Held r(Real(5)), s(Str("a")), s2(Str("b")), hi(Str("\xC3\xA9")), i64(Int64(7)), u(CodeValue_Undefined());
  SValue missing = CodeValue_Undefined();
  missing.kind = VALUE_STRING;
  SValue marked = Real(5);
  marked.kind |= kDsMarkList;
  EXPECT_EQ(DS_CompareValues(&r, &s), -1);
  EXPECT_EQ(DS_CompareValues(&s, &r), 1);
  EXPECT_EQ(DS_CompareValues(&s, &s2), -1);
  EXPECT_EQ(DS_CompareValues(&hi, &s2), 1);  // bytes compare unsigned
  EXPECT_EQ(DS_CompareValues(&s, &missing), 1);
  EXPECT_EQ(DS_CompareValues(&missing, &missing), 1);
  EXPECT_EQ(DS_CompareValues(&i64, &i64), 1);
  EXPECT_EQ(DS_CompareValues(&u, &u), 1);
  EXPECT_EQ(DS_CompareValues(&marked, &r), 1);  // a marked real is no real to the comparison
}

TEST_F(DsValue, StoreKeepsMarksAndHandingBackDropsThem) {
  Held text(Str("abc"));
  SValue slot = CodeValue_Undefined();
  DS_Store(&slot, &text);
  EXPECT_EQ(slot.str, text.v.str);  // a share of its own
  EXPECT_EQ(Code_TextHolders(slot.str), 2);
  DS_Store(&slot, &slot);  // onto itself: unchanged, nothing freed
  EXPECT_STREQ(slot.str, "abc");
  EXPECT_EQ(Code_TextHolders(slot.str), 2);
  SValue marked = Real(3);
  marked.kind |= kDsMarkMap;
  DS_Store(&slot, &marked);
  EXPECT_EQ(slot.kind, VALUE_REAL | kDsMarkMap);
  EXPECT_EQ(DS_MarkOf(&slot), kDsMarkMap);
  SValue out = Str("old");
  DS_CopyOut(&out, &slot);
  EXPECT_EQ(out.kind, VALUE_REAL);
  EXPECT_EQ(out.val, 3.0);
  SValue both = Real(1);
  both.kind |= kDsMarks;
  EXPECT_EQ(DS_MarkOf(&both), kDsMarkMap);  // the map mark wins
  both.kind = VALUE_STRING | kDsMarkList;
  EXPECT_EQ(DS_MarkOf(&both), 0u);  // honoured on reals only
  Value_Free(&slot);
}

// Every kind stored over every kind a slot can hold, then handed back over every kind a result can
// hold: the kind word and payload arrive whole (marks stay in the slot and leave the copy), texts and
// arrays are shared, and whatever the slot or result held before is released once (the fixture counts
// blocks).
TEST_F(DsValue, StoreAndCopyOutOverEveryPairOfKinds) {
  const auto kinds = [] {
    SValue marked = Real(7);
    marked.kind |= kDsMarkList;
    SValue array = CodeValue_Undefined();
    CodeValue_SetReal(Value_ElementForWrite(&array, 0), 1);
    return std::vector<SValue>{Real(2.5),
                               marked,
                               Int32(-3),
                               Int64(1LL << 40),
                               valuetest::Ptr(reinterpret_cast<void*>(uintptr_t{0x1230})),
                               Str("text"),
                               CodeValue_Undefined(),
                               array};
  };
  std::vector<SValue> values = kinds();
  for (const SValue& value : values) {
    std::vector<SValue> slots = kinds();
    std::vector<SValue> results = kinds();
    for (size_t i = 0; i < slots.size(); ++i) {
      SCOPED_TRACE(Show(&value) + " over " + Show(&slots[i]));
      DS_Store(&slots[i], &value);
      EXPECT_EQ(slots[i].kind, value.kind);
      EXPECT_EQ(slots[i].v64, CodeValue_Kind(&value) == VALUE_UNDEFINED ? 0 : value.v64);
      DS_CopyOut(&results[i], &slots[i]);
      EXPECT_EQ(results[i].kind, value.kind & 0x00FFFFFFu);
      EXPECT_EQ(results[i].v64, slots[i].v64);
    }
    for (SValue& v : slots) Value_Free(&v);
    for (SValue& v : results) Value_Free(&v);
  }
  for (SValue& v : values) Value_Free(&v);
}

}  // namespace
