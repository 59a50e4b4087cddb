#include "runner/Code/Code_Function.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "runner/Base/Base_NameHash.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Memory/Memory_Manager.h"

int32_t CodeFunction_FindNothing(const char*) { return -1; }
int32_t CodeFunction_NoArgCount(int32_t) { return FUNCTION_NO_SUCH_ID; }

namespace {

// The table grows by this many entries at a time, the new ones zero.
constexpr int32_t kCapacityStep = 500;

// The lookups in force: a test's stand-in, else the real one, else one that finds nothing.
SFunctionLookups Lookups() {
  const SCodeState& s = Code_State();
  const SFunctionLookups& stand = s.functionLookups;
  const auto pick = [](auto standIn, auto real, auto none) { return standIn ? standIn : real ? real : none; };
  return {pick(stand.findScript, s.hooks.findScript, CodeFunction_FindNothing),
          pick(stand.findExtension, s.hooks.findExtension, CodeFunction_FindNothing),
          pick(stand.extensionArgCount, s.hooks.extensionArgCount, CodeFunction_NoArgCount)};
}

constexpr size_t kNameBlockBytes = 16 * 1024;

// A copy of the name's first `length` bytes and a NUL, placed after the names before it.
const char* StoreName(SCodeState& s, const char* name, size_t length) {
  if (s.builtinNameBlocks.empty() || s.builtinNameBlockUsed + length + 1 > kNameBlockBytes) {
    s.builtinNameBlocks.push_back(std::make_unique_for_overwrite<char[]>(kNameBlockBytes));
    s.builtinNameBlockUsed = 0;
  }
  char* copy = s.builtinNameBlocks.back().get() + s.builtinNameBlockUsed;
  std::memcpy(copy, name, length);
  copy[length] = '\0';
  s.builtinNameBlockUsed += length + 1;
  return copy;
}

// The index's slot holding `name` (whose hash is `hash`)'s entry, or the empty slot where it would go.
int32_t* IndexSlot(SCodeState& s, const char* name, uint32_t hash) {
  const size_t mask = s.builtinIndex.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    int32_t& slot = s.builtinIndex[at];
    if (slot < 0) return &slot;
    const SBuiltinFunction& entry = s.builtinFunctions[slot];
    if (entry.nameHash == hash && std::strcmp(entry.name, name) == 0) return &slot;
  }
}

// Brings the index up to every entry, growing it first when it would be more than two thirds full; a
// name already there keeps its first entry. (Half full, the two thousand built-ins took 32 KiB, eight
// fresh pages at every start.)
void IndexEntries(SCodeState& s) {
  if (s.builtinsIndexed == s.builtinFunctionCount) return;
  const size_t size = Base_NameIndexSize((static_cast<size_t>(s.builtinFunctionCount) * 3 + 3) / 4);
  if (s.builtinIndex.size() < size) {
    s.builtinIndex.assign(size, -1);
    s.builtinsIndexed = 0;
  }
  // The first lookup indexes the two thousand built-ins: one pass, with no call per entry.
  int32_t* const index = s.builtinIndex.data();
  const size_t mask = s.builtinIndex.size() - 1;
  SBuiltinFunction* const entries = s.builtinFunctions;
  for (int32_t i = s.builtinsIndexed; i < s.builtinFunctionCount; ++i) {
    SBuiltinFunction& entry = entries[i];
    if (entry.nameHash == 0) entry.nameHash = Base_NameHash(entry.name);
    for (size_t at = entry.nameHash & mask;; at = (at + 1) & mask) {
      const int32_t slot = index[at];
      if (slot < 0) {
        index[at] = i;
        break;
      }
      const SBuiltinFunction& there = entries[slot];
      if (there.nameHash == entry.nameHash && (there.name == entry.name || std::strcmp(there.name, entry.name) == 0)) {
        break;
      }
    }
  }
  s.builtinsIndexed = s.builtinFunctionCount;
}

// Names to the first entry that has them.
int32_t FindEntry(const char* name) {
  SCodeState& s = Code_State();
  IndexEntries(s);
  return s.builtinIndex.empty() ? -1 : *IndexSlot(s, name, Base_NameHash(name));
}

}  // namespace

