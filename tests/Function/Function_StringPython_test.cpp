// The string built-ins against Python: its UTF-8 codec for chr and ord over the whole BMP, str.upper and
// str.lower where they give one character, its correctly rounded "%.2f" and "%*.*f" for string and
// string_format (any width), float() of texts written by "%e", "%.17g" and repr for real, and
// str.replace, str.find and bytes.find on clean UTF-8. The cases come from oracle/strings_oracle.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Function/Function_StringBuiltinsSupport.h"
#include "tests/support/DateTestSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSupport.h"

namespace {

using stringtest::Arg;

bool HavePython() { return std::system("python3 -c 'import struct' >/dev/null 2>&1") == 0; }

std::vector<std::string> OracleLines() {
  FILE* p = popen(("python3 " + test::SourcePath("Function/oracle/strings_oracle.py")).c_str(), "r");
  std::string output;
  if (p != nullptr) {
    char buffer[1 << 16];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) output.append(buffer, n);
    EXPECT_EQ(pclose(p), 0);
  }
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Unhex(const std::string& hex) {
  if (hex == "-") return "";
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

double Real(const std::string& hex) { return std::bit_cast<double>(std::stoull(hex, nullptr, 16)); }

std::string Hex(const std::optional<std::string>& text) {
  if (!text) return "<null>";
  std::string out;
  char byte[3];
  for (unsigned char c : *text) {
    std::snprintf(byte, sizeof byte, "%02x", c);
    out += byte;
  }
  return out.empty() ? "-" : out;
}

class StringBuiltinsAgainstPython : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (HavePython()) s_lines = new std::vector<std::string>(OracleLines());
  }
  static void TearDownTestSuite() {
    delete s_lines;
    s_lines = nullptr;
  }
  void SetUp() override {
    if (s_lines == nullptr) GTEST_SKIP() << "python3 is not available";
  }
  // The lines of one kind, split into words without the kind.
  static std::vector<std::vector<std::string>> Cases(const std::string& kind) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : *s_lines) {
      if (line.compare(0, kind.size() + 1, kind + " ") != 0) continue;
      std::istringstream words(line.substr(kind.size() + 1));
      std::vector<std::string> fields;
      for (std::string w; words >> w;) fields.push_back(w);
      out.push_back(fields);
    }
    EXPECT_FALSE(out.empty()) << "the oracle printed no " << kind << " cases";
    return out;
  }

  // Python's str maps by Unicode's own tables, which the C.UTF-8 locale carries.
  test::ScopedEnv locale{"LC_ALL", "C.UTF-8"};
  stringtest::StringBuiltins builtins;
  test::ScopedTestHost host;
  test::ScopedErrorRecorder errors;
  static std::vector<std::string>* s_lines;
};
std::vector<std::string>* StringBuiltinsAgainstPython::s_lines = nullptr;

