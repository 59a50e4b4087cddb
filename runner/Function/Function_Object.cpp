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

BUILTIN(F_ObjectExists) {
  CodeValue_SetReal(result, Object_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
BUILTIN(F_ObjectName) {
  CodeValue_SetString(result, Object_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
// The index is rounded to test the object exists and truncated to find it.
BUILTIN(F_ObjectSetDepth) {
  const BuiltinArgs a(argc, args);
  if (!Object_Exists(Function_ResourceIndex(a, 0))) return;
  if (CObject* o = Object_Get(a.Raw(0).Trunc())) o->depth = a.Raw(1).Trunc();
}
BUILTIN(F_ObjectSetParent) {
  const BuiltinArgs a(argc, args);
  switch (Object_SetParent(a.Raw(0).Trunc(), a.Raw(1).Trunc())) {
    case ObjectParentChange::MissingParent: return VM_RuntimeError("Setting a non-existing parent.");
    case ObjectParentChange::Cycle: return VM_RuntimeError("Creating a cycle in the parent relation.");
    default: return;
  }
}
BUILTIN(F_ObjectIsAncestor) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Object_IsAncestor(Function_ResourceIndex(a, 0), Function_ResourceIndex(a, 1)));
}
BUILTIN(F_ObjectAdd) { CodeValue_SetReal(result, Object_AddNew()); }
BUILTIN(F_ObjectDelete) {
  const bool deleted = Object_Delete(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (!deleted) VM_RuntimeError("Trying to delete non-existing object.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}
BUILTIN(F_ObjectEventClear) {
  const BuiltinArgs a(argc, args);
  Object_ClearEvent(Function_ResourceIndex(a, 0), a.Raw(1).Round(), a.Raw(2).Round());
}
