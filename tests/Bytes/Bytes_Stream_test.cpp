#include "runner/Bytes/Bytes_Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/Bytes/Bytes_State.h"
#include "runner/Bytes/Bytes_Testing.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/Bytes/Bytes_PythonCheck.h"
#include "tests/support/TestSupport.h"

using namespace bytes_test;

namespace {

std::vector<uint8_t> Bytes(const CStream& s, int64_t n) { return std::vector<uint8_t>(s.GetData(), s.GetData() + n); }

std::string TakeText(char* text) {
  std::string s = text != nullptr ? text : "<null>";
  MEM_FREE(text);
  return s;
}

}  // namespace

TEST(Stream, TypedWritesGrowAndReadBack) {
  CStream s;
  s.WriteInt(1);
  EXPECT_EQ(s.GetSize(), 4);
  EXPECT_EQ(Bytes(s, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
  s.WriteInt64(0x0102030405060708LL);  // doubles to 8, then to 12 (needed)
  EXPECT_EQ(s.GetSize(), 12);
  EXPECT_EQ(Bytes(s, 12), (std::vector<uint8_t>{1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}));
  s.WriteDouble(-2.5);
  s.WriteString("héllo");
  s.WriteString(nullptr);
  s.WriteInt(-7);
  const int64_t end = s.GetPosition();
  EXPECT_EQ(end, 4 + 8 + 8 + 4 + 6 + 4 + 4);

  s.SetPosition(0);
  EXPECT_EQ(s.ReadInt(), 1);
  EXPECT_EQ(s.ReadInt64(), 0x0102030405060708LL);
  EXPECT_EQ(s.ReadDouble(), -2.5);
  EXPECT_EQ(TakeText(s.ReadString()), "héllo");
  EXPECT_EQ(s.ReadString(), nullptr);  // the null text's 0 length
  EXPECT_EQ(s.ReadInt(), -7);
  EXPECT_EQ(s.GetPosition(), end);
}

TEST(Stream, ReadsNeverLeaveTheBlock) {
  CStream s;
  s.Assign("\x05\0\0\0ab", 6, 0);
  // Two bytes left: a 4- or 8-byte value gives 0 and does not move.
  s.SetPosition(4);
  EXPECT_EQ(s.ReadInt(), 0);
  EXPECT_EQ(s.ReadDouble(), 0.0);
  EXPECT_EQ(s.GetPosition(), 4);
  char out[8] = {};
  EXPECT_EQ(s.ReadBytes(out, 8), 2);
  EXPECT_EQ(s.ReadBytes(out, 8), 0);
  EXPECT_EQ(s.ReadInt(), 0);

  // A stored length larger than the rest reads only the rest.
  CStream damaged;
  damaged.WriteInt(0x7ffffff0);
  damaged.WriteBytes("xyz", 3);
  damaged.SetPosition(0);
  EXPECT_EQ(TakeText(damaged.ReadString()), "xyz");
  damaged.SetPosition(0);
  damaged.WriteInt(-3);
  damaged.SetPosition(0);
  EXPECT_EQ(damaged.ReadString(), nullptr);

  // A negative position neither reads nor writes.
  s.SetPosition(-2);
  EXPECT_EQ(s.ReadBytes(out, 2), 0);
  EXPECT_EQ(s.WriteBytes("zz", 2), 0);
  EXPECT_EQ(s.ReadInt(), 0);
  EXPECT_EQ(s.GetSize(), 6);
}

TEST(Stream, WritingPastTheEndGrowsUpToThePosition) {
  CStream s(2);
  s.SetPosition(10);
  EXPECT_EQ(s.WriteBytes("q", 1), 1);
  EXPECT_EQ(s.GetSize(), 11);
  EXPECT_EQ(s.GetData()[5], 0);
  EXPECT_EQ(s.GetData()[10], 'q');
  EXPECT_EQ(s.WriteBytes(nullptr, 1), 0);
  EXPECT_EQ(s.WriteBytes("q", 0), 0);
}

TEST(Stream, Seek) {
  CStream s(10);
  EXPECT_EQ(s.Seek(-4, 2), 6);
  EXPECT_EQ(s.Seek(3, 1), 9);
  EXPECT_EQ(s.Seek(2, 0), 2);
  EXPECT_EQ(s.Seek(50, 7), 2);
}

TEST(Stream, HexText) {
  CStream s;
  EXPECT_EQ(s.ToHexString(), nullptr);
  const uint8_t b[] = {0x0A, 0xFF};
  s.WriteBytes(b, 2);
  EXPECT_EQ(TakeText(s.ToHexString()), "0AFF");
  // Only the bytes before the position.
  s.SetPosition(1);
  EXPECT_EQ(TakeText(s.ToHexString()), "0A");

  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"0aFF", {0x0A, 0xFF}},
      {"0aFF1", {0x0A, 0xFF}},   // an odd character is ignored
      {"zz0102", {0x00, 0x01}},  // two pairs count, so the first two are decoded
      {"0g12", {0x00}},          // one pair counts, and the first one is decoded
  };
  for (const Case& c : cases) {
    CStream t;
    t.WriteInt(99);
    t.FromHexString(c.text);
    EXPECT_EQ(t.GetPosition(), 0) << c.text;
    ASSERT_EQ(t.GetSize(), static_cast<int64_t>(c.bytes.size())) << c.text;
    EXPECT_EQ(Bytes(t, t.GetSize()), c.bytes) << c.text;
  }
  CStream u;
  u.WriteInt(99);
  u.FromHexString("");  // nothing happens
  EXPECT_EQ(u.GetSize(), 4);
}

