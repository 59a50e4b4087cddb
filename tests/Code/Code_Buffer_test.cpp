#include "runner/Code/Code_Buffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Memory/Memory_Testing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian packing from the host's own representation (x86-64), independent of the buffer's
// byte shifting.
struct Pack {
  Bytes out;
  template <typename T>
  Pack& Put(T v) {
    static_assert(std::endian::native == std::endian::little);
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
    return *this;
  }
  Pack& Text(const char* s, bool nul) {
    out.insert(out.end(), s, s + std::strlen(s));
    if (nul) out.push_back(0);
    return *this;
  }
  Pack& Zeros(size_t n) {
    out.insert(out.end(), n, 0);
    return *this;
  }
};

Bytes Contents(const IBuffer& b) { return Bytes(b.GetDataPtr(), b.GetDataPtr() + b.Size()); }

// A value that owns what it holds and releases it at the end of the scope.
struct Val {
  SValue v = CodeValue_Undefined();
  Val() = default;
  explicit Val(double d) { CodeValue_SetReal(&v, d); }
  explicit Val(const char* s) { CodeValue_SetString(&v, s); }
  ~Val() { Value_Free(&v); }
  Val(const Val&) = delete;
  Val& operator=(const Val&) = delete;
};

int32_t WriteReal(IBuffer& b, int32_t type, double d) {
  Val v(d);
  return b.Write(type, &v.v);
}

int32_t WriteText(IBuffer& b, int32_t type, const char* s) {
  Val v(s);
  return b.Write(type, &v.v);
}

// The real a read gives; fails the test when the result is not a real.
double ReadReal(IBuffer& b, int32_t type, int32_t* rc = nullptr) {
  Val r;
  const int32_t code = b.Read(type, &r.v);
  if (rc != nullptr) *rc = code;
  EXPECT_EQ(CodeValue_Kind(&r.v), VALUE_REAL);
  return CodeValue_Kind(&r.v) == VALUE_REAL ? r.v.val : std::nan("");
}

std::string ReadText(IBuffer& b, int32_t type) {
  Val r;
  EXPECT_EQ(b.Read(type, &r.v), 0);
  EXPECT_EQ(CodeValue_Kind(&r.v), VALUE_STRING);
  return CodeValue_Kind(&r.v) == VALUE_STRING && r.v.str != nullptr ? r.v.str : "<none>";
}

TEST(BufferTypeSize, EveryCode) {
  const int32_t expected[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0, 0};
  for (int32_t code = 0; code <= 14; ++code) EXPECT_EQ(Buffer_TypeSize(code), expected[code]) << code;
  EXPECT_EQ(Buffer_TypeSize(-1), 0);
}

TEST(BufferCreate, AlignmentRoundsUpToAPowerOfTwoWithinLimits) {
  const struct {
    int32_t request, alignment;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {3, 4}, {8, 8}, {9, 16}, {1000, 1024}, {5000, 1024}};
  for (const auto& c : cases) {
    IBuffer b(13, eBuffer_Fixed, c.request);
    EXPECT_EQ(b.Alignment(), c.alignment) << c.request;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetDataPtr()) % c.alignment, 0u) << c.request;
    EXPECT_EQ(Contents(b), Bytes(13, 0));
    EXPECT_EQ(b.GetUsedSize(), 13);
    EXPECT_EQ(b.Position(), 0);
  }
}

TEST(BufferCreate, EmptyBufferIsAGrowBufferWithNothingUsed) {
  IBuffer b;
  EXPECT_EQ(b.Size(), 0);
  EXPECT_EQ(b.Type(), eBuffer_Grow);
  EXPECT_EQ(b.Alignment(), 1);
  EXPECT_EQ(b.GetUsedSize(), 0);
  EXPECT_EQ(b.GetDataPtr(), nullptr);
}

TEST(BufferCreate, CallerMemoryIsReleasedOnlyWhenOwned) {
  uint8_t local[6] = {1, 2, 3, 4, 5, 6};
  {
    IBuffer b(local, 6, false);
    EXPECT_EQ(b.GetDataPtr(), local);
    EXPECT_EQ(b.Type(), eBuffer_Fixed);
    EXPECT_EQ(b.GetUsedSize(), 6);
    EXPECT_EQ(ReadReal(b, eBuffer_U16), 0x0201);
  }
  EXPECT_EQ(local[5], 6);  // still ours, untouched

  const int64_t blocks = MemoryManager_BlocksInUse();
  void* owned = MEM_ALLOC(8);
  { IBuffer b(owned, 8, true); }
  EXPECT_EQ(MemoryManager_BlocksInUse(), blocks);
}

