// User variables: the table of their names (ids 100000 + n) and the variable list, a small hash of
// values by id held by each instance without compiled slots, by the globals and by each script call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/Code/Code_Value.h"

class tagIConsole;
class IBuffer;

inline constexpr int32_t VARIABLE_USER_BASE = 100000;
inline constexpr int32_t VARIABLE_BUILTIN_LIMIT = 10000;

int32_t Code_Variable_FindUser(const char* name);  // -1 when absent
int32_t Code_Variable_Find(const char* name);      // built-in index, else the user id (added when new)
const char* Code_Variable_GetName(int32_t id);
int32_t Code_Variable_Count();
// Frees the names and the spare variable nodes (shut-down).
void Code_Variable_Finalize();

// Readers for the saved form of variables. Both answer false when the bytes left cannot hold what is
// asked; a count is also refused when it is negative or `count * minBytesEach` exceeds what remains.
bool Code_Variable_ReadInt32(IBuffer* buffer, int32_t* out);
bool Code_Variable_ReadCount(IBuffer* buffer, int32_t minBytesEach, int32_t* count);
void Code_Variable_WriteInt32(IBuffer* buffer, int32_t value);

struct SVariableNode {
  SVariableNode* bucketNext;
  SVariableNode* listNext;  // also the link of the shared free list
  SValue value;
  int32_t id;
};

// A node's slot key: its value's kind in the low half, its id in the high one (see Code_StoreNodeKey).
[[gnu::always_inline]] constexpr uint64_t Code_NodeKey(uint32_t id, uint32_t kind) { return uint64_t{id} << 32 | kind; }

// Writes a node's kind and id as the one word the run loop reads them by (its slot key; `key` holds the id in its
// high half): read just after the kind alone was written, the word waited for that store to leave the store buffer.
[[gnu::always_inline]] inline void Code_StoreNodeKey(SVariableNode* node, uint64_t key) {
  constexpr size_t kAt = offsetof(SVariableNode, value) + offsetof(SValue, kind);
  static_assert(offsetof(SVariableNode, id) == kAt + sizeof(uint32_t));
  std::memcpy(reinterpret_cast<unsigned char*>(node) + kAt, &key, sizeof key);
}

class CVariableList {
 public:
  static constexpr int kBuckets = 64;
  CVariableList() = default;
  virtual ~CVariableList();
  CVariableList(const CVariableList&) = delete;
  CVariableList& operator=(const CVariableList&) = delete;