TEST_F(StringBuiltinsAgainstPython, ChrAndOrdMatchTheCodecOverTheBmp) {
  int mismatches = 0;
  for (const auto& c : Cases("chr")) {
    const double cp = std::stod(c[0]);
    const std::string expected = Unhex(c[1]);
    const auto text = builtins.Text("chr", {cp});
    const double back = builtins.Real("ord", {expected});
    if ((text != expected || back != cp) && ++mismatches <= 10) {
      ADD_FAILURE() << "chr(" << c[0] << ") = " << Hex(text) << ", Python " << c[1] << "; ord back " << back;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(StringBuiltinsAgainstPython, UpperAndLowerMatchOneToOneMappings) {
  std::map<std::string, std::string> bytesOf;  // code point -> its UTF-8, from the codec's lines
  for (const auto& c : Cases("chr")) bytesOf[c[0]] = Unhex(c[1]);
  int compared = 0, mismatches = 0;
  for (const auto& c : Cases("case")) {
    const std::string& character = bytesOf[c[0]];
    const struct {
      const char* name;
      const std::string& expected;
    } rows[] = {{"string_upper", c[1]}, {"string_lower", c[2]}};
    for (const auto& row : rows) {
      if (row.expected == "x") continue;  // Python gives several characters (or one beyond the BMP)
      ++compared;
      const auto mapped = builtins.Text(row.name, {character});
      if (mapped != Unhex(row.expected) && ++mismatches <= 20) {
        ADD_FAILURE() << row.name << "(U+" << std::hex << std::stoul(c[0]) << std::dec << ") = " << Hex(mapped)
                      << ", Python " << row.expected;
      }
    }
  }
  EXPECT_GT(compared, 120000);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(StringBuiltinsAgainstPython, StringAndStringFormatMatchCorrectlyRoundedDigits) {
  int mismatches = 0;
  for (const auto& c : Cases("string")) {
    const auto text = builtins.Text("string", {Real(c[0])});
    if (text != Unhex(c[1]) && ++mismatches <= 10) {
      ADD_FAILURE() << "string(" << Real(c[0]) << ") = " << Hex(text) << ", Python " << c[1];
    }
  }
  size_t widest = 0;
  for (const auto& c : Cases("format")) {
    const std::string expected = Unhex(c[3]);
    widest = std::max(widest, expected.size());
    const auto text = builtins.Text("string_format", {Real(c[0]), std::stod(c[1]), std::stod(c[2])});
    if (text != expected && ++mismatches <= 20) {
      ADD_FAILURE() << "string_format(" << Real(c[0]) << ", " << c[1] << ", " << c[2] << ") = " << Hex(text)
                    << ", Python " << c[3];
    }
  }
  EXPECT_GT(widest, 255u) << "no case was wider than a fixed buffer would have held";
  EXPECT_EQ(mismatches, 0);
  EXPECT_TRUE(errors.errors.empty());
}

TEST_F(StringBuiltinsAgainstPython, RealReadsWhatPythonWrote) {
  int mismatches = 0;
  for (const auto& c : Cases("real")) {
    const std::string text = Unhex(c[0]);
    const double expected = Real(c[1]);
    const double value = builtins.Real("real", {text});
    if (std::bit_cast<uint64_t>(value) != std::bit_cast<uint64_t>(expected) && ++mismatches <= 20) {
      ADD_FAILURE() << "real(" << testing::PrintToString(text) << ") = " << value << ", Python " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(StringBuiltinsAgainstPython, ReplacePosAndCountMatchPythonOnCleanUtf8) {
  int mismatches = 0;
  const auto check = [&](const std::string& what, const std::optional<std::string>& got, const std::string& want) {
    if (got != want && ++mismatches <= 20) ADD_FAILURE() << what << " = " << Hex(got) << ", Python " << Hex(want);
  };
  for (const auto& c : Cases("replace")) {
    const std::string text = Unhex(c[0]), sub = Unhex(c[1]), with = Unhex(c[2]);
    const std::string what = "(" + c[0] + ", " + c[1] + ", " + c[2] + ")";
    check("string_replace_all" + what, builtins.Text("string_replace_all", {text, sub, with}), Unhex(c[3]));
    check("string_replace" + what, builtins.Text("string_replace", {text, sub, with}), Unhex(c[4]));
  }
  for (const auto& c : Cases("pos")) {
    const double pos = builtins.Real("string_pos", {Unhex(c[0]), Unhex(c[1])});
    if (pos != std::stod(c[2]) && ++mismatches <= 20)
      ADD_FAILURE() << "string_pos(" << c[0] << ", " << c[1] << ") = " << pos;
  }
  for (const auto& c : Cases("count")) {
    const double count = builtins.Real("string_count", {Unhex(c[0]), Unhex(c[1])});
    if (count != std::stod(c[2]) && ++mismatches <= 20) {
      ADD_FAILURE() << "string_count(" << c[0] << ", " << c[1] << ") = " << count;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
