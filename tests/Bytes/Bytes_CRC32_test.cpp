#include "runner/Bytes/Bytes_CRC32.h"
#include "runner/Bytes/Bytes_Testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/Bytes/Bytes_PythonCheck.h"
#include "tests/support/TestSupport.h"

using namespace bytes_test;

TEST(CRC32, CheckValueAndEmptyInputs) {
  EXPECT_EQ(CRC32_String("123456789"), 0x340BC6D9u);
  EXPECT_EQ(CRC32_Buffer("123456789", 9), 0x340BC6D9u);
  EXPECT_EQ(CRC32_String(""), 0xFFFFFFFFu);
  EXPECT_EQ(CRC32_String(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(CRC32_Buffer("abc", 0), 0xFFFFFFFFu);
  EXPECT_EQ(CRC32_Buffer("abc", -5), 0xFFFFFFFFu);
  // A text stops at its NUL; a buffer does not.
  EXPECT_EQ(CRC32_String("ab\0cd"), CRC32_Buffer("ab", 2));
  EXPECT_NE(CRC32_Buffer("ab\0cd", 5), CRC32_Buffer("ab", 2));
}

TEST(CRC32, PiecesGiveTheWholeValue) {
  auto data = RandomBytes(1000, 7);
  uint32_t whole = CRC32_Buffer(data.data(), 1000);
  for (int cut : {0, 1, 3, 500, 999, 1000}) {
    uint32_t running = CRC32_Buffer(data.data(), cut);
    EXPECT_EQ(BytesCRC32_Update(running, data.data() + cut, 1000 - cut), whole) << cut;
  }
}

// zlib.crc32 with its final inversion undone, on lengths around the word and block sizes that the
// table-driven loops treat differently.
TEST(CRC32, AgreesWithPythonZlib) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  test::TempDir dir;
  const int lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 15, 16, 31, 32, 33, 63, 64, 255, 256, 1023, 4096, 65537};
  std::vector<std::string> files;
  std::string expected;
  for (int n : lengths) {
    auto data = RandomBytes(n, static_cast<uint32_t>(n));
    files.push_back(dir.File("d" + std::to_string(n)));
    WriteBytes(files.back(), data);
    char line[16];
    std::snprintf(line, sizeof line, "%08x\n", CRC32_Buffer(data.data(), n));
    expected += line;
  }
  int status = 0;
  std::string out = RunPython(
      "import sys, zlib\n"
      "for p in sys.argv[1:]: print(\"%08x\" % (zlib.crc32(open(p, \"rb\").read()) ^ 0xFFFFFFFF))",
      files, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, expected);
}
