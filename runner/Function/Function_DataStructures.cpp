// The data-structure built-ins: the general rows, lists, maps (with their machine-bound files), stacks,
// queues, priority queues and grids. Handles are rounded (the stack push truncates, the grid sort
// too); a missing structure is reported and nothing else happens.
#include <iterator>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Value.h"
#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_Priority.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Secure.h"
#include "runner/DS/DS_Stack.h"
#include "runner/DS/DS_State.h"
#include "runner/DS/DS_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {

int32_t Handle(const BuiltinArgs& a, int32_t i) { return a.Number(i).Round(); }
int32_t Position(const BuiltinArgs& a, int32_t i) { return a.Number(i).Round(); }

template <typename T>
T* Arg(DsHandleTable<T>& table, const BuiltinArgs& a, int32_t i = 0) {
  return DS_Lookup(table, Handle(a, i));
}

// Destination and source of a copy, both checked (one report).
template <typename T>
bool Pair(DsHandleTable<T>& table, const BuiltinArgs& a, T** destination, T** source) {
  *destination = table.Get(Handle(a, 0));
  *source = table.Get(Handle(a, 1));
  if (*destination != nullptr && *source != nullptr) return true;
  DS_ReportMissing();
  return false;
}

// The legacy flag of the read rows: a third argument, when passed, above 0.
bool Legacy(const BuiltinArgs& a) { return a.Count() > 2 && a.CheckedInt(2) > 0; }

void SetUndefined(SValue* result) {
  Value_Free(result);
  *result = Value_Undefined();
}

// A value handed back, or `empty` when there is none.
void GiveOrZero(SValue* result, const SValue* stored) {
  if (stored != nullptr) {
    DS_CopyOut(result, stored);
  } else {
    Value_Free(result);
    Value_SetReal(result, 0);
  }
}
void GiveOrUndefined(SValue* result, const SValue* stored) {
  if (stored != nullptr) {
    DS_CopyOut(result, stored);
  } else {
    SetUndefined(result);
  }
}
void GiveKey(SValue* result, const SDsMapEntry* entry) { GiveOrUndefined(result, entry ? &entry->key : nullptr); }

void GiveText(SValue* result, char* text) { Value_TakeString(result, text); }

// ---- General ----

BUILTIN(F_DsSetPrecision) { DS_SetPrecision(BuiltinArgs(argc, args).Number(0).Real()); }
BUILTIN(F_DsExists) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, DS_Exists(Handle(a, 0), a.Number(1).Round()) ? 1 : 0);
}

// ---- Lists ----

BUILTIN(F_DsListCreate) { Value_SetReal(result, DsList_Create()); }
BUILTIN(F_DsListDestroy) {
  const int32_t h = Handle(BuiltinArgs(argc, args), 0);
  // A freed slot inside the table is accepted silently.
  if (h < 0 || h >= DS_Lists().count) return DS_ReportMissing();
  DS_Destroy(DS_KIND_LIST, h);
}
BUILTIN(F_DsListClear) {
  if (CDS_List* l = Arg(DS_Lists(), BuiltinArgs(argc, args))) l->Clear();
}
BUILTIN(F_DsListCopy) {
  CDS_List* d = nullptr;
  CDS_List* s = nullptr;
  if (Pair(DS_Lists(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsListSize) {
  if (CDS_List* l = Arg(DS_Lists(), BuiltinArgs(argc, args))) Value_SetReal(result, l->Size());
}
BUILTIN(F_DsListEmpty) {
  if (CDS_List* l = Arg(DS_Lists(), BuiltinArgs(argc, args))) Value_SetReal(result, l->Empty() ? 1 : 0);
}
BUILTIN(F_DsListAdd) {
  const BuiltinArgs a(argc, args);
  CDS_List* l = argc >= 2 ? Arg(DS_Lists(), a) : nullptr;
  if (argc < 2) DS_ReportMissing();
  if (l == nullptr) return;
  for (int32_t i = 1; i < argc; ++i) l->Add(&args[i]);
}
BUILTIN(F_DsListInsert) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) l->Insert(Position(a, 1), &args[2]);
}
BUILTIN(F_DsListReplace) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) l->Replace(Position(a, 1), &args[2]);
}
BUILTIN(F_DsListSet) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) l->Set(Position(a, 1), &args[2]);
}
BUILTIN(F_DsListSetPre) {
  const BuiltinArgs a(argc, args);
  CDS_List* l = Arg(DS_Lists(), a);
  if (l == nullptr) return;
  l->Set(Position(a, 1), &args[2]);
  if (Position(a, 1) >= 0) DS_CopyOut(result, &args[2]);
}
BUILTIN(F_DsListSetPost) {
  const BuiltinArgs a(argc, args);
  CDS_List* l = Arg(DS_Lists(), a);
  if (l == nullptr) return;
  SValue previous = Value_Undefined();
  l->Set(Position(a, 1), &args[2], &previous);
  DS_CopyOut(result, &previous);
  Value_Free(&previous);
}
BUILTIN(F_DsListDelete) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) l->Delete(Position(a, 1));
}
BUILTIN(F_DsListFindIndex) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) Value_SetReal(result, l->FindIndex(&args[1]));
}
BUILTIN(F_DsListFindValue) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) GiveOrUndefined(result, l->GetItem(Position(a, 1)));
}
BUILTIN(F_DsListMarkAsList) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) DsList_MarkElement(l, Position(a, 1), kDsMarkList, result);
}
BUILTIN(F_DsListMarkAsMap) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) DsList_MarkElement(l, Position(a, 1), kDsMarkMap, result);
}
BUILTIN(F_DsListSort) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(DS_Lists(), a)) l->Sort(a.Number(1).FlagFromHalf());
}
BUILTIN(F_DsListShuffle) {
  if (CDS_List* l = Arg(DS_Lists(), BuiltinArgs(argc, args))) l->Shuffle();
}
BUILTIN(F_DsListWrite) {
  if (CDS_List* l = Arg(DS_Lists(), BuiltinArgs(argc, args))) GiveText(result, l->Write());
}
BUILTIN(F_DsListRead) {
  const BuiltinArgs a(argc, args);
  CDS_List* l = Arg(DS_Lists(), a);
  if (l == nullptr) return;
  if (const char* text = a.CheckedText(1)) l->Read(text, Legacy(a));
}

