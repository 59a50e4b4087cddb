// The physics built-ins and Box2D as a module of their own, which the script tool opens on the first
// physics call: the library and the C++ runtime it needs cost an empty program's start more than all
// its own work. Every other program links the physics in.
#pragma once

#include <cstdint>

struct SBuiltinEntry;
class CInstance;
class CRoom;

inline constexpr const char* kPhysicsModuleFile = "libcorvalen_physics.so";
inline constexpr const char* kPhysicsModuleEntry = "corvalen_PhysicsModule";

// What the module hands the program: its built-ins in registration order and the hooks of
// runner/Physics/Physics_Main.h and Physics_State.h.
struct SPhysicsModule {
  const SBuiltinEntry* builtins;
  int32_t builtinCount;
  void (*installAssertHandler)();
  void (*resetState)();
  void (*roomCopyWorld)(CRoom* room, const CRoom& source);
  void (*roomFreeWorld)(CRoom* room);
  void (*instanceCreateBody)(CInstance* instance, CRoom* room);
  void (*instanceFree)(CInstance* instance);
  void (*instanceRecreateBody)(CInstance* instance);
  bool (*stepCurrentRoom)(bool pathsActive);
  bool (*getVariable)(CInstance* instance, int32_t which, int32_t index, double* value);
  bool (*setVariable)(CInstance* instance, int32_t which, double value);
};
using PhysicsModuleEntryFn = const SPhysicsModule* (*)();
