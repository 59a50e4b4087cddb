// The shape shared by the sprite, background, path and font tables: slots of owned resource objects
// with their owned names, filled by a walk over a chunk's list of records. An empty slot holds neither.
// The tables are process-wide and emptied by their areas' shut-down, not by a destructor that would
// run after the memory manager's own statics are gone.
#pragma once

#include <cstdint>
#include <cstring>

#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Memory/Memory_Manager.h"

template <typename T>
class CResourceTable {
 public:
  CResourceTable() = default;
  CResourceTable(const CResourceTable&) = delete;
  CResourceTable& operator=(const CResourceTable&) = delete;

  int32_t Count() const { return m_count; }
  bool Exists(int32_t i) const { return Get(i) != nullptr; }
  T* Get(int32_t i) const { return i >= 0 && i < m_count ? m_objects[i] : nullptr; }
  const char* GetName(int32_t i) const { return Exists(i) && m_names[i] != nullptr ? m_names[i] : "<undefined>"; }
  // The first slot in table order that holds an object named exactly `name`; -1 when none.
  int32_t Find(const char* name) const {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < m_count; ++i) {
      if (m_objects[i] != nullptr && m_names[i] != nullptr && std::strcmp(m_names[i], name) == 0) return i;
    }
    return -1;
  }
  // The name block the table owns for slot i (null for an empty slot).
  const char* NameBlock(int32_t i) const { return i >= 0 && i < m_count ? m_names[i] : nullptr; }

  // Appends `object` (the table takes it) under a copy of `name`; its slot.
  int32_t Add(T* object, const char* name) {
    const size_t n = static_cast<size_t>(m_count) + 1;
    m_objects = static_cast<T**>(MEM_REALLOC(m_objects, sizeof(T*) * n));
    m_names = static_cast<char**>(MEM_REALLOC(m_names, sizeof(char*) * n));
    m_objects[m_count] = object;
    m_names[m_count] = Code_StringDup(name != nullptr ? name : "");
    return m_count++;
  }
  // Puts `object` (the table takes it) into the empty slot i, which keeps no name; false (the object
  // not taken) when i is outside the table or the slot holds an object.
  bool Fill(int32_t i, T* object) {
    if (i < 0 || i >= m_count || m_objects[i] != nullptr) return false;
    m_objects[i] = object;
    return true;
  }
  // Frees the object in slot i and empties the slot (the slot numbers of the others stay).
  bool Delete(int32_t i) {
    if (!Exists(i)) return false;
    delete m_objects[i];
    MEM_FREE(m_names[i]);
    m_objects[i] = nullptr;
    m_names[i] = nullptr;
    return true;
  }

  void Free() {
    for (int32_t i = 0; i < m_count; ++i) {
      delete m_objects[i];
      MEM_FREE(m_names[i]);
    }
    MEM_FREE(m_objects);
    MEM_FREE(m_names);
    m_objects = nullptr;
    m_names = nullptr;
    m_count = 0;
  }

  // Replaces the table with the list at `listOffset` (which must lie inside the first `listLength`
  // bytes of the chunk): a record offset of 0 leaves an empty slot, any other record is read by
  // T::LoadFromChunk(file, recordOffset, index) and its name copied. False, with the table empty and
  // a line on the debug console, when the list or a record does not lie inside the file.
  bool Load(const gamedata::View& file, uint32_t listOffset, uint32_t listLength, const char* chunk) {
    Free();
    uint32_t count = 0;
    if (listLength < 4 || !file.ListCount(listOffset, &count) || (listLength - 4) / 4 < count) {
      DebugConsole.Output("%s: the list does not fit in the chunk\n", chunk);
      return false;
    }
    if (count == 0) return true;
    m_objects = static_cast<T**>(MEM_ALLOC(sizeof(T*) * count));
    m_names = static_cast<char**>(MEM_ALLOC(sizeof(char*) * count));
    m_count = static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t record = file.ListEntry(listOffset, i);
      if (record == 0) continue;
      uint32_t nameOffset = 0;
      const char* name = nullptr;
      T* object = new T();
      m_objects[i] = object;
      if (!file.U32(record, &nameOffset) || !file.Name(nameOffset, &name) ||
          !object->LoadFromChunk(file, record, static_cast<int32_t>(i))) {
        DebugConsole.Output("%s: record %u lies outside the file\n", chunk, i);
        Free();
        return false;
      }
      m_names[i] = Code_StringDup(name);
    }
    return true;
  }

 private:
  int32_t m_count = 0;
  T** m_objects = nullptr;
  char** m_names = nullptr;
};