// ---- Maps ----

BUILTIN(F_DsMapCreate) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, argc == 1 ? DsMap_Create(a.Number(0).Trunc()) : DsMap_Create());
}
BUILTIN(F_DsMapDestroy) { DsMap_Destroy(Handle(BuiltinArgs(argc, args), 0)); }
BUILTIN(F_DsMapClear) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) m->Clear();
}
BUILTIN(F_DsMapCopy) {
  CDS_Map* d = nullptr;
  CDS_Map* s = nullptr;
  if (Pair(DS_Maps(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsMapSize) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) Value_SetReal(result, m->Size());
}
BUILTIN(F_DsMapEmpty) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) Value_SetReal(result, m->Empty() ? 1 : 0);
}
BUILTIN(F_DsMapAdd) {
  Value_SetReal(result, 0);
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) Value_SetReal(result, m->Add(&args[1], &args[2]) ? 1 : 0);
}
BUILTIN(F_DsMapSet) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) m->Set(&args[1], &args[2]);
}
BUILTIN(F_DsMapSetPre) {
  DS_CopyOut(result, &args[2]);
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) m->Set(&args[1], &args[2]);
}
BUILTIN(F_DsMapSetPost) {
  CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args));
  if (m == nullptr) return;
  SValue previous = Value_Undefined();
  m->Set(&args[1], &args[2], &previous);
  DS_CopyOut(result, &previous);
  Value_Free(&previous);
}
void AddNested(SValue* result, int32_t argc, SValue* args, uint32_t mark, bool replace) {
  Value_SetReal(result, 0);
  CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args));
  if (m != nullptr) Value_SetReal(result, DsMap_AddNested(m, &args[1], &args[2], mark, replace) ? 1 : 0);
}
BUILTIN(F_DsMapAddList) { AddNested(result, argc, args, kDsMarkList, false); }
BUILTIN(F_DsMapAddMap) { AddNested(result, argc, args, kDsMarkMap, false); }
BUILTIN(F_DsMapReplace) {
  Value_SetReal(result, 0);
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) {
    Value_SetReal(result, m->Replace(&args[1], &args[2]) ? 1 : 0);
  }
}
BUILTIN(F_DsMapReplaceList) { AddNested(result, argc, args, kDsMarkList, true); }
BUILTIN(F_DsMapReplaceMap) { AddNested(result, argc, args, kDsMarkMap, true); }
BUILTIN(F_DsMapDelete) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) m->Delete(&args[1]);
}
BUILTIN(F_DsMapExists) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) Value_SetReal(result, m->Exists(&args[1]) ? 1 : 0);
}
BUILTIN(F_DsMapFindValue) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) {
    const SDsMapEntry* e = m->Find(&args[1]);
    GiveOrUndefined(result, e ? &e->value : nullptr);
  }
}
BUILTIN(F_DsMapFindFirst) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) GiveKey(result, m->FindFirst());
}
BUILTIN(F_DsMapFindLast) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) GiveKey(result, m->FindLast());
}
BUILTIN(F_DsMapFindNext) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) GiveKey(result, m->FindNext(&args[1]));
}
BUILTIN(F_DsMapFindPrevious) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) GiveKey(result, m->FindPrevious(&args[1]));
}
BUILTIN(F_DsMapWrite) {
  if (CDS_Map* m = Arg(DS_Maps(), BuiltinArgs(argc, args))) GiveText(result, m->Write());
}
BUILTIN(F_DsMapRead) {
  const BuiltinArgs a(argc, args);
  CDS_Map* m = Arg(DS_Maps(), a);
  if (m == nullptr) return;
  // The map form has no legacy variant; the flag is read (and its misuse reported) all the same.
  (void)Legacy(a);
  if (const char* text = a.CheckedText(1)) m->Read(text);
}
BUILTIN(F_DsMapSecureSave) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, 0);
  DsMap_SecureSave(Handle(a, 0), a.CheckedText(1));
}
BUILTIN(F_DsMapSecureLoad) {
  const BuiltinArgs a(argc, args);
  Value_SetReal(result, -1);
  Value_SetReal(result, DsMap_SecureLoad(a.CheckedText(0)));
}

