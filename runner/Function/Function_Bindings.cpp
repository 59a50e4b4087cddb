#include "runner/Function/Function_Bindings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/Base/Base_NameHash.h"

namespace {

// Names to rows, open-addressed and at most half full: a node per row, as a hash map makes, was
// a fifth of an empty program's start.
using BindingIndex = std::vector<const SBuiltinEntry*>;

// The slot holding the row named `name` (whose hash is `hash`), or the empty slot where it would go.
// Inline, as is the loop of IndexRows: a call per row was most of their cost.
inline const SBuiltinEntry** SlotOf(BindingIndex& index, const char* name, uint32_t hash) {
  const size_t mask = index.size() - 1;
  const SBuiltinEntry** slots = index.data();
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const SBuiltinEntry* row = slots[at];
    // The linker keeps one copy of equal literals, so the texts are seldom compared.
    if (row == nullptr || (row->nameHash == hash && (row->name == name || std::strcmp(row->name, name) == 0))) {
      return &slots[at];
    }
  }
}

BindingIndex IndexRows() {
  const std::span<const SBuiltinEntry> tables[] = {Function_BackgroundBindings(),
                                                   Function_BaseBindings(),
                                                   Function_BufferBindings(),
                                                   Function_CoreBindings(),
                                                   Function_DebugBindings(),
                                                   Function_DisplayBindings(),
                                                   Function_FileProcessBindings(),
                                                   Function_FontBindings(),
                                                   Function_GameDataBindings(),
                                                   Function_GraphicsBindings(),
                                                   Function_GraphicsPrimitivesBindings(),
                                                   Function_GraphicsTexturesBindings(),
                                                   Function_IOBindings(),
                                                   Function_InstanceBindings(),
                                                   Function_InteractionBindings(),
                                                   Function_MiscBindings(),
                                                   Function_MotionBindings(),
                                                   Function_ObjectBindings(),
                                                   Function_ParticleBindings(),
                                                   Function_PathBindings(),
                                                   Function_ResourceBindings(),
                                                   Function_RoomBindings(),
                                                   Function_RunActionsBindings(),
                                                   Function_RunBindings(),
                                                   Function_RunInteractionBindings(),
                                                   Function_SceneBindings(),
                                                   Function_ScriptBindings(),
                                                   Function_ShellBindings(),
                                                   Function_SpriteBindings(),
                                                   Function_TextBindings(),
                                                   Function_TimeLineBindings()};
  size_t rows = 0;
  for (const std::span<const SBuiltinEntry> table : tables) rows += table.size();
  BindingIndex index(Base_NameIndexSize(rows), nullptr);
  // A name bound twice keeps its first row.
  for (const std::span<const SBuiltinEntry> table : tables) {
    for (const SBuiltinEntry& row : table) {
      const SBuiltinEntry** slot = SlotOf(index, row.name, row.nameHash);
      if (*slot == nullptr) *slot = &row;
    }
  }
  return index;
}

// Made from constant tables by the first group and released after the last: its pages then serve the
// registries made next.
BindingIndex g_index;

}  // namespace

void Function_ReleaseBindingIndex() { BindingIndex().swap(g_index); }

void Function_AddInOrder(std::span<const SBuiltinName> names) {
  if (g_index.empty()) g_index = IndexRows();
  BindingIndex& index = g_index;
  SBuiltinFunction* entry = CodeFunction_AppendEntries(static_cast<int32_t>(names.size()));
  for (const SBuiltinName& name : names) {
    const SBuiltinEntry* found = *SlotOf(index, name.name, name.hash);
    if (found == nullptr) {
      // A group names a row no file binds: the build itself is wrong, and every later index would move.
      std::fprintf(stderr, "built-in %s has no binding\n", name.name);
      std::abort();
    }
    *entry++ = {found->name, found->function, found->argCount, found->nameHash, found->flags};
  }
}
