// The time line rows: queries, time lines added and deleted, their moments.
#include <algorithm>
#include <cstdint>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Resource.h"
#include "runner/TimeLine/TimeLine_Main.h"

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

// ---- Time lines: a missing time line makes the changes do nothing.

BUILTIN(F_TimelineExists) {
  CodeValue_SetReal(result, TimeLine_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
BUILTIN(F_TimelineName) {
  CodeValue_SetString(result, TimeLine_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
BUILTIN(F_TimelineAdd) { CodeValue_SetReal(result, TimeLine_Add()); }
BUILTIN(F_TimelineDelete) {
  const bool deleted = TimeLine_Delete(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (!deleted) VM_RuntimeError("Trying to delete non-existing timeline.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}
BUILTIN(F_TimelineMomentClear) {
  const BuiltinArgs a(argc, args);
  if (CTimeLine* t = TimeLine_Get(Function_ResourceIndex(a, 0))) t->DeleteMoment(a.Raw(1).Round());
}
BUILTIN(F_TimelineClear) {
  if (CTimeLine* t = TimeLine_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0))) t->Clear();
}
BUILTIN(F_TimelineSize) {
  if (const CTimeLine* t = TimeLine_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0)))
    CodeValue_SetReal(result, t->GetCount());
}
BUILTIN(F_TimelineMaxMoment) {
  if (const CTimeLine* t = TimeLine_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0)))
    CodeValue_SetReal(result, t->GetMaxMoment());
}
BUILTIN(F_TimelineMomentAddScript) {
  const BuiltinArgs a(argc, args);
  if (CTimeLine* t = TimeLine_Get(Function_ResourceIndex(a, 0))) t->AddMomentScript(a.Raw(1).Round(), a.Raw(2).Round());
}
