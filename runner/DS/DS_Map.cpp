#include "runner/DS/DS_Map.h"

#include <algorithm>
#include <cstring>

#include "runner/Bytes/Bytes_CRC32.h"
#include "runner/Code/Code_Text.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr int32_t kDefaultBuckets = 4096;
constexpr int32_t kMaxBuckets = 1 << 24;
constexpr int32_t kPageShift = 6;  // 64 buckets, 512 bytes, a page of last entries
// Up to this many entries a lookup walks the list; past it the index of the hashes is made.
constexpr int32_t kListedMap = 4;
// Up to this many entries a new key finds its bucket's place by a walk back from the end.
constexpr int32_t kSmallMap = 16;
// The first node block's size; later blocks double the map's room, up to the largest.
constexpr int32_t kFirstBlock = 4;
constexpr int32_t kLargestBlock = 4096;
// A block's link to the one before, padded so the nodes after it are aligned.
constexpr size_t kBlockLink = (sizeof(void*) + alignof(SDsMapNode) - 1) / alignof(SDsMapNode) * alignof(SDsMapNode);

SValue MapCopyOf(const SValue* value) {
  SValue copy = CodeValue_Undefined();
  DS_Store(&copy, value);
  return copy;
}

// Keys match exactly here: same kind, reals by ==, strings byte for byte, 64-bit integers by value.
bool ExactKey(const SValue* stored, const SValue* key) {
  if (CodeValue_Kind(stored) != key->kind) return false;
  switch (key->kind) {
    case VALUE_REAL: return stored->val == key->val;
    case VALUE_STRING:
      if (stored->str == nullptr || key->str == nullptr) return stored->str == key->str;
      return Code_TextSame(stored->str, key->str);
    case VALUE_INT64: return stored->v64 == key->v64;
    default: return false;
  }
}

}  // namespace

uint32_t DS_HashPayload(const SValue* key) {
  // A 32-bit integer's upper half carries nothing; it must not decide the bucket.
  const uint64_t payload = CodeValue_Kind(key) == VALUE_INT32 ? static_cast<uint32_t>(key->v32) : key->v64;
  unsigned char bytes[8];
  std::memcpy(bytes, &payload, sizeof bytes);
  return CRC32_Buffer(bytes, sizeof bytes);
}

CDS_Map::CDS_Map(int32_t bucketCount) : serial(DS_NewSerial()) {
  const bool usable = bucketCount >= 1 && bucketCount <= kMaxBuckets && (bucketCount & (bucketCount - 1)) == 0;
  mask = (usable ? bucketCount : kDefaultBuckets) - 1;
  while (pageShift < kPageShift && (1 << pageShift) <= mask) ++pageShift;
}

CDS_Map::~CDS_Map() { Clear(); }

void CDS_Map::MakeIndex() {
  // Sized for the room the entries have been given, so a map whose size was foreseen is not rehashed.
  slotMask = 15;
  while (static_cast<uint32_t>(std::max(count, blockNodes)) * 2 > slotMask) slotMask = slotMask * 2 + 1;
  slots = static_cast<SDsMapSlot*>(MEM_ALLOC(sizeof(SDsMapSlot) * (slotMask + 1)));
  for (SDsMapNode* node = head; node != nullptr; node = node->next) IndexAdd(node);
}

void CDS_Map::MakeLarge() {
  const size_t pageCount = (static_cast<size_t>(mask) >> pageShift) + 1;
  lastPages = static_cast<SDsMapNode***>(MEM_ALLOC(sizeof(SDsMapNode**) * pageCount));
  for (SDsMapNode* node = head; node != nullptr; node = node->next)
    LastOf(node->hash & static_cast<uint32_t>(mask)) = node;
}

void CDS_Map::DropLarge() {
  if (lastPages != nullptr) {
    for (size_t p = 0; p <= (static_cast<size_t>(mask) >> pageShift); ++p) {
      if (lastPages[p] != nullptr) MEM_FREE(lastPages[p]);
    }
    MEM_FREE(lastPages);
    lastPages = nullptr;
  }
  if (slots != nullptr) MEM_FREE(slots);
  slots = nullptr;
  slotMask = 0;
}

