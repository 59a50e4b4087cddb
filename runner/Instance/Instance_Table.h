// Every instance of the run by id: one table, starting at 512 buckets and doubling them as instances
// come, that owns the instances it holds until they are removed (the removal pass) or the game ends
// (Instance_FreeAll).
#pragma once

#include <cstdint>

#include "runner/Memory/Memory_Hash.h"

class CInstance;

// Ids to instances; the table grows with them, so a lookup costs the same among a million as among
// a hundred. Deleting or clearing with HASH_DELETE frees each instance (CInstance::Free) and
// deletes it; HASH_FREE releases the value as a plain memory block; HASH_KEEP leaves it to the caller.
class CInstanceHash {
 public:
  // Both out of line: they can destroy the table, which deletes instances and needs their full type.
  explicit CInstanceHash(int32_t bucketCount = 512);
  ~CInstanceHash();
  CInstanceHash(const CInstanceHash&) = delete;
  CInstanceHash& operator=(const CInstanceHash&) = delete;

  void Insert(int32_t id, CInstance* instance) { m_hash.Insert(id, instance); }
  CInstance* Find(int32_t id) const { return m_hash.Find(id); }
  // True when the id was present.
  bool Delete(int32_t id, int mode);
  void Clear(int mode);
  int32_t Count() const { return m_hash.Count(); }

  // Buckets in index order, each chain from its head; the current entry may be deleted after Next.
  CInstance* First(HashIterator<CInstance>* it) const { return m_hash.First(it); }
  CInstance* Next(HashIterator<CInstance>* it) const { return m_hash.Next(it); }

 private:
  Hash<CInstance> m_hash;
};

// The global table (made on first use).
CInstanceHash& Instance_Table();
// The instance with this id, or null (negative ids included).
CInstance* Instance_TableFind(int32_t id);
// Game end: frees and deletes every instance still in the table and empties it.
void Instance_FreeAll();