// Every type written once into a packed buffer, against bytes packed independently.
TEST(BufferWrite, LittleEndianLayoutOfEveryType) {
  IBuffer b(64, eBuffer_Fixed, 1);
  Val i64;
  CodeValue_SetInt64(&i64.v, 0x0102030405060708);
  EXPECT_EQ(WriteReal(b, eBuffer_U8, 200.7), 0);
  EXPECT_EQ(WriteReal(b, eBuffer_S8, -2), 0);
  EXPECT_EQ(WriteReal(b, eBuffer_U16, 0xBEEF), 0);
  EXPECT_EQ(WriteReal(b, eBuffer_S16, -300), 0);
  EXPECT_EQ(WriteReal(b, eBuffer_U32, 3000000000.0), 0);
  EXPECT_EQ(WriteReal(b, eBuffer_S32, -123456789), 0);
  EXPECT_EQ(WriteReal(b, eBuffer_F32, 1.1), 0);
  EXPECT_EQ(WriteReal(b, eBuffer_F64, -2.75e10), 0);
  EXPECT_EQ(WriteReal(b, eBuffer_Bool, 7), 0);
  EXPECT_EQ(WriteText(b, eBuffer_String, "hé"), 0);
  EXPECT_EQ(b.Write(eBuffer_U64, &i64.v), 0);
  EXPECT_EQ(WriteText(b, eBuffer_Text, "xyz"), 0);

  Pack p;
  p.Put<uint8_t>(200).Put<int8_t>(-2).Put<uint16_t>(0xBEEF).Put<int16_t>(-300);
  p.Put<uint32_t>(3000000000u).Put<int32_t>(-123456789).Put<float>(1.1f).Put<double>(-2.75e10);
  p.Put<uint8_t>(1).Text("hé", true).Put<int64_t>(0x0102030405060708).Text("xyz", false);
  EXPECT_EQ(b.Position(), static_cast<int32_t>(p.out.size()));
  p.Zeros(64 - p.out.size());
  EXPECT_EQ(Contents(b), p.out);
}

TEST(BufferWrite, UnsupportedTypesWriteNothing) {
  for (int32_t type : {0, int32_t{eBuffer_F16}, 14, -1}) {
    IBuffer b(8, eBuffer_Grow, 1);
    EXPECT_EQ(WriteReal(b, type, 5), -1) << type;
    EXPECT_EQ(b.Position(), 0);
    EXPECT_EQ(Contents(b), Bytes(8, 0));
  }
}

TEST(BufferReadWrite, ValueConversionsRoundTrip) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    int32_t writeType, readType;
    double written, read;
  } cases[] = {
      {eBuffer_U32, eBuffer_U32, -1, 4294967295.0},
      {eBuffer_U32, eBuffer_S32, -1, -1},
      {eBuffer_Bool, eBuffer_Bool, 0.5, 0},
      {eBuffer_Bool, eBuffer_Bool, 0.51, 1},
      {eBuffer_Bool, eBuffer_Bool, std::nan(""), 0},
      {eBuffer_U8, eBuffer_U8, 300, 44},
      {eBuffer_U8, eBuffer_U8, -1, 255},
      {eBuffer_S8, eBuffer_S8, 200, -56},
      {eBuffer_U8, eBuffer_Bool, 200, 200},
      {eBuffer_U16, eBuffer_U16, 70000, 4464},
      {eBuffer_S16, eBuffer_S16, 40000, -25536},
      {eBuffer_S32, eBuffer_S32, 3.9, 3},
      {eBuffer_S32, eBuffer_S32, -3.9, -3},
      // NaN and out-of-range reals become the indefinite integer, never undefined behaviour.
      {eBuffer_S32, eBuffer_S32, std::nan(""), -2147483648.0},
      {eBuffer_S32, eBuffer_S32, 1e12, -2147483648.0},
      {eBuffer_U32, eBuffer_U32, 1e30, 0},
      {eBuffer_U32, eBuffer_U32, 4294967296.0 + 7, 7},
      {eBuffer_F32, eBuffer_F32, 0.1, static_cast<double>(0.1f)},
      {eBuffer_F32, eBuffer_F32, 1e300, inf},
      {eBuffer_F64, eBuffer_F64, -0.1, -0.1},
      {eBuffer_U64, eBuffer_U64, 1.2345e-300, 1.2345e-300},
      {eBuffer_U64, eBuffer_F64, -inf, -inf},
  };
  for (const auto& c : cases) {
    IBuffer b(16, eBuffer_Fixed, 1);
    ASSERT_EQ(WriteReal(b, c.writeType, c.written), 0);
    b.Seek(0, 0);
    int32_t rc = 99;
    EXPECT_EQ(ReadReal(b, c.readType, &rc), c.read) << c.writeType << " " << c.written;
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(b.Position(), Buffer_TypeSize(c.readType));
  }
}