TEST(Stream, CopyFromWholeWindowAndPart) {
  CStream src;
  src.WriteBytes("0123456789", 10);

  CStream whole;
  EXPECT_EQ(whole.CopyFrom(&src, 0, false), 10);
  EXPECT_EQ(src.GetPosition(), 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(whole.GetData()), 10), "0123456789");

  src.SetPosition(2);
  {
    CStream window;
    EXPECT_EQ(window.CopyFrom(&src, 3, true), 3);
    EXPECT_TRUE(window.IsWindow());
    EXPECT_EQ(window.GetData(), src.GetData() + 2);
    EXPECT_EQ(window.GetSize(), 3);
    EXPECT_EQ(src.GetPosition(), 5);
    // A window cannot grow into the bytes that are not its own.
    window.SetPosition(3);
    EXPECT_EQ(window.WriteBytes("x", 1), 0);
  }  // the source's block is not released with the window
  EXPECT_EQ(src.GetData()[5], '5');

  // A window never reaches past the source's end.
  CStream window;
  EXPECT_EQ(window.CopyFrom(&src, 1000, true), 5);
  EXPECT_EQ(window.GetSize(), 5);

  src.SetPosition(8);
  CStream part;
  EXPECT_EQ(part.CopyFrom(&src, 5, false), 2);
  EXPECT_EQ(src.GetPosition(), 13);
}

TEST(Stream, AssignSkipsTheHead) {
  CStream s;
  s.SetPosition(3);
  s.Assign("headbody", 8, 4);
  EXPECT_EQ(s.GetSize(), 4);
  EXPECT_EQ(s.GetPosition(), 3);
  EXPECT_EQ(std::memcmp(s.GetData(), "body", 4), 0);
  s.Assign("ab", 2, 5);
  EXPECT_EQ(s.GetSize(), 0);
}

TEST(Stream, DescrambleUndoesScrambleAndKeepsZero) {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  CStream s;
  s.WriteBytes(all.data(), 256);
  s.Scramble(0x1234, 0, 0);
  EXPECT_EQ(s.GetData()[0], 0);
  EXPECT_NE(Bytes(s, 256), all);
  std::vector<uint8_t> seen(256, 0);
  for (int i = 0; i < 256; ++i) seen[s.GetData()[i]]++;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256);  // a permutation
  s.Descramble(0x1234, 0, 0);
  EXPECT_EQ(Bytes(s, 256), all);
  // Only the range.
  s.Scramble(7, 10, 5);
  EXPECT_EQ(Bytes(s, 10), std::vector<uint8_t>(all.begin(), all.begin() + 10));
  EXPECT_EQ(Bytes(s, 256).back(), 255);
}

