// The map: keys to values, hashed by the CRC-32 of a string key's text or of another key's 8 payload
// bytes. Its order is that of a chained table whose bucket count is fixed at creation: bucket by bucket
// (a key's bucket is its hash's low bits), each bucket's keys in insertion order. The entries are kept in
// one list in that order. A map of more than four entries keeps an open-addressed index of the hashes,
// so a lookup costs a probe or two whatever the bucket count, and one of more than sixteen also keeps
// each bucket's last entry, to place a new key. Entries live in blocks the map owns, a few allocations
// for a map of any size. Values may carry nesting marks naming lists and maps the map owns; clearing or
// destroying the map destroys those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "runner/Code/Code_Text.h"
#include "runner/Code/Code_Value.h"

struct SDsMapEntry {
  SValue key;
  SValue value;
};

// `previous` and `next` run in the map's order.
struct SDsMapNode {
  SDsMapNode* previous;
  SDsMapNode* next;
  uint32_t hash;
  SDsMapEntry entry;
};

// `text`: 1 when the key is a text, so a text's search tests the hash and the kind as one word.
struct SDsMapSlot {
  SDsMapNode* node;
  uint32_t hash;
  uint32_t text;
};
static_assert(offsetof(SDsMapSlot, text) == offsetof(SDsMapSlot, hash) + sizeof(uint32_t));

// A place in a walk over the entries; bucket -1 once it has ended.
struct SDsMapIterator {
  int32_t bucket = -1;
  SDsMapNode* node = nullptr;
};

// The hash a key is filed under: a text's kept CRC-32 in line, any other key's by a call.
uint32_t DS_HashPayload(const SValue* key);
inline uint32_t DS_HashKey(const SValue* key) {
  if (key->kind == VALUE_STRING) return Code_TextCrc32(key->str);
  return DS_HashPayload(key);
}