SDsMapNode*& CDS_Map::LastOf(uint32_t bucket) {
  SDsMapNode**& page = lastPages[bucket >> pageShift];
  if (page == nullptr) page = static_cast<SDsMapNode**>(MEM_ALLOC(sizeof(SDsMapNode*) << pageShift));
  return page[bucket & ((1u << pageShift) - 1)];
}

SDsMapNode* CDS_Map::LastUpTo(uint32_t bucket) const {
  const int32_t pageSize = 1 << pageShift;
  int32_t i = static_cast<int32_t>(bucket & static_cast<uint32_t>(pageSize - 1));
  for (int32_t p = static_cast<int32_t>(bucket >> pageShift); p >= 0; --p, i = pageSize - 1) {
    SDsMapNode* const* page = lastPages[p];
    if (page == nullptr) continue;
    for (; i >= 0; --i) {
      if (page[i] != nullptr) return page[i];
    }
  }
  return nullptr;
}

void CDS_Map::IndexAdd(SDsMapNode* node) {
  uint32_t i = SlotOf(node->hash, slotMask);
  while (slots[i].node != nullptr) i = (i + 1) & slotMask;
  slots[i] = {node, node->hash, CodeValue_Kind(&node->entry.key) == VALUE_STRING};
}

void CDS_Map::IndexRemove(const SDsMapNode* node) {
  uint32_t i = SlotOf(node->hash, slotMask);
  while (slots[i].node != node) i = (i + 1) & slotMask;
  // Backward shift: later members of the probe run move up so no run is broken by the hole.
  for (uint32_t j = (i + 1) & slotMask; slots[j].node != nullptr; j = (j + 1) & slotMask) {
    const uint32_t home = SlotOf(slots[j].hash, slotMask);
    if (((j - home) & slotMask) >= ((j - i) & slotMask)) {
      slots[i] = slots[j];
      i = j;
    }
  }
  slots[i] = {nullptr, 0, 0};
}

void CDS_Map::IndexGrow() {
  SDsMapSlot* old = slots;
  const uint32_t oldMask = slotMask;
  slotMask = slotMask * 2 + 1;
  slots = static_cast<SDsMapSlot*>(MEM_ALLOC(sizeof(SDsMapSlot) * (slotMask + 1)));
  // From an empty slot on, so no probe run is split: keys of one hash keep their order along a run.
  uint32_t start = 0;
  while (old[start].node != nullptr) ++start;
  for (uint32_t n = 0; n <= oldMask; ++n) {
    const SDsMapSlot& s = old[(start + n) & oldMask];
    if (s.node == nullptr) continue;
    uint32_t i = SlotOf(s.hash, slotMask);
    while (slots[i].node != nullptr) i = (i + 1) & slotMask;
    slots[i] = s;
  }
  MEM_FREE(old);
}

namespace {

// Value_Equal for a stored key and a text key of the same hash: one block or two lengths decide most.
inline bool SameTextKey(const SValue* stored, const char* text) {
  if (CodeValue_Kind(stored) != VALUE_STRING) return false;
  if (stored->str == text) return true;
  if (stored->str == nullptr || text == nullptr) return false;
  return Code_TextSame(stored->str, text);
}

}  // namespace

SDsMapNode* CDS_Map::FindNode(const SValue* key, uint32_t hash) const {
  // A short text key (nearly every one) in the index, by a walk that calls nothing and so saves no
  // registers; any other key below.
  if (key->kind == VALUE_STRING && slots != nullptr && key->str != nullptr && Code_TextLength(key->str) <= 16) {
    const char* const text = key->str;
    const size_t n = Code_TextLength(text);
    const uint64_t tag = SlotTag(hash, true);
    for (uint32_t i = SlotOf(hash, slotMask); slots[i].node != nullptr; i = (i + 1) & slotMask) {
      if (TagOf(slots[i]) != tag) continue;
      const SValue& stored = slots[i].node->entry.key;
      if (stored.str == text ||
          (stored.str != nullptr && Code_TextLength(stored.str) == n && Code_TextSameShort(stored.str, text, n))) {
        return slots[i].node;
      }
    }
    return nullptr;
  }
  return FindNodeAny(key, hash);
}

