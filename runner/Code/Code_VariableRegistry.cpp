#include "runner/Code/Code_VariableRegistry.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "runner/Base/Base_NameHash.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Host.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr int32_t kDeclaredInitialLength = 10000;
constexpr int32_t kDeclaredGrowth = 1000;

const SBuiltinVariable* BuiltIn(int32_t id) {
  SVariableRegistryState& registry = Code_State().variables;
  if (id < 0 || id >= registry.builtinCount) return nullptr;
  return &registry.builtins[id];
}

// A start's table lies in the program's zeroed data, so its pages are touched only by the ids a program
// declares (a block cleared at every start was three fresh pages written through). Handed out again
// only cleared.
uint8_t g_startDeclared[kDeclaredInitialLength];
bool g_startDeclaredWritten = false;

void FreeDeclared(SVariableRegistryState& registry) {
  if (registry.declared == g_startDeclared) {
    g_startDeclaredWritten = true;
  } else {
    MEM_FREE(registry.declared);
  }
  registry.declared = nullptr;
}

// Resizes the declared-globals table, zeroing every entry past the old length (the memory manager
// never shrinks a block, so bytes beyond a shorter table may still hold old marks).
void ResizeDeclared(int32_t length) {
  SVariableRegistryState& registry = Code_State().variables;
  if (length > 0 && registry.declared == nullptr && length <= kDeclaredInitialLength) {
    if (g_startDeclaredWritten) std::memset(g_startDeclared, 0, sizeof g_startDeclared);
    g_startDeclaredWritten = false;
    registry.declared = g_startDeclared;
  } else if (length > 0 && registry.declared == g_startDeclared) {
    uint8_t* const start = registry.declared;
    const int32_t kept = std::min(registry.declaredLength, length);
    auto* grown =
        static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(length), __FILE__, __LINE__, /*clear=*/false));
    std::memcpy(grown, start, static_cast<size_t>(kept));
    std::memset(grown + kept, 0, static_cast<size_t>(length - kept));
    FreeDeclared(registry);
    registry.declared = grown;
  } else if (length > 0) {
    // Uncleared: the new part is cleared here.
    registry.declared = static_cast<uint8_t*>(
        MemoryManager_ReallocUncleared(registry.declared, static_cast<size_t>(length), __FILE__, __LINE__));
    if (length > registry.declaredLength) {
      std::memset(registry.declared + registry.declaredLength, 0,
                  static_cast<size_t>(length - registry.declaredLength));
    }
  }
  registry.declaredLength = length;
}

void FreeName(SBuiltinVariable& entry) {
  if (!entry.literalName) MEM_FREE(const_cast<char*>(entry.name));
}

// The index's slot holding `name`'s entry (`hash` its hash), or the empty slot where it would go.
int16_t* IndexSlot(SVariableRegistryState& registry, const char* name, uint32_t hash) {
  constexpr uint32_t kMask = kBuiltinVariableIndexSlots - 1;
  for (uint32_t at = hash & kMask;; at = (at + 1) & kMask) {
    int16_t& slot = registry.builtinIndex[at];
    if (slot == 0) return &slot;
    const SBuiltinVariable& entry = registry.builtins[slot - 1];
    if (entry.nameHash == hash && std::strcmp(entry.name, name) == 0) return &slot;
  }
}

// Brings the index up to every entry; a name already there keeps its first entry.
void IndexEntries(SVariableRegistryState& registry) {
  static_assert(kBuiltinVariableIndexSlots >= 2 * kMaxBuiltinVariables, "the index stays at most half full");
  for (; registry.builtinsIndexed < registry.builtinCount; ++registry.builtinsIndexed) {
    SBuiltinVariable& entry = registry.builtins[registry.builtinsIndexed];
    if (entry.name == nullptr) continue;
    if (entry.nameHash == 0) entry.nameHash = Base_NameHash(entry.name);
    int16_t* slot = IndexSlot(registry, entry.name, entry.nameHash);
    if (*slot == 0) *slot = static_cast<int16_t>(registry.builtinsIndexed + 1);
  }
}

}  // namespace

// ---- Built-in variables ---------------------------------------------------------------------------

