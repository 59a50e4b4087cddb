#include "runner/Bytes/Bytes_Digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/Bytes/Bytes_PythonCheck.h"
#include "tests/support/TestSupport.h"

using namespace bytes_test;

namespace {

std::string MD5Of(const std::string& s) {
  char out[33];
  Bytes_MD5Text(s.data(), static_cast<int64_t>(s.size()), out);
  return out;
}

std::string SHA1Of(const std::string& s, int repeat = 1) {
  SHA1Context c;
  for (int i = 0; i < repeat; ++i) SHA1_Input(&c, s.data(), static_cast<int64_t>(s.size()));
  EXPECT_TRUE(SHA1_Result(&c));
  char out[41];
  Bytes_SHA1Hex(c, out);
  return out;
}

}  // namespace

// The test suite of RFC 1321, appendix A.5.
TEST(Digest, MD5PublishedVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(MD5Of(text), digest) << text;
}

// The four tests of RFC 3174, section 7.3.
TEST(Digest, SHA1PublishedVectors) {
  EXPECT_EQ(SHA1Of("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(SHA1Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(SHA1Of("a", 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(SHA1Of("0123456701234567012345670123456701234567012345670123456701234567", 10),
            "dea356a2cddd90c7a7ecedc5ebb563934f460452");
  EXPECT_EQ(SHA1Of(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Digest, SHA1ResultIsTakenOnceAndLateInputCorrupts) {
  SHA1Context c;
  SHA1_Input(&c, "abc", 3);
  SHA1_Input(&c, "ignored", 0);
  ASSERT_TRUE(SHA1_Result(&c));
  ASSERT_TRUE(SHA1_Result(&c));  // no second padding
  char out[41];
  Bytes_SHA1Hex(c, out);
  EXPECT_STREQ(out, "a9993e364706816aba3e25717850c26c9cd0d89d");
  SHA1_Input(&c, "x", 1);
  EXPECT_TRUE(c.Corrupted);
  EXPECT_FALSE(SHA1_Result(&c));
  SHA1_Reset(&c);
  SHA1_Input(&c, "abc", 3);
  ASSERT_TRUE(SHA1_Result(&c));
  Bytes_SHA1Hex(c, out);
  EXPECT_STREQ(out, "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// Random data fed in uneven pieces gives hashlib's digests of the whole.
TEST(Digest, PiecesAgreeWithPythonHashlib) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  test::TempDir dir;
  std::vector<std::string> files;
  std::string expected;
  for (size_t n : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u, 100003u}) {
    auto data = RandomBytes(n, static_cast<uint32_t>(n) * 31);
    files.push_back(dir.File("d" + std::to_string(n)));
    WriteBytes(files.back(), data);
    MD5Context m;
    SHA1Context s;
    for (size_t at = 0, piece = 1; at < n; at += piece, piece = piece * 3 + 1) {
      const size_t take = std::min(piece, n - at);
      MD5_Update(&m, data.data() + at, static_cast<int64_t>(take));
      SHA1_Input(&s, data.data() + at, static_cast<int64_t>(take));
    }
    MD5_Final(&m);
    ASSERT_TRUE(SHA1_Result(&s));
    char md5[33], sha1[41];
    Bytes_MD5Hex(m, md5);
    Bytes_SHA1Hex(s, sha1);
    expected += std::string(md5) + " " + sha1 + "\n";
  }
  int status = 0;
  std::string out = RunPython(
      "import hashlib, sys\n"
      "for p in sys.argv[1:]:\n"
      "  d = open(p, \"rb\").read(); print(hashlib.md5(d).hexdigest(), hashlib.sha1(d).hexdigest())",
      files, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, expected);
}
