// The stack: values pushed on top and popped from it. Popped values stay in their slots (owned by the
// stack) until a push overwrites them or the stack is cleared.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Code/Code_Value.h"

class CDS_Stack {
 public:
  CDS_Stack() = default;
  ~CDS_Stack();
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;

  void Push(const SValue* value);
  // The value that was on top (still held by the stack until the next push), or null when empty.
  SValue* Pop();
  SValue* Top();
  bool Empty() const { return count == 0; }
  int32_t Size() const { return count; }
  // Releases every slot, popped leftovers included; the block is kept for reuse.
  void Clear();
  // Null clears; otherwise every slot of the source, leftovers included, is copied.
  void Copy(const CDS_Stack* source);

  // Text form; Read answers false, changing nothing, for a form that is not a valid stack.
  // A new memory-manager text.
  char* Write() const;
  bool Read(const char* text, bool legacy);

  int32_t count = 0;
  int32_t capacity = 0;
  SValue* items = nullptr;
};
