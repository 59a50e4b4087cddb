// The date built-ins as scripts call them: their registration, how each row reads its arguments
// (rounded, truncated, exact kinds and counts, checked numbers), the fatal error of the creating rows
// before 1970, the time-zone switch and the present moment. TZ is UTC in each test and restored after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Date.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "tests/Function/Function_DateRows.h"
#include "tests/support/DateTestSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using regtest::Table;

using regtest::kDateRows;

TEST(DateRegistration, FortyNineRowsInOrderWithTheirCounts) {
  Function_Finalize();
  Function_RegisterDate();
  Table registered = regtest::RegisteredRows();
  EXPECT_EQ(registered.size(), 49u);
  EXPECT_EQ(registered, kDateRows);
  // The three "current" rows are one function: each answers the whole date-time.
  EXPECT_EQ(CodeFunction_GetEntry(1).function, CodeFunction_GetEntry(0).function);
  EXPECT_EQ(CodeFunction_GetEntry(2).function, CodeFunction_GetEntry(0).function);
  Function_Finalize();
}

// An argument as scripts pass it.
struct Arg {
  enum Kind { Real, String, Int32 } kind;
  double real = 0;
  const char* text = "";
  Arg(double d) : kind(Real), real(d) {}         // NOLINT: literals read as reals
  Arg(int i) : kind(Real), real(i) {}            // NOLINT
  Arg(const char* s) : kind(String), text(s) {}  // NOLINT
  static Arg Int(int32_t v) {
    Arg a(0);
    a.kind = Int32;
    a.real = v;
    return a;
  }
};

class DateBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t id = -1;
    if (!Function_Find("date_get_year", &id)) Function_RegisterDate();
    m_tz = std::make_unique<test::ScopedEnv>("TZ", "UTC");
    Core_DateSetUtc(true);
  }
  void TearDown() override {
    Value_Free(&m_result);
    Core_DateSetUtc(false);
    m_tz.reset();
  }

  // Calls the row with the arguments, padded with undefined values up to its registered count as the
  // call paths do, and answers its result.
  SValue& Call(const char* name, const std::vector<Arg>& args = {}) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    const int32_t argc = static_cast<int32_t>(args.size());
    std::vector<SValue> values(std::max<size_t>(args.size(), static_cast<size_t>(Function_GetArgCount(id))),
                               CodeValue_Undefined());
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i].kind == Arg::Real) CodeValue_SetReal(&values[i], args[i].real);
      if (args[i].kind == Arg::Int32) CodeValue_SetInt32(&values[i], static_cast<int32_t>(args[i].real));
      if (args[i].kind == Arg::String) CodeValue_SetString(&values[i], args[i].text);
    }
    Value_Free(&m_result);
    m_result = CodeValue_Undefined();
    CodeValue_SetReal(&m_result, 0.0);
    Code_State().currentBuiltin = id;
    CodeFunction_GetEntry(id).function(&m_result, nullptr, nullptr, argc, values.data());
    for (SValue& v : values) Value_Free(&v);
    return m_result;
  }
  double Real(const char* name, const std::vector<Arg>& args = {}) {
    const SValue& r = Call(name, args);
    return CodeValue_Kind(&r) == VALUE_REAL ? r.val : -999999;
  }
  std::string Text(const char* name, const std::vector<Arg>& args) {
    const SValue& r = Call(name, args);
    return CodeValue_Kind(&r) == VALUE_STRING && r.str != nullptr ? r.str : "<not a string>";
  }

 private:
  SValue m_result = CodeValue_Undefined();
  std::unique_ptr<test::ScopedEnv> m_tz;
};

TEST_F(DateBuiltins, CreatingRowsRoundOrTruncateTheirFields) {
  // date_create_datetime rounds the year (halves to even) and truncates the rest.
  EXPECT_EQ(Real("date_create_datetime", {2013.5, 1.9, 31.9, 23.9, 59.9, 59.9}), Core_DateFromSeconds(1391212799));
  EXPECT_EQ(Real("date_create_datetime", {2014.5, 1, 31, 23, 59, 59}), Core_DateFromSeconds(1391212799));
  // date_create_date rounds all three: (2012, 2, 30), carried to 1 March 2012.
  EXPECT_EQ(Real("date_create_date", {2012.5, 1.5, 29.5}), Core_DateFromSeconds(1330560000));
  // 1 January 1970 reads back as 1970, its first second and its next day alike.
  const double first = Real("date_create_datetime", {1970, 1, 1, 0, 0, 0});
  EXPECT_EQ(first, 25569 + 0.5 / 86400);
  EXPECT_EQ(Real("date_get_year", {first}), 1970);
  EXPECT_EQ(Real("date_get_year", {25569 + 1}), 1970);
  EXPECT_EQ(Real("date_get_day", {25569 + 1}), 2);
}

