// Date-time values against Python's calendar (datetime, zoneinfo, calendar.timegm, time.strftime), with
// TZ set to UTC and to America/New_York for each test and restored after it, and the module's own rules
// (the validity tests, the of-year sums, the failure answers before 1970).
#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DATE_TEST_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define DATE_TEST_ASAN 1
#endif
#ifdef DATE_TEST_ASAN
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_Date.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Testing.h"
#include "tests/support/DateTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

struct Moment {
  int32_t y, mo, d, h, mi, s;
};

// Away from New York's daylight-saving changes, where making a local time is ambiguous.
const Moment kMoments[] = {
    {1970, 1, 1, 0, 0, 0},
    {1970, 1, 1, 0, 0, 5},
    {1970, 1, 2, 0, 0, 0},
    {1970, 3, 1, 12, 30, 15},
    {1999, 12, 31, 23, 59, 59},
    {2000, 2, 29, 6, 7, 8},
    {2012, 2, 29, 23, 0, 0},
    {2013, 12, 31, 12, 0, 0},
    {2021, 1, 20, 8, 15, 30},
    {2021, 7, 15, 12, 0, 0},
    {2038, 1, 19, 3, 14, 8},
    {2100, 3, 1, 0, 0, 0},
    {2400, 12, 31, 23, 59, 59},
    // Before 1970 in UTC; the second is 1970 in UTC when made in New York.
    {1969, 12, 31, 23, 59, 59},
    {1969, 12, 31, 20, 0, 0},
    {1900, 1, 1, 0, 0, 0},
};

std::string Fields(const Moment& m) {
  return std::to_string(m.y) + " " + std::to_string(m.mo) + " " + std::to_string(m.d) + " " + std::to_string(m.h) +
         " " + std::to_string(m.mi) + " " + std::to_string(m.s);
}

// Seconds since 1970 to break down: a few chosen ones (the first seconds of 1970, the 32-bit limit)
// and a spread up to year 2500.
std::vector<int64_t> SampleSeconds() {
  std::vector<int64_t> out = {0, 5, 8, 9, 86399, 86400, 18000, 951782400, 1330559999, 2147483647, 2147483648};
  uint64_t x = 12345;
  for (int i = 0; i < 150; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    out.push_back(static_cast<int64_t>((x >> 20) % 16725225600ull));
  }
  return out;
}

struct Zone {
  const char* tz;
  bool utcSwitch;
};

void PrintTo(const Zone& z, std::ostream* out) { *out << z.tz << (z.utcSwitch ? " (UTC switch)" : " (local switch)"); }

class DateInZone : public ::testing::TestWithParam<Zone> {
 protected:
  void SetUp() override {
    if (!test::HavePythonZoneinfo()) GTEST_SKIP() << "python3 with zoneinfo and tzdata is not available";
    m_tz = std::make_unique<test::ScopedEnv>("TZ", GetParam().tz);
    test::ResetCoreState();  // the text locale is read again from this environment
    Core_DateSetUtc(GetParam().utcSwitch);
  }
  void TearDown() override {
    Core_DateSetUtc(false);
    m_tz.reset();
  }
  const char* Kind() const { return GetParam().utcSwitch ? "utc" : "local"; }

 private:
  std::unique_ptr<test::ScopedEnv> m_tz;
};

TEST_P(DateInZone, MakingAMomentGivesPythonsSecondsAndRefusesThoseBefore1970) {
  std::vector<std::string> queries;
  for (const Moment& m : kMoments) queries.push_back(std::string("make ") + Kind() + " " + Fields(m));
  for (const Moment& m : kMoments) queries.push_back("day " + Fields(m));
  const std::vector<std::string> py = test::AskPythonDates(queries);
  const size_t n = std::size(kMoments);
  for (size_t i = 0; i < n; ++i) {
    const Moment& m = kMoments[i];
    const int64_t seconds = std::stoll(py[i]);
    const int64_t expected = seconds < 0 ? -1 : seconds;
    EXPECT_EQ(Core_DateMakeDateTime(m.y, m.mo, m.d, m.h, m.mi, m.s), expected) << Fields(m);
    if (m.h == 0 && m.mi == 0 && m.s == 0) {
      EXPECT_EQ(Core_DateMakeDate(m.y, m.mo, m.d), expected) << Fields(m);
    }
    if (GetParam().utcSwitch && expected >= 0) {
      // The day number, with the half second that makes the truncation on reading give the second back.
      EXPECT_NEAR(Core_DateFromSeconds(expected) - std::stod(py[n + i]), 0.5 / 86400, 1e-9) << Fields(m);
    }
  }
}

