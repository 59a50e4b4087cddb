// Buffers against Python: the bytes each data type stores in each kind of buffer (struct), the
// digests of wrapped ranges (hashlib) and base64 both ways (base64).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Value.h"
#include "tests/Bytes/Bytes_PythonCheck.h"
#include "tests/support/TestSupport.h"

using namespace bytes_test;

namespace {

std::string Hex(const uint8_t* p, size_t n) {
  std::string out;
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", p[i]);
    out += two;
  }
  return out;
}

struct Write {
  int32_t type;
  double value;
};
const Write kWrites[] = {{1, 300.7}, {2, -5},  {3, 70000}, {4, -2},   {5, -1},    {6, -123456.9},
                         {8, 1.1},   {9, 2.5}, {10, 0.51}, {10, 0.5}, {12, 3.25}, {1, 7}};

// Lays the writes out as the buffer should: each value at the next multiple of the alignment of the
// stream's logical offset, a wrap buffer storing byte L at L mod size. Prints the bytes in hex.
constexpr const char* kLayout = R"PY(
import struct, sys
kind, size, align = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
writes = [(int(t), float(v)) for t, v in (w.split(":") for w in sys.argv[4].split(","))]
def stored(t, v):
    if t in (1, 2): return struct.pack("<B", int(v) & 0xFF)
    if t in (3, 4): return struct.pack("<H", int(v) & 0xFFFF)
    if t in (5, 6): return struct.pack("<I", int(v) & 0xFFFFFFFF)
    if t == 8: return struct.pack("<f", v)
    if t in (9, 12): return struct.pack("<d", v)
    if t == 10: return struct.pack("<B", 1 if v > 0.5 else 0)
out, pos = {}, 0
for t, v in writes:
    pos = (pos + align - 1) // align * align
    for i, b in enumerate(stored(t, v)):
        out[(pos + i) % size if kind == 2 else pos + i] = b
    pos += len(stored(t, v))
n = size if kind == 2 else pos
print("".join("%02x" % out.get(i, 0) for i in range(n)))
)PY";

TEST(BufferAgainstPython, EveryDataTypeInEveryKindOfBuffer) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  std::string list;
  for (const Write& w : kWrites)
    list += (list.empty() ? "" : ",") + std::to_string(w.type) + ":" + std::to_string(w.value);
  struct Kind {
    int32_t type, size, alignment;
  } const kinds[] = {{eBuffer_Fixed, 64, 1}, {eBuffer_Fixed, 64, 4}, {eBuffer_Fixed, 96, 8},
                     {eBuffer_Grow, 1, 1},   {eBuffer_Grow, 1, 4},   {eBuffer_Wrap, 16, 1},
                     {eBuffer_Wrap, 10, 4},  {eBuffer_Wrap, 24, 8},  {eBuffer_VBuffer, 64, 2}};
  for (const Kind& k : kinds) {
    IBuffer b(k.size, k.type, k.alignment);
    for (const Write& w : kWrites) {
      SValue v = CodeValue_Undefined();
      CodeValue_SetReal(&v, w.value);
      ASSERT_EQ(b.Write(w.type, &v), 0) << "type " << w.type;
    }
    const size_t n = k.type == eBuffer_Wrap ? static_cast<size_t>(b.Size()) : static_cast<size_t>(b.Position());
    int status = 0;
    const std::string expected = RunPython(
        kLayout,
        {std::to_string(k.type == eBuffer_Wrap ? 2 : 0), std::to_string(k.size), std::to_string(k.alignment), list},
        &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Hex(b.GetDataPtr(), n) + "\n", expected) << "kind " << k.type << " alignment " << k.alignment;
  }
}

TEST(BufferAgainstPython, DigestsAndBase64OfRanges) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  test::TempDir dir;
  const std::vector<unsigned char> data = RandomBytes(1000, 17);
  WriteBytes(dir.File("data.bin"), data);

  IBuffer wrap(1000, eBuffer_Wrap, 1);
  IBuffer fixed(1000, eBuffer_Fixed, 1);
  std::copy(data.begin(), data.end(), wrap.GetDataPtr());
  std::copy(data.begin(), data.end(), fixed.GetDataPtr());
  std::string mine;
  auto add = [&mine](SValue* v) {
    mine += (CodeValue_Kind(v) == VALUE_STRING ? v->str : "<none>");
    mine += "\n";
    Value_Free(v);
  };
  SValue v = CodeValue_Undefined();
  Buffer_MD5(wrap, &v, 2900, 2500);  // from 900, running round two and a half times
  add(&v);
  Buffer_SHA1(wrap, &v, -50, 120);  // from 950 across the end
  add(&v);
  Buffer_SHA1(fixed, &v, 900, 2500);  // cut at the end
  add(&v);
  Buffer_Base64Encode(fixed, &v, 1, 998);
  add(&v);
  // A decoded text leaves its bytes and then zeros up to (length * 3) / 4 + 4.
  IBuffer decoded;
  ASSERT_TRUE(Buffer_Base64Decode(&decoded, "SGVsbG8sIHdvcmxkIQ==", 0, -1));
  mine += Hex(decoded.GetDataPtr(), static_cast<size_t>(decoded.Size())) + "\n";

  constexpr const char* kProgram = R"PY(
import base64, hashlib, sys
d = open(sys.argv[1], "rb").read()
print(hashlib.md5((d * 4)[900:3400]).hexdigest())
print(hashlib.sha1((d + d)[950:1070]).hexdigest())
print(hashlib.sha1(d[900:]).hexdigest())
print(base64.b64encode(d[1:999]).decode())
t = "SGVsbG8sIHdvcmxkIQ=="
raw = base64.b64decode(t)
print((raw + bytes(len(t) * 3 // 4 + 4 - len(raw))).hex())
)PY";
  int status = 0;
  const std::string expected = RunPython(kProgram, {dir.File("data.bin")}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(mine, expected);
}

}  // namespace