// ---- Stacks ----

BUILTIN(F_DsStackCreate) { Value_SetReal(result, DS_Stacks().Add(new CDS_Stack())); }
BUILTIN(F_DsStackDestroy) {
  if (!DS_Destroy(DS_KIND_STACK, Handle(BuiltinArgs(argc, args), 0))) DS_ReportMissing();
}
BUILTIN(F_DsStackClear) {
  if (CDS_Stack* s = Arg(DS_Stacks(), BuiltinArgs(argc, args))) s->Clear();
}
BUILTIN(F_DsStackCopy) {
  CDS_Stack* d = nullptr;
  CDS_Stack* s = nullptr;
  if (Pair(DS_Stacks(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsStackSize) {
  if (CDS_Stack* s = Arg(DS_Stacks(), BuiltinArgs(argc, args))) Value_SetReal(result, s->Size());
}
BUILTIN(F_DsStackEmpty) {
  if (CDS_Stack* s = Arg(DS_Stacks(), BuiltinArgs(argc, args))) Value_SetReal(result, s->Empty() ? 1 : 0);
}
BUILTIN(F_DsStackPush) {
  const BuiltinArgs a(argc, args);
  // The one row that truncates its handle.
  CDS_Stack* s = argc >= 2 ? DS_Stacks().Get(a.Number(0).Trunc()) : nullptr;
  if (s == nullptr) return DS_ReportMissing();
  for (int32_t i = 1; i < argc; ++i) s->Push(&args[i]);
}
BUILTIN(F_DsStackPop) {
  if (CDS_Stack* s = Arg(DS_Stacks(), BuiltinArgs(argc, args))) GiveOrZero(result, s->Pop());
}
BUILTIN(F_DsStackTop) {
  if (CDS_Stack* s = Arg(DS_Stacks(), BuiltinArgs(argc, args))) GiveOrZero(result, s->Top());
}
BUILTIN(F_DsStackWrite) {
  if (CDS_Stack* s = Arg(DS_Stacks(), BuiltinArgs(argc, args))) GiveText(result, s->Write());
}
BUILTIN(F_DsStackRead) {
  const BuiltinArgs a(argc, args);
  CDS_Stack* s = Arg(DS_Stacks(), a);
  if (s == nullptr) return;
  if (const char* text = a.CheckedText(1)) s->Read(text, Legacy(a));
}

// ---- Queues ----

BUILTIN(F_DsQueueCreate) { Value_SetReal(result, DsQueue_Create()); }
BUILTIN(F_DsQueueDestroy) {
  if (!DS_Destroy(DS_KIND_QUEUE, Handle(BuiltinArgs(argc, args), 0))) DS_ReportMissing();
}
BUILTIN(F_DsQueueClear) {
  if (CDS_Queue* q = Arg(DS_Queues(), BuiltinArgs(argc, args))) q->Clear();
}
BUILTIN(F_DsQueueCopy) {
  CDS_Queue* d = nullptr;
  CDS_Queue* s = nullptr;
  if (Pair(DS_Queues(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsQueueSize) {
  if (CDS_Queue* q = Arg(DS_Queues(), BuiltinArgs(argc, args))) Value_SetReal(result, q->Size());
}
BUILTIN(F_DsQueueEmpty) {
  if (CDS_Queue* q = Arg(DS_Queues(), BuiltinArgs(argc, args))) Value_SetReal(result, q->Empty() ? 1 : 0);
}
BUILTIN(F_DsQueueEnqueue) {
  CDS_Queue* q = Arg(DS_Queues(), BuiltinArgs(argc, args));
  if (q == nullptr) return;
  for (int32_t i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}
BUILTIN(F_DsQueueDequeue) {
  if (CDS_Queue* q = Arg(DS_Queues(), BuiltinArgs(argc, args))) GiveOrZero(result, q->Dequeue());
}
BUILTIN(F_DsQueueHead) {
  if (CDS_Queue* q = Arg(DS_Queues(), BuiltinArgs(argc, args))) GiveOrZero(result, q->Head());
}
BUILTIN(F_DsQueueTail) {
  if (CDS_Queue* q = Arg(DS_Queues(), BuiltinArgs(argc, args))) GiveOrZero(result, q->Tail());
}
BUILTIN(F_DsQueueWrite) {
  if (CDS_Queue* q = Arg(DS_Queues(), BuiltinArgs(argc, args))) GiveText(result, q->Write());
}
BUILTIN(F_DsQueueRead) {
  const BuiltinArgs a(argc, args);
  CDS_Queue* q = Arg(DS_Queues(), a);
  if (q == nullptr) return;
  if (const char* text = a.CheckedText(1)) q->Read(text, Legacy(a));
}

// ---- Priority queues ----

BUILTIN(F_DsPriorityCreate) { Value_SetReal(result, DS_Priorities().Add(new CDS_Priority())); }
BUILTIN(F_DsPriorityDestroy) {
  if (!DS_Destroy(DS_KIND_PRIORITY, Handle(BuiltinArgs(argc, args), 0))) DS_ReportMissing();
}
BUILTIN(F_DsPriorityClear) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) p->Clear();
}
BUILTIN(F_DsPriorityCopy) {
  CDS_Priority* d = nullptr;
  CDS_Priority* s = nullptr;
  if (Pair(DS_Priorities(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsPrioritySize) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) Value_SetReal(result, p->Size());
}
BUILTIN(F_DsPriorityEmpty) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) Value_SetReal(result, p->Empty() ? 1 : 0);
}
BUILTIN(F_DsPriorityAdd) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) p->Add(&args[1], &args[2]);
}
BUILTIN(F_DsPriorityChangePriority) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) p->ChangePriority(&args[1], &args[2]);
}
BUILTIN(F_DsPriorityFindPriority) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) GiveOrUndefined(result, p->FindPriority(&args[1]));
}
BUILTIN(F_DsPriorityDeleteValue) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) p->DeleteValue(&args[1]);
}
BUILTIN(F_DsPriorityDeleteMin) {
  Value_SetReal(result, 0);
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) p->DeleteMin(result);
}
BUILTIN(F_DsPriorityFindMin) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) GiveOrUndefined(result, p->FindMin());
}
BUILTIN(F_DsPriorityDeleteMax) {
  Value_SetReal(result, 0);
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) p->DeleteMax(result);
}
BUILTIN(F_DsPriorityFindMax) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) GiveOrUndefined(result, p->FindMax());
}
BUILTIN(F_DsPriorityWrite) {
  if (CDS_Priority* p = Arg(DS_Priorities(), BuiltinArgs(argc, args))) GiveText(result, p->Write());
}
BUILTIN(F_DsPriorityRead) {
  const BuiltinArgs a(argc, args);
  CDS_Priority* p = Arg(DS_Priorities(), a);
  if (p == nullptr) return;
  if (const char* text = a.CheckedText(1)) p->Read(text, Legacy(a));
}

