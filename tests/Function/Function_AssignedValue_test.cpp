// What a built-in variable's setter makes of the value assigned to it: any number kind is read, other
// kinds count as 0, and the instance-style and room-style flags round first.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runner/Code/Code_Testing.h"
#include "runner/Function/Function_Variables.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using valuetest::Real;
TEST(AssignedValue, NumberKindsAndFlagStyles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    int32_t round, roundSingle;
    bool instanceFlag, roomFlag;
  } kCases[] = {
      {0.5, 0, 0, false, false},
      {0.6, 1, 1, true, true},
      {1.5, 2, 2, true, true},
      {-1, -1, -1, true, false},
      {2.5000001, 3, 2, true, true},             // single precision makes it 2.5, which rounds to even
      {3e9, INT32_MIN, INT32_MIN, true, false},  // out of range: the indefinite integer
      {nan, INT32_MIN, INT32_MIN, true, false},
  };
  for (const auto& c : kCases) {
    SValue v = Real(c.value);
    const BuiltinNumber n = function_access::Assigned(&v);
    EXPECT_EQ(n.Round(), c.round) << c.value;
    EXPECT_EQ(n.RoundSingle(), c.roundSingle) << c.value;
    EXPECT_EQ(n.FlagRoundSingleNonZero(), c.instanceFlag) << c.value;
    EXPECT_EQ(n.FlagRoundFromOne(), c.roomFlag) << c.value;
  }

  SValue i32{}, i64{}, text{}, undefined = CodeValue_Undefined();
  CodeValue_SetInt32(&i32, -7);
  CodeValue_SetInt64(&i64, int64_t{1} << 40);
  CodeValue_SetString(&text, "12");
  EXPECT_EQ(function_access::Assigned(&i32).Real(), -7.0);
  EXPECT_EQ(function_access::Assigned(&i64).Real(), std::ldexp(1.0, 40));
  EXPECT_EQ(function_access::Assigned(&text).Real(), 0.0);  // not its payload's bits
  EXPECT_EQ(function_access::Assigned(&undefined).Real(), 0.0);
  EXPECT_STREQ(function_access::AssignedText(&text), "12");
  EXPECT_EQ(function_access::AssignedText(&i32), nullptr);
  Value_Free(&text);
}

}  // namespace