SDsMapNode* CDS_Map::FindNodeAny(const SValue* key, uint32_t hash) const {
  const bool text = CodeValue_Kind(key) == VALUE_STRING;
  const auto matches = [key, text](const SValue* stored) {
    return text ? SameTextKey(stored, key->str) : Value_Equal(stored, key);
  };
  if (slots != nullptr) {
    for (uint32_t i = SlotOf(hash, slotMask); slots[i].node != nullptr; i = (i + 1) & slotMask) {
      if (slots[i].hash == hash && matches(&slots[i].node->entry.key)) return slots[i].node;
    }
    return nullptr;
  }
  for (SDsMapNode* node = head; node != nullptr; node = node->next) {
    if (node->hash != hash || !matches(&node->entry.key)) continue;
    // A listed map has no index for the quick forms to search in line: its text found is their last text, so
    // the reads after a test (a value, then its replacement) are answered in line.
    if (text) recentText = key->str, recentNode = node;
    return node;
  }
  return nullptr;
}

SDsMapEntry* CDS_Map::Find(const SValue* key, uint32_t hash) const {
  SDsMapNode* node = FindNode(key, hash);
  return node != nullptr ? &node->entry : nullptr;
}

void CDS_Map::Insert(SDsMapNode* node) {
  ForgetRecent();
  const uint32_t bucket = node->hash & static_cast<uint32_t>(mask);
  SDsMapNode* after;
  if (lastPages != nullptr) {
    after = LastUpTo(bucket);
    LastOf(bucket) = node;
  } else {
    after = tail;
    while (after != nullptr && (after->hash & static_cast<uint32_t>(mask)) > bucket) after = after->previous;
  }
  node->previous = after;
  node->next = after != nullptr ? after->next : head;
  (node->next != nullptr ? node->next->previous : tail) = node;
  (after != nullptr ? after->next : head) = node;
  ++count;
  if (slots != nullptr) {
    if (static_cast<uint32_t>(count) * 2 > slotMask) IndexGrow();
    IndexAdd(node);
  } else if (count > kListedMap) {
    MakeIndex();
  }
  if (lastPages == nullptr && count > kSmallMap) MakeLarge();
}

void CDS_Map::AddBlock(int32_t nodes) {
  for (; fresh != freshEnd; ++fresh) FreeNode(fresh);
  char* block =
      static_cast<char*>(MemoryManager_Alloc(kBlockLink + sizeof(SDsMapNode) * nodes, __FILE__, __LINE__, false));
  std::memcpy(block, &blocks, sizeof blocks);
  blocks = block;
  blockNodes += nodes;
  fresh = reinterpret_cast<SDsMapNode*>(block + kBlockLink);
  freshEnd = fresh + nodes;
}

void CDS_Map::FreeBlocks() {
  while (blocks != nullptr) {
    void* older;
    std::memcpy(&older, blocks, sizeof older);
    MEM_FREE(blocks);
    blocks = older;
  }
  blockNodes = 0;
  fresh = freshEnd = spare = nullptr;
}

SDsMapNode* CDS_Map::NewNode() {
  if (spare != nullptr) {
    SDsMapNode* node = spare;
    spare = node->next;
    return node;
  }
  if (fresh == freshEnd) AddBlock(blockNodes == 0 ? kFirstBlock : std::min(blockNodes, kLargestBlock));
  return fresh++;
}

void CDS_Map::FreeNode(SDsMapNode* node) {
  ForgetRecent();
  node->next = spare;
  spare = node;
}

void CDS_Map::Reserve(int32_t entries) {
  const int32_t wanted = entries - count - static_cast<int32_t>(freshEnd - fresh);
  if (wanted > 0 && spare == nullptr) AddBlock(std::min(entries - count, kMaxBuckets));
}

