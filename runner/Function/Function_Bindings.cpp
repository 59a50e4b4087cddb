#include "runner/Function/Function_Bindings.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace {

using BindingIndex = std::unordered_map<std::string_view, const SBuiltinEntry*>;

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
  BindingIndex index;
  for (const std::span<const SBuiltinEntry> table : tables) {
    for (const SBuiltinEntry& row : table) index.emplace(row.name, &row);
  }
  return index;
}

}  // namespace

void Function_AddInOrder(std::span<const char* const> names) {
  // Built once from constant tables, so it never needs a reset.
  static const BindingIndex index = IndexRows();
  for (const char* name : names) {
    const auto found = index.find(name);
    if (found == index.end()) {
      // A group names a row no file binds: the build itself is wrong, and every later index would move.
      std::fprintf(stderr, "built-in %s has no binding\n", name);
      std::abort();
    }
    const SBuiltinEntry& row = *found->second;
    Function_Add(row.name, row.function, row.argCount, FUNCTION_STATIC_NAME);
  }
}