namespace {

// Room for `count` more entries.
void Reserve(SCodeState& s, int32_t count) {
  if (s.builtinFunctionCount + count > s.builtinCapacity) {
    int32_t capacity = s.builtinCapacity + kCapacityStep;
    while (capacity < s.builtinFunctionCount + count) capacity += kCapacityStep;
    auto* grown = static_cast<SBuiltinFunction*>(MemoryManager_Alloc(
        sizeof(SBuiltinFunction) * static_cast<size_t>(capacity), __FILE__, __LINE__, /*clear=*/true));
    if (s.builtinFunctionCount > 0) {
      std::memcpy(grown, s.builtinFunctions, sizeof(SBuiltinFunction) * static_cast<size_t>(s.builtinFunctionCount));
    }
    MEM_FREE(s.builtinFunctions);
    s.builtinFunctions = grown;
    auto* quick = static_cast<TQuickRoutine*>(
        MemoryManager_Alloc(sizeof(TQuickRoutine) * static_cast<size_t>(capacity), __FILE__, __LINE__, /*clear=*/true));
    if (s.builtinFunctionCount > 0) {
      std::memcpy(quick, s.builtinQuick, sizeof(TQuickRoutine) * static_cast<size_t>(s.builtinFunctionCount));
    }
    MEM_FREE(s.builtinQuick);
    s.builtinQuick = quick;
    s.builtinCapacity = capacity;
  }
}

// Appends an entry whose name is already the registry's to keep.
int32_t AddEntry(SCodeState& s, const char* name, TRoutine function, int32_t argCount, uint32_t nameHash) {
  Reserve(s, 1);
  SBuiltinFunction& entry = s.builtinFunctions[s.builtinFunctionCount];
  entry.name = name;
  entry.function = function;
  entry.argCount = argCount;
  entry.nameHash = nameHash;
  entry.flags = 0;
  s.builtinQuick[s.builtinFunctionCount] = nullptr;
  return ++s.builtinFunctionCount;
}

}  // namespace

int32_t Function_Add(const char* name, TRoutine function, int32_t argCount, int32_t flags, uint32_t nameHash) {
  SCodeState& s = Code_State();
  constexpr auto kLimit = static_cast<size_t>(kFunctionNameSize);
  const size_t length = name != nullptr ? strnlen(name, kLimit) : 0;
  if ((flags & FUNCTION_STATIC_NAME) != 0 && name != nullptr && length < kLimit) {
    return AddEntry(s, name, function, argCount, nameHash);
  }
  const size_t kept = std::min(length, kLimit - 1);
  return AddEntry(s, StoreName(s, name != nullptr ? name : "", kept), function, argCount, 0);
}

SBuiltinFunction* CodeFunction_AppendEntries(int32_t count, TQuickRoutine** quick) {
  SCodeState& s = Code_State();
  Reserve(s, count);
  SBuiltinFunction* first = s.builtinFunctions + s.builtinFunctionCount;
  TQuickRoutine* firstQuick = s.builtinQuick + s.builtinFunctionCount;
  if (count > 0) std::memset(firstQuick, 0, sizeof(TQuickRoutine) * static_cast<size_t>(count));
  if (quick != nullptr) *quick = firstQuick;
  s.builtinFunctionCount += count;
  return first;
}

void Function_Replace(const char* name, TRoutine function, TQuickRoutine quick) {
  if (name == nullptr) return;
  const int32_t index = FindEntry(name);
  if (index < 0) return;
  // What the new function may do is not known.
  SBuiltinFunction& entry = Code_State().builtinFunctions[index];
  entry.function = function;
  entry.flags = 0;
  Code_State().builtinQuick[index] = quick;
}

bool Function_Find(const char* name, int32_t* id) {
  *id = -1;
  if (name == nullptr || name[0] == '\0') return false;
  const SFunctionLookups lookups = Lookups();
  int32_t found = lookups.findScript(name);
  if (found >= 0) {
    *id = FUNCTION_SCRIPT_BASE + found;
    return true;
  }
  found = lookups.findExtension(name);
  if (found >= 0) {
    *id = FUNCTION_EXTENSION_BASE + found;
    return true;
  }
  found = FindEntry(name);
  if (found < 0) return false;
  *id = found;
  return true;
}