TEST(BufferReadWrite, IntegerValuesAreStoredAsNumbers) {
  IBuffer b(32, eBuffer_Fixed, 1);
  Val i32, i64;
  CodeValue_SetInt32(&i32.v, -70);
  CodeValue_SetInt64(&i64.v, 0x4000000000000000);  // the bits of the real 2.0
  EXPECT_EQ(b.Write(eBuffer_S16, &i32.v), 0);
  EXPECT_EQ(b.Write(eBuffer_S32, &i64.v), 0);  // 2^62 does not fit: indefinite
  EXPECT_EQ(b.Write(eBuffer_U64, &i32.v), 0);  // sign-extended payload
  EXPECT_EQ(b.Write(eBuffer_U64, &i64.v), 0);  // payload as it is
  b.Seek(0, 0);
  EXPECT_EQ(ReadReal(b, eBuffer_S16), -70);
  EXPECT_EQ(ReadReal(b, eBuffer_S32), -2147483648.0);
  EXPECT_EQ(std::bit_cast<int64_t>(ReadReal(b, eBuffer_U64)), -70);
  EXPECT_EQ(ReadReal(b, eBuffer_U64), 2.0);
}

TEST(BufferReadWrite, RawStringPayloadIsNotStored) {
  IBuffer b(8, eBuffer_Fixed, 1);
  std::memset(b.GetDataPtr(), 0xAA, 8);
  EXPECT_EQ(WriteText(b, eBuffer_U64, "text"), 0);
  EXPECT_EQ(Contents(b), Bytes(8, 0));
}

TEST(BufferRead, FailuresAndPastTheEnd) {
  IBuffer b(4, eBuffer_Fixed, 1);
  std::memset(b.GetDataPtr(), 0x7F, 4);
  int32_t rc = 99;
  // Half float: unsupported, but its two bytes are consumed.
  EXPECT_EQ(ReadReal(b, eBuffer_F16, &rc), 0);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(b.Position(), 2);
  for (int32_t type : {0, 14}) {
    EXPECT_EQ(ReadReal(b, type, &rc), 0);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(b.Position(), 2);
  }
  // A value running over the end of a fixed buffer.
  EXPECT_EQ(ReadReal(b, eBuffer_U32, &rc), -3);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(b.Position(), 2);
  b.Seek(0, 4);
  for (int32_t type : {int32_t{eBuffer_U8}, int32_t{eBuffer_F16}, 0}) {
    EXPECT_EQ(ReadReal(b, type, &rc), -3) << type;
    EXPECT_EQ(rc, 0);
  }
  Val r;
  EXPECT_EQ(b.Read(eBuffer_String, &r.v), 0);
  EXPECT_EQ(CodeValue_Kind(&r.v), VALUE_REAL);
  EXPECT_EQ(r.v.val, -3);
}

TEST(BufferWrite, FixedBufferRefusesWithoutWritingAPart) {
  for (int32_t type : {eBuffer_Fixed, eBuffer_VBuffer}) {
    IBuffer b(4, type, 1);
    b.Seek(0, 3);
    EXPECT_EQ(WriteReal(b, eBuffer_U16, 0xFFFF), -2);
    EXPECT_EQ(b.Position(), 3);
    EXPECT_EQ(WriteText(b, eBuffer_String, "a"), -2);
    EXPECT_EQ(Contents(b), Bytes(4, 0));
    // At the end, even an unsupported type reports no room first.
    b.Seek(0, 4);
    EXPECT_EQ(WriteReal(b, eBuffer_F16, 1), -2);
    EXPECT_EQ(WriteReal(b, eBuffer_U8, 1), -2);
  }
}

