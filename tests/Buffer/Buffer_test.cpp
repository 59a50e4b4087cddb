#include "runner/Buffer/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer_State.h"
#include "runner/Buffer/Buffer_Testing.h"
#include "runner/Bytes/Bytes_Digest.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/File/File_TestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using valuetest::ScopedValue;

Bytes Contents(const IBuffer& b) { return Bytes(b.GetDataPtr(), b.GetDataPtr() + b.Size()); }

void Put(IBuffer& b, const Bytes& bytes) {
  ASSERT_EQ(b.Size(), static_cast<int32_t>(bytes.size()));
  std::memcpy(b.GetDataPtr(), bytes.data(), bytes.size());
}

class BufferTableTest : public ::testing::Test {
 protected:
  void TearDown() override { Buffer_ResetState(); }
};

TEST_F(BufferTableTest, SlotsGrowAndAreTakenAgainLowestFirst) {
  EXPECT_EQ(Buffer_GetByIndex(0), nullptr);
  std::vector<int32_t> ids;
  for (int i = 0; i < 33; ++i) ids.push_back(Buffer_Create(4, eBuffer_Fixed, 1));
  EXPECT_EQ(ids.front(), 0);
  EXPECT_EQ(ids.back(), 32);
  EXPECT_EQ(Buffer_State().table.size(), 64u);  // 32, then doubled
  Buffer_Delete(5);
  Buffer_Delete(3);
  EXPECT_EQ(Buffer_GetByIndex(3), nullptr);
  EXPECT_EQ(Buffer_Create(1, eBuffer_Grow, 1), 3);
  EXPECT_EQ(Buffer_Create(1, eBuffer_Grow, 1), 5);
  Buffer_Delete(-1);  // nothing there: nothing happens
  Buffer_Delete(1000);
  // Code on lower floors reaches the same buffers.
  EXPECT_EQ(CodeBuffer_Find(5), Buffer_GetByIndex(5));
  EXPECT_EQ(Buffer_GetByIndex(64), nullptr);
}

TEST_F(BufferTableTest, UnknownTypeIsAFatalError) {
  test::ScopedTestHost host;
  test::ScopedConsoleCapture console;
  EXPECT_EQ(Buffer_Create(4, 5, 1), -1);
  const std::string report = Code_State().errorLast != nullptr ? Code_State().errorLast : "";
  EXPECT_NE(report.find("FATAL"), std::string::npos);
  EXPECT_NE(report.find("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, "
                        "buffer_fast, buffer_vbuffer"),
            std::string::npos);
  EXPECT_EQ(Buffer_GetByIndex(0), nullptr);
  MEM_FREE(Code_State().errorLast);
  Code_State().errorLast = nullptr;
  Code_State().errorOccurred = Code_State().errorAborting = Code_State().codeErrorFlag = false;
}

TEST_F(BufferTableTest, FastBufferMovesSingleBytesOnly) {
  IBuffer* b = Buffer_GetByIndex(Buffer_Create(2, eBuffer_Fast, 8));
  ScopedValue v, r;
  CodeValue_SetReal(&v, 258.7);  // truncated, low byte
  EXPECT_EQ(b->Write(eBuffer_U8, &v), 0);
  EXPECT_EQ(b->Write(eBuffer_U16, &v), -4);
  EXPECT_EQ(b->Write(eBuffer_U8, &v), 0);  // no alignment: goes to 1
  EXPECT_EQ(b->Write(eBuffer_U8, &v), -2);
  EXPECT_EQ(Contents(*b), (Bytes{2, 2}));
  b->Seek(0, 1);
  EXPECT_EQ(b->Read(eBuffer_U8, &r), 0);
  EXPECT_EQ(r.v.val, 2.0);
  b->Seek(0, 2);
  EXPECT_EQ(b->Read(eBuffer_U8, &r), -2);
  EXPECT_EQ(r.v.val, 0.0);
  b->Peek(1, eBuffer_U16, &r);
  EXPECT_EQ(r.v.val, 0.0);
  CodeValue_SetReal(&v, 7);
  b->Poke(2, eBuffer_U8, &v);
  b->Poke(0, eBuffer_U8, &v);
  b->Peek(0, eBuffer_U8, &r);
  EXPECT_EQ(r.v.val, 7.0);
}

