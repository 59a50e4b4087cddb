// The map: a chained hash table from keys to values, hashed by the CRC-32 of a string key's text or of
// another key's 8 payload bytes. The bucket count is fixed at creation; iteration runs through the
// buckets in order and each chain in insertion order. Values may carry nesting marks naming lists and
// maps the map owns; clearing or destroying the map destroys those.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Code/Value.h"

struct SDsMapEntry {
  SValue key;
  SValue value;
};

struct SDsMapNode {
  SDsMapNode* previous;
  SDsMapNode* next;
  uint32_t hash;
  SDsMapEntry entry;
};

struct SDsMapBucket {
  SDsMapNode* head;
  SDsMapNode* tail;
};

// A place in a walk over the entries; bucket -1 once it has ended.
struct SDsMapIterator {
  int32_t bucket = -1;
  SDsMapNode* node = nullptr;
};

// The hash a key is filed under.
uint32_t DS_HashKey(const SValue* key);

class CDS_Map {
 public:
  // A power of two from 1 to 2^24 buckets; any other count gives the default 4096.
  explicit CDS_Map(int32_t bucketCount = 4096);
  // Clears (with nested destruction) and frees the table.
  ~CDS_Map();
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;

  // False, the old value kept, when the key is present.
  bool Add(const SValue* key, const SValue* value);
  // Replaces the value of the key's entry in its place, else adds. `previous`, when given, gets a copy
  // of the old value (of the new one when the key was absent).
  void Set(const SValue* key, const SValue* value, SValue* previous = nullptr);
  // True when a value was replaced, false when the entry was added.
  bool Replace(const SValue* key, const SValue* value);
  SDsMapEntry* Find(const SValue* key) const;
  bool Exists(const SValue* key) const { return Find(key) != nullptr; }
  bool Delete(const SValue* key);
  int32_t Size() const { return count; }
  bool Empty() const { return count == 0; }
  // Destroys the owned lists and maps the marked values name, then releases every entry.
  void Clear();
  // Every entry released (nothing destroyed), then the source's entries copied in its order. The copy
  // owns none of the structures the marks name.
  void Copy(const CDS_Map* source);
  SDsMapEntry* FindFirst() const;
  SDsMapEntry* FindLast() const;
  // The entry after (before) the first one whose key matches exactly; null at the end or when absent.
  SDsMapEntry* FindNext(const SValue* key) const;
  SDsMapEntry* FindPrevious(const SValue* key) const;
  // Add of a string key and a copy of `text` when given, else the real.
  bool AddPair(const char* key, double real, const char* text);

  SDsMapEntry* Begin(SDsMapIterator* it) const;
  SDsMapEntry* Next(SDsMapIterator* it) const;

  // Text form. Read answers false, changing nothing, for a text that is not a map form.
  // A new memory-manager text.
  char* Write() const;
  bool Read(const char* text);

  // The buckets in pages of up to 64, each allocated when a key first lands in it: a map of a few keys
  // (every object a JSON text holds becomes one) costs a few pages, not the full 4096 buckets.
  SDsMapBucket** pages = nullptr;
  int32_t mask = 0;
  int32_t pageShift = 0;
  int32_t count = 0;
  uint64_t serial;
  uint64_t ownerSerial = 0;
  bool clearing = false;

  // Appends an entry that takes over the key and value as they are (no copy, no search).
  void AppendTaken(uint32_t hash, const SValue& key, const SValue& value);
  // Releases every entry without destroying anything.
  void ReleaseAll();

 private:
  // The bucket, or null when its page was never needed.
  const SDsMapBucket* Peek(uint32_t index) const;
  SDsMapBucket& At(uint32_t index);
  // The first bucket from `from` up (the last from `from` down) that holds an entry; -1 when none.
  int32_t FirstUsed(int32_t from) const;
  int32_t LastUsed(int32_t from) const;
  SDsMapNode* FindNode(const SValue* key, uint32_t hash) const;
  void Unlink(SDsMapNode* node);
  SDsMapEntry* Neighbour(const SValue* key, bool next) const;
};