TEST(BufferWrite, GrowBufferDoubles) {
  const struct {
    int32_t size, position, type;
    int32_t grownSize;
  } cases[] = {
      {4, 2, eBuffer_U32, 8}, {4, 2, eBuffer_F64, 16}, {4, 9, eBuffer_U8, 16}, {0, 0, eBuffer_U8, 1},
      {0, 0, eBuffer_U32, 4}, {0, 0, eBuffer_F64, 8},  {0, 5, eBuffer_U16, 7},  // size 0 cannot double: exactly what is needed
  };
  for (const auto& c : cases) {
    IBuffer b(c.size, eBuffer_Grow, 1);
    b.Seek(0, c.position);
    ASSERT_EQ(WriteReal(b, c.type, 0x11223344), 0);
    EXPECT_EQ(b.Size(), c.grownSize) << c.size << " " << c.position << " " << c.type;
    const int32_t end = c.position + Buffer_TypeSize(c.type);
    EXPECT_EQ(b.Position(), end);
    EXPECT_EQ(b.GetUsedSize(), std::max(c.size, end));
  }

  IBuffer b(4, eBuffer_Grow, 1);
  WriteReal(b, eBuffer_U16, 0xAABB);
  b.Seek(0, 2);
  WriteReal(b, eBuffer_U32, 0x01020304);
  EXPECT_EQ(Contents(b), (Bytes{0xBB, 0xAA, 4, 3, 2, 1, 0, 0}));
}

TEST(BufferWrite, EmptyGrowBufferTakesAString) {
  IBuffer b;
  EXPECT_EQ(WriteText(b, eBuffer_String, "hello"), 0);
  EXPECT_EQ(b.Size(), 6);  // exactly the text and its NUL: size 0 cannot double
  EXPECT_EQ(b.GetUsedSize(), 6);
  b.Seek(0, 0);
  EXPECT_EQ(ReadText(b, eBuffer_String), "hello");
}

TEST(BufferWrite, GrowBufferFarBeyondAnyBlockIsRefused) {
  IBuffer b(4, eBuffer_Grow, 8);
  EXPECT_EQ(b.Seek(1, INT32_MAX), INT32_MAX);
  EXPECT_EQ(WriteReal(b, eBuffer_U8, 1), -2);
  EXPECT_EQ(b.Size(), 4);
  EXPECT_EQ(ReadReal(b, eBuffer_U8), -3);
}

TEST(BufferWrap, ValueRunsOverTheEndToTheStart) {
  IBuffer b(4, eBuffer_Wrap, 1);
  b.Seek(0, 2);
  ASSERT_EQ(WriteReal(b, eBuffer_U32, 0x04030201), 0);
  EXPECT_EQ(Contents(b), (Bytes{3, 4, 1, 2}));
  EXPECT_EQ(b.Position(), 2);
  EXPECT_EQ(ReadReal(b, eBuffer_U32), 0x04030201);
  EXPECT_EQ(b.Position(), 2);
  // A string longer than the whole buffer keeps only its last bytes.
  ASSERT_EQ(WriteText(b, eBuffer_Text, "abcdefg"), 0);
  EXPECT_EQ(Contents(b), (Bytes{'g', 'd', 'e', 'f'}));
  EXPECT_EQ(b.Position(), 1);
}

// Size 10, alignment 4: after the first wrap the phase is 2, so values go to 2 and 6.
TEST(BufferWrap, PhaseKeepsTheStreamAligned) {
  IBuffer b(10, eBuffer_Wrap, 4);
  for (uint32_t v : {0x11111111u, 0x22222222u, 0x33333333u}) ASSERT_EQ(WriteReal(b, eBuffer_U32, v), 0);
  EXPECT_EQ(b.Position(), 2);
  EXPECT_EQ(b.Phase(), 2);
  WriteReal(b, eBuffer_U32, 0x44444444);
  WriteReal(b, eBuffer_U32, 0x55555555);
  EXPECT_EQ(b.Position(), 10);
  Pack p;
  p.Put<uint16_t>(0x3333).Put<uint32_t>(0x44444444).Put<uint32_t>(0x55555555);
  EXPECT_EQ(Contents(b), p.out);
  // Logical offset 20 is aligned: the next byte goes to 0 and the phase is back to 0.
  WriteReal(b, eBuffer_U8, 0x66);
  EXPECT_EQ(b.Position(), 1);
  EXPECT_EQ(b.Phase(), 0);
  EXPECT_EQ(b.GetDataPtr()[0], 0x66);

  // Reading follows the same path.
  b.Seek(0, 8);
  EXPECT_EQ(ReadReal(b, eBuffer_U32), 0x33665555);
  EXPECT_EQ(b.Position(), 2);
  EXPECT_EQ(b.Phase(), 2);
  EXPECT_EQ(ReadReal(b, eBuffer_U32), 0x44444444);
}

