// The code-binding chunks: the string table (STRG), the bytecode list (CODE) and the reference chains of
// VARI and FUNC, which are patched in the container with the runner's variable and function ids.
#include <cstring>
#include <string>

#include "platform/Host.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_Options.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Load/Load.h"
#include "runner/Load/Load_Internal.h"
#include "runner/Memory/Memory_Manager.h"

using gamedata::View;

namespace {

constexpr uint32_t kRecordBytes = 12;  // {name, reference count, first reference offset}
constexpr uint32_t kIndexBits = 0x1FFFFFFFu;

// An unknown name: the aborting error, then the end of the process, or after a game switch the end of
// the game with the references patched to -1.
int32_t UnknownName(const char* format, const char* name) {
  std::string text = format;
  text.replace(text.find("%s"), 2, name);
  Code_Error_Show(text.c_str(), true);
  if (!CoreOptions_LaunchedWithExit()) platform::Host().Exit(1);
  Game_RequestEnd();
  return -1;
}

// Walks the records of a VARI or FUNC chunk; for each, `resolve(name)` gives the id and
// `patch(old word, id, &distance)` the new reference word and the distance to the next reference. Every
// reference word must lie inside the container, and the chunk may not claim more references than the
// container has words, so a looping chain ends.
template <typename Resolve, typename Patch>
bool ResolveChains(const View& file, uint32_t dataOffset, uint32_t dataLength, Resolve resolve, Patch patch) {
  uint8_t* base = const_cast<uint8_t*>(file.base());  // the loader's own writable copy
  uint64_t budget = file.size() / 4;
  for (uint32_t record = 0; record < dataLength / kRecordBytes; ++record) {
    const uint64_t at = static_cast<uint64_t>(dataOffset) + static_cast<uint64_t>(record) * kRecordBytes;
    uint32_t nameOffset = 0, count = 0, first = 0;
    const char* name = nullptr;
    if (!file.U32(at, &nameOffset) || !file.U32(at + 4, &count) || !file.U32(at + 8, &first)) return false;
    if (!file.String(nameOffset, &name) || name == nullptr) return false;
    if (count > budget) return false;
    budget -= count;
    const int32_t id = resolve(name);
    int64_t reference = first;
    for (uint32_t i = 0; i < count; ++i) {
      const int64_t wordAt = reference + 4;
      if (wordAt < 0 || !file.Contains(static_cast<uint64_t>(wordAt), 4)) return false;
      uint32_t old = 0;
      std::memcpy(&old, base + wordAt, 4);
      int64_t distance = 0;
      const uint32_t updated = patch(old, id, &distance);
      std::memcpy(base + wordAt, &updated, 4);
      reference += distance;
    }
  }
  return true;
}

}  // namespace

bool Variables_Resolve(const View& file, uint32_t dataOffset, uint32_t dataLength) {
  return ResolveChains(
      file, dataOffset, dataLength,
      [](const char* name) {
        const int32_t id = Code_Variable_Find(name);  // adds a new user variable
        return id >= 0 ? id : UnknownName("Error on load\nUnable to find variable %s\n", name);
      },
      [](uint32_t old, int32_t id, int64_t* distance) {
        // The low 29 bits held the signed distance; the top 3 bits are the instruction's own.
        const uint32_t low = old & kIndexBits;
        *distance = (low & 0x10000000u) != 0 ? static_cast<int64_t>(low) - 0x20000000 : static_cast<int64_t>(low);
        return (old & ~kIndexBits) | (static_cast<uint32_t>(id) & kIndexBits);
      });
}

bool Functions_Resolve(const View& file, uint32_t dataOffset, uint32_t dataLength) {
  return ResolveChains(
      file, dataOffset, dataLength,
      [](const char* name) {
        int32_t id = -1;
        return Function_Find(name, &id) ? id : UnknownName("Error on load\nUnable to find function %s\n", name);
      },
      [](uint32_t old, int32_t id, int64_t* distance) {
        *distance = static_cast<int32_t>(old);
        return static_cast<uint32_t>(id);
      });
}

namespace loader {

bool Load_ReadStrings(const View& file, uint32_t dataOffset, uint32_t dataLength) {
  SGameDataState& s = GameData_State();
  uint32_t count = 0;
  if (!file.ListCount(dataOffset, &count)) return false;
  const char** strings = count > 0 ? static_cast<const char**>(MEM_ALLOC(sizeof(const char*) * count)) : nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = file.ListEntry(dataOffset, i);
    if (entry == 0) continue;  // an empty slot
    // {u32 length, text, NUL}: the text must end inside the file.
    if (!file.Contains(entry, 4) || entry > UINT32_MAX - 4 || !file.String(entry + 4, &strings[i])) {
      MEM_FREE(strings);
      return false;
    }
  }
  MEM_FREE(s.strings);
  s.strings = strings;
  s.stringCount = static_cast<int32_t>(count);
  return true;
}

bool Load_ReadCodeList(const View& file, uint32_t dataOffset, uint32_t dataLength) {
  SGameDataState& s = GameData_State();
  uint32_t count = 0;
  if (!file.ListCount(dataOffset, &count)) return false;
  s.hasBytecode = true;
  s.codeListOffset = dataOffset;
  s.codeCount = static_cast<int32_t>(count);
  return true;
}

}  // namespace loader
