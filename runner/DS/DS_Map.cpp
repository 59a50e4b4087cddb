#include "runner/DS/DS_Map.h"

#include <cstring>

#include "runner/Bytes/Bytes_CRC32.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/MemoryManager.h"

namespace {

constexpr int32_t kDefaultBuckets = 4096;
constexpr int32_t kMaxBuckets = 1 << 24;
constexpr int32_t kPageShift = 6;  // 64 buckets, 1 KiB, a page

SValue CopyOf(const SValue* value) {
  SValue copy = Value_Undefined();
  DS_Store(&copy, value);
  return copy;
}

// Keys match exactly here: same kind, reals by ==, strings byte for byte, 64-bit integers by value.
bool ExactKey(const SValue* stored, const SValue* key) {
  if (Value_Kind(stored) != key->kind) return false;
  switch (key->kind) {
    case VALUE_REAL: return stored->val == key->val;
    case VALUE_STRING:
      if (stored->str == nullptr || key->str == nullptr) return stored->str == key->str;
      return std::strcmp(stored->str, key->str) == 0;
    case VALUE_INT64: return stored->v64 == key->v64;
    default: return false;
  }
}

}  // namespace

uint32_t DS_HashKey(const SValue* key) {
  if (key->kind == VALUE_STRING) return CRC32_String(key->str);
  // A 32-bit integer's upper half carries nothing; it must not decide the bucket.
  const uint64_t payload = Value_Kind(key) == VALUE_INT32 ? static_cast<uint32_t>(key->v32) : key->v64;
  unsigned char bytes[8];
  std::memcpy(bytes, &payload, sizeof bytes);
  return CRC32_Buffer(bytes, sizeof bytes);
}

CDS_Map::CDS_Map(int32_t bucketCount) : serial(DS_NewSerial()) {
  const bool usable = bucketCount >= 1 && bucketCount <= kMaxBuckets && (bucketCount & (bucketCount - 1)) == 0;
  const int32_t n = usable ? bucketCount : kDefaultBuckets;
  mask = n - 1;
  while (pageShift < kPageShift && (1 << pageShift) < n) ++pageShift;
  pages = static_cast<SDsMapBucket**>(MEM_ALLOC(sizeof(SDsMapBucket*) * static_cast<size_t>(n >> pageShift)));
}

CDS_Map::~CDS_Map() {
  Clear();
  for (int32_t p = 0; p <= (mask >> pageShift); ++p) {
    if (pages[p] != nullptr) MEM_FREE(pages[p]);
  }
  MEM_FREE(pages);
}

const SDsMapBucket* CDS_Map::Peek(uint32_t index) const {
  const SDsMapBucket* page = pages[index >> pageShift];
  return page != nullptr ? &page[index & ((1u << pageShift) - 1)] : nullptr;
}

SDsMapBucket& CDS_Map::At(uint32_t index) {
  SDsMapBucket*& page = pages[index >> pageShift];
  if (page == nullptr) page = static_cast<SDsMapBucket*>(MEM_ALLOC(sizeof(SDsMapBucket) << pageShift));
  return page[index & ((1u << pageShift) - 1)];
}

int32_t CDS_Map::FirstUsed(int32_t from) const {
  for (int32_t i = from; i <= mask; ++i) {
    if (pages[i >> pageShift] == nullptr) {
      i |= (1 << pageShift) - 1;  // skip the rest of an absent page
      continue;
    }
    if (Peek(static_cast<uint32_t>(i))->head != nullptr) return i;
  }
  return -1;
}

int32_t CDS_Map::LastUsed(int32_t from) const {
  for (int32_t i = from; i >= 0; --i) {
    if (pages[i >> pageShift] == nullptr) {
      i &= ~((1 << pageShift) - 1);  // skip the rest of an absent page
      continue;
    }
    if (Peek(static_cast<uint32_t>(i))->tail != nullptr) return i;
  }
  return -1;
}

SDsMapNode* CDS_Map::FindNode(const SValue* key, uint32_t hash) const {
  const SDsMapBucket* b = Peek(hash & static_cast<uint32_t>(mask));
  for (SDsMapNode* node = b != nullptr ? b->head : nullptr; node != nullptr; node = node->next) {
    if (node->hash == hash && Value_Equal(&node->entry.key, key)) return node;
  }
  return nullptr;
}

SDsMapEntry* CDS_Map::Find(const SValue* key) const {
  SDsMapNode* node = FindNode(key, DS_HashKey(key));
  return node != nullptr ? &node->entry : nullptr;
}

void CDS_Map::AppendTaken(uint32_t hash, const SValue& key, const SValue& value) {
  auto* node = static_cast<SDsMapNode*>(MemoryManager_Alloc(sizeof(SDsMapNode), __FILE__, __LINE__, false));
  SDsMapBucket& b = At(hash & static_cast<uint32_t>(mask));
  node->previous = b.tail;
  node->next = nullptr;
  node->hash = hash;
  node->entry.key = key;
  node->entry.value = value;
  if (b.tail != nullptr) {
    b.tail->next = node;
  } else {
    b.head = node;
  }
  b.tail = node;
  ++count;
}

bool CDS_Map::Add(const SValue* key, const SValue* value) {
  const uint32_t hash = DS_HashKey(key);
  if (FindNode(key, hash) != nullptr) return false;
  AppendTaken(hash, CopyOf(key), CopyOf(value));
  return true;
}