  bool Get(int32_t id, int32_t index, SValue* result);
  void Set(int32_t id, int32_t index, SValue* value);
  // Forced: the interpreter's run loop reads locals through it and outgrows the inliner's limits.
  [[gnu::always_inline]] SVariableNode* Find(int32_t id) const {
    for (SVariableNode* node = m_buckets[id & (kBuckets - 1)]; node != nullptr; node = node->bucketNext) {
      if (node->id == id) return node;
    }
    return nullptr;
  }
  [[gnu::always_inline]] SVariableNode* FindOrAdd(int32_t id) {
    if (SVariableNode* node = Find(id)) return node;
    return Add(id);
  }
  // A node for `id`, which the caller knows the list lacks (a level's local its slot found missing),
  // taken from `spare` (the shared free list) in place: a call of a few locals paid a tenth of its
  // instructions for the general path's call and its search. It holds the plain value of `bits` and
  // `kind` (by default real 0.0, as an unset variable reads): a first store's value goes in with
  // the node's setting-up, not over it.
  [[gnu::always_inline]] SVariableNode* AddAbsent(int32_t id, SVariableNode*& spare, int64_t bits = 0,
                                                  uint32_t kind = VALUE_REAL) {
    SVariableNode* node = spare;
    if (node == nullptr) {
      node = Add(id);
      node->value.v64 = bits;
      Code_StoreNodeKey(node, Code_NodeKey(id, kind));
      return node;
    }
    spare = node->listNext;
    node->value.v64 = bits;
    node->value.flags = 0;
    Code_StoreNodeKey(node, Code_NodeKey(id, kind));
    return Link(node);
  }
  // A level's local `id` about to be stored: its node, *added false, when the list holds it; else a
  // node set to `bits` and `kind` as AddAbsent sets it, *added true. A node the last level left
  // unset (see Unset) lies at its bucket's head when that level was of the same script: taken back
  // there, without the link or the search.
  [[gnu::always_inline]] SVariableNode* FindOrAddLocal(int32_t id, SVariableNode*& spare, int64_t bits, uint32_t kind,
                                                       bool* added) {
    SVariableNode* node = m_buckets[id & (kBuckets - 1)];
    *added = true;
    if (node != nullptr) {
      if (node->id == (id | kUnsetMark)) {
        node->value.v64 = bits;
        Code_StoreNodeKey(node, Code_NodeKey(id, kind));
        node->listNext = m_first;
        m_first = node;
        return node;
      }
      do {
        if (node->id == id) {
          *added = false;
          return node;
        }
        node = node->bucketNext;
      } while (node != nullptr);
    }
    return AddAbsent(id, spare, bits, kind);
  }
  void Clear();
  // Clear for a list none of whose nodes is remembered past it (a script level's locals): the node
  // epoch (SVariableRegistryState::nodeEpoch) stays where it is.
  void ClearKeepingEpoch();
  // ClearKeepingEpoch with its nodes joined to `spare` (the shared free list) in place: a script
  // call's few locals paid as much again for the call as for their clearing.
  // Every set node is on the list, so without unset ones the buckets it reaches are all the buckets
  // in use: a few words cleared, not the whole table. A node taken again is set anew: only a text's
  // or an array's share is given back here.
  // `release` gives back a node's text or array (the run loop's gives most shares back in line).
  template <void (*release)(SValue*) = Value_FreePayload>
  [[gnu::always_inline]] void ClearInto(SVariableNode*& spare) {
    if (m_unsetKept) [[unlikely]]
      return ClearBucketsInto<release>(spare);
    SVariableNode* node = m_first;
    if (node == nullptr) return;
    SVariableNode* last;
    do {
      last = node;
      m_buckets[node->id & (kBuckets - 1)] = nullptr;
      // A plain real, nearly every local, in one test.
      if (__builtin_expect(node->value.kind != VALUE_REAL, 0)) release(&node->value);
      node = node->listNext;
    } while (node != nullptr);
    last->listNext = spare;
    spare = m_first;
    m_first = nullptr;
    m_nodes = 0;
  }
  // Empties a level's list for the next level to take (levels take lists in stack order: most often
  // one of the same script), its nodes kept in their buckets marked unset, off the list: no reader
  // sees them, FindOrAddLocal takes them back, and the next give-back walks only those it set. A
  // list holding many (levels of other scripts took it by turns) is emptied as ClearInto empties it.
  // The list holds at least one set node: a level takes its list to store a local, and none leaves it.
  template <void (*release)(SValue*) = Value_FreePayload>
  [[gnu::always_inline]] void Unset(SVariableNode*& spare) {
    if (m_nodes > kKeptNodes) return ClearInto<release>(spare);
    // An unset node's value, given back here, is never read again: FindOrAddLocal sets it anew.
    SVariableNode* node = m_first;
    do {
      if (__builtin_expect(node->value.kind != VALUE_REAL, 0)) release(&node->value);
      node->id |= kUnsetMark;
      node = node->listNext;
    } while (node != nullptr);
    m_first = nullptr;
    m_unsetKept = true;
  }
  void CopyFrom(const CVariableList& other);
  void Save(IBuffer* buffer) const;
  // False when the bytes are cut short or malformed; the list then holds what was read before.
  bool Load(IBuffer* buffer);
  void Dump(tagIConsole* console) const;
  // The set ones: counted, not kept, so that a local's first store has no count to raise.
  int32_t Count() const {
    int32_t count = 0;
    for (const SVariableNode* node = m_first; node != nullptr; node = node->listNext) ++count;
    return count;
  }

  // The interpreter's next list of levels' locals, when this is one of them (null past the last).
  CVariableList* poolNext = nullptr;
  int32_t poolIndex = 0;  // its place in the interpreter's pool, when it is one of them

  // What reading an unset variable gives: real 0.0 and true, or, when uninitialised variables are
  // errors, 12345678.9 and false.
  static bool ReadUnset(SValue* result);
  // Returns the nodes waiting on the shared free list to the heap (shut-down, and tests that count
  // blocks).
  static void ReleaseFreeNodes();

 private:
  // An unset node's id: set apart from every id a reader asks for.
  static constexpr int32_t kUnsetMark = INT32_MIN;
  // More nodes than a level of one script mostly holds.
  static constexpr int32_t kKeptNodes = 16;
  static bool IsUnset(const SVariableNode* node) { return node->id < 0; }

  SVariableNode* Add(int32_t id);  // a new node for an id not in the list
  // ClearInto for a list holding unset nodes, which only their buckets reach.
  template <void (*release)(SValue*)>
  [[gnu::noinline]] void ClearBucketsInto(SVariableNode*& spare) {
    for (SVariableNode*& head : m_buckets) {
      for (SVariableNode *node = head, *next; node != nullptr; node = next) {
        next = node->bucketNext;
        if (!IsUnset(node) && node->value.kind != VALUE_REAL) release(&node->value);  // an unset one's went in Unset
        node->listNext = spare;
        spare = node;
      }
      head = nullptr;
    }
    m_first = nullptr;
    m_nodes = 0;
    m_unsetKept = false;
  }
  // Links a node whose id is set into its bucket and the list.
  [[gnu::always_inline]] SVariableNode* Link(SVariableNode* node) {
    SVariableNode*& head = m_buckets[node->id & (kBuckets - 1)];
    node->bucketNext = head;
    head = node;
    node->listNext = m_first;
    m_first = node;
    ++m_nodes;
    return node;
  }

  SVariableNode* m_buckets[kBuckets] = {};
  SVariableNode* m_first = nullptr;
  int32_t m_nodes = 0;       // set and unset
  bool m_unsetKept = false;  // whether Unset has left nodes in the buckets since the list was last emptied
};