void Variable_AddBuiltIn(const char* name, VariableGetter getter, VariableSetter setter, bool literalName,
                         uint32_t nameHash) {
  SVariableRegistryState& registry = Code_State().variables;
  if (registry.builtinCount >= kMaxBuiltinVariables) {
    Core_ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  SBuiltinVariable& entry = registry.builtins[registry.builtinCount++];
  FreeName(entry);
  entry.name = literalName ? name : Code_StringDup(name);
  entry.literalName = literalName;
  entry.getter = getter;
  entry.setter = setter;
  entry.writable = setter != nullptr;
  entry.nameHash = nameHash;
}

int32_t Variable_FindBuiltIn(const char* name) {
  SVariableRegistryState& registry = Code_State().variables;
  if (name == nullptr) return -1;
  IndexEntries(registry);
  return *IndexSlot(registry, name, Base_NameHash(name)) - 1;
}

const char* Variable_GetBuiltInName(int32_t index) {
  const SBuiltinVariable* entry = BuiltIn(index);
  return entry != nullptr && entry->name != nullptr ? entry->name : "<unknown built-in variable>";
}

int32_t CodeVariable_BuiltInCount() { return Code_State().variables.builtinCount; }

const SBuiltinVariable* CodeVariable_GetBuiltIn(int32_t index) { return BuiltIn(index); }

// ---- Globals --------------------------------------------------------------------------------------

CVariableList* CodeVariable_Globals() {
  SVariableRegistryState& registry = Code_State().variables;
  if (registry.globals == nullptr) registry.globals = new CVariableList();
  return registry.globals;
}

void Variable_PrepareGlobals() {
  SVariableRegistryState& registry = Code_State().variables;
  delete registry.globals;
  registry.globals = new CVariableList();
  FreeDeclared(registry);
  registry.declaredLength = 0;
  ++registry.nodeEpoch;
  ResizeDeclared(kDeclaredInitialLength);
}

SVariableNode* Variable_DeclareGlobal(int32_t id) {
  SVariableRegistryState& registry = Code_State().variables;
  if (id < VARIABLE_USER_BASE) return nullptr;
  const int64_t n = static_cast<int64_t>(id) - VARIABLE_USER_BASE;
  if (n >= registry.declaredLength) {
    // As many steps of 1,000 as it takes to reach the id.
    const int64_t steps = (n - registry.declaredLength) / kDeclaredGrowth + 1;
    ResizeDeclared(static_cast<int32_t>(registry.declaredLength + steps * kDeclaredGrowth));
  }
  registry.declared[n] = 1;
  ++registry.nodeEpoch;
  return CodeVariable_Globals()->FindOrAdd(id);
}

bool Variable_IsGlobalDeclared(int32_t id) { return Code_State().variables.IsGlobalDeclared(id); }

int32_t CodeVariable_DeclaredGlobalsLength() { return Code_State().variables.declaredLength; }

void Variable_SaveGlobals(IBuffer* buffer) {
  SVariableRegistryState& registry = Code_State().variables;
  if (buffer == nullptr) return;
  CodeVariable_Globals()->Save(buffer);
  Code_Variable_WriteInt32(buffer, registry.declaredLength);
  for (int32_t i = 0; i < registry.declaredLength; ++i) {
    Code_Variable_WriteInt32(buffer, registry.declared[i] ? 1 : 0);
  }
}

bool Variable_LoadGlobals(IBuffer* buffer) {
  SVariableRegistryState& registry = Code_State().variables;
  if (!CodeVariable_Globals()->Load(buffer)) return false;
  int32_t length;
  if (!Code_Variable_ReadCount(buffer, 4, &length)) return false;
  // Read whole before it replaces the table, so a file cut short leaves the declarations as they were.
  uint8_t* entries = length > 0 ? static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(length))) : nullptr;
  for (int32_t i = 0; i < length; ++i) {
    int32_t entry;
    if (!Code_Variable_ReadInt32(buffer, &entry)) {
      MEM_FREE(entries);
      return false;
    }
    entries[i] = entry != 0 ? 1 : 0;
  }
  FreeDeclared(registry);
  registry.declared = entries;
  registry.declaredLength = length;
  ++registry.nodeEpoch;
  return true;
}

void CodeVariable_FreeBuiltIns() {
  SVariableRegistryState& registry = Code_State().variables;
  // Entries past the count were never written or were cleared here before.
  for (int32_t i = 0; i < registry.builtinCount; ++i) {
    FreeName(registry.builtins[i]);
    registry.builtins[i] = SBuiltinVariable{};
  }
  registry.builtinCount = 0;
  std::fill(std::begin(registry.builtinIndex), std::end(registry.builtinIndex), int16_t{0});
  registry.builtinsIndexed = 0;
}

void Variable_Finalize() {
  SVariableRegistryState& registry = Code_State().variables;
  CodeVariable_FreeBuiltIns();
  delete registry.globals;
  registry.globals = nullptr;
  FreeDeclared(registry);
  registry.declaredLength = 0;
  ++registry.nodeEpoch;
}
