// The queue: values enter at the end and leave at the head. The storage keeps slots below the head and
// past the end as leftovers; a dequeue moves the contents down once the head has moved far enough.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Code/Code_Value.h"

class CDS_Queue {
 public:
  CDS_Queue() = default;
  ~CDS_Queue();
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;

  void Enqueue(const SValue* value);
  // The value that was at the head, valid until the next enqueue; null when empty.
  SValue* Dequeue();
  SValue* Head();
  SValue* Tail();
  bool Empty() const { return head == end; }
  int32_t Size() const { return end - head; }
  void Clear();
  void Copy(const CDS_Queue* source);

  // A new memory-manager text.
  char* Write() const;
  bool Read(const char* text, bool legacy);

  int32_t end = 0;
  int32_t head = 0;
  int32_t capacity = 0;
  SValue* items = nullptr;
};