void CDS_Map::AppendTaken(uint32_t hash, const SValue& key, const SValue& value) {
  SDsMapNode* node = NewNode();
  node->hash = hash;
  node->entry.key = key;
  node->entry.value = value;
  Insert(node);
}

bool CDS_Map::Add(const SValue* key, const SValue* value) {
  const uint32_t hash = DS_HashKey(key);
  if (FindNode(key, hash) != nullptr) return false;
  AppendTaken(hash, MapCopyOf(key), MapCopyOf(value));
  return true;
}

void CDS_Map::Set(const SValue* key, const SValue* value, SValue* previous) {
  const uint32_t hash = DS_HashKey(key);
  // Keys are compared, not only hashed: another key of the same CRC-32 is another entry.
  SDsMapNode* node = FindNode(key, hash);
  if (node == nullptr) {
    if (previous != nullptr) DS_Store(previous, value);
    AppendTaken(hash, MapCopyOf(key), MapCopyOf(value));
    return;
  }
  if (previous != nullptr) DS_Store(previous, &node->entry.value);
  DS_Store(&node->entry.key, key);
  DS_Store(&node->entry.value, value);
}

namespace {

// Out of line, so a replace that finds its key saves no registers for the copies.
[[gnu::noinline]] void AppendCopies(CDS_Map* map, uint32_t hash, const SValue* key, const SValue* value) {
  map->AppendTaken(hash, MapCopyOf(key), MapCopyOf(value));
}

}  // namespace

bool CDS_Map::Replace(const SValue* key, const SValue* value) {
  const uint32_t hash = DS_HashKey(key);
  if (SDsMapNode* node = FindNode(key, hash)) {
    DS_Store(&node->entry.value, value);
    return true;
  }
  // Absent: added without a second search.
  AppendCopies(this, hash, key, value);
  return false;
}

void CDS_Map::Unlink(SDsMapNode* node) {
  if (lastPages != nullptr) {
    const uint32_t bucket = node->hash & static_cast<uint32_t>(mask);
    SDsMapNode*& last = LastOf(bucket);
    if (last == node) {
      SDsMapNode* before = node->previous;
      last = before != nullptr && (before->hash & static_cast<uint32_t>(mask)) == bucket ? before : nullptr;
    }
  }
  if (slots != nullptr) IndexRemove(node);
  (node->previous != nullptr ? node->previous->next : head) = node->next;
  (node->next != nullptr ? node->next->previous : tail) = node->previous;
  --count;
}

bool CDS_Map::Delete(const SValue* key) {
  SDsMapNode* node = FindNode(key, DS_HashKey(key));
  if (node == nullptr) return false;
  Unlink(node);
  Value_Free(&node->entry.key);
  Value_Free(&node->entry.value);
  FreeNode(node);
  if (count == 0) FreeBlocks();
  return true;
}

void CDS_Map::ReleaseAll() { ReleaseEntries(false); }

void CDS_Map::ReleaseEntries(bool detachOwned) {
  ForgetRecent();
  for (SDsMapNode* node = head; node != nullptr;) {
    SDsMapNode* next = node->next;
    if (detachOwned) DS_DetachOwned(&node->entry.value, serial);
    Value_Free(&node->entry.key);
    Value_Free(&node->entry.value);
    node = next;
  }
  head = tail = nullptr;
  count = 0;
  FreeBlocks();
  DropLarge();
}

void CDS_Map::Clear() {
  clearing = true;
  // One walk over the entries: setting an owned structure aside destroys nothing, so each entry can
  // go as soon as its structure is set aside.
  ReleaseEntries(true);
  // Still marked while the owned ones go: one of them may name this map back.
  DS_DestroyDetached();
  clearing = false;
}

