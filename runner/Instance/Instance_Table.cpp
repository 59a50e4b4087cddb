#include "runner/Instance/Instance_Table.h"

#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_State.h"

CInstanceHash::CInstanceHash(int32_t bucketCount) : m_hash(bucketCount, true) {}
CInstanceHash::~CInstanceHash() { Clear(HASH_KEEP); }

namespace {

void Dispose(CInstance* instance, int mode) {
  if (instance == nullptr) return;
  if (mode == HASH_DELETE) {
    instance->Free();
    delete instance;
  } else if (mode == HASH_FREE) {
    MemoryManager_Free(instance);
  }
}

}  // namespace

bool CInstanceHash::Delete(int32_t id, int mode) {
  CInstance* instance = m_hash.Find(id);
  if (!m_hash.Delete(id, HASH_KEEP)) return false;
  Dispose(instance, mode);
  return true;
}

void CInstanceHash::Clear(int mode) {
  if (mode != HASH_KEEP) {
    HashIterator<CInstance> it;
    for (CInstance* instance = m_hash.First(&it); instance != nullptr;) {
      CInstance* next = m_hash.Next(&it);
      Dispose(instance, mode);
      instance = next;
    }
  }
  m_hash.Clear(HASH_KEEP);
}

CInstanceHash& Instance_Table() {
  SInstanceState& s = Instance_State();
  if (s.table == nullptr) s.table = new CInstanceHash(512);
  return *s.table;
}

CInstance* Instance_TableFind(int32_t id) {
  const CInstanceHash* table = Instance_State().table;
  if (id < 0 || table == nullptr) return nullptr;
  return table->Find(id);
}

void Instance_FreeAll() {
  // The walk takes each next entry before its instance goes, and keys are not trusted (an instance's
  // id can change after it was entered), so the whole table is emptied in one pass.
  if (CInstanceHash* table = Instance_State().table) table->Clear(HASH_DELETE);
}
