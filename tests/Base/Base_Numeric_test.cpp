#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "runner/Base/Base_Numeric.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Numeric, RoundsHalvesToEven) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {
      {0.5, 0.0},       {1.5, 2.0},
      {2.5, 2.0},       {3.5, 4.0},
      {-0.5, -0.0},     {-1.5, -2.0},
      {-2.5, -2.0},     {2.4999, 2.0},
      {2.5000001, 3.0}, {4503599627370495.5, 4503599627370496.0},  // 2^52 - 0.5: even neighbour above
  };
  for (const Case& c : cases) {
    const double r = Base_RoundHalfEven(c.in);
    EXPECT_EQ(r, c.out) << c.in;
    EXPECT_EQ(std::signbit(r), std::signbit(c.out)) << c.in;
  }
  EXPECT_EQ(Base_RoundToInt32(2.5), 2);
  EXPECT_EQ(Base_RoundToInt32(-3.5), -4);
  EXPECT_EQ(Base_RoundToInt64(6.5), 6);
}

TEST(Numeric, Int32ConversionsGiveTheIndefiniteValueOutOfRange) {
  struct Case {
    double in;
    int32_t trunc, round;
  };
  const Case cases[] = {
      {2.9, 2, 3},
      {-2.9, -2, -3},
      // Whole numbers round to themselves, up to both ends of the range.
      {7.0, 7, 7},
      {-0.0, 0, 0},
      {2147483647.0, INT32_MAX, INT32_MAX},
      {-2147483648.0, INT32_MIN, INT32_MIN},
      {2147483647.4, INT32_MAX, INT32_MAX},
      {2147483647.5, INT32_MAX, kInt32Indefinite},  // rounds to 2^31
      {2147483648.0, kInt32Indefinite, kInt32Indefinite},
      {-2147483648.9, INT32_MIN, INT32_MIN},
      {-2147483649.0, kInt32Indefinite, kInt32Indefinite},
      {1e300, kInt32Indefinite, kInt32Indefinite},
      {kInf, kInt32Indefinite, kInt32Indefinite},
      {-kInf, kInt32Indefinite, kInt32Indefinite},
      {kNaN, kInt32Indefinite, kInt32Indefinite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base_TruncToInt32(c.in), c.trunc) << c.in;
    EXPECT_EQ(Base_RoundToInt32(c.in), c.round) << c.in;
  }
}

TEST(Numeric, Int64ConversionsGiveTheIndefiniteValueOutOfRange) {
  struct Case {
    double in;
    int64_t trunc;
  };
  const Case cases[] = {
      {-1.5, -1},
      {4611686018427387904.0, INT64_C(4611686018427387904)},
      {9223372036854774784.0, INT64_C(9223372036854774784)},  // largest double below 2^63
      {9223372036854775808.0, kInt64Indefinite},              // 2^63
      {-9223372036854775808.0, INT64_MIN},
      {-9223372036854777856.0, kInt64Indefinite},
      {kInf, kInt64Indefinite},
      {kNaN, kInt64Indefinite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base_TruncToInt64(c.in), c.trunc) << c.in;
  }
  EXPECT_EQ(Base_RoundToInt64(kNaN), kInt64Indefinite);
  EXPECT_EQ(Base_RoundToInt64(-2.5), -2);
}

TEST(Numeric, FormatFollowsCAndTruncatesLikeSnprintf) {
  EXPECT_EQ(Base_FormatString("%.2f", 1.005), "1.00");  // 1.005 is 1.00499999...
  EXPECT_EQ(Base_FormatString("%.2f", 2.675), "2.67");
  EXPECT_EQ(Base_FormatString("%g", 1234567.0), "1.23457e+06");
  EXPECT_EQ(Base_FormatString("%g", 0.1), "0.1");
  EXPECT_EQ(Base_FormatString("%lld", static_cast<long long>(INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(Base_FormatString("%s", ""), "");
  const std::string wide = Base_FormatString("%0500d", 7);
  EXPECT_EQ(wide.size(), 500u);
  EXPECT_EQ(wide.back(), '7');

  char buffer[4];
  EXPECT_EQ(Base_Format(buffer, sizeof buffer, "%d", 12345), 5);
  EXPECT_STREQ(buffer, "123");
}

// Switches the process to a German locale (decimal comma) for one test and restores it afterwards.
// When none is installed, one is compiled from the system's locale sources into a temporary folder.
class ForeignLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* current = std::setlocale(LC_ALL, nullptr);
    m_saved = current ? current : "C";
    if (const char* path = std::getenv("LOCPATH")) m_savedPath = path;
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) return;
    const std::string target = m_dir.File("de_DE.UTF-8");
    const std::string command = "localedef -i de_DE -f UTF-8 " + target + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != -1 && std::filesystem::exists(target + "/LC_NUMERIC")) {
      setenv("LOCPATH", m_dir.path().c_str(), 1);
      m_pathSet = true;
      if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) return;
    }
    GTEST_SKIP() << "no German locale installed and none could be built";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, m_saved.c_str());
    if (m_pathSet) {
      if (m_savedPath.empty())
        unsetenv("LOCPATH");
      else
        setenv("LOCPATH", m_savedPath.c_str(), 1);
    }
  }

 private:
  test::TempDir m_dir;
  std::string m_saved, m_savedPath;
  bool m_pathSet = false;
};