// Which of a text's searches in line: the only one; a first, which finds a key's very block alone; one after
// another that failed (the text then hashed, and not null), which does not ask the last text found again.
enum class DsSearchPass { kWhole, kFirst, kAgain };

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
  SDsMapEntry* Find(const SValue* key) const {
    SDsMapNode* node = FindNode(key, DS_HashKey(key));
    return node != nullptr ? &node->entry : nullptr;
  }
  // Find for a key known to be a text: FindTextInLine's search when it can make it, else Find's.
  [[gnu::always_inline]] SDsMapEntry* FindText(const SValue* key) const {
    SDsMapEntry* entry;
    return FindTextInLine<true>(key->str, &entry) ? entry : Find(key);
  }
  // The search of a text key that calls nothing, so a caller's common case saves no registers: a short
  // text already hashed, in a map with its index, and first against the last text this search found (a
  // script asks whether a key is there, then reads it, then writes it, with one text). *entry set (null:
  // absent) when it could search so; false, nothing set, leaves the search to Find. kMayHash: a text not
  // yet hashed is hashed here (by a call), else it is left to Find too.
  // kRecent false: the caller has asked RecentEntry. kPass kFirst: a key found in the index held in another
  // block leaves the search to the caller too, so that the search holds few enough values to save no registers.
  template <bool kMayHash = false, bool kRecent = true, DsSearchPass kPass = DsSearchPass::kWhole>
  [[gnu::always_inline]] bool FindTextInLine(const char* text, SDsMapEntry** entry) const {
    if (SDsMapEntry* recent = kRecent && kPass != DsSearchPass::kAgain ? RecentEntry(text) : nullptr) {
      *entry = recent;
      return true;
    }
    if (slots == nullptr || (kPass != DsSearchPass::kAgain && text == nullptr)) return false;
    const SCodeTextHeader* const header = Code_TextHeader(text);
    // The same block may have been freed and made again, or grown in place: its bytes decide.
    if (kPass != DsSearchPass::kAgain && text == recentText && header->length <= 16 &&
        SameShortText(recentNode->entry.key.str, text, header->length)) {
      *entry = &recentNode->entry;
      return true;
    }
    uint32_t hash = header->crc;
    if (kPass != DsSearchPass::kAgain && !header->hashed) {
      if constexpr (!kMayHash) return false;
      hash = Code_TextHashCrc32(text);
    }
    const uint64_t tag = SlotTag(hash, true);
    // The tag first: an empty slot's is 0, never a text's, so the node is read for a match alone and held
    // no longer than its test, which left the search a register short.
    for (uint32_t i = SlotOf(hash, slotMask);; i = (i + 1) & slotMask) {
      if (TagOf(slots[i]) != tag) {
        if (slots[i].node == nullptr) break;
        continue;
      }
      SDsMapNode* const node = slots[i].node;
      // The very block (a key's text passed around) before its length: a text of any length found so.
      const char* const stored = node->entry.key.str;
      if (stored != text) {
        if constexpr (kPass == DsSearchPass::kFirst) return false;
        const size_t n = header->length;
        if (n > 16) return false;
        if (!SameShortText(stored, text, n)) continue;
      }
      recentText = text;
      recentNode = node;
      *entry = &node->entry;
      return true;
    }
    *entry = nullptr;
    return true;
  }
  // The last text found, while its key holds that very block (a script's second and third use of a key):
  // answered before the header, the length or the index is read; null else.
  [[gnu::always_inline]] SDsMapEntry* RecentEntry(const char* text) const {
    return text == recentText && recentNode->entry.key.str == text ? &recentNode->entry : nullptr;
  }
  // The same, for a key whose DS_HashKey the caller has.
  SDsMapEntry* Find(const SValue* key, uint32_t hash) const;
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

  // Text form. Read takes any text (false, changing nothing, only for a missing text) and replaces every entry.
  // A new memory-manager text.
  char* Write() const;
  bool Read(const char* text);

  int32_t mask = 0;  // the bucket count - 1
  int32_t count = 0;
  uint64_t serial;
  uint64_t ownerSerial = 0;
  bool clearing = false;

  // Appends an entry that takes over the key and value as they are (no copy, no search).
  void AppendTaken(uint32_t hash, const SValue& key, const SValue& value);
  // Releases every entry without destroying anything.
  void ReleaseAll();
  // Room for `entries` in all, made in one block, so a map whose size is foreseen allocates once.
  void Reserve(int32_t entries);

 private:
  SDsMapNode* FindNode(const SValue* key, uint32_t hash) const;
  SDsMapNode* FindNodeAny(const SValue* key, uint32_t hash) const;
  SDsMapNode* NewNode();
  void FreeNode(SDsMapNode* node);
  // A block of `nodes` fresh nodes; what was left of the previous block goes to the spare nodes.
  void AddBlock(int32_t nodes);
  void FreeBlocks();
  // Frees every entry, first setting aside the structures their values own when asked.
  void ReleaseEntries(bool detachOwned);
  // Links a node in at the end of its bucket.
  void Insert(SDsMapNode* node);
  void Unlink(SDsMapNode* node);
  SDsMapEntry* Neighbour(const SValue* key, bool next) const;
  // The index, made once the map passes four entries, and each bucket's last entry, once it passes
  // sixteen; both dropped when it is emptied.
  void MakeIndex();
  void MakeLarge();
  void DropLarge();
  // The last entry in bucket `bucket` or, when it is empty, in the nearest earlier bucket; null when none.
  SDsMapNode* LastUpTo(uint32_t bucket) const;
  SDsMapNode*& LastOf(uint32_t bucket);
  // Whether `stored` (a key's text, maybe null) is the text `text` of n bytes, at most 16.
  [[gnu::always_inline]] static bool SameShortText(const char* stored, const char* text, size_t n) {
    if (stored == text) return true;
    if (stored == nullptr || Code_TextLength(stored) != n) return false;
    if (n >= 8) return Code_TextEndsSame<uint64_t>(stored, text, n);
    if (n >= 4) return Code_TextEndsSame<uint32_t>(stored, text, n);
    // Two bytes at each end, the terminator past a text of one or three.
    return n == 0 || (Code_TextEndsSame<uint16_t>(stored, text, n + 1));
  }
  // Forgets FindText's last text: every change of the nodes' set or order makes it.
  void ForgetRecent() { recentText = NoRecent(); }
  // What recentText holds while there is no last text: no text's address (nor null, a key's possible
  // text), so that a text equal to it has its node at hand without a test of its own.
  static const char* NoRecent() { return reinterpret_cast<const char*>(uintptr_t{1}); }
  // A hash's first slot in the index: the bucket already uses the hash's low bits; this spreads all.
  static uint32_t SlotOf(uint32_t hash, uint32_t slotMask) { return (hash * 0x9E3779B1u >> 7) & slotMask; }
  static uint64_t SlotTag(uint32_t hash, bool text) { return hash | uint64_t{text} << 32; }
  [[gnu::always_inline]] static uint64_t TagOf(const SDsMapSlot& slot) {
    uint64_t tag;
    std::memcpy(&tag, &slot.hash, sizeof tag);
    return tag;
  }
  void IndexAdd(SDsMapNode* node);
  void IndexRemove(const SDsMapNode* node);
  void IndexGrow();

  SDsMapNode* head = nullptr;
  SDsMapNode* tail = nullptr;
  // Node blocks, newest first, each led by the address of the one before; nodes are handed out from
  // the newest block's unused end, and deleted ones are kept in `spare` (linked by `next`) for reuse.
  void* blocks = nullptr;
  int32_t blockNodes = 0;  // nodes in all blocks
  SDsMapNode* fresh = nullptr;
  SDsMapNode* freshEnd = nullptr;
  SDsMapNode* spare = nullptr;
  // Each bucket's last entry, in pages of up to 64 buckets made as keys land in them.
  SDsMapNode*** lastPages = nullptr;
  int32_t pageShift = 0;
  // Open addressing with linear probing; at most half full.
  SDsMapSlot* slots = nullptr;
  // FindText's last text that found its key, and the node (whose key is a text) while it is not null: apart,
  // so that the two stores are not paired in a vector register, which the search then copied the text through.
  mutable const char* recentText = NoRecent();
  uint32_t slotMask = 0;
  mutable SDsMapNode* recentNode = nullptr;
};
