// The groups of built-ins whose rows are bound in several files. Each file keeps the rows of the
// bindings it defines in its own table; a group lists its names in index order, and
// Function_AddInOrder adds each with its file's row.
#pragma once

#include <cstdint>
#include <span>

#include "runner/Function/Function_Builtin.h"

// Each file's rows.
std::span<const SBuiltinEntry> Function_BackgroundBindings();
std::span<const SBuiltinEntry> Function_BaseBindings();
std::span<const SBuiltinEntry> Function_BufferBindings();
std::span<const SBuiltinEntry> Function_CoreBindings();
std::span<const SBuiltinEntry> Function_DebugBindings();
std::span<const SBuiltinEntry> Function_DisplayBindings();
std::span<const SBuiltinEntry> Function_FileProcessBindings();
std::span<const SBuiltinEntry> Function_FontBindings();
std::span<const SBuiltinEntry> Function_GameDataBindings();
std::span<const SBuiltinEntry> Function_GraphicsBindings();
std::span<const SBuiltinEntry> Function_GraphicsPrimitivesBindings();
std::span<const SBuiltinEntry> Function_GraphicsTexturesBindings();
std::span<const SBuiltinEntry> Function_IOBindings();
std::span<const SBuiltinEntry> Function_InstanceBindings();
std::span<const SBuiltinEntry> Function_InteractionBindings();
std::span<const SBuiltinEntry> Function_MiscBindings();
std::span<const SBuiltinEntry> Function_MotionBindings();
std::span<const SBuiltinEntry> Function_ObjectBindings();
std::span<const SBuiltinEntry> Function_ParticleBindings();
std::span<const SBuiltinEntry> Function_PathBindings();
std::span<const SBuiltinEntry> Function_ResourceBindings();
std::span<const SBuiltinEntry> Function_RoomBindings();
std::span<const SBuiltinEntry> Function_RunActionsBindings();
std::span<const SBuiltinEntry> Function_RunBindings();
std::span<const SBuiltinEntry> Function_RunInteractionBindings();
std::span<const SBuiltinEntry> Function_SceneBindings();
std::span<const SBuiltinEntry> Function_ScriptBindings();
std::span<const SBuiltinEntry> Function_ShellBindings();
std::span<const SBuiltinEntry> Function_SpriteBindings();
std::span<const SBuiltinEntry> Function_TextBindings();
std::span<const SBuiltinEntry> Function_TimeLineBindings();

// Adds the built-ins `names` lists, in that order, each with the row of the file that binds it.
// A grouped built-in's name, with its hash worked out by the compiler (groups list bare literals).
struct SBuiltinName {
  constexpr SBuiltinName(const char* text) : name(text), hash(Base_NameHash(text)) {}
  const char* name;
  uint32_t hash;
};

void Function_AddInOrder(std::span<const SBuiltinName> names);
// Frees what Function_AddInOrder keeps between groups; a later group makes it again.
void Function_ReleaseBindingIndex();
