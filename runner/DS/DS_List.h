// The list: values by position from 0. Its entries may carry nesting marks naming lists and maps it
// owns; clearing or destroying the list destroys those.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_Value.h"

class CDS_List {
 public:
  CDS_List();
  // Clears (with nested destruction) and frees the storage.
  ~CDS_List();
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  void Add(const SValue* value) {
    if (count >= capacity) Reserve(count + 1);
    DS_StoreFresh(&items[count], value);
    ++count;
  }
  // Appends the value as it is, taking over what it owns.
  void AddTaken(const SValue& value);
  // Nothing outside 0 .. count.
  void Insert(int32_t position, const SValue* value);
  // Nothing for a negative position; past the end the list first grows to position + 1 (the gap reads
  // real 0). `previous`, when given, gets a copy of the old element (undefined when the set extended).
  void Set(int32_t position, const SValue* value, SValue* previous = nullptr);
  void Replace(int32_t position, const SValue* value);
  void Delete(int32_t position);
  int32_t FindIndex(const SValue* value) const;
  // Null outside 0 .. count - 1.
  SValue* GetItem(int32_t position) { return position >= 0 && position < count ? &items[position] : nullptr; }
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  // Destroys the owned lists and maps the marked entries name, then releases every entry.
  void Clear();
  // Null clears; otherwise a copy of every slot, marks included. The copy owns none of the structures
  // the marks name.
  void Copy(const CDS_List* source);
  // Stable ascending; descending puts equal values in reverse of their first order. n log n.
  void Sort(bool ascending);
  void Shuffle();

  // A new memory-manager text.
  char* Write() const;
  bool Read(const char* text, bool legacy);

  int32_t count = 0;
  int32_t capacity = 0;
  SValue* items = nullptr;
  // Who this list is to the structures it owns, and who owns it (0: nobody); see DS_Handles.h.
  uint64_t serial;
  uint64_t ownerSerial = 0;
  bool clearing = false;

 private:
  // Room for at least `slots` values.
  void Reserve(int32_t slots);
};
