#include "runner/Code/CompiledGameLink.h"

#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Code/Value.h"
#include "runner/Memory/MemoryManager.h"

namespace {

CompiledGameFillFn g_provider = nullptr;
CompiledGameLink* g_link = nullptr;
SValue* g_globals = nullptr;
int32_t g_globalCount = 0;

int32_t SaneCount(intptr_t count) {
  return count > 0 && count <= INT32_MAX ? static_cast<int32_t>(count) : 0;
}

}  // namespace

CompiledGameFillFn CompiledGame_SetProvider(CompiledGameFillFn fill) {
  const CompiledGameFillFn previous = g_provider;
  g_provider = fill;
  return previous;
}

CompiledGameLink* CompiledGame_CreateLink() {
  MEM_FREE(g_link);
  g_link = static_cast<CompiledGameLink*>(MEM_ALLOC(sizeof(CompiledGameLink)));
  if (g_provider != nullptr) g_provider(g_link);
  Code_SetCompiledTable(g_link->codeTable, CompiledGame_CodeCount());
  return g_link;
}

CompiledGameLink* CompiledGame_Link() { return g_link; }

int32_t CompiledGame_CodeCount() {
  return g_link != nullptr && g_link->codeTable != nullptr ? SaneCount(g_link->codeCount) : 0;
}

int32_t CompiledGame_InstanceSlotCount() {
  return g_link != nullptr ? SaneCount(g_link->instanceSlotCount) : 0;
}

void CompiledGame_CreateGlobals() {
  if (g_globals != nullptr || g_link == nullptr) return;
  const int32_t count = SaneCount(g_link->globalCount);
  if (count == 0) return;
  // Zero bytes are a real 0 in every slot.
  g_globals = static_cast<SValue*>(MEM_ALLOC(sizeof(SValue) * static_cast<size_t>(count)));
  g_globalCount = count;
}

SValue* CompiledGame_Globals() { return g_globals; }

int32_t CompiledGame_GlobalCount() { return g_globalCount; }

void CompiledGame_ResolveNames() {
  if (g_link == nullptr) return;
  if (g_link->variableRefs != nullptr) {
    for (CompiledNameRef* const* ref = g_link->variableRefs; *ref != nullptr; ++ref) {
      (*ref)->id = (*ref)->name != nullptr ? Code_Variable_Find((*ref)->name) : -1;
    }
  }
  if (g_link->builtinRefs != nullptr) {
    for (CompiledNameRef* const* ref = g_link->builtinRefs; *ref != nullptr; ++ref) {
      int32_t id = -1;
      Function_Find((*ref)->name, &id);
      (*ref)->id = id;
    }
  }
}

void CompiledGame_Finalize() {
  for (int32_t i = 0; i < g_globalCount; ++i) Value_Free(&g_globals[i]);
  MEM_FREE(g_globals);
  g_globals = nullptr;
  g_globalCount = 0;
  MEM_FREE(g_link);
  g_link = nullptr;
}