TEST(BufferWrap, WritingAcrossTheEndMarksEverythingUsed) {
  IBuffer b(4, eBuffer_Wrap, 1);
  b.Resize(8);
  EXPECT_EQ(b.GetUsedSize(), 4);
  b.Seek(0, 6);
  WriteReal(b, eBuffer_U32, 1);
  EXPECT_EQ(b.GetUsedSize(), 8);
}

TEST(BufferAlign, ByteThenDoubleEndsAtSixteen) {
  IBuffer b(32, eBuffer_Fixed, 8);
  WriteReal(b, eBuffer_U8, 9);
  WriteReal(b, eBuffer_F64, 0.5);
  EXPECT_EQ(b.Position(), 16);
  Pack p;
  p.Put<uint8_t>(9).Zeros(7).Put<double>(0.5).Zeros(16);
  EXPECT_EQ(Contents(b), p.out);
  // Strings are aligned too.
  WriteText(b, eBuffer_String, "ab");
  EXPECT_EQ(b.Position(), 19);
  WriteText(b, eBuffer_String, "cd");
  EXPECT_EQ(b.Position(), 27);
  b.Seek(0, 0);
  EXPECT_EQ(ReadReal(b, eBuffer_U8), 9);
  EXPECT_EQ(ReadReal(b, eBuffer_F64), 0.5);
  EXPECT_EQ(ReadText(b, eBuffer_String), "ab");
  EXPECT_EQ(ReadText(b, eBuffer_String), "cd");
}

TEST(BufferStrings, TerminatedAndUnterminatedText) {
  IBuffer b(16, eBuffer_Fixed, 1);
  WriteText(b, eBuffer_String, "abc");
  EXPECT_EQ(b.Position(), 4);
  WriteText(b, eBuffer_Text, "def");
  EXPECT_EQ(b.Position(), 7);
  WriteText(b, eBuffer_String, "");
  EXPECT_EQ(b.Position(), 8);
  b.Seek(0, 0);
  EXPECT_EQ(ReadText(b, eBuffer_Text), "abc");
  EXPECT_EQ(b.Position(), 4);
  EXPECT_EQ(ReadText(b, eBuffer_String), "def");  // stops at the NUL after it
  EXPECT_EQ(b.Position(), 8);
}

TEST(BufferStrings, TextStopsAtTheUsedSize) {
  IBuffer b;
  b.Resize(4);  // room, none of it written yet
  WriteText(b, eBuffer_Text, "abc");
  ASSERT_EQ(b.Size(), 4);
  ASSERT_EQ(b.GetUsedSize(), 3);
  b.GetDataPtr()[3] = 'Z';  // past the written data
  b.Seek(0, 0);
  EXPECT_EQ(ReadText(b, eBuffer_Text), "abc");
  EXPECT_EQ(b.Position(), 4);
  b.Seek(0, 3);
  EXPECT_EQ(ReadText(b, eBuffer_String), "");
}

TEST(BufferStrings, WriteStringAndReadString) {
  IBuffer b(16, eBuffer_Fixed, 1);
  EXPECT_EQ(b.WriteString(nullptr), 0);
  EXPECT_EQ(b.WriteString("hi"), 0);
  EXPECT_EQ(b.WriteString(""), 0);
  Pack p;
  p.Put<uint8_t>(4).Put<uint8_t>(0).Text("hi", true).Put<uint8_t>(0);
  EXPECT_EQ(Bytes(b.GetDataPtr(), b.GetDataPtr() + b.Position()), p.out);

  b.Seek(0, 0);
  EXPECT_EQ(b.ReadString(), nullptr);
  char* hi = b.ReadString();
  ASSERT_NE(hi, nullptr);
  EXPECT_STREQ(hi, "hi");
  EXPECT_TRUE(MemoryManager_IsManaged(hi));
  MEM_FREE(hi);
  char* empty = b.ReadString();
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  MEM_FREE(empty);
  b.Seek(0, 16);
  EXPECT_EQ(b.ReadString(), nullptr);
}