void CDS_Map::Copy(const CDS_Map* source) {
  if (source == this) return;
  ReleaseAll();
  if (source == nullptr) return;
  Reserve(source->count);
  SDsMapIterator it;
  for (const SDsMapEntry* e = source->Begin(&it); e != nullptr; e = source->Next(&it)) {
    AppendTaken(it.node->hash, MapCopyOf(&e->key), MapCopyOf(&e->value));
  }
}

SDsMapEntry* CDS_Map::Begin(SDsMapIterator* it) const {
  it->node = head;
  it->bucket = head != nullptr ? static_cast<int32_t>(head->hash & static_cast<uint32_t>(mask)) : -1;
  return head != nullptr ? &head->entry : nullptr;
}

SDsMapEntry* CDS_Map::Next(SDsMapIterator* it) const {
  if (it->node == nullptr) return nullptr;
  it->node = it->node->next;
  it->bucket = it->node != nullptr ? static_cast<int32_t>(it->node->hash & static_cast<uint32_t>(mask)) : -1;
  return it->node != nullptr ? &it->node->entry : nullptr;
}

SDsMapEntry* CDS_Map::FindFirst() const { return head != nullptr ? &head->entry : nullptr; }

SDsMapEntry* CDS_Map::FindLast() const { return tail != nullptr ? &tail->entry : nullptr; }

SDsMapEntry* CDS_Map::Neighbour(const SValue* key, bool next) const {
  const SDsMapNode* found = nullptr;
  // Keys that match exactly share a hash, so the index's run for that hash finds them; there is at most
  // one unless a key was replaced by an equal one. Of several, the first in the map's order is the first
  // in their bucket: a walk over that bucket alone, back from its last entry, finds it. Zero is the
  // exception (0 and -0 match but hash apart), as are texts with no characters to hash.
  const bool oneBucket =
      lastPages != nullptr && ((key->kind == VALUE_REAL && key->val != 0.0) ||
                               (key->kind == VALUE_STRING && key->str != nullptr) || key->kind == VALUE_INT64);
  int matches = 0;
  if (oneBucket) {
    const uint32_t hash = DS_HashKey(key);
    for (uint32_t i = SlotOf(hash, slotMask); slots[i].node != nullptr; i = (i + 1) & slotMask) {
      if (slots[i].hash == hash && ExactKey(&slots[i].node->entry.key, key)) found = slots[i].node, ++matches;
    }
  }
  if (matches > 1) {
    found = nullptr;
    const uint32_t bucket = DS_HashKey(key) & static_cast<uint32_t>(mask);
    SDsMapNode* const* page = lastPages[bucket >> pageShift];
    for (const SDsMapNode* node = page != nullptr ? page[bucket & ((1u << pageShift) - 1)] : nullptr;
         node != nullptr && (node->hash & static_cast<uint32_t>(mask)) == bucket; node = node->previous) {
      if (ExactKey(&node->entry.key, key)) found = node;
    }
  } else if (!oneBucket) {
    for (const SDsMapNode* node = head; node != nullptr && found == nullptr; node = node->next) {
      if (ExactKey(&node->entry.key, key)) found = node;
    }
  }
  if (found == nullptr) return nullptr;
  const SDsMapNode* neighbour = next ? found->next : found->previous;
  return neighbour != nullptr ? const_cast<SDsMapEntry*>(&neighbour->entry) : nullptr;
}

SDsMapEntry* CDS_Map::FindNext(const SValue* key) const { return Neighbour(key, true); }
SDsMapEntry* CDS_Map::FindPrevious(const SValue* key) const { return Neighbour(key, false); }

bool CDS_Map::AddPair(const char* key, double real, const char* text) {
  SValue k = CodeValue_Undefined();
  CodeValue_SetString(&k, key);
  const uint32_t hash = DS_HashKey(&k);
  if (FindNode(&k, hash) != nullptr) {
    Value_Free(&k);
    return false;
  }
  SValue v = CodeValue_Undefined();
  if (text != nullptr) {
    CodeValue_SetString(&v, text);
  } else {
    CodeValue_SetReal(&v, real);
  }
  AppendTaken(hash, k, v);
  return true;
}