TEST_F(DateBuiltins, CreatingAMomentBefore1970EndsTheGame) {
  test::ScopedErrorRecorder recorder;
  EXPECT_EQ(Real("date_create_datetime", {1969, 12, 31, 23, 59, 59}), Core_DateFromSeconds(-1));
  EXPECT_EQ(Real("date_create_date", {1969, 12, 31}), Core_DateFromSeconds(-1));
  ASSERT_EQ(recorder.errors.size(), 2u);
  EXPECT_EQ(recorder.errors[0], "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
  // In New York midnight local time on 1 January 1970 is already 05:00 UTC; in Berlin it is not.
  Core_DateSetUtc(false);
  {
    const test::ScopedEnv tz("TZ", "America/New_York");
    EXPECT_EQ(Real("date_create_date", {1970, 1, 1}), Core_DateFromSeconds(18000));
  }
  {
    const test::ScopedEnv berlin("TZ", "Europe/Berlin");
    EXPECT_EQ(Real("date_create_date", {1970, 1, 1}), Core_DateFromSeconds(-1));
  }
  EXPECT_EQ(recorder.errors.size(), 3u);
}

TEST_F(DateBuiltins, TimeIsPutOnTheCurrentDate) {
  const test::ScopedEnv tz("TZ", "America/New_York");
  for (const bool utc : {true, false}) {
    Core_DateSetUtc(utc);
    // Read the date before and after, so a midnight passing between the calls is seen and retried.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const std::tm before = Core_DateNow();
      const double made = Real("date_create_time", {13.5, 7.4, 2.5});
      const std::tm after = Core_DateNow();
      if (before.tm_yday != after.tm_yday) continue;
      EXPECT_EQ(Real("date_get_year", {made}), before.tm_year + 1900);
      EXPECT_EQ(Real("date_get_day_of_year", {made}), before.tm_yday + 1);
      EXPECT_EQ(Real("date_get_hour", {made}), 14);
      EXPECT_EQ(Real("date_get_minute", {made}), 7);
      EXPECT_EQ(Real("date_get_second", {made}), 2);
      EXPECT_EQ(Real("date_is_today", {made}), 1);
      break;
    }
  }
}

TEST_F(DateBuiltins, IncRowsRoundTheirAmountExceptTheDaysWhichAreTruncated) {
  const double jan31of2013 = Core_DateFromSeconds(1359633600);  // 12:00:00
  const struct {
    const char* name;
    double amount;
    int64_t seconds;
  } cases[] = {
      {"date_inc_day", 1.9, 1359633600 + 86400}, {"date_inc_day", -1.9, 1359633600 - 86400},
      {"date_inc_hour", 1.5, 1359633600 + 7200}, {"date_inc_hour", 2.5, 1359633600 + 7200},
      {"date_inc_week", 0.5, 1359633600},        {"date_inc_week", 1.5, 1359633600 + 14 * 86400},
      {"date_inc_minute", -0.5, 1359633600},     {"date_inc_second", 3.5, 1359633600 + 4},
      {"date_inc_month", 1, 1362312000},  // 3 March 2013
      {"date_inc_year", 0.5, 1359633600},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Real(c.name, {jan31of2013, c.amount}), Core_DateFromSeconds(c.seconds)) << c.name << " " << c.amount;
  }
  EXPECT_EQ(Real("date_inc_month", {Core_DateFromSeconds(1328011200), 1}),
            Core_DateFromSeconds(1330689600));  // 2 March
  // The switch does not matter: the fields are UTC's.
  Core_DateSetUtc(false);
  const test::ScopedEnv tz("TZ", "America/New_York");
  EXPECT_EQ(Real("date_inc_day", {jan31of2013, 1}), Core_DateFromSeconds(1359633600 + 86400));
  EXPECT_EQ(Real("date_inc_day", {25568.5, 1}), -1);
}