TEST_F(ForeignLocale, NumbersStayInTheCForm) {
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale should use a decimal comma";
  EXPECT_EQ(Base_FormatString("%.2f", 1.5), "1.50");
  EXPECT_EQ(Base_FormatString("%g", 0.25), "0.25");
  double d = 0;
  EXPECT_TRUE(Base_ParseReal("1.5", &d));
  EXPECT_EQ(d, 1.5);
  EXPECT_FALSE(Base_ParseReal("1,5", &d));
}

TEST(Numeric, ParseRealAcceptsDecimalForms) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"1", 1.0},      {"-2.5", -2.5},    {"+3", 3.0},    {".5", 0.5},    {"-.5", -0.5}, {"5.", 5.0},  {"1e3", 1000.0},
      {"1E-3", 0.001}, {"2.5e+2", 250.0}, {"  7  ", 7.0}, {"\t8\n", 8.0}, {"0.1", 0.1},  {"007", 7.0}, {"-0", -0.0},
  };
  for (const Case& c : cases) {
    double d = 12345.0;
    EXPECT_TRUE(Base_ParseReal(c.text, &d)) << c.text;
    EXPECT_EQ(d, c.value) << c.text;
    EXPECT_EQ(std::signbit(d), std::signbit(c.value)) << c.text;
  }
}

TEST(Numeric, ParseRealRefusesEverythingElseAndKeepsTheOutput) {
  const char* refused[] = {"",
                           " ",
                           "0x10",
                           "0X1p3",
                           "inf",
                           "-inf",
                           "infinity",
                           "nan",
                           "NaN",
                           "1e",
                           "1e+",
                           "12abc",
                           "1 2",
                           ".",
                           "-",
                           "+.e1",
                           "1,5",
                           "1.2.3",
                           "e5",
                           "--1",
                           "1e5x",
                           ("\x01"
                            "1")};
  for (const char* text : refused) {
    double d = 12345.0;
    EXPECT_FALSE(Base_ParseReal(text, &d)) << testing::PrintToString(text);
    EXPECT_EQ(d, 12345.0) << testing::PrintToString(text);
  }
  double d = 1.0;
  EXPECT_FALSE(Base_ParseReal(nullptr, &d));
}

// real() reads the number a text starts with and ignores the rest; the number itself obeys the strict
// reader (no hex, inf or nan), and nothing before it is skipped.
TEST(Numeric, ParseRealPrefixReadsTheLeadingNumberOnly) {
  struct Case {
    const char* text;
    bool read;
    double value;
  };
  const Case cases[] = {
      {"12.5kg", true, 12.5},    {"1e3", true, 1000.0},   {"1e", true, 1.0},    {"1e+", true, 1.0},
      {"2E-2x", true, 0.02},     {"-.5.5", true, -0.5},   {"5.e1", true, 50.0}, {"0x10", true, 0.0},
      {"inf", false, 0},         {"nan", false, 0},       {"-", false, 0},      {".", false, 0},
      {"+e5", false, 0},         {" 7", false, 0},        {"", false, 0},       {"-0", true, -0.0},
      {"1e400", true, HUGE_VAL}, {"007 bond", true, 7.0},
  };
  for (const Case& c : cases) {
    double d = 12345.0;
    EXPECT_EQ(Base_ParseRealPrefix(c.text, &d), c.read) << c.text;
    const double expected = c.read ? c.value : 12345.0;
    EXPECT_EQ(d, expected) << c.text;
    EXPECT_EQ(std::signbit(d), std::signbit(expected)) << c.text;
  }
  double d = 1.0;
  EXPECT_FALSE(Base_ParseRealPrefix(nullptr, &d));
}

}  // namespace