TEST(Stream, CompressedBlocksRoundTripAndLog) {
  std::vector<std::string> lines;
  static std::vector<std::string>* sink;
  sink = &lines;
  Bytes_SetHooks({.log = [](const char* t) { sink->push_back(t); }});

  auto data = RandomBytes(40000, 3);
  for (size_t i = 0; i < data.size(); i += 3) data[i] = 'a';  // something to compress
  CStream s;
  ASSERT_TRUE(Bytes_ZCompress(&s, data.data(), 40000));
  ASSERT_TRUE(Bytes_ZCompress(&s, "tail", 4));
  s.SetPosition(0);
  std::unique_ptr<CStream> first(s.ZDecompress());
  std::unique_ptr<CStream> second(s.ZDecompress());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetPosition(), 0);
  EXPECT_EQ(Bytes(*first, 40000), data);
  // The inflated pieces are appended as any write grows a stream: 16384, 32768, then 65536 bytes,
  // the rest zero.
  EXPECT_EQ(first->GetSize(), 65536);
  EXPECT_EQ(Bytes(*first, 65536), [&] {
    auto grown = data;
    grown.resize(65536, 0);
    return grown;
  }());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(second->GetData()), 4), "tail");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Done ZDecompressStream\n");
  EXPECT_EQ(lines[3], "Done ZDecompressStream\n");
  EXPECT_EQ(lines[2], "ZDecompressStream 12\n");

  // Nothing left: a length of 0, no data, no stream.
  EXPECT_EQ(s.ZDecompress(), nullptr);
  Bytes_SetHooks({});
}

// Blocks made by Python's zlib (several levels, the empty input, a stream longer than one 16 KiB
// piece both ways) inflate to the same bytes; cut, damaged, dictionary-bound and over-long ones give
// null and never read past the block.
TEST(Stream, DecompressesPythonZlibBlocks) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  test::TempDir dir;
  int status = 0;
  RunPython(
      "import os, random, struct, sys, zlib\n"
      "d = sys.argv[1]\n"
      "r = random.Random(5)\n"
      "def block(payload): return struct.pack(\"<i\", len(payload)) + payload\n"
      "def put(name, raw, packed):\n"
      "  open(os.path.join(d, name + \".raw\"), \"wb\").write(raw)\n"
      "  open(os.path.join(d, name + \".z\"), \"wb\").write(packed)\n"
      "text = bytes(r.choice(b\"abcdefgh \") for _ in range(100000))\n"
      "noise = bytes(r.getrandbits(8) for _ in range(50000))\n"
      "put(\"empty\", b\"\", block(zlib.compress(b\"\")))\n"
      "put(\"text1\", text, block(zlib.compress(text, 1)))\n"
      "put(\"text9\", text, block(zlib.compress(text, 9)))\n"
      "put(\"noise\", noise, block(zlib.compress(noise, 0)))\n"
      "put(\"zeros\", bytes(300000), block(zlib.compress(bytes(300000))))\n"
      "c = zlib.compress(text)\n"
      "put(\"cut\", b\"\", block(c[:len(c) // 2]))\n"
      "put(\"cutlen\", b\"\", struct.pack(\"<i\", len(c) + 100) + c[:len(c) - 10])\n"
      "bad = bytearray(c); bad[len(bad) // 2] ^= 0xFF; bad[-1] ^= 0xFF\n"
      "put(\"corrupt\", b\"\", block(bytes(bad)))\n"
      "put(\"notzlib\", b\"\", block(b\"hello, this is not zlib\"))\n"
      "o = zlib.compressobj(zdict=b\"abcdefgh\"); put(\"dict\", b\"\", block(o.compress(text) + o.flush()))\n"
      "put(\"negative\", b\"\", struct.pack(\"<i\", -5) + c)\n",
      {dir.path()}, &status);
  ASSERT_EQ(status, 0);

  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"empty", true},    {"text1", true}, {"text9", true},    {"noise", true},
               {"zeros", true},    {"cut", false},  {"cutlen", false},  {"corrupt", false},
               {"notzlib", false}, {"dict", false}, {"negative", false}};
  for (const Case& c : cases) {
    auto packed = ReadBytes(dir.File(std::string(c.name) + ".z"));
    auto raw = ReadBytes(dir.File(std::string(c.name) + ".raw"));
    ASSERT_FALSE(packed.empty()) << c.name;
    // An exact-size block, so a read past the end is caught by the checking build.
    CStream s;
    s.Assign(packed.data(), static_cast<int64_t>(packed.size()), 0);
    std::unique_ptr<CStream> out(s.ZDecompress());
    EXPECT_EQ(out != nullptr, c.ok) << c.name;
    if (out != nullptr) {
      ASSERT_GE(out->GetSize(), static_cast<int64_t>(raw.size())) << c.name;
      EXPECT_EQ(Bytes(*out, static_cast<int64_t>(raw.size())), raw) << c.name;
    }
  }
}
