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

static BUILTIN(F_TimelineExists) {
  CodeValue_SetReal(result, TimeLine_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
static BUILTIN(F_TimelineName) {
  CodeValue_SetString(result, TimeLine_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
static BUILTIN(F_TimelineAdd) { CodeValue_SetReal(result, TimeLine_Add()); }
static BUILTIN(F_TimelineDelete) {
  const bool deleted = TimeLine_Delete(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (!deleted) Code_ReportError("Trying to delete non-existing timeline.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}
static BUILTIN(F_TimelineMomentClear) {
  const BuiltinArgs a(argc, args);
  if (CTimeLine* t = TimeLine_Get(Function_ResourceIndex(a, 0))) t->DeleteMoment(a.Raw(1).Round());
}
static BUILTIN(F_TimelineClear) {
  if (CTimeLine* t = TimeLine_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0))) t->Clear();
}
static BUILTIN(F_TimelineSize) {
  if (const CTimeLine* t = TimeLine_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0)))
    CodeValue_SetReal(result, t->GetCount());
}
static BUILTIN(F_TimelineMaxMoment) {
  if (const CTimeLine* t = TimeLine_Get(Function_ResourceIndex(BuiltinArgs(argc, args), 0)))
    CodeValue_SetReal(result, t->GetMaxMoment());
}
static BUILTIN(F_TimelineMomentAddScript) {
  const BuiltinArgs a(argc, args);
  if (CTimeLine* t = TimeLine_Get(Function_ResourceIndex(a, 0))) t->AddMomentScript(a.Raw(1).Round(), a.Raw(2).Round());
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kTimeLineBindings[] = {
    // kPathScriptBuiltins (Function_Resource.cpp)
    {"timeline_exists", F_TimelineExists, 1},        {"timeline_name", F_TimelineName, 1},
    {"timeline_get_name", F_TimelineName, 1},        {"timeline_add", F_TimelineAdd, 0},
    {"timeline_delete", F_TimelineDelete, 1},        {"timeline_moment_clear", F_TimelineMomentClear, 2},
    {"timeline_clear", F_TimelineClear, 1},          {"timeline_size", F_TimelineSize, 1},
    {"timeline_max_moment", F_TimelineMaxMoment, 1}, {"timeline_moment_add_script", F_TimelineMomentAddScript, 3},
};

}  // namespace

std::span<const SBuiltinEntry> Function_TimeLineBindings() { return kTimeLineBindings; }