void CDS_Map::Set(const SValue* key, const SValue* value, SValue* previous) {
  const uint32_t hash = DS_HashKey(key);
  // Keys are compared, not only hashed: another key of the same CRC-32 is another entry.
  SDsMapNode* node = FindNode(key, hash);
  if (node == nullptr) {
    if (previous != nullptr) DS_Store(previous, value);
    AppendTaken(hash, CopyOf(key), CopyOf(value));
    return;
  }
  if (previous != nullptr) DS_Store(previous, &node->entry.value);
  DS_Store(&node->entry.key, key);
  DS_Store(&node->entry.value, value);
}

bool CDS_Map::Replace(const SValue* key, const SValue* value) {
  SDsMapEntry* entry = Find(key);
  if (entry != nullptr) {
    DS_Store(&entry->value, value);
    return true;
  }
  Add(key, value);
  return false;
}

void CDS_Map::Unlink(SDsMapNode* node) {
  SDsMapBucket& b = At(node->hash & static_cast<uint32_t>(mask));
  if (node->previous != nullptr) {
    node->previous->next = node->next;
  } else {
    b.head = node->next;
  }
  if (node->next != nullptr) {
    node->next->previous = node->previous;
  } else {
    b.tail = node->previous;
  }
  --count;
}

bool CDS_Map::Delete(const SValue* key) {
  SDsMapNode* node = FindNode(key, DS_HashKey(key));
  if (node == nullptr) return false;
  Unlink(node);
  Value_Free(&node->entry.key);
  Value_Free(&node->entry.value);
  MEM_FREE(node);
  return true;
}

void CDS_Map::ReleaseAll() {
  for (int32_t p = mask >> pageShift; p >= 0; --p) {
    SDsMapBucket* page = pages[p];
    if (page == nullptr) continue;
    for (int32_t i = (1 << pageShift) - 1; i >= 0; --i) {
      SDsMapNode* node = page[i].head;
      while (node != nullptr) {
        SDsMapNode* next = node->next;
        Value_Free(&node->entry.key);
        Value_Free(&node->entry.value);
        MEM_FREE(node);
        node = next;
      }
    }
    MEM_FREE(page);
    pages[p] = nullptr;
  }
  count = 0;
}

void CDS_Map::Clear() {
  clearing = true;
  SDsMapIterator it;
  for (SDsMapEntry* e = Begin(&it); e != nullptr; e = Next(&it)) DS_DetachOwned(&e->value, serial);
  ReleaseAll();
  // Still marked while the owned ones go: one of them may name this map back.
  DS_DestroyDetached();
  clearing = false;
}

void CDS_Map::Copy(const CDS_Map* source) {
  if (source == this) return;
  ReleaseAll();
  if (source == nullptr) return;
  SDsMapIterator it;
  for (const SDsMapEntry* e = source->Begin(&it); e != nullptr; e = source->Next(&it)) {
    AppendTaken(it.node->hash, CopyOf(&e->key), CopyOf(&e->value));
  }
}

SDsMapEntry* CDS_Map::Begin(SDsMapIterator* it) const {
  const int32_t i = FirstUsed(0);
  if (i >= 0) {
    it->bucket = i;
    it->node = Peek(static_cast<uint32_t>(i))->head;
    return &it->node->entry;
  }
  it->bucket = -1;
  it->node = nullptr;
  return nullptr;
}

SDsMapEntry* CDS_Map::Next(SDsMapIterator* it) const {
  if (it->node == nullptr) return nullptr;
  if (it->node->next != nullptr) {
    it->node = it->node->next;
    return &it->node->entry;
  }
  const int32_t i = FirstUsed(it->bucket + 1);
  if (i >= 0) {
    it->bucket = i;
    it->node = Peek(static_cast<uint32_t>(i))->head;
    return &it->node->entry;
  }
  it->bucket = -1;
  it->node = nullptr;
  return nullptr;
}

SDsMapEntry* CDS_Map::FindFirst() const {
  SDsMapIterator it;
  return Begin(&it);
}

SDsMapEntry* CDS_Map::FindLast() const {
  const int32_t i = LastUsed(mask);
  return i >= 0 ? &Peek(static_cast<uint32_t>(i))->tail->entry : nullptr;
}

SDsMapEntry* CDS_Map::Neighbour(const SValue* key, bool next) const {
  SDsMapIterator it;
  SDsMapEntry* before = nullptr;
  for (SDsMapEntry* e = Begin(&it); e != nullptr; e = Next(&it)) {
    if (ExactKey(&e->key, key)) return next ? Next(&it) : before;
    before = e;
  }
  return nullptr;
}

SDsMapEntry* CDS_Map::FindNext(const SValue* key) const { return Neighbour(key, true); }
SDsMapEntry* CDS_Map::FindPrevious(const SValue* key) const { return Neighbour(key, false); }

bool CDS_Map::AddPair(const char* key, double real, const char* text) {
  SValue k = Value_Undefined();
  Value_SetString(&k, key);
  SValue v = Value_Undefined();
  if (text != nullptr) {
    Value_SetString(&v, text);
  } else {
    Value_SetReal(&v, real);
  }
  const bool added = Add(&k, &v);
  Value_Free(&k);
  Value_Free(&v);
  return added;
}