// Destination and source each fixed, growing or wrapping; sources hold 1 2 3 4.
TEST(BufferCopyMemory, EachSideFixedGrowingOrWrapping) {
  const Bytes src{1, 2, 3, 4};
  struct Case {
    const char* what;
    int32_t dstSize, dstType, srcOffset, count, dstOffset;
    bool srcWraps;
    int32_t result;
    Bytes expected;
  };
  const Case cases[] = {
      {"fixed cut at its end", 3, eBuffer_Fixed, 0, -1, 1, false, 3, {0, 1, 2}},
      {"fixed offset past the end", 3, eBuffer_Fixed, 0, -1, 3, false, -1, {0, 0, 0}},
      {"negative offsets count as 0", 4, eBuffer_Fixed, -3, 2, -9, false, 2, {1, 2, 0, 0}},
      {"source cut at its end", 6, eBuffer_Fixed, 2, 10, 0, false, 2, {3, 4, 0, 0, 0, 0}},
      {"grow to exactly what is needed", 2, eBuffer_Grow, 1, 3, 3, false, 6, {0, 0, 0, 2, 3, 4}},
      {"grow from nothing", 0, eBuffer_Grow, 0, -1, 0, false, 4, {1, 2, 3, 4}},
      {"wrapping destination", 3, eBuffer_Wrap, 0, 3, 2, false, 2, {2, 3, 1}},
      {"wrapping source", 4, eBuffer_Fixed, 3, 3, 0, true, 3, {4, 1, 2, 0}},
      {"wrapping source repeats", 6, eBuffer_Fixed, 2, 6, 0, true, 0, {3, 4, 1, 2, 3, 4}},
      {"both wrap", 3, eBuffer_Wrap, -1, 4, 1, true, 2, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    IBuffer dst(c.dstSize, c.dstType, 1);
    const int32_t r = Buffer_CopyMemory(&dst, src.data(), 4, c.srcOffset, c.count, c.dstOffset,
                                        c.dstType == eBuffer_Grow, c.dstType == eBuffer_Wrap, c.srcWraps);
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_EQ(Contents(dst), c.expected) << c.what;
  }
  IBuffer dst(4, eBuffer_Fixed, 1);
  EXPECT_EQ(Buffer_CopyMemory(&dst, nullptr, 4, 0, -1, 0, false, false, false), -1);
  EXPECT_EQ(Buffer_CopyMemory(&dst, src.data(), 0, 0, -1, 0, false, false, false), -1);
  EXPECT_EQ(Buffer_CopyMemory(nullptr, src.data(), 4, 0, -1, 0, false, false, false), -1);
}

TEST(BufferCopyMemory, UsedSizeFollowsEveryPiece) {
  const Bytes src{9, 9};
  IBuffer empty;  // used size 0
  empty.Resize(8);
  EXPECT_EQ(empty.GetUsedSize(), 0);
  Buffer_CopyMemory(&empty, src.data(), 2, 0, -1, 3, false, false, false);
  EXPECT_EQ(empty.GetUsedSize(), 5);
}

TEST(BufferCopy, BetweenBuffersByTheirTypes) {
  IBuffer src(4, eBuffer_Wrap, 1);
  Put(src, {1, 2, 3, 4});
  IBuffer grow(1, eBuffer_Grow, 1);
  // Pieces were copied, so the end is given modulo the size.
  EXPECT_EQ(Buffer_Copy(src, 3, 3, &grow, 0), 0);
  EXPECT_EQ(Contents(grow), (Bytes{4, 1, 2}));
  // A fixed buffer of size 0 grows too: there is no room to refuse into.
  IBuffer none(0, eBuffer_Fixed, 1);
  EXPECT_EQ(Buffer_Copy(src, 0, 2, &none, 0), 2);
  EXPECT_EQ(Contents(none), (Bytes{1, 2}));
}

TEST(BufferBlockCopy, BetweenBlocks) {
  const Bytes src{1, 2, 3, 4};
  Bytes dst(3, 0);
  EXPECT_EQ(Buffer_CopyBlock(dst.data(), 3, src.data(), 4, 0, -1, 2, true, false), 0);
  EXPECT_EQ(dst, (Bytes{2, 3, 4}));
  EXPECT_EQ(Buffer_CopyBlock(dst.data(), 3, src.data(), 4, 0, -1, 3, false, false), -1);
  EXPECT_EQ(Buffer_CopyBlock(dst.data(), 0, src.data(), 4, 0, -1, 0, false, false), -1);
}

TEST(BufferBase64, DecodedBytesAreFollowedByZeros) {
  IBuffer b;
  EXPECT_TRUE(Buffer_Base64Decode(&b, "YWJj", 0, -1));  // "abc": 4 * 3 / 4 + 4 = 7 bytes
  EXPECT_EQ(Contents(b), (Bytes{'a', 'b', 'c', 0, 0, 0, 0}));
  IBuffer fixed(4, eBuffer_Fixed, 1);
  Put(fixed, {7, 7, 7, 7});
  EXPECT_TRUE(Buffer_Base64Decode(&fixed, "YWJj", 1, 2));
  EXPECT_EQ(Contents(fixed), (Bytes{7, 'a', 'b', 7}));
  EXPECT_FALSE(Buffer_Base64Decode(&fixed, nullptr, 0, -1));

  ScopedValue text;
  Buffer_Base64Encode(b, &text, 0, 3);
  EXPECT_STREQ(text.v.str, "YWJj");
  Buffer_Base64Encode(b, &text, 1, -1);  // "bc" and four zeros
  EXPECT_STREQ(text.v.str, "YmMAAAAA");
}

TEST(BufferDigest, RangesByBufferType) {
  IBuffer fixed(3, eBuffer_Fixed, 1);
  Put(fixed, {'a', 'b', 'c'});
  ScopedValue r;
  Buffer_MD5(fixed, &r, 0, -1);
  EXPECT_STREQ(r.v.str, "900150983cd24fb0d6963f7d28e17f72");
  Buffer_SHA1(fixed, &r, -4, 100);  // clamped to the whole buffer
  EXPECT_STREQ(r.v.str, "a9993e364706816aba3e25717850c26c9cd0d89d");
  Buffer_MD5(fixed, &r, 1, 0);  // no bytes at all
  EXPECT_STREQ(r.v.str, "d41d8cd98f00b204e9800998ecf8427e");

  // A wrap buffer's range starts at the offset modulo the size and repeats the data.
  IBuffer wrap(3, eBuffer_Wrap, 1);
  Put(wrap, {'a', 'b', 'c'});
  char expected[41];
  Buffer_MD5(wrap, &r, 4, 7);
  Bytes_MD5Text("bcabcab", 7, expected);
  EXPECT_STREQ(r.v.str, expected);
  Buffer_SHA1(wrap, &r, -1, 4);
  Bytes_SHA1Text("cabc", 4, expected);
  EXPECT_STREQ(r.v.str, expected);

  IBuffer empty;
  CodeValue_SetReal(&r, 5);
  Buffer_MD5(empty, &r, 0, -1);
  Buffer_SHA1(empty, &r, 0, -1);
  EXPECT_EQ(CodeValue_Kind(&r.v), VALUE_REAL);
}

class BufferFileTest : public test::MemoryFileFixture {};

TEST_F(BufferFileTest, SaveWritesTheRangeAndLoadReadsItBack) {
  IBuffer b(5, eBuffer_Fixed, 1);
  Put(b, {1, 2, 3, 4, 5});
  ASSERT_TRUE(Buffer_Save(b, "sub/part.bin", 1, 3));
  EXPECT_EQ(fs.Contents(test::kSave + "sub/part.bin"), std::string("\x02\x03\x04", 3));

  IBuffer grow;
  ASSERT_TRUE(Buffer_Load(&grow, "sub/part.bin", 1, -1, 2));
  EXPECT_EQ(Contents(grow), (Bytes{0, 0, 3, 4}));

  // The save area's file hides the bundle's of the same name; the bundle's is read when alone.
  fs.AddFile(test::kBundle + "sub/part.bin", "bundle");
  fs.AddFile(test::kBundle + "only.bin", "xyz");
  IBuffer fixed(3, eBuffer_Fixed, 1);
  ASSERT_TRUE(Buffer_Load(&fixed, "sub/part.bin", 0, -1, 0));
  EXPECT_EQ(Contents(fixed), (Bytes{2, 3, 4}));
  ASSERT_TRUE(Buffer_Load(&fixed, "only.bin", 0, 2, 1));
  EXPECT_EQ(Contents(fixed), (Bytes{2, 'x', 'y'}));

  EXPECT_FALSE(Buffer_Load(&fixed, "missing.bin", 0, -1, 0));
  EXPECT_FALSE(Buffer_Load(&fixed, "http://example.invalid/only.bin", 0, -1, 0));
  EXPECT_FALSE(Buffer_Save(b, "/etc/elsewhere.bin", 0, -1));  // outside the save area
  EXPECT_FALSE(fs.Contents("/etc/elsewhere.bin").has_value());
}

TEST_F(BufferFileTest, EmptyFileLoadsAsNothing) {
  fs.AddFile(test::kBundle + "empty.bin", "");
  IBuffer b;
  EXPECT_TRUE(Buffer_Load(&b, "empty.bin", 0, -1, 0));
  EXPECT_EQ(b.Size(), 0);
}

}  // namespace
