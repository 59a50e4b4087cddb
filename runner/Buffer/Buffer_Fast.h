// The byte-only buffer: unsigned bytes, no alignment, refused at the end, for scripts that move many
// single bytes and want nothing in the way.
#pragma once

#include "runner/Code/Code_Buffer.h"

class Buffer_Fast final : public IBuffer {
 public:
  Buffer_Fast(int32_t size, int32_t alignment) : IBuffer(size, eBuffer_Fast, alignment) {}

  // Code 1 only (-4 otherwise); -2 at or beyond the end. Writing does not raise the used size.
  int32_t Write(int32_t type, const SValue* value) override;
  int32_t Read(int32_t type, SValue* result) override;
  // Code 1 at offsets 0 .. size - 1 only; anything else peeks the real 0 or pokes nothing.
  void Peek(int32_t offset, int32_t type, SValue* result) override;
  void Poke(int32_t offset, int32_t type, const SValue* value) override;
};
