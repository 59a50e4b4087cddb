#include "runner/Bytes/Bytes_Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Bytes/Bytes_PythonCheck.h"
#include "tests/support/TestSupport.h"

using namespace bytes_test;

namespace {

std::string Encode(const std::string& s) {
  std::string out(static_cast<size_t>(BytesBase64_EncodedSize(static_cast<int64_t>(s.size()))), '?');
  Base64_Encode(s.data(), static_cast<int64_t>(s.size()), out.data());
  EXPECT_EQ(out.back(), '\0');
  out.pop_back();
  return out;
}

}  // namespace

// RFC 4648, section 10.
TEST(Base64, EncodesThePublishedVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Encode(bytes), text) << text;
}

// Each case decodes into 8 bytes filled with 0xAA, so what was not written stays visible.
TEST(Base64, DecodeStopsAndStaysWithinItsCapacity) {
  struct Case {
    const char* text;
    int64_t capacity;
    bool terminate;
    std::string expected;  // the 8 bytes after decoding
    int64_t written;
  } cases[] = {
      {"Zm9v", 8, true, std::string("foo\0\xaa\xaa\xaa\xaa", 8), 3},
      {"Zm9v", 8, false, std::string("foo\xaa\xaa\xaa\xaa\xaa", 8), 3},
      {"Zm9v", 3, true, std::string("fo\xaa\xaa\xaa\xaa\xaa\xaa", 8), 2},  // at most capacity - 1, no NUL
      {"Zm9v", 4, true, std::string("foo\xaa\xaa\xaa\xaa\xaa", 8), 3},
      {"Zm9vYmFy", 5, true, std::string("foob\xaa\xaa\xaa\xaa", 8), 4},      // a group cut short
      {"Zm*9v", 8, true, std::string("f\0\xaa\xaa\xaa\xaa\xaa\xaa", 8), 1},  // stops at '*'
      {"Zm9=v", 8, true, std::string("fo\0\xaa\xaa\xaa\xaa\xaa", 8), 2},     // stops at '='
      {"Zm9vY", 8, true, std::string("foo\0\xaa\xaa\xaa\xaa", 8), 3},        // a lone character gives nothing
      {"Zm9v\nYmFy", 8, true, std::string("foo\0\xaa\xaa\xaa\xaa", 8), 3},   // a line break stops too
      {"", 8, true, std::string("\0\xaa\xaa\xaa\xaa\xaa\xaa\xaa", 8), 0},
      {"", 1, true, std::string(8, '\xaa'), 0},
      {"Zm9v", 0, true, std::string(8, '\xaa'), 0},
      {nullptr, 8, true, std::string("\0\xaa\xaa\xaa\xaa\xaa\xaa\xaa", 8), 0},
  };
  for (const Case& c : cases) {
    std::string out(8, '\xaa');
    EXPECT_EQ(Base64_Decode(c.text, c.capacity, out.data(), c.terminate), c.written)
        << (c.text ? c.text : "null") << " " << c.capacity;
    EXPECT_EQ(out, c.expected) << (c.text ? c.text : "null") << " " << c.capacity;
  }
}

TEST(Base64, AgreesWithPythonBothWays) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  test::TempDir dir;
  std::vector<std::string> files;
  std::string expected;
  std::vector<std::vector<unsigned char>> inputs;
  for (size_t n = 0; n < 40; ++n) inputs.push_back(RandomBytes(n, static_cast<uint32_t>(n) + 100));
  inputs.push_back(RandomBytes(70001, 9));
  for (size_t i = 0; i < inputs.size(); ++i) {
    files.push_back(dir.File("d" + std::to_string(i)));
    WriteBytes(files.back(), inputs[i]);
    std::string text(inputs[i].begin(), inputs[i].end());
    expected += Encode(text) + "\n";
  }
  int status = 0;
  std::string out = RunPython(
      "import base64, sys\n"
      "for p in sys.argv[1:]: print(base64.b64encode(open(p, \"rb\").read()).decode())",
      files, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(out, expected);

  // Python's texts decode back to the bytes.
  size_t at = 0;
  for (const auto& bytes : inputs) {
    const size_t eol = out.find('\n', at);
    const std::string text = out.substr(at, eol - at);
    at = eol + 1;
    std::vector<unsigned char> back(bytes.size() + 2, 0xAA);
    EXPECT_EQ(Base64_Decode(text.c_str(), static_cast<int64_t>(back.size()), back.data(), true),
              static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(std::vector<unsigned char>(back.begin(), back.begin() + static_cast<long>(bytes.size())), bytes);
    EXPECT_EQ(back[bytes.size()], 0);
  }
}