TEST(BufferSeek, Bases) {
  const struct {
    int32_t type, start, base, offset, expected;
  } cases[] = {
      {eBuffer_Fixed, 5, 2, 3, 7},        {eBuffer_Fixed, 5, 2, 20, 0},
      {eBuffer_Fixed, 5, 2, -4, 10},      {eBuffer_Fixed, 5, 0, -4, 0},
      {eBuffer_Fixed, 5, 0, 50, 50},      {eBuffer_Fixed, 5, 1, -9, 0},
      {eBuffer_Fixed, 5, 1, 8, 13},       {eBuffer_Fixed, 5, 1, INT32_MAX, INT32_MAX},
      {eBuffer_Grow, 5, 1, -9, 0},        {eBuffer_Fixed, 5, 3, 1, 5},
      {eBuffer_Fixed, 5, -1, 1, 5},       {eBuffer_Wrap, 5, 1, -9, 6},
      {eBuffer_Wrap, 5, 1, 8, 3},         {eBuffer_Wrap, 5, 1, -25, 0},
      {eBuffer_Wrap, 5, 1, INT32_MIN, 7},  // 5 - 2147483648 + 214748365 * 10
      {eBuffer_Wrap, 5, 0, 50, 50},       {eBuffer_Wrap, 5, 2, 0, 10},
  };
  for (const auto& c : cases) {
    IBuffer b(10, c.type, 1);
    b.Seek(0, c.start);
    EXPECT_EQ(b.Seek(c.base, c.offset), c.expected) << c.type << " " << c.start << " " << c.base << " " << c.offset;
    EXPECT_EQ(b.Position(), c.expected);
  }
}

TEST(BufferSeek, WrapPhaseFollowsRelativeMoves) {
  IBuffer b(10, eBuffer_Wrap, 4);
  EXPECT_EQ(b.Seek(1, -3), 7);
  EXPECT_EQ(b.Phase(), 2);
  EXPECT_EQ(b.Seek(1, 5), 2);
  EXPECT_EQ(b.Phase(), 0);
  EXPECT_EQ(b.Seek(1, 28), 0);  // three wraps
  EXPECT_EQ(b.Phase(), 2);
  EXPECT_EQ(b.Seek(1, -21), 9);  // three wraps back
  EXPECT_EQ(b.Phase(), 0);
  b.Seek(1, 1);
  EXPECT_EQ(b.Seek(2, 0), 10);
  EXPECT_EQ(b.Phase(), 0);
  // Aligning from the end wraps: logical 12 lies at offset 2.
  WriteReal(b, eBuffer_U8, 0xAB);
  EXPECT_EQ(b.Position(), 3);
  EXPECT_EQ(b.Phase(), 2);
  EXPECT_EQ(b.GetDataPtr()[2], 0xAB);

  // A huge absolute position wraps with one division, not one step per wrap.
  b.Seek(0, INT32_MAX);
  WriteReal(b, eBuffer_U8, 1);
  EXPECT_EQ(b.Position(), 9);
  EXPECT_EQ(b.Phase(), 0);  // aligned to 2^31: 214748364 wraps of 10 bytes, a multiple of 4
}

TEST(BufferResize, KeepsContentsAndResetsAPositionBeyondTheEnd) {
  IBuffer b(8, eBuffer_Fixed, 4);
  for (int i = 0; i < 8; ++i) b.GetDataPtr()[i] = static_cast<uint8_t>(i + 1);
  b.Seek(0, 6);
  b.Resize(12);
  EXPECT_EQ(b.Size(), 12);
  EXPECT_EQ(b.Position(), 6);
  EXPECT_EQ(Contents(b), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.GetDataPtr()) % 4, 0u);
  b.Resize(6);
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.GetUsedSize(), 6);
  EXPECT_EQ(Contents(b), (Bytes{1, 2, 3, 4, 5, 6}));
  b.Resize(-1);
  EXPECT_EQ(b.Size(), 6);

  IBuffer w(10, eBuffer_Wrap, 4);
  w.Seek(1, -3);
  ASSERT_EQ(w.Phase(), 2);
  w.Resize(7);
  EXPECT_EQ(w.Position(), 0);
  EXPECT_EQ(w.Phase(), 0);
}

TEST(BufferResize, CallerMemoryIsCopiedAndLeftAlone) {
  uint8_t local[4] = {9, 8, 7, 6};
  IBuffer b(local, 4, false);
  b.Resize(6);
  EXPECT_NE(b.GetDataPtr(), local);
  EXPECT_EQ(Contents(b), (Bytes{9, 8, 7, 6, 0, 0}));
  b.GetDataPtr()[0] = 1;
  EXPECT_EQ(local[0], 9);
}

