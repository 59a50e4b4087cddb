// The script tool's physics: the built-ins' names registered at start, each routine a stand-in that
// opens the physics module (Function_PhysicsModule.h) on its first call and hands the call on; the
// hooks the other areas call answer as they would with no world and no body while the module is shut,
// since only its code makes either.
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "platform/SharedLibrary.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_PhysicsModule.h"
#include "runner/Function/Function_PhysicsTable.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_State.h"
#include "runner/Room/Room_Main.h"

namespace {

#define FUNCTION_PHYSICS_NAME(name, routine, argCount) name,
constexpr const char* kNames[] = {FUNCTION_PHYSICS_BUILTINS(FUNCTION_PHYSICS_NAME)};
#undef FUNCTION_PHYSICS_NAME
#define FUNCTION_PHYSICS_ARGS(name, routine, argCount) argCount,
constexpr int32_t kArgCounts[] = {FUNCTION_PHYSICS_BUILTINS(FUNCTION_PHYSICS_ARGS)};
#undef FUNCTION_PHYSICS_ARGS
constexpr size_t kCount = std::size(kNames);

PhysicsModuleEntryFn g_entry = nullptr;
const platform::LibrarySymbol kSymbols[] = {platform::SharedLibrary_Symbol(kPhysicsModuleEntry, &g_entry)};
const SPhysicsModule* g_module = nullptr;

// A module of another build (other built-ins, or in another order) is not used.
bool Matches(const SPhysicsModule* module) {
  if (module == nullptr || module->builtinCount != static_cast<int32_t>(kCount)) return false;
  for (size_t i = 0; i < kCount; ++i) {
    const SBuiltinEntry& entry = module->builtins[i];
    if (std::strcmp(entry.name, kNames[i]) != 0 || entry.argCount != kArgCounts[i]) return false;
  }
  return true;
}

// The module, opened on the first need; null, reported once, when it cannot be had.
const SPhysicsModule* Module() {
  if (g_module != nullptr) return g_module;
  static const std::string path = platform::SharedLibrary_BesideProgram(kPhysicsModuleFile);
  static platform::SharedLibrary library(path.c_str(), kSymbols, std::size(kSymbols));
  static bool reported = false;
  std::string why;
  if (library.Ready(&why)) {
    const SPhysicsModule* module = g_entry();
    if (Matches(module)) {
      g_module = module;
      // Later calls go straight to the routines.
      for (size_t i = 0; i < kCount; ++i) Function_Replace(kNames[i], module->builtins[i].function);
      return g_module;
    }
    why = path + " belongs to another build";
  }
  if (!reported) {
    reported = true;
    Code_Error_Report(("physics is unavailable: " + why).c_str(), false);
  }
  return nullptr;
}

template <size_t N>
BUILTIN(F_OpenPhysics) {
  if (const SPhysicsModule* module = Module()) module->builtins[N].function(result, self, other, argc, args);
}

// Each built-in's row, with the routine that opens the module first.
template <size_t... N>
constexpr std::array<SBuiltinEntry, sizeof...(N)> Openers(std::index_sequence<N...>) {
  return {SBuiltinEntry(kNames[N], F_OpenPhysics<N>, kArgCounts[N])...};
}
constexpr std::array<SBuiltinEntry, kCount> kOpeners = Openers(std::make_index_sequence<kCount>());

}  // namespace

void Function_RegisterPhysics() { Function_AddTable(kOpeners); }

void Physics_InstallAssertHandler() {
  if (const SPhysicsModule* module = Module()) module->installAssertHandler();
}

void Physics_ResetState() {
  if (g_module != nullptr) g_module->resetState();
}

void Physics_RoomCopyWorld(CRoom* room, const CRoom& source) {
  // A room that uses physics is given a world, which needs the module.
  if (g_module == nullptr && source.usesPhysics == 0) return;
  if (const SPhysicsModule* module = Module()) module->roomCopyWorld(room, source);
}

void Physics_RoomFreeWorld(CRoom* room) {
  if (g_module != nullptr) g_module->roomFreeWorld(room);
}

void Physics_InstanceCreateBody(CInstance* instance, CRoom* room) {
  if (g_module != nullptr) g_module->instanceCreateBody(instance, room);
}

void Physics_InstanceFree(CInstance* instance) {
  if (g_module != nullptr) g_module->instanceFree(instance);
}

void Physics_InstanceRecreateBody(CInstance* instance) {
  if (g_module != nullptr) g_module->instanceRecreateBody(instance);
}

bool Physics_StepCurrentRoom(bool pathsActive) { return g_module != nullptr && g_module->stepCurrentRoom(pathsActive); }

bool Physics_GetVariable(CInstance* instance, int32_t which, int32_t index, double* value) {
  return g_module != nullptr && g_module->getVariable(instance, which, index, value);
}

bool Physics_SetVariable(CInstance* instance, int32_t which, double value) {
  return g_module != nullptr && g_module->setVariable(instance, which, value);
}