int32_t Function_GetArgCount(int32_t id) {
  const SCodeState& s = Code_State();
  if (id >= FUNCTION_EXTENSION_BASE) return Lookups().extensionArgCount(id - FUNCTION_EXTENSION_BASE);
  if (id >= FUNCTION_SCRIPT_BASE) return -1;
  if (id >= 0 && id < s.builtinFunctionCount) return s.builtinFunctions[id].argCount;
  return FUNCTION_NO_SUCH_ID;
}

void Function_Finalize() {
  SCodeState& s = Code_State();
  s.builtinIndex = {};
  s.builtinsIndexed = 0;
  s.builtinNameBlocks.clear();
  s.builtinNameBlockUsed = 0;
  MEM_FREE(s.builtinFunctions);
  s.builtinFunctions = nullptr;
  MEM_FREE(s.builtinQuick);
  s.builtinQuick = nullptr;
  s.builtinFunctionCount = 0;
  s.builtinCapacity = 0;
  s.currentBuiltin = -1;
}

int32_t CodeFunction_Count() { return Code_State().builtinFunctionCount; }

const SBuiltinFunction& CodeFunction_GetEntry(int32_t index) { return Code_State().builtinFunctions[index]; }

const char* CodeFunction_CurrentName() {
  const SCodeState& s = Code_State();
  const int32_t index = s.currentBuiltin;
  return index >= 0 && index < s.builtinFunctionCount ? s.builtinFunctions[index].name : "";
}

SFunctionLookups CodeFunction_SetLookups(const SFunctionLookups& lookups) {
  SCodeState& s = Code_State();
  const SFunctionLookups previous = s.functionLookups;
  s.functionLookups = lookups;
  return previous;
}

double Code_GetArgReal(SValue* args, int32_t index) {
  const SValue& arg = args[index];
  switch (CodeValue_Kind(&arg)) {
    case VALUE_REAL: return arg.val;
    case VALUE_INT64: return static_cast<double>(arg.v64);
    case VALUE_INT32: return static_cast<double>(arg.v32);
    default: break;
  }
  VM_RuntimeError("%s argument %d incorrect type expecting a Number", CodeFunction_CurrentName(), index + 1);
  return 0.0;
}

int32_t Code_GetArgInt(SValue* args, int32_t index) {
  const SValue& arg = args[index];
  switch (CodeValue_Kind(&arg)) {
    case VALUE_REAL: return Base_TruncToInt32(arg.val);
    case VALUE_INT64: return static_cast<int32_t>(static_cast<uint32_t>(arg.v64));
    case VALUE_INT32: return arg.v32;
    default: break;
  }
  VM_RuntimeError("%s argument %d incorrect type expecting a Number", CodeFunction_CurrentName(), index + 1);
  return 0;
}

intptr_t Code_GetArgNumberOrPointer(SValue* args, int32_t index) {
  // Numbers come as Code_GetArgInt gives them; only a pointer keeps the whole word.
  const SValue& arg = args[index];
  switch (CodeValue_Kind(&arg)) {
    case VALUE_REAL: return Base_TruncToInt32(arg.val);
    case VALUE_INT64: return static_cast<int32_t>(static_cast<uint32_t>(arg.v64));
    case VALUE_INT32: return arg.v32;
    case VALUE_PTR: return reinterpret_cast<intptr_t>(arg.ptr);
    default: break;
  }
  VM_RuntimeError("%s argument %d incorrect type expecting a Number or Pointer", CodeFunction_CurrentName(), index + 1);
  return -1;
}

const char* Code_GetArgString(SValue* args, int32_t index) {
  const SValue& arg = args[index];
  if (CodeValue_Kind(&arg) == VALUE_STRING) return arg.str;
  VM_RuntimeError("%s argument %d incorrect type expecting a String", CodeFunction_CurrentName(), index + 1);
  return nullptr;
}
