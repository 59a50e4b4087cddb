// The code generator's output buffer: a code block that grows while the generator writes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/Code/Code_Main.h"

class VMWriteBuffer : public VMBuffer {
 public:
  explicit VMWriteBuffer(int32_t initialCapacity);
  VMWriteBuffer(const VMWriteBuffer&) = delete;
  VMWriteBuffer& operator=(const VMWriteBuffer&) = delete;

  // Appends `length` bytes; the block doubles until they fit.
  void Write(const void* data, size_t length);
  void WriteWord(uint32_t word) { Write(&word, sizeof word); }
  // Overwrites the word at byte offset `at` (already written).
  void PatchWord(int32_t at, uint32_t word);
  uint32_t WordAt(int32_t at) const;
  // The size becomes what was written.
  void Finish() { size = position; }

  int32_t capacity = 0;
  int32_t position = 0;
};
