// The object rows: queries and changes of object definitions, objects added at run time.
#include <algorithm>
#include <cstdint>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Object/Object_Main.h"

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

static BUILTIN(F_ObjectExists) {
  CodeValue_SetReal(result, Object_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
static BUILTIN(F_ObjectName) {
  CodeValue_SetString(result, Object_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
// The index is rounded to test the object exists and truncated to find it.
static BUILTIN(F_ObjectSetDepth) {
  const BuiltinArgs a(argc, args);
  if (!Object_Exists(Function_ResourceIndex(a, 0))) return;
  if (CObject* o = Object_Get(a.Raw(0).Trunc())) o->depth = a.Raw(1).Trunc();
}
static BUILTIN(F_ObjectSetParent) {
  const BuiltinArgs a(argc, args);
  switch (Object_SetParent(a.Raw(0).Trunc(), a.Raw(1).Trunc())) {
    case ObjectParentChange::MissingParent: return Code_ReportError("Setting a non-existing parent.");
    case ObjectParentChange::Cycle: return Code_ReportError("Creating a cycle in the parent relation.");
    default: return;
  }
}
static BUILTIN(F_ObjectIsAncestor) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Object_IsAncestor(Function_ResourceIndex(a, 0), Function_ResourceIndex(a, 1)));
}
static BUILTIN(F_ObjectAdd) { CodeValue_SetReal(result, Object_AddNew()); }
static BUILTIN(F_ObjectDelete) {
  const bool deleted = Object_Delete(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (!deleted) Code_ReportError("Trying to delete non-existing object.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}
static BUILTIN(F_ObjectEventClear) {
  const BuiltinArgs a(argc, args);
  Object_ClearEvent(Function_ResourceIndex(a, 0), a.Raw(1).Round(), a.Raw(2).Round());
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kObjectBindings[] = {
    // kPathScriptBuiltins (Function_Resource.cpp)
    {"object_exists", F_ObjectExists, 1},
    {"object_name", F_ObjectName, 1},
    {"object_get_name", F_ObjectName, 1},
    {"object_is_ancestor", F_ObjectIsAncestor, 2},
    {"object_set_depth", F_ObjectSetDepth, 2},
    {"object_set_parent", F_ObjectSetParent, 2},
    {"object_add", F_ObjectAdd, 0},
    {"object_delete", F_ObjectDelete, 1},
    {"object_event_clear", F_ObjectEventClear, 3},
};

}  // namespace

std::span<const SBuiltinEntry> Function_ObjectBindings() { return kObjectBindings; }
