// The runner's chained hash table from 32-bit keys to borrowed or owned pointers (instances by id,
// objects by index, surfaces, physics fixtures and joints). The bucket of a key is key AND mask; a
// bucket keeps its chain in insertion order, and duplicate keys are allowed (lookup takes the first).
// A table made to grow doubles its buckets whenever it holds more entries than buckets, so its chains
// stay short however many entries it holds; the others keep the bucket count they were made with.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runner/Memory/Memory_Manager.h"

// What happens to the values of removed entries.
enum : int {
  HASH_KEEP = 0,    // the caller still owns them
  HASH_DELETE = 1,  // objects made with new
  HASH_FREE = 2,    // memory-manager blocks
};

template <typename T>
struct HashNode {
  HashNode* previous;
  HashNode* next;
  int32_t key;
  T* value;
};

template <typename T>
struct HashBucket {
  HashNode<T>* first;
  HashNode<T>* last;
};

// A position in a walk over every entry; bucket -1 and no node once the walk has ended.
template <typename T>
struct HashIterator {
  int32_t bucket = -1;
  HashNode<T>* node = nullptr;
};

// A growing table stops doubling here (16M buckets, 256 MiB of chain heads): past it, chains lengthen.
inline constexpr int32_t kHashMaxGrownBuckets = 1 << 24;

template <typename T>
class Hash {
  static_assert(std::is_object_v<T>, "values are deleted or freed as T*");

 public:
  using Node = HashNode<T>;
  using Bucket = HashBucket<T>;
  using Iterator = HashIterator<T>;

  Bucket* buckets;
  int32_t mask;  // bucket count - 1
  int32_t count;

  // The bucket count is rounded up to a power of two.
  explicit Hash(int32_t bucketCount, bool grows = false) : count(0), m_grows(grows) {
    int32_t n = 1;
    while (n < bucketCount && n < (1 << 30)) n <<= 1;
    mask = n - 1;
    buckets = static_cast<Bucket*>(MEM_ALLOC(sizeof(Bucket) * static_cast<size_t>(n)));
  }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;
  // Values are left to their owner; clear with HASH_DELETE or HASH_FREE first when the table owns them.
  ~Hash() {
    Clear(HASH_KEEP);
    MemoryManager_Free(buckets);
  }

  int32_t Count() const { return count; }
  Bucket& BucketOf(int32_t key) const { return buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(mask)]; }

  // Appends at the tail of the key's bucket; an entry with the same key is not looked for.
  Node* Insert(int32_t key, T* value) {
    if (m_grows && count > mask && mask < kHashMaxGrownBuckets - 1) Grow();
    Bucket& b = BucketOf(key);
    Node* node = static_cast<Node*>(MemoryManager_Alloc(sizeof(Node), __FILE__, __LINE__, false));
    *node = Node{b.last, nullptr, key, value};
    if (b.last != nullptr) {
      b.last->next = node;
    } else {
      b.first = node;
    }
    b.last = node;
    ++count;
    return node;
  }

  // The first entry with the key, or null.
  Node* FindNode(int32_t key) const {
    for (Node* node = BucketOf(key).first; node != nullptr; node = node->next) {
      if (node->key == key) return node;
    }
    return nullptr;
  }

  // The value of the first entry with the key; null when there is none (or it holds null).
  T* Find(int32_t key) const {
    const Node* node = FindNode(key);
    return node != nullptr ? node->value : nullptr;
  }

  // Removes the first entry with the key and disposes of its value by mode; false when absent.
  bool Delete(int32_t key, int mode) {
    Node* node = FindNode(key);
    if (node == nullptr) return false;
    Bucket& b = BucketOf(key);
    if (node->previous != nullptr) {
      node->previous->next = node->next;
    } else {
      b.first = node->next;
    }
    if (node->next != nullptr) {
      node->next->previous = node->previous;
    } else {
      b.last = node->previous;
    }
    --count;
    Dispose(node->value, mode);
    MemoryManager_Free(node);
    return true;
  }

  // Removes every entry, disposing of the values by mode. An empty bucket holds no links, so the walk
  // ends with the last entry: a sparse table (and an empty one, as the destructor finds it after a
  // clear) is not read through to its end.
  void Clear(int mode) {
    for (int32_t i = 0, left = count; left > 0 && i <= mask; ++i) {
      Node* node = buckets[i].first;
      if (node == nullptr) continue;
      while (node != nullptr) {
        Node* next = node->next;
        Dispose(node->value, mode);
        MemoryManager_Free(node);
        node = next;
        --left;
      }
      buckets[i] = Bucket{nullptr, nullptr};
    }
    count = 0;
  }

  // The walk visits the buckets in index order and each chain in insertion order. The current
  // entry may be deleted only after Next has moved past it; a growing table takes no insertion during
  // a walk (the buckets may double under it).
  T* First(Iterator* it) const {
    it->node = nullptr;
    return NextBucket(it, 0);
  }
  T* Next(Iterator* it) const {
    if (it->node == nullptr) return End(it);
    if (it->node->next != nullptr) {
      it->node = it->node->next;
      return it->node->value;
    }
    return NextBucket(it, it->bucket + 1);
  }

 private:
  // Twice the buckets. Each new bucket takes its entries from one old bucket, in chain order, so every
  // chain keeps its insertion order. When the memory cannot be had the table keeps its size: lookups
  // walk longer chains, and nothing else changes.
  void Grow() {
    const int32_t n = (mask + 1) * 2;
    auto* grown = static_cast<Bucket*>(MEM_TRY_ALLOC(sizeof(Bucket) * static_cast<size_t>(n)));
    if (grown == nullptr) return;
    const auto newMask = static_cast<uint32_t>(n - 1);
    for (int32_t i = 0; i <= mask; ++i) {
      for (Node* node = buckets[i].first; node != nullptr;) {
        Node* next = node->next;
        Bucket& b = grown[static_cast<uint32_t>(node->key) & newMask];
        node->previous = b.last;
        node->next = nullptr;
        if (b.last != nullptr) {
          b.last->next = node;
        } else {
          b.first = node;
        }
        b.last = node;
        node = next;
      }
    }
    MemoryManager_Free(buckets);
    buckets = grown;
    mask = n - 1;
  }

  static void Dispose(T* value, int mode) {
    if (mode == HASH_DELETE) {
      delete value;
    } else if (mode == HASH_FREE) {
      MemoryManager_Free(value);
    }
  }

  // Moves to the first entry of the first non-empty bucket from `from` on.
  T* NextBucket(Iterator* it, int32_t from) const {
    for (int32_t i = from; i <= mask; ++i) {
      if (buckets[i].first != nullptr) {
        it->bucket = i;
        it->node = buckets[i].first;
        return it->node->value;
      }
    }
    return End(it);
  }
  static T* End(Iterator* it) {
    it->bucket = -1;
    it->node = nullptr;
    return nullptr;
  }

  bool m_grows;
};