TEST_P(DateInZone, PartsOfADateTimeArePythonsFields) {
  const std::vector<int64_t> seconds = SampleSeconds();
  std::vector<std::string> queries;
  for (int64_t s : seconds) queries.push_back(std::string("fields ") + Kind() + " " + std::to_string(s));
  const std::vector<std::string> py = test::AskPythonDates(queries);
  const DatePart parts[] = {DatePart::Year,       DatePart::Month,        DatePart::Day,          DatePart::Hour,
                            DatePart::Minute,     DatePart::Second,       DatePart::Weekday,      DatePart::DayOfYear,
                            DatePart::HourOfYear, DatePart::MinuteOfYear, DatePart::SecondOfYear, DatePart::DaysInMonth,
                            DatePart::DaysInYear, DatePart::LeapYear};
  for (size_t i = 0; i < seconds.size(); ++i) {
    std::istringstream words(py[i]);
    const double d = Core_DateFromSeconds(seconds[i]);
    ASSERT_EQ(Core_DateToSeconds(d), seconds[i]);
    for (const DatePart part : parts) {
      double expected = 0;
      words >> expected;
      EXPECT_EQ(Core_DateGet(d, part), expected) << "seconds " << seconds[i] << ", part " << static_cast<int>(part);
      // The 0-based week counts whole weeks of the 0-based day of the year.
      if (part == DatePart::DayOfYear) {
        EXPECT_EQ(Core_DateGet(d, DatePart::Week), std::floor((expected - 1) / 7));
      }
    }
  }
}

TEST_P(DateInZone, MovingADateTimeCarriesFieldsInUtcWhateverTheZone) {
  struct Case {
    int64_t seconds;
    const char* step;
    DateStep kind;
    int32_t amount;
  };
  const int64_t jan31of2013 = 1359633600;  // 12:00:00 UTC
  const int64_t jan31of2012 = 1328011200;
  const int64_t feb29of2012 = 1330516800;
  const Case cases[] = {
      {jan31of2013, "month", DateStep::Month, 1},  // 3 March
      {jan31of2012, "month", DateStep::Month, 1},  // 2 March in a leap year
      {jan31of2013, "month", DateStep::Month, -13},
      {jan31of2013, "month", DateStep::Month, 23},
      {feb29of2012, "year", DateStep::Year, 1},
      {feb29of2012, "year", DateStep::Year, 4},
      {feb29of2012, "year", DateStep::Year, -43},  // 1969: before 1970 once converted back
      {jan31of2013, "week", DateStep::Week, 5},
      {jan31of2013, "day", DateStep::Day, -31},
      {jan31of2013, "day", DateStep::Day, 400},
      {jan31of2013, "hour", DateStep::Hour, 30},
      {jan31of2013, "minute", DateStep::Minute, -1441},
      {jan31of2013, "second", DateStep::Second, 86401},
      {0, "second", DateStep::Second, 0},
      {0, "second", DateStep::Second, -1},
      {1626350400, "hour", DateStep::Hour, 24 * 200},  // across daylight-saving changes: UTC has none
  };
  std::vector<std::string> queries;
  for (const Case& c : cases) {
    queries.push_back(std::string("add ") + c.step + " " + std::to_string(c.seconds) + " " + std::to_string(c.amount));
  }
  const std::vector<std::string> py = test::AskPythonDates(queries);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int64_t moved = std::stoll(py[i]);
    EXPECT_EQ(Core_DateAdd(Core_DateFromSeconds(c.seconds), c.kind, c.amount),
              Core_DateFromSeconds(moved < 0 ? -1 : moved))
        << queries[i];
  }
}

