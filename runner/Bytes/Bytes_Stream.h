// A growable block of bytes with a position, written and read with little-endian integers, reals and
// length-prefixed strings. The data structures' text forms (hexadecimal), value serialisation, whole
// files and zlib-compressed blocks go through it.
//
// Size and position are 64-bit but only ever hold 32-bit values; the position may lie outside the
// block (seeking is not bounded), where reads give nothing and writes grow the block up to it. A
// negative position reads and writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class CStream {
 public:
  // `initialSize` zero bytes (none for 0); position 0.
  explicit CStream(int64_t initialSize = 0);
  ~CStream();
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  void SetPosition(int64_t p) { m_position = p; }
  int64_t GetPosition() const { return m_position; }
  int64_t GetSize() const { return m_size; }
  uint8_t* GetData() const { return m_data; }
  // Whether the data is a window into another stream's block (never released or grown here).
  bool IsWindow() const { return m_window; }

  // origin 0: offset; 1: position + offset; 2: size + offset; anything else leaves the position.
  int64_t Seek(int64_t offset, int origin);

  // min(n, size - position) bytes copied out and the position advanced; 0 when none are left.
  int64_t ReadBytes(void* dst, int64_t n);
  int64_t ReadBlock(void* dst, int64_t n) { return ReadBytes(dst, n); }
  // n, or 0 for a null source, n <= 0, or a block that cannot grow that far (position unchanged).
  int64_t WriteBytes(const void* src, int64_t n);

  // At or past the end, or with fewer bytes left than the value needs: 0, position unchanged.
  int32_t ReadInt();
  int64_t ReadInt64();
  double ReadDouble();
  void WriteInt(int32_t v);
  // The low 32-bit half first, each half little-endian: the plain little-endian 8 bytes.
  void WriteInt64(int64_t v);
  void WriteDouble(double v);

  // A 32-bit length (0 for null) and the bytes without a terminator.
  void WriteString(const char* text);
  // A new memory-manager text or null: a length of 0 or less gives null, and a length larger than
  // what is left reads only what is left, so a damaged length never allocates beyond the block.
  char* ReadString();

  // The bytes before the position as upper-case hexadecimal, in a new memory-manager text; null when
  // the position is 0 or less.
  char* ToHexString() const;
  // Replaces the contents by the bytes the text encodes; position 0. The size is the number of
  // two-character pairs that are both hexadecimal digits, and that many leading pairs are decoded (a
  // character that is not a digit counts as 0).
  void FromHexString(const char* text);

  // n = 0: the whole source from its start (its position ends at its size). Otherwise, with `window`,
  // this stream's data becomes a window over the source's next n bytes (cut to what it holds);
  // without, up to n of them are copied here. The source's position advances by n. Returns the bytes
  // taken.
  int64_t CopyFrom(CStream* source, int64_t n, bool window);

  // Replaces the contents by `size` bytes from `bytes` after skipping the first `skip` (none when skip
  // is at or past the end); the position is kept. For files read whole by the caller.
  void Assign(const void* bytes, int64_t size, int64_t skip);

  // Inflates the block at the position (a 32-bit length L, then L bytes of zlib data), moving past it.
  // A new stream at position 0 whose size is the inflated length, or null when the data is not a whole
  // valid zlib stream. L is cut to the bytes left.
  CStream* ZDecompress();

  // Undoes Scramble with the same seed over bytes [start, start + count), to the end when count <= 0.
  void Descramble(uint32_t seed, int64_t start, int64_t count);
  // The substitution Descramble reverses, for whatever writes such data.
  void Scramble(uint32_t seed, int64_t start, int64_t count);

  // Releases owned data; size and position 0.
  void Free();

 private:
  bool Reserve(int64_t end);
  void Substitute(const uint8_t* table, int64_t start, int64_t count);

  bool m_window = false;
  uint8_t* m_data = nullptr;
  int64_t m_size = 0;
  int64_t m_position = 0;
};
