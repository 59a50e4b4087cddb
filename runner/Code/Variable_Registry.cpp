#include "runner/Code/Variable_Registry.h"

#include <cstring>

#include "runner/Code/IBuffer.h"
#include "runner/Core/Core_Host.h"
#include "runner/Memory/MemoryManager.h"

namespace {

SBuiltinVariable g_builtins[kMaxBuiltinVariables] = {};
int32_t g_builtinCount = 0;

constexpr int32_t kDeclaredInitialLength = 10000;
constexpr int32_t kDeclaredGrowth = 1000;

CVariableList* g_globals = nullptr;
uint8_t* g_declared = nullptr;  // one byte per user variable id, 1 when declared global
int32_t g_declaredLength = 0;

const SBuiltinVariable* BuiltIn(int32_t id) {
  if (id < 0 || id >= g_builtinCount) return nullptr;
  return &g_builtins[id];
}

// Resizes the declared-globals table, zeroing every entry past the old length (the memory manager
// never shrinks a block, so bytes beyond a shorter table may still hold old marks).
void ResizeDeclared(int32_t length) {
  if (length > 0) {
    g_declared = static_cast<uint8_t*>(MEM_REALLOC(g_declared, static_cast<size_t>(length)));
    if (length > g_declaredLength) {
      std::memset(g_declared + g_declaredLength, 0, static_cast<size_t>(length - g_declaredLength));
    }
  }
  g_declaredLength = length;
}

}  // namespace

// ---- Built-in variables ---------------------------------------------------------------------------

void Variable_AddBuiltIn(const char* name, VariableGetter getter, VariableSetter setter) {
  if (g_builtinCount >= kMaxBuiltinVariables) {
    Core_ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  SBuiltinVariable& entry = g_builtins[g_builtinCount++];
  MEM_FREE(entry.name);
  entry.name = String_Dup(name);
  entry.getter = getter;
  entry.setter = setter;
  entry.writable = setter != nullptr;
}

int32_t Variable_FindBuiltIn(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < g_builtinCount; ++i) {
    if (g_builtins[i].name != nullptr && std::strcmp(g_builtins[i].name, name) == 0) return i;
  }
  return -1;
}

const char* Variable_GetBuiltInName(int32_t index) {
  const SBuiltinVariable* entry = BuiltIn(index);
  return entry != nullptr && entry->name != nullptr ? entry->name : "<unknown built-in variable>";
}

int32_t Variable_BuiltInCount() { return g_builtinCount; }

const SBuiltinVariable* Variable_GetBuiltIn(int32_t index) { return BuiltIn(index); }

// ---- Globals --------------------------------------------------------------------------------------

CVariableList* Variable_Globals() {
  if (g_globals == nullptr) g_globals = new CVariableList();
  return g_globals;
}

void Variable_PrepareGlobals() {
  delete g_globals;
  g_globals = new CVariableList();
  MEM_FREE(g_declared);
  g_declared = nullptr;
  g_declaredLength = 0;
  ResizeDeclared(kDeclaredInitialLength);
}

SVariableNode* Variable_DeclareGlobal(int32_t id) {
  if (id < VARIABLE_USER_BASE) return nullptr;
  const int64_t n = static_cast<int64_t>(id) - VARIABLE_USER_BASE;
  if (n >= g_declaredLength) {
    // As many steps of 1,000 as it takes to reach the id.
    const int64_t steps = (n - g_declaredLength) / kDeclaredGrowth + 1;
    ResizeDeclared(static_cast<int32_t>(g_declaredLength + steps * kDeclaredGrowth));
  }
  g_declared[n] = 1;
  return Variable_Globals()->FindOrAdd(id);
}

bool Variable_IsGlobalDeclared(int32_t id) {
  const int64_t n = static_cast<int64_t>(id) - VARIABLE_USER_BASE;
  return n >= 0 && n < g_declaredLength && g_declared[n] != 0;
}

int32_t Variable_DeclaredGlobalsLength() { return g_declaredLength; }

void Variable_SaveGlobals(IBuffer* buffer) {
  if (buffer == nullptr) return;
  Variable_Globals()->Save(buffer);
  Code_Variable_WriteInt32(buffer, g_declaredLength);
  for (int32_t i = 0; i < g_declaredLength; ++i) Code_Variable_WriteInt32(buffer, g_declared[i] ? 1 : 0);
}

bool Variable_LoadGlobals(IBuffer* buffer) {
  if (!Variable_Globals()->Load(buffer)) return false;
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
  MEM_FREE(g_declared);
  g_declared = entries;
  g_declaredLength = length;
  return true;
}

void Variable_FreeBuiltIns() {
  for (SBuiltinVariable& entry : g_builtins) {
    MEM_FREE(entry.name);
    entry = SBuiltinVariable{};
  }
  g_builtinCount = 0;
}

void Variable_Finalize() {
  Variable_FreeBuiltIns();
  delete g_globals;
  g_globals = nullptr;
  MEM_FREE(g_declared);
  g_declared = nullptr;
  g_declaredLength = 0;
}