TEST_P(DateInZone, TextFormsAreTheCLibrarysInTheUsersLocale) {
  const std::vector<int64_t> seconds = SampleSeconds();
  const char* formats[] = {"%c", "%x", "%X"};
  const DateText forms[] = {DateText::DateTime, DateText::Date, DateText::Time};
  std::vector<std::string> queries;
  for (int64_t s : seconds) {
    for (const char* f : formats) queries.push_back(std::string("text ") + Kind() + " " + std::to_string(s) + " " + f);
  }
  const std::vector<std::string> py = test::AskPythonDates(queries);
  size_t k = 0;
  for (int64_t s : seconds) {
    for (const DateText form : forms) {
      EXPECT_EQ(Core_DateText(Core_DateFromSeconds(s), form), py[k]) << queries[k];
      ++k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, DateInZone,
                         ::testing::Values(Zone{"UTC", false}, Zone{"UTC", true}, Zone{"America/New_York", false},
                                           Zone{"America/New_York", true}));

// glibc's newlocale does not free its copy of LOCPATH; the leak checker is told to look away while a
// locale is made under one.
class IgnoreLocalePathLeak {
 public:
#ifdef DATE_TEST_ASAN
  IgnoreLocalePathLeak() { __lsan_disable(); }
  ~IgnoreLocalePathLeak() { __lsan_enable(); }
#else
  IgnoreLocalePathLeak() = default;
#endif
  IgnoreLocalePathLeak(const IgnoreLocalePathLeak&) = delete;
  IgnoreLocalePathLeak& operator=(const IgnoreLocalePathLeak&) = delete;
};

// A locale other than C, compiled for the test into its own folder (LOCPATH) from the system's locale
// sources; and a locale that is not installed, where the text falls back to C.UTF-8. The locale is read
// once, until the core state is reset.
TEST(DateText, FollowsTheUsersLocaleAndFallsBackToCUtf8) {
  if (!test::HavePythonZoneinfo()) GTEST_SKIP() << "python3 with zoneinfo and tzdata is not available";
  const test::TempDir dir;
  const std::string build = "localedef -i de_DE -f UTF-8 " + dir.File("de_DE.UTF-8") + " >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef or the de_DE locale source is not available";
  const test::ScopedEnv tz("TZ", "America/New_York");
  const test::ScopedEnv path("LOCPATH", dir.path().c_str());
  [[maybe_unused]] const IgnoreLocalePathLeak libcLeak;
  const double march = Core_DateFromSeconds(1300000000);  // Sunday 13 March 2011, 03:06:40 in New York
  std::vector<std::string> queries;
  for (const char* f : {"%c", "%x", "%X"}) queries.push_back("text local 1300000000 " + std::string(f));
  {
    const test::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    test::ResetCoreState();
    const std::vector<std::string> py = test::AskPythonDates(queries);
    EXPECT_EQ(Core_DateText(march, DateText::DateTime), py[0]);
    EXPECT_EQ(Core_DateText(march, DateText::DateTime), "So 13 M\xC3\xA4r 2011 03:06:40 EDT");
    EXPECT_EQ(Core_DateText(march, DateText::Date), py[1]);
    EXPECT_EQ(Core_DateText(march, DateText::Time), py[2]);
  }
  {
    const test::ScopedEnv all("LC_ALL", "xx_XX.UTF-8");
    EXPECT_EQ(Core_DateText(march, DateText::Date), "13.03.2011");  // kept until the reset
    test::ResetCoreState();
    const std::vector<std::string> py = test::AskPythonDates(queries);
    EXPECT_EQ(Core_DateText(march, DateText::DateTime), py[0]);
    EXPECT_EQ(Core_DateText(march, DateText::DateTime), "Sun Mar 13 03:06:40 2011");
    EXPECT_EQ(Core_DateText(march, DateText::Date), "03/13/11");
  }
  test::ResetCoreState();
}

// ---- The module's own rules --------------------------------------------------------------------------

// Whole seconds survive the round trip; the first seconds of 1970 read as 1970 (no special case near
// day 25569).
TEST(DateSeconds, RoundTripAndTheFirstSecondsOf1970) {
  for (int64_t s : SampleSeconds()) EXPECT_EQ(Core_DateToSeconds(Core_DateFromSeconds(s)), s);
  EXPECT_EQ(Core_DateToSeconds(25569 + 0.5 / 86400), 0);
  EXPECT_EQ(Core_DateToSeconds(25569 + 8.5 / 86400), 8);
  EXPECT_EQ(Core_DateToSeconds(25569.0), 0);
  EXPECT_EQ(Core_DateToSeconds(25568.75), -21600);
  EXPECT_EQ(Core_DateToSeconds(std::nan("")), kInt64Indefinite);
  EXPECT_EQ(Core_DateToSeconds(1e300), kInt64Indefinite);
  const test::ScopedEnv tz("TZ", "UTC");
  Core_DateSetUtc(true);
  EXPECT_EQ(Core_DateGet(25569 + 0.5 / 86400, DatePart::Year), 1970);
  EXPECT_EQ(Core_DateGet(25569 + 5.5 / 86400, DatePart::Second), 5);
  Core_DateSetUtc(false);
}

// Each part's answer for a date-time before 1970 (or one that is no date at all).
TEST(DateBefore1970, EveryRowHasItsFailureAnswer) {
  const test::ScopedEnv tz("TZ", "UTC");
  const struct {
    DatePart part;
    double failure;
  } cases[] = {
      {DatePart::Year, -1},       {DatePart::Month, -1},       {DatePart::Week, -1},        {DatePart::Day, -1},
      {DatePart::Hour, -1},       {DatePart::Minute, -1},      {DatePart::Second, -1},      {DatePart::Weekday, -1},
      {DatePart::DayOfYear, 0},   {DatePart::HourOfYear, 0},   {DatePart::MinuteOfYear, 0}, {DatePart::SecondOfYear, 0},
      {DatePart::DaysInMonth, 0}, {DatePart::DaysInYear, 365}, {DatePart::LeapYear, 0},
  };
  for (const bool utc : {false, true}) {
    Core_DateSetUtc(utc);
    for (const double d : {25568.5, 0.0, -1.0, std::nan(""), -1e300}) {
      for (const auto& c : cases)
        EXPECT_EQ(Core_DateGet(d, c.part), c.failure) << d << " part " << static_cast<int>(c.part);
      EXPECT_FALSE(Core_DateIsToday(d));
      EXPECT_EQ(Core_DateText(d, DateText::DateTime), "invalid time");
      EXPECT_EQ(Core_DateAdd(d, DateStep::Day, 1), -1.0);
    }
  }
  Core_DateSetUtc(true);
  EXPECT_EQ(Core_DateMakeDateTime(1969, 12, 31, 23, 59, 59), -1);
  EXPECT_EQ(Core_DateMakeDate(1969, 12, 31), -1);
  EXPECT_EQ(Core_DateMakeDate(1970, 1, 0), -1);  // carried back to 31 December 1969
  EXPECT_EQ(Core_DateMakeDate(1970, 1, 1), 0);
  // Years below 1900 count as 1900 in the date-time form only; either way before 1970.
  EXPECT_EQ(Core_DateMakeDateTime(1800, 1, 1, 0, 0, 0), -1);
  EXPECT_EQ(Core_DateMakeDate(-5000, 1, 1), -1);
  Core_DateSetUtc(false);
}

// Indefinite and extreme arguments wrap as int32 arithmetic does on x86, never overflow (the checking
// build's sanitizer would stop here), and mostly end in the library's refusal.
TEST(DateExtremes, ExtremeArgumentsWrapWithoutOverflow) {
  const test::ScopedEnv tz("TZ", "UTC");
  Core_DateSetUtc(true);
  const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // The indefinite year less 1900 wraps to a year two billion years ahead, which glibc represents.
  EXPECT_GT(Core_DateMakeDateTime(lo, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(Core_DateMakeDateTime(hi, hi, hi, hi, hi, hi), -1);  // too far even for glibc
  EXPECT_EQ(Core_DateMakeDate(lo, lo, lo), -1);
  EXPECT_EQ(Core_DateMakeDate(2000, 1, lo), -1);
  const double d = Core_DateFromSeconds(1359633600);
  EXPECT_EQ(Core_DateAdd(d, DateStep::Year, hi), Core_DateFromSeconds(-1));
  EXPECT_EQ(Core_DateAdd(d, DateStep::Week, lo), Core_DateFromSeconds(-1));
  EXPECT_EQ(Core_DateAdd(d, DateStep::Week, hi), Core_DateFromSeconds(-1));
  Core_DateSetUtc(false);
}

TEST(DateValid, DatesFrom1970WithTheMonthsRealLengthAndTimesOfADay) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const struct {
    double y, m, d;
    bool valid;
  } dates[] = {
      {2012, 2, 29, true},  {2013, 2, 29, false}, {1969, 12, 31, false},  {1970, 1, 1, true},    {2000, 2, 29, true},
      {2100, 2, 29, false}, {2400, 2, 29, true},  {2012, 4, 31, false},   {2012, 12, 31, true},  {2012, 0, 1, false},
      {2012, 13, 1, false}, {2012, 1, 0, false},  {2012, 1.5, 1, false},  {2012, 1, 1.5, false}, {2012.5, 1, 1, false},
      {nan, 1, 1, false},   {inf, 1, 1, false},   {2012, 1, -0.0, false},
  };
  for (const auto& c : dates)
    EXPECT_EQ(Core_DateIsValidDate(c.y, c.m, c.d), c.valid) << c.y << " " << c.m << " " << c.d;
  const struct {
    double h, m, s;
    bool valid;
  } times[] = {
      {0, 0, 0, true},   {23, 59, 59, true}, {23, 59, 59.5, false}, {24, 0, 0, false},
      {0, 60, 0, false}, {0, 0, 60, false},  {-1, 0, 0, false},     {0, nan, 0, false},
  };
  for (const auto& c : times)
    EXPECT_EQ(Core_DateIsValidTime(c.h, c.m, c.s), c.valid) << c.h << " " << c.m << " " << c.s;
}

TEST(DateOfYear, SecondsCountFromTheFirstOfJanuary) {
  EXPECT_EQ(Core_DateSecondsOfYear(2013, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(Core_DateSecondsOfYear(2013, 1, 1, 1, 2, 3), 3723);
  EXPECT_EQ(Core_DateSecondsOfYear(2012, 3, 1, 0, 0, 0), 60 * 86400);
  EXPECT_EQ(Core_DateSecondsOfYear(2013, 3, 1, 0, 0, 0), 59 * 86400);
  EXPECT_EQ(Core_DateSecondsOfYear(2013, 12, 31, 23, 59, 59), 365 * 86400 - 1);
  EXPECT_EQ(Core_DateSecondsOfYear(-1, 6, 1, 0, 0, 0), 0);
}

TEST(DateArithmetic, SpansComparisonsAndTheTwoHalvesOfADateTime) {
  EXPECT_DOUBLE_EQ(Core_DateSpan(25569, 25569 + 365.25, DateUnit::Year), 1.0);
  EXPECT_DOUBLE_EQ(Core_DateSpan(25569 + 365.25, 25569, DateUnit::Month), 12.0);
  EXPECT_DOUBLE_EQ(Core_DateSpan(0, 14, DateUnit::Week), 2.0);
  EXPECT_EQ(Core_DateSpan(10, 8.5, DateUnit::Day), 1.5);
  EXPECT_EQ(Core_DateSpan(10, 8.5, DateUnit::Hour), 36);
  EXPECT_EQ(Core_DateSpan(10, 8.5, DateUnit::Minute), 2160);
  EXPECT_EQ(Core_DateSpan(10, 8.5, DateUnit::Second), 129600);

  const struct {
    double a, b;
    DateCompare what;
    int32_t expected;
  } compares[] = {
      {2, 1, DateCompare::DateTime, 1},         {1, 2, DateCompare::DateTime, -1},
      {1, 1, DateCompare::DateTime, 0},         {std::nan(""), 1, DateCompare::DateTime, -1},
      {25569.9, 25569.1, DateCompare::Date, 0}, {25570.1, 25569.9, DateCompare::Date, 1},
      {-0.5, 0.2, DateCompare::Date, 0},        {25569.9, 25570.1, DateCompare::Time, 1},
      {-0.25, 0.25, DateCompare::Time, -1},     {3.5, 7.5, DateCompare::Time, 0},
  };
  for (const auto& c : compares) {
    EXPECT_EQ(Core_DateCompare(c.a, c.b, c.what), c.expected) << c.a << " " << c.b << " " << static_cast<int>(c.what);
  }
  EXPECT_EQ(Core_DateOf(25569.75), 25569);
  EXPECT_EQ(Core_DateTimeOf(25569.75), 0.75);
  EXPECT_EQ(Core_DateOf(-1.25), -1);
  EXPECT_EQ(Core_DateTimeOf(-1.25), -0.25);
}

}  // namespace