TEST_F(DateBuiltins, ValidRowsTakeExactlyTheirCountOfWholeReals) {
  EXPECT_EQ(Real("date_valid_date", {2012, 2, 29}), 1);
  EXPECT_EQ(Real("date_valid_date", {2013, 2, 29}), 0);
  EXPECT_EQ(Real("date_valid_date", {1969, 12, 31}), 0);
  EXPECT_EQ(Real("date_valid_date", {2012, 2}), 0);
  EXPECT_EQ(Real("date_valid_date", {2012, 2, Arg::Int(29)}), 0);
  EXPECT_EQ(Real("date_valid_date", {2012, 2, "29"}), 0);
  EXPECT_EQ(Real("date_valid_time", {23, 59, 59}), 1);
  EXPECT_EQ(Real("date_valid_time", {23, 59, 59.5}), 0);
  EXPECT_EQ(Real("date_valid_datetime", {2012, 2, 29, 23, 59, 59}), 1);
  EXPECT_EQ(Real("date_valid_datetime", {2012, 2, 29, 23, 60, 59}), 0);
  EXPECT_EQ(Real("date_valid_datetime", {2012, 2, 30, 23, 59, 59}), 0);
  EXPECT_EQ(Real("date_valid_datetime", {2012, 2, 29, 23, 59}), 0);
}

TEST_F(DateBuiltins, DaySpanChecksItsArgumentsTheOtherSpansDoNot) {
  test::ScopedErrorRecorder recorder;
  EXPECT_EQ(Real("date_day_span", {Arg::Int(10), 8.5}), 1.5);
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_EQ(Real("date_day_span", {3.0, "x"}), 3.0);
  ASSERT_EQ(recorder.errors.size(), 1u);
  EXPECT_EQ(recorder.errors[0], "date_day_span argument 2 incorrect type expecting a Number");
  EXPECT_EQ(Real("date_hour_span", {10, 8.5}), 36);
  EXPECT_EQ(recorder.errors.size(), 1u);
}

TEST_F(DateBuiltins, TheSwitchChoosesLocalTimeOnlyForValuesRoundingToZero) {
  const struct {
    double argument;
    double utc;
  } cases[] = {{0.4, 0}, {1, 1}, {0.5, 0}, {-0.5, 0}, {1.5, 1}, {-1, 1}, {std::nan(""), 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Real("date_set_timezone", {c.argument}), 0);
    EXPECT_EQ(Real("date_get_timezone"), c.utc) << c.argument;
  }
  // The parts follow it: 12:00 UTC is 07:00 in New York in winter.
  const test::ScopedEnv tz("TZ", "America/New_York");
  const double noon = Core_DateFromSeconds(1359633600);
  Real("date_set_timezone", {0});
  EXPECT_EQ(Real("date_get_hour", {noon}), 7);
  Real("date_set_timezone", {1});
  EXPECT_EQ(Real("date_get_hour", {noon}), 12);
}

TEST_F(DateBuiltins, TextRowsAnswerStringsAndInvalidTimeBefore1970) {
  const double d = Core_DateFromSeconds(1359633600);
  const test::ScopedEnv all("LC_ALL", "C.UTF-8");
  test::ResetCoreState();  // the text locale is read again from this environment
  Core_DateSetUtc(true);
  EXPECT_EQ(Text("date_datetime_string", {d}), "Thu Jan 31 12:00:00 2013");
  EXPECT_EQ(Text("date_date_string", {d}), "01/31/13");
  EXPECT_EQ(Text("date_time_string", {d}), "12:00:00");
  EXPECT_EQ(Text("date_time_string", {25568.5}), "invalid time");
  test::ResetCoreState();
}

// The present moment against Python's clock, read between two readings here (however long Python
// takes to start), within a second either way.
TEST_F(DateBuiltins, CurrentDateTimeIsTheSystemClock) {
  const double before = (Real("date_current_datetime") - 25569) * 86400;
  FILE* pipe = popen("python3 -c 'import time; print(repr(time.time()))'", "r");
  ASSERT_NE(pipe, nullptr);
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  if (!read) GTEST_SKIP() << "python3 is not available";
  const double now = Real("date_current_datetime");
  const double python = std::stod(line);
  EXPECT_GE(python, before - 1.0);
  EXPECT_LE(python, (now - 25569) * 86400 + 1.0);
  EXPECT_EQ(Real("date_is_today", {now}), 1);
  EXPECT_EQ(Real("date_is_today", {now + 1}), 0);
  EXPECT_EQ(Real("date_is_today", {now - 1}), 0);
}

}  // namespace