// ---- Grids ----

CDS_Grid* GridArg(const BuiltinArgs& a) { return Arg(DS_Grids(), a); }
int32_t Coord(const BuiltinArgs& a, int32_t i) { return a.Number(i).Round(); }
double Real(const BuiltinArgs& a, int32_t i) { return a.Number(i).Real(); }

BUILTIN(F_DsGridCreate) {
  const BuiltinArgs a(argc, args);
  const int32_t w = a.Number(0).Round();
  const int32_t h = a.Number(1).Round();
  // A size that cannot exist makes no grid at all.
  Value_SetReal(result, CDS_Grid::SizeAllowed(w, h) ? DS_Grids().Add(new CDS_Grid(w, h)) : -1);
}
BUILTIN(F_DsGridDestroy) {
  if (!DS_Destroy(DS_KIND_GRID, Handle(BuiltinArgs(argc, args), 0))) DS_ReportMissing();
}
BUILTIN(F_DsGridCopy) {
  CDS_Grid* d = nullptr;
  CDS_Grid* s = nullptr;
  if (Pair(DS_Grids(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsGridResize) {
  const BuiltinArgs a(argc, args);
  CDS_Grid* g = GridArg(a);
  if (g == nullptr) return;
  const int32_t w = a.Number(1).Round();
  const int32_t h = a.Number(2).Round();
  if (w <= 0 || h <= 0) return Code_Error_Report("Error: Can not resize a grid with a dimension of 0\n", true);
  g->Resize(w, h);
}
BUILTIN(F_DsGridWidth) {
  Value_SetReal(result, 0);
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) Value_SetReal(result, g->width);
}
BUILTIN(F_DsGridHeight) {
  Value_SetReal(result, 0);
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) Value_SetReal(result, g->height);
}
BUILTIN(F_DsGridClear) {
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) g->Clear(&args[1]);
}
void GridSet(SValue* result, int32_t argc, SValue* args, DsGridReturn give) {
  const BuiltinArgs a(argc, args);
  const int32_t h = Handle(a, 0);
  if (CDS_Grid* g = DS_Lookup(DS_Grids(), h)) DsGrid_SetChecked(h, g, Coord(a, 1), Coord(a, 2), &args[3], give, result);
}
BUILTIN(F_DsGridSet) { GridSet(result, argc, args, DsGridReturn::None); }
BUILTIN(F_DsGridSetPre) { GridSet(result, argc, args, DsGridReturn::Pre); }
BUILTIN(F_DsGridSetPost) { GridSet(result, argc, args, DsGridReturn::Post); }
BUILTIN(F_DsGridGet) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) DsGrid_GetChecked(g, Coord(a, 1), Coord(a, 2), result);
}
// The release-mode forms: no report and no message; a call that would reach outside any grid is
// ignored rather than trusted.
BUILTIN(F_DsGridSetUnchecked) {
  const BuiltinArgs a(argc, args);
  CDS_Grid* g = DS_Grids().Get(Handle(a, 0));
  const int32_t x = Coord(a, 1);
  const int32_t y = Coord(a, 2);
  if (g != nullptr && g->Inside(x, y)) g->SetCell(x, y, &args[3]);
}
BUILTIN(F_DsGridGetUnchecked) {
  const BuiltinArgs a(argc, args);
  CDS_Grid* g = DS_Grids().Get(Handle(a, 0));
  const int32_t x = Coord(a, 1);
  const int32_t y = Coord(a, 2);
  if (g != nullptr && g->Inside(x, y)) {
    Value_Free(result);
    Value_CopyShared(result, g->Cell(x, y));
  }
}
void GridCell(int32_t argc, SValue* args, int32_t op) {
  const BuiltinArgs a(argc, args);
  const int32_t h = Handle(a, 0);
  if (CDS_Grid* g = DS_Lookup(DS_Grids(), h)) g->ApplyCell(h, op, Coord(a, 1), Coord(a, 2), &args[3]);
}
BUILTIN(F_DsGridAdd) { GridCell(argc, args, DS_GRID_ADD); }
BUILTIN(F_DsGridMultiply) { GridCell(argc, args, DS_GRID_MULTIPLY); }
void GridRegion(int32_t argc, SValue* args, int32_t op) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) g->ApplyRegion(op, Coord(a, 1), Coord(a, 2), Coord(a, 3), Coord(a, 4), &args[5]);
}
BUILTIN(F_DsGridSetRegion) { GridRegion(argc, args, DS_GRID_SET); }
BUILTIN(F_DsGridAddRegion) { GridRegion(argc, args, DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyRegion) { GridRegion(argc, args, DS_GRID_MULTIPLY); }
void GridDisk(int32_t argc, SValue* args, int32_t op) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) g->ApplyDisk(op, Real(a, 1), Real(a, 2), Real(a, 3), &args[4]);
}
BUILTIN(F_DsGridSetDisk) { GridDisk(argc, args, DS_GRID_SET); }
BUILTIN(F_DsGridAddDisk) { GridDisk(argc, args, DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyDisk) { GridDisk(argc, args, DS_GRID_MULTIPLY); }
void GridGridRegion(int32_t argc, SValue* args, int32_t op) {
  CDS_Grid* d = nullptr;
  CDS_Grid* s = nullptr;
  const BuiltinArgs a(argc, args);
  if (!Pair(DS_Grids(), a, &d, &s)) return;
  d->ApplyGridRegion(op, s, Coord(a, 2), Coord(a, 3), Coord(a, 4), Coord(a, 5), Coord(a, 6), Coord(a, 7));
}
BUILTIN(F_DsGridSetGridRegion) { GridGridRegion(argc, args, DS_GRID_SET); }
BUILTIN(F_DsGridAddGridRegion) { GridGridRegion(argc, args, DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyGridRegion) { GridGridRegion(argc, args, DS_GRID_MULTIPLY); }

using RectRead = void (CDS_Grid::*)(SValue*, int32_t, int32_t, int32_t, int32_t) const;
void GridRect(SValue* result, int32_t argc, SValue* args, RectRead read) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) (g->*read)(result, Coord(a, 1), Coord(a, 2), Coord(a, 3), Coord(a, 4));
}
BUILTIN(F_DsGridGetSum) { GridRect(result, argc, args, &CDS_Grid::GetSum); }
BUILTIN(F_DsGridGetMax) { GridRect(result, argc, args, &CDS_Grid::GetMax); }
BUILTIN(F_DsGridGetMin) { GridRect(result, argc, args, &CDS_Grid::GetMin); }
BUILTIN(F_DsGridGetMean) { GridRect(result, argc, args, &CDS_Grid::GetMean); }
using DiskRead = void (CDS_Grid::*)(SValue*, double, double, double) const;
void GridDiskRead(SValue* result, int32_t argc, SValue* args, DiskRead read) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) (g->*read)(result, Real(a, 1), Real(a, 2), Real(a, 3));
}
BUILTIN(F_DsGridGetDiskSum) { GridDiskRead(result, argc, args, &CDS_Grid::GetDiskSum); }
BUILTIN(F_DsGridGetDiskMin) { GridDiskRead(result, argc, args, &CDS_Grid::GetDiskMin); }
BUILTIN(F_DsGridGetDiskMax) { GridDiskRead(result, argc, args, &CDS_Grid::GetDiskMax); }
BUILTIN(F_DsGridGetDiskMean) { GridDiskRead(result, argc, args, &CDS_Grid::GetDiskMean); }
using RectFind = void (CDS_Grid::*)(SValue*, int32_t, int32_t, int32_t, int32_t, const SValue*) const;
void GridRectFind(SValue* result, int32_t argc, SValue* args, RectFind find) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) (g->*find)(result, Coord(a, 1), Coord(a, 2), Coord(a, 3), Coord(a, 4), &args[5]);
}
BUILTIN(F_DsGridValueExists) { GridRectFind(result, argc, args, &CDS_Grid::ValueExists); }
BUILTIN(F_DsGridValueX) { GridRectFind(result, argc, args, &CDS_Grid::ValueX); }
BUILTIN(F_DsGridValueY) { GridRectFind(result, argc, args, &CDS_Grid::ValueY); }
using DiskFind = void (CDS_Grid::*)(SValue*, double, double, double, const SValue*) const;
void GridDiskFind(SValue* result, int32_t argc, SValue* args, DiskFind find) {
  const BuiltinArgs a(argc, args);
  if (CDS_Grid* g = GridArg(a)) (g->*find)(result, Real(a, 1), Real(a, 2), Real(a, 3), &args[4]);
}
BUILTIN(F_DsGridValueDiskExists) { GridDiskFind(result, argc, args, &CDS_Grid::ValueDiskExists); }
BUILTIN(F_DsGridValueDiskX) { GridDiskFind(result, argc, args, &CDS_Grid::ValueDiskX); }
BUILTIN(F_DsGridValueDiskY) { GridDiskFind(result, argc, args, &CDS_Grid::ValueDiskY); }
BUILTIN(F_DsGridShuffle) {
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) g->Shuffle();
}
BUILTIN(F_DsGridWrite) {
  if (CDS_Grid* g = GridArg(BuiltinArgs(argc, args))) GiveText(result, g->Write());
}
BUILTIN(F_DsGridRead) {
  const BuiltinArgs a(argc, args);
  CDS_Grid* g = GridArg(a);
  if (g == nullptr) return;
  if (const char* text = a.CheckedText(1)) g->Read(text, Legacy(a));
}
BUILTIN(F_DsGridSort) {
  const BuiltinArgs a(argc, args);
  if (argc != 3 || !a.IsReal(0) || !a.IsReal(1) || !a.IsReal(2)) return;
  if (CDS_Grid* g = DS_Lookup(DS_Grids(), a.Number(0).Trunc())) {
    g->Sort(a.Number(1).Trunc(), a.Number(2).Real() > 0.5 ? 1 : -1);
  }
}