TEST(BufferResize, EmptyWrapBufferNeverLoops) {
  IBuffer b(4, eBuffer_Wrap, 4);
  b.Resize(0);
  EXPECT_EQ(WriteReal(b, eBuffer_U32, 1), -2);
  EXPECT_EQ(ReadReal(b, eBuffer_U32), -3);
  EXPECT_EQ(b.Seek(1, -5), 0);
  EXPECT_EQ(b.Seek(1, 5), 5);
  uint8_t raw[2] = {1, 2};
  EXPECT_EQ(b.WriteRaw(raw, 2, 1), 0);
  EXPECT_EQ(b.ReadRaw(raw, 2, 1), 0);
  EXPECT_EQ(b.WriteString("x"), -2);
  EXPECT_EQ(b.ReadString(), nullptr);
}

TEST(BufferRaw, WritesByBufferType) {
  const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
  const struct {
    int32_t type, size, position, count, elementSize;
    int32_t moved, endPosition, endSize;
    Bytes contents;
  } cases[] = {
      {eBuffer_Fixed, 4, 1, 3, 2, 3, 4, 4, {0, 1, 2, 3}},  {eBuffer_Fixed, 4, 4, 1, 1, 0, 4, 4, {0, 0, 0, 0}},
      {eBuffer_Fixed, 4, 0, -1, 2, 0, 0, 4, {0, 0, 0, 0}}, {eBuffer_Grow, 4, 3, 3, 1, 3, 6, 6, {0, 0, 0, 1, 2, 3}},
      {eBuffer_Grow, 0, 0, 2, 2, 4, 4, 4, {1, 2, 3, 4}},   {eBuffer_Wrap, 4, 3, 3, 1, 3, 2, 4, {2, 3, 0, 1}},
      {eBuffer_Wrap, 4, 9, 2, 1, 2, 3, 4, {0, 1, 2, 0}},  // 9 mod 4 = 1
      {eBuffer_Wrap, 4, 2, 6, 1, 6, 0, 4, {3, 4, 5, 6}},  // round twice
  };
  for (const auto& c : cases) {
    IBuffer b(c.size, c.type, 4);
    b.Seek(0, c.position);
    EXPECT_EQ(b.WriteRaw(src, c.count, c.elementSize), c.moved) << c.type << " " << c.position;
    EXPECT_EQ(b.Position(), c.endPosition) << c.type << " " << c.position;
    EXPECT_EQ(b.Size(), c.endSize);
    EXPECT_EQ(Contents(b), c.contents) << c.type << " " << c.position;
    EXPECT_EQ(b.Phase(), 0);
  }
  IBuffer b(4, eBuffer_Fixed, 1);
  EXPECT_EQ(b.WriteRaw(nullptr, 4, 1), 0);
  EXPECT_EQ(b.WriteRaw(src, INT32_MAX, INT32_MAX), 4);  // the product does not overflow
}

