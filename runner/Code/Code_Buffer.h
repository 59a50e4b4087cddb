// A block of bytes with a read/write position into which typed values are written and read back,
// little-endian, each aligned to the buffer's alignment. Saved games, debugger messages and the value
// buffer form are written through it.
#pragma once

#include <cstddef>
#include <cstdint>

struct SValue;

enum : int32_t {
  eBuffer_Fixed = 0,
  eBuffer_Grow = 1,
  eBuffer_Wrap = 2,
  eBuffer_Fast = 3,
  eBuffer_VBuffer = 4,
};

enum : int32_t {
  eBuffer_U8 = 1,
  eBuffer_S8 = 2,
  eBuffer_U16 = 3,
  eBuffer_S16 = 4,
  eBuffer_U32 = 5,
  eBuffer_S32 = 6,
  eBuffer_F16 = 7,
  eBuffer_F32 = 8,
  eBuffer_F64 = 9,
  eBuffer_Bool = 10,
  eBuffer_String = 11,
  eBuffer_U64 = 12,
  eBuffer_Text = 13,
};

// Bytes of a data type; 0 for strings and unknown codes.
int32_t Buffer_TypeSize(int32_t type);

class IBuffer {
 public:
  // A zero-filled buffer; the alignment becomes the smallest power of two not below the request,
  // at most 1024.
  IBuffer(int32_t size, int32_t type, int32_t alignment);
  // An empty growable buffer with no storage yet.
  IBuffer();
  // A fixed buffer over caller memory, released with the buffer only when `owns` is set.
  IBuffer(void* block, int32_t size, bool owns);
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // 0, -1 (unsupported type) or -2 (no room).
  virtual int32_t Write(int32_t type, const SValue* value);
  // 0 or -1; the result is the real -3 when the position is past the end.
  virtual int32_t Read(int32_t type, SValue* result);
  // base 0 from the start, 1 relative, 2 from the end; returns the new position.
  virtual int32_t Seek(int32_t base, int32_t offset);
  // A value at an offset, with no alignment and the position kept. The result is the real 0 unless the
  // whole value lies inside the buffer (a wrap buffer takes the offset modulo its size and reads on
  // across the end); strings and the raw 64-bit type peek as 0.
  virtual void Peek(int32_t offset, int32_t type, SValue* result);
  // Stores a value at an offset, whole or not at all (a wrap buffer writes on across its end). The
  // half-float and raw 64-bit types store nothing, and a string type only a string value.
  virtual void Poke(int32_t offset, int32_t type, const SValue* value);

  // A null text is written as the one-byte string 0x04 and reads back as null.
  int32_t WriteString(const char* text);
  // A new memory-manager string owned by the caller, or null.
  char* ReadString();
  int32_t WriteRaw(const void* block, int32_t count, int32_t elementSize);
  int32_t ReadRaw(void* block, int32_t count, int32_t elementSize);
  // Unchanged when the size is out of range or its storage cannot be had.
  void Resize(int32_t size);

  // Repeats a value over `count` bytes from `offset` (the whole buffer for a negative count), each copy
  // on a multiple of the alignment and zero bytes between; a tail too short for a copy is zeroed. A
  // wrap buffer takes the offset modulo its size and runs on across its end. The position is kept.
  void Fill(int32_t offset, int32_t count, int32_t type, const SValue* value);
  // A new memory-manager block with `count` bytes from `offset` (the offset clamped into the buffer, a
  // negative count meaning all, the count cut at the end); null and 0 for an empty buffer.
  uint8_t* CopyOut(int32_t offset, int32_t count, int32_t* length) const;

  // The delete built-in refuses a buffer in use (a pending transfer into it).
  int32_t InUse() const { return m_inUse; }
  void AddUse(int32_t delta) { m_inUse += delta; }
  // Raises the end of the written data to `end`, never past the size.
  void RaiseUsedSize(int64_t end);

  uint8_t* GetDataPtr() const { return m_data; }
  int32_t GetUsedSize() const { return m_usedSize; }
  int32_t Size() const { return m_size; }
  int32_t Type() const { return m_type; }
  int32_t Alignment() const { return m_alignment; }
  int32_t Position() const { return m_position; }
  int32_t Phase() const { return m_phase; }

 protected:
  void AlignPosition();
  // New zero-filled storage of `size` usable bytes keeping the first bytes; position untouched. False,
  // nothing changed, when no storage that large can be had.
  bool Reallocate(int32_t size);
  // The largest size whose storage the memory manager can give in one block.
  int32_t MaxSize() const;
  // A wrap buffer of size 0 behaves as a fixed one: there is nothing to wrap around.
  bool Wraps() const { return m_type == eBuffer_Wrap && m_size > 0; }

  uint8_t* m_storage = nullptr;
  int32_t m_storageSize = 0;
  uint8_t* m_data = nullptr;
  int32_t m_size = 0;
  int32_t m_alignment = 1;
  int32_t m_type = eBuffer_Grow;
  int32_t m_position = 0;
  int32_t m_usedSize = 0;
  int32_t m_phase = 0;
  int32_t m_inUse = 0;
  bool m_ownsStorage = true;
};

// The data buffer scripts name by index, through the buffer table above (Code_Hooks); null for none.
IBuffer* CodeBuffer_Find(int32_t index);