constexpr SBuiltinEntry kDataStructureBuiltins[] = {
    {"ds_set_precision", F_DsSetPrecision, 1},
    {"ds_exists", F_DsExists, 2},
    {"ds_list_create", F_DsListCreate, 0},
    {"ds_list_destroy", F_DsListDestroy, 1},
    {"ds_list_clear", F_DsListClear, 1},
    {"ds_list_copy", F_DsListCopy, 2},
    {"ds_list_size", F_DsListSize, 1},
    {"ds_list_empty", F_DsListEmpty, 1},
    {"ds_list_add", F_DsListAdd, -1},
    {"ds_list_insert", F_DsListInsert, 3},
    {"ds_list_replace", F_DsListReplace, 3},
    {"ds_list_set", F_DsListSet, 3},
    {"ds_list_set_pre", F_DsListSetPre, 3},
    {"ds_list_set_post", F_DsListSetPost, 3},
    {"ds_list_delete", F_DsListDelete, 2},
    {"ds_list_find_index", F_DsListFindIndex, 2},
    {"ds_list_find_value", F_DsListFindValue, 2},
    {"ds_list_mark_as_list", F_DsListMarkAsList, 2},
    {"ds_list_mark_as_map", F_DsListMarkAsMap, 2},
    {"ds_list_sort", F_DsListSort, 2},
    {"ds_list_shuffle", F_DsListShuffle, 1},
    {"ds_list_write", F_DsListWrite, 1},
    {"ds_list_read", F_DsListRead, 2},
    {"ds_map_create", F_DsMapCreate, 0},
    {"ds_map_destroy", F_DsMapDestroy, 1},
    {"ds_map_clear", F_DsMapClear, 1},
    {"ds_map_copy", F_DsMapCopy, 2},
    {"ds_map_size", F_DsMapSize, 1},
    {"ds_map_empty", F_DsMapEmpty, 1},
    {"ds_map_add", F_DsMapAdd, 3},
    {"ds_map_set", F_DsMapSet, 3},
    {"ds_map_set_pre", F_DsMapSetPre, 3},
    {"ds_map_set_post", F_DsMapSetPost, 3},
    {"ds_map_add_list", F_DsMapAddList, 3},
    {"ds_map_add_map", F_DsMapAddMap, 3},
    {"ds_map_replace", F_DsMapReplace, 3},
    {"ds_map_replace_list", F_DsMapReplaceList, 3},
    {"ds_map_replace_map", F_DsMapReplaceMap, 3},
    {"ds_map_delete", F_DsMapDelete, 2},
    {"ds_map_exists", F_DsMapExists, 2},
    {"ds_map_find_value", F_DsMapFindValue, 2},
    {"ds_map_find_first", F_DsMapFindFirst, 1},
    {"ds_map_find_last", F_DsMapFindLast, 1},
    {"ds_map_find_next", F_DsMapFindNext, 2},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2},
    {"ds_map_write", F_DsMapWrite, 1},
    {"ds_map_read", F_DsMapRead, 2},
    {"ds_map_secure_save", F_DsMapSecureSave, 2},
    {"ds_map_secure_load", F_DsMapSecureLoad, 1},
    {"ds_stack_create", F_DsStackCreate, 0},
    {"ds_stack_destroy", F_DsStackDestroy, 1},
    {"ds_stack_clear", F_DsStackClear, 1},
    {"ds_stack_copy", F_DsStackCopy, 2},
    {"ds_stack_size", F_DsStackSize, 1},
    {"ds_stack_empty", F_DsStackEmpty, 1},
    {"ds_stack_push", F_DsStackPush, -1},
    {"ds_stack_pop", F_DsStackPop, 1},
    {"ds_stack_top", F_DsStackTop, 1},
    {"ds_stack_write", F_DsStackWrite, 1},
    {"ds_stack_read", F_DsStackRead, 2},
    {"ds_queue_create", F_DsQueueCreate, 0},
    {"ds_queue_destroy", F_DsQueueDestroy, 1},
    {"ds_queue_clear", F_DsQueueClear, 1},
    {"ds_queue_copy", F_DsQueueCopy, 2},
    {"ds_queue_size", F_DsQueueSize, 1},
    {"ds_queue_empty", F_DsQueueEmpty, 1},
    {"ds_queue_enqueue", F_DsQueueEnqueue, -1},
    {"ds_queue_dequeue", F_DsQueueDequeue, 1},
    {"ds_queue_head", F_DsQueueHead, 1},
    {"ds_queue_tail", F_DsQueueTail, 1},
    {"ds_queue_write", F_DsQueueWrite, 1},
    {"ds_queue_read", F_DsQueueRead, 2},
    {"ds_priority_create", F_DsPriorityCreate, 0},
    {"ds_priority_destroy", F_DsPriorityDestroy, 1},
    {"ds_priority_clear", F_DsPriorityClear, 1},
    {"ds_priority_copy", F_DsPriorityCopy, 2},
    {"ds_priority_size", F_DsPrioritySize, 1},
    {"ds_priority_empty", F_DsPriorityEmpty, 1},
    {"ds_priority_add", F_DsPriorityAdd, 3},
    {"ds_priority_change_priority", F_DsPriorityChangePriority, 3},
    {"ds_priority_find_priority", F_DsPriorityFindPriority, 2},
    {"ds_priority_delete_value", F_DsPriorityDeleteValue, 2},
    {"ds_priority_delete_min", F_DsPriorityDeleteMin, 1},
    {"ds_priority_find_min", F_DsPriorityFindMin, 1},
    {"ds_priority_delete_max", F_DsPriorityDeleteMax, 1},
    {"ds_priority_find_max", F_DsPriorityFindMax, 1},
    {"ds_priority_write", F_DsPriorityWrite, 1},
    {"ds_priority_read", F_DsPriorityRead, 2},
    {"ds_grid_create", F_DsGridCreate, 2},
    {"ds_grid_destroy", F_DsGridDestroy, 1},
    {"ds_grid_copy", F_DsGridCopy, 2},
    {"ds_grid_resize", F_DsGridResize, 3},
    {"ds_grid_width", F_DsGridWidth, 1},
    {"ds_grid_height", F_DsGridHeight, 1},
    {"ds_grid_clear", F_DsGridClear, 2},
    {"ds_grid_set", F_DsGridSet, 4},
    {"ds_grid_set_pre", F_DsGridSetPre, 4},
    {"ds_grid_set_post", F_DsGridSetPost, 4},
    {"ds_grid_get", F_DsGridGet, 3},
    {"ds_grid_add", F_DsGridAdd, 4},
    {"ds_grid_multiply", F_DsGridMultiply, 4},
    {"ds_grid_set_region", F_DsGridSetRegion, 6},
    {"ds_grid_add_region", F_DsGridAddRegion, 6},
    {"ds_grid_multiply_region", F_DsGridMultiplyRegion, 6},
    {"ds_grid_set_disk", F_DsGridSetDisk, 5},
    {"ds_grid_add_disk", F_DsGridAddDisk, 5},
    {"ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5},
    {"ds_grid_set_grid_region", F_DsGridSetGridRegion, 8},
    {"ds_grid_add_grid_region", F_DsGridAddGridRegion, 8},
    {"ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8},
    {"ds_grid_get_sum", F_DsGridGetSum, 5},
    {"ds_grid_get_max", F_DsGridGetMax, 5},
    {"ds_grid_get_min", F_DsGridGetMin, 5},
    {"ds_grid_get_mean", F_DsGridGetMean, 5},
    {"ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4},
    {"ds_grid_get_disk_min", F_DsGridGetDiskMin, 4},
    {"ds_grid_get_disk_max", F_DsGridGetDiskMax, 4},
    {"ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4},
    {"ds_grid_value_exists", F_DsGridValueExists, 6},
    {"ds_grid_value_x", F_DsGridValueX, 6},
    {"ds_grid_value_y", F_DsGridValueY, 6},
    {"ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5},
    {"ds_grid_value_disk_x", F_DsGridValueDiskX, 5},
    {"ds_grid_value_disk_y", F_DsGridValueDiskY, 5},
    {"ds_grid_shuffle", F_DsGridShuffle, 1},
    {"ds_grid_write", F_DsGridWrite, 1},
    {"ds_grid_read", F_DsGridRead, 2},
    {"ds_grid_sort", F_DsGridSort, 3},
};
static_assert(std::size(kDataStructureBuiltins) == 128);

}  // namespace

void InitDataStructureFunctions() { Function_AddTable(kDataStructureBuiltins); }

void DsGrid_SetChecking(bool checked) {
  DS_State().gridChecking = checked;
  Function_Replace("ds_grid_set", checked ? F_DsGridSet : F_DsGridSetUnchecked);
  Function_Replace("ds_grid_get", checked ? F_DsGridGet : F_DsGridGetUnchecked);
}