TEST(BufferRaw, ReadsByBufferType) {
  const struct {
    int32_t type, position, count;
    int32_t moved, endPosition;
    Bytes read;
  } cases[] = {
      {eBuffer_Fixed, 2, 4, 2, 4, {3, 4}},
      {eBuffer_Grow, 4, 1, 0, 4, {}},
      {eBuffer_Wrap, 3, 3, 3, 2, {4, 1, 2}},
      {eBuffer_Wrap, 1, 6, 6, 3, {2, 3, 4, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    IBuffer b(4, c.type, 1);
    const uint8_t data[4] = {1, 2, 3, 4};
    std::memcpy(b.GetDataPtr(), data, 4);
    b.Seek(0, c.position);
    uint8_t out[8] = {};
    const int32_t moved = b.ReadRaw(out, c.count, 1);
    EXPECT_EQ(moved, c.moved) << c.type << " " << c.position;
    EXPECT_EQ(Bytes(out, out + std::max(moved, 0)), c.read);
    EXPECT_EQ(b.Position(), c.endPosition);
  }
}

}  // namespace

namespace {

double PeekReal(IBuffer& b, int32_t offset, int32_t type) {
  Val r(99.0);
  b.Peek(offset, type, &r.v);
  EXPECT_EQ(CodeValue_Kind(&r.v), VALUE_REAL);
  return r.v.val;
}

void PokeReal(IBuffer& b, int32_t offset, int32_t type, double d) {
  Val v(d);
  b.Poke(offset, type, &v.v);
}

void FillReal(IBuffer& b, int32_t offset, int32_t count, int32_t type, double d) {
  Val v(d);
  b.Fill(offset, count, type, &v.v);
}

}  // namespace

TEST(BufferPeekPoke, InRangeOnlyAndPositionKept) {
  IBuffer b(8, eBuffer_Fixed, 4);
  PokeReal(b, 1, eBuffer_U32, 0x04030201);  // no alignment
  EXPECT_EQ(Contents(b), (Bytes{0, 1, 2, 3, 4, 0, 0, 0}));
  EXPECT_EQ(PeekReal(b, 1, eBuffer_U32), 0x04030201);
  EXPECT_EQ(b.Position(), 0);
  PokeReal(b, 6, eBuffer_U32, 0xFFFFFFFF);  // would not fit whole: nothing
  EXPECT_EQ(Contents(b)[6], 0);
  PokeReal(b, -1, eBuffer_U8, 7);
  EXPECT_EQ(PeekReal(b, 6, eBuffer_U32), 0.0);
  EXPECT_EQ(PeekReal(b, -1, eBuffer_U8), 0.0);
  PokeReal(b, 0, eBuffer_U64, 1.5);  // the raw type is neither poked nor peeked
  PokeReal(b, 0, eBuffer_F16, 1.5);
  EXPECT_EQ(Contents(b)[0], 0);
  PokeReal(b, 0, eBuffer_F64, 1.5);
  EXPECT_EQ(PeekReal(b, 0, eBuffer_U64), 0.0);
  EXPECT_EQ(PeekReal(b, 0, eBuffer_F64), 1.5);
}

TEST(BufferPeekPoke, WrapBufferRunsAcrossTheEnd) {
  IBuffer b(4, eBuffer_Wrap, 1);
  PokeReal(b, 6, eBuffer_U32, 0x04030201);  // offset 6 is 2
  EXPECT_EQ(Contents(b), (Bytes{3, 4, 1, 2}));
  EXPECT_EQ(PeekReal(b, 2, eBuffer_U32), 0x04030201);
  EXPECT_EQ(PeekReal(b, 3, eBuffer_U16), 0x0302);
  // A value longer than the buffer goes round as often as it needs: its last bytes stay.
  IBuffer small(2, eBuffer_Wrap, 1);
  PokeReal(small, 1, eBuffer_U32, 0x04030201);  // bytes at 1, 0, 1, 0
  EXPECT_EQ(Contents(small), (Bytes{4, 3}));
}

TEST(BufferFill, ElementsOnAlignedPlacesAndZeroGaps) {
  struct Case {
    int32_t size, align, type, offset, count;
    Bytes expected;
  };
  const Case cases[] = {
      // Byte elements with alignment 4 leave three zeros between them.
      {8, 4, eBuffer_U8, 0, -1, {9, 0, 0, 0, 9, 0, 0, 0}},
      // A misaligned start zeroes up to the next aligned place.
      {8, 4, eBuffer_U8, 2, -1, {0xAA, 0xAA, 0, 0, 9, 0, 0, 0}},
      // A tail shorter than one element is zeroed, not left.
      {8, 1, eBuffer_U16, 0, 5, {9, 0, 9, 0, 0, 0xAA, 0xAA, 0xAA}},
      // The count is cut at the end of a fixed buffer.
      {6, 2, eBuffer_U16, 2, 100, {0xAA, 0xAA, 9, 0, 9, 0}},
      // A wrap buffer goes on at byte 0.
      {4, 1, eBuffer_U8, 6, 3, {9, 0xAA, 9, 9}},
  };
  for (const Case& c : cases) {
    IBuffer b(c.size, c.type == eBuffer_U8 && c.offset == 6 ? eBuffer_Wrap : eBuffer_Fixed, c.align);
    std::memset(b.GetDataPtr(), 0xAA, static_cast<size_t>(c.size));
    FillReal(b, c.offset, c.count, c.type, 9);
    EXPECT_EQ(Contents(b), c.expected) << "size " << c.size << " offset " << c.offset;
    EXPECT_EQ(b.Position(), 0);
  }
}

TEST(BufferCopyOut, ClampsTheRange) {
  IBuffer b(4, eBuffer_Fixed, 1);
  for (int i = 0; i < 4; ++i) WriteReal(b, eBuffer_U8, i + 1);
  int32_t n = 0;
  uint8_t* block = b.CopyOut(-5, 2, &n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(Bytes(block, block + n), (Bytes{1, 2}));
  MEM_FREE(block);
  block = b.CopyOut(9, -1, &n);  // the offset clamps to the last byte
  ASSERT_EQ(n, 1);
  EXPECT_EQ(block[0], 4);
  MEM_FREE(block);
  IBuffer empty;
  EXPECT_EQ(empty.CopyOut(0, -1, &n), nullptr);
  EXPECT_EQ(n, 0);
}
