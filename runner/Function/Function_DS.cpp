// The data-structure built-ins: the general rows, lists, maps (with their machine-bound files), stacks,
// queues and priority queues; the grids' rows follow them (Function_DS_Grid.cpp). Handles are rounded (the stack push truncates, the grid sort
// too); a missing structure is reported and nothing else happens.
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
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
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Registrars.h"

namespace {

// The tables read in line: the accessors' calls were a tenth of a short row's time.
[[gnu::always_inline]] inline DsHandleTable<CDS_List>& Lists() { return DS_State().lists; }
[[gnu::always_inline]] inline DsHandleTable<CDS_Map>& Maps() { return DS_State().maps; }
[[gnu::always_inline]] inline DsHandleTable<CDS_Stack>& Stacks() { return DS_State().stacks; }
[[gnu::always_inline]] inline DsHandleTable<CDS_Queue>& Queues() { return DS_State().queues; }
[[gnu::always_inline]] inline DsHandleTable<CDS_Priority>& Priorities() { return DS_State().priorities; }

// In line: a call for each was a fifth of a short row's time.
[[gnu::always_inline]] inline int32_t Handle(const BuiltinArgs& a, int32_t i) { return a.Number(i).Round(); }
[[gnu::always_inline]] inline int32_t Position(const BuiltinArgs& a, int32_t i) { return a.Number(i).Round(); }

template <typename T>
[[gnu::always_inline]] inline T* Arg(DsHandleTable<T>& table, const BuiltinArgs& a, int32_t i = 0) {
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
  *result = CodeValue_Undefined();
}

// A value handed back, or `empty` when there is none.
void GiveOrZero(SValue* result, const SValue* stored) {
  if (stored != nullptr) {
    DS_CopyOut(result, stored);
  } else {
    Value_Free(result);
    CodeValue_SetReal(result, 0);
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

void GiveText(SValue* result, char* text) { CodeValue_TakeString(result, text); }


// ---- General ----

BUILTIN(F_DsSetPrecision) { DS_SetPrecision(BuiltinArgs(argc, args).Number(0).Real()); }
BUILTIN(F_DsExists) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, DS_Exists(Handle(a, 0), a.Number(1).Round()) ? 1 : 0);
}

// ---- Lists ----

BUILTIN(F_DsListCreate) { CodeValue_SetReal(result, DsList_Create()); }
BUILTIN(F_DsListDestroy) {
  const int32_t h = Handle(BuiltinArgs(argc, args), 0);
  // A freed slot inside the table is accepted silently.
  if (h < 0 || h >= Lists().count) return DS_ReportMissing();
  DS_Destroy(DS_KIND_LIST, h);
}
BUILTIN(F_DsListClear) {
  if (CDS_List* l = Arg(Lists(), BuiltinArgs(argc, args))) l->Clear();
}
BUILTIN(F_DsListCopy) {
  CDS_List* d = nullptr;
  CDS_List* s = nullptr;
  if (Pair(Lists(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
GENERAL_ROW(DsListSize) {
  if (CDS_List* l = Arg(Lists(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, l->Size());
}
BUILTIN(F_DsListSize) {
  if (const CDS_List* l = argc >= 1 ? Function_QuickHandle(Lists(), args[0]) : nullptr)
    return CodeValue_SetReal(result, l->Size());
  DsListSize(result, self, other, argc, args);
}
BUILTIN(F_DsListEmpty) {
  if (CDS_List* l = Arg(Lists(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, l->Empty() ? 1 : 0);
}
GENERAL_ROW(DsListAdd) {
  const BuiltinArgs a(argc, args);
  CDS_List* l = argc >= 2 ? Arg(Lists(), a) : nullptr;
  if (argc < 2) DS_ReportMissing();
  if (l == nullptr) return;
  for (int32_t i = 1; i < argc; ++i) l->Add(&args[i]);
}
BUILTIN(F_DsListAdd) {
  // One plain number into room the list has.
  if (CDS_List* l = argc == 2 ? Function_QuickHandle(Lists(), args[0]) : nullptr;
      l != nullptr && l->count < l->capacity && DS_IsBareValue(&args[1])) {
    SValue* slot = &l->items[l->count++];
    DS_StoreBare(slot, &args[1]);
    return;
  }
  DsListAdd(result, self, other, argc, args);
}
BUILTIN(F_DsListInsert) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) l->Insert(Position(a, 1), &args[2]);
}
GENERAL_ROW(DsListReplace) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) l->Replace(Position(a, 1), &args[2]);
}
GENERAL_ROW(DsListSet) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) l->Set(Position(a, 1), &args[2]);
}
// The entry a quick write of ds_list_set or ds_list_replace stores into: a plain number over one,
// inside the list; null for anything else.
[[gnu::always_inline]] inline SValue* QuickListWrite(int32_t argc, const SValue* args) {
  CDS_List* l = argc >= 3 ? Function_QuickHandle(Lists(), args[0]) : nullptr;
  int32_t position;
  if (l == nullptr || !Function_WholeArg(args[1], &position) ||
      static_cast<uint32_t>(position) >= static_cast<uint32_t>(l->count) || !DS_IsBareValue(&args[2])) {
    return nullptr;
  }
  SValue* entry = &l->items[position];
  return DS_OwnsPayload(entry) ? nullptr : entry;
}
BUILTIN(F_DsListReplace) {
  if (SValue* entry = QuickListWrite(argc, args)) {
    DS_StoreBare(entry, &args[2]);
    return;
  }
  DsListReplace(result, self, other, argc, args);
}
BUILTIN(F_DsListSet) {
  if (SValue* entry = QuickListWrite(argc, args)) {
    DS_StoreBare(entry, &args[2]);
    return;
  }
  DsListSet(result, self, other, argc, args);
}
BUILTIN(F_DsListSetPre) {
  const BuiltinArgs a(argc, args);
  CDS_List* l = Arg(Lists(), a);
  if (l == nullptr) return;
  l->Set(Position(a, 1), &args[2]);
  if (Position(a, 1) >= 0) DS_CopyOut(result, &args[2]);
}
BUILTIN(F_DsListSetPost) {
  const BuiltinArgs a(argc, args);
  CDS_List* l = Arg(Lists(), a);
  if (l == nullptr) return;
  SValue previous = CodeValue_Undefined();
  l->Set(Position(a, 1), &args[2], &previous);
  DS_CopyOut(result, &previous);
  Value_Free(&previous);
}
BUILTIN(F_DsListDelete) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) l->Delete(Position(a, 1));
}
BUILTIN(F_DsListFindIndex) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) CodeValue_SetReal(result, l->FindIndex(&args[1]));
}
GENERAL_ROW(DsListFindValue) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) GiveOrUndefined(result, l->GetItem(Position(a, 1)));
}
BUILTIN(F_DsListFindValue) {
  int32_t position;
  if (const CDS_List* l = argc >= 2 ? Function_QuickHandle(Lists(), args[0]) : nullptr;
      l != nullptr && Function_WholeArg(args[1], &position) &&
      static_cast<uint32_t>(position) < static_cast<uint32_t>(l->count) &&
      Function_QuickGive(result, &l->items[position])) {
    return;
  }
  DsListFindValue(result, self, other, argc, args);
}
BUILTIN(F_DsListMarkAsList) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) DsList_MarkElement(l, Position(a, 1), kDsMarkList, result);
}
BUILTIN(F_DsListMarkAsMap) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) DsList_MarkElement(l, Position(a, 1), kDsMarkMap, result);
}
BUILTIN(F_DsListSort) {
  const BuiltinArgs a(argc, args);
  if (CDS_List* l = Arg(Lists(), a)) l->Sort(a.Number(1).FlagFromHalf());
}
BUILTIN(F_DsListShuffle) {
  if (CDS_List* l = Arg(Lists(), BuiltinArgs(argc, args))) l->Shuffle();
}
BUILTIN(F_DsListWrite) {
  if (CDS_List* l = Arg(Lists(), BuiltinArgs(argc, args))) GiveText(result, l->Write());
}
BUILTIN(F_DsListRead) {
  const BuiltinArgs a(argc, args);
  CDS_List* l = Arg(Lists(), a);
  if (l == nullptr) return;
  if (const char* text = a.CheckedText(1)) l->Read(text, Legacy(a));
}

// ---- Maps ----

BUILTIN(F_DsMapCreate) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, argc == 1 ? DsMap_Create(a.Number(0).Trunc()) : DsMap_Create());
}
BUILTIN(F_DsMapDestroy) { DsMap_Destroy(Handle(BuiltinArgs(argc, args), 0)); }
BUILTIN(F_DsMapClear) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) m->Clear();
}
BUILTIN(F_DsMapCopy) {
  CDS_Map* d = nullptr;
  CDS_Map* s = nullptr;
  if (Pair(Maps(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsMapSize) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, m->Size());
}
BUILTIN(F_DsMapEmpty) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, m->Empty() ? 1 : 0);
}
// The map rows' common search: a text key's in line, the last one found tried first.
[[gnu::always_inline]] inline SDsMapEntry* QuickFind(const CDS_Map* m, const SValue& key) {
  return CodeValue_Kind(&key) == VALUE_STRING ? m->FindText(&key) : m->Find(&key);
}
GENERAL_ROW(DsMapAdd) {
  CodeValue_SetReal(result, 0);
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, m->Add(&args[1], &args[2]) ? 1 : 0);
}
BUILTIN(F_DsMapAdd) {
  if (CDS_Map* m = argc >= 3 ? Function_QuickHandle(Maps(), args[0]) : nullptr) {
    return CodeValue_SetReal(result, m->Add(&args[1], &args[2]) ? 1 : 0);
  }
  DsMapAdd(result, self, other, argc, args);
}
GENERAL_ROW(DsMapSet) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) m->Set(&args[1], &args[2]);
}
BUILTIN(F_DsMapSet) {
  if (CDS_Map* m = argc >= 3 ? Function_QuickHandle(Maps(), args[0]) : nullptr) return m->Set(&args[1], &args[2]);
  DsMapSet(result, self, other, argc, args);
}
BUILTIN(F_DsMapSetPre) {
  DS_CopyOut(result, &args[2]);
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) m->Set(&args[1], &args[2]);
}
BUILTIN(F_DsMapSetPost) {
  CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args));
  if (m == nullptr) return;
  SValue previous = CodeValue_Undefined();
  m->Set(&args[1], &args[2], &previous);
  DS_CopyOut(result, &previous);
  Value_Free(&previous);
}
void AddNested(SValue* result, int32_t argc, SValue* args, uint32_t mark, bool replace) {
  CodeValue_SetReal(result, 0);
  CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args));
  if (m != nullptr) CodeValue_SetReal(result, DsMap_AddNested(m, &args[1], &args[2], mark, replace) ? 1 : 0);
}
BUILTIN(F_DsMapAddList) { AddNested(result, argc, args, kDsMarkList, false); }
BUILTIN(F_DsMapAddMap) { AddNested(result, argc, args, kDsMarkMap, false); }
GENERAL_ROW(DsMapReplace) {
  CodeValue_SetReal(result, 0);
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) {
    CodeValue_SetReal(result, m->Replace(&args[1], &args[2]) ? 1 : 0);
  }
}
BUILTIN(F_DsMapReplace) {
  if (CDS_Map* m = argc >= 3 ? Function_QuickHandle(Maps(), args[0]) : nullptr) {
    return CodeValue_SetReal(result, m->Replace(&args[1], &args[2]) ? 1 : 0);
  }
  DsMapReplace(result, self, other, argc, args);
}
BUILTIN(F_DsMapReplaceList) { AddNested(result, argc, args, kDsMarkList, true); }
BUILTIN(F_DsMapReplaceMap) { AddNested(result, argc, args, kDsMarkMap, true); }
BUILTIN(F_DsMapDelete) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) m->Delete(&args[1]);
}
GENERAL_ROW(DsMapExists) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, m->Exists(&args[1]) ? 1 : 0);
}
BUILTIN(F_DsMapExists) {
  if (const CDS_Map* m = argc >= 2 ? Function_QuickHandle(Maps(), args[0]) : nullptr) {
    return CodeValue_SetReal(result, m->Exists(&args[1]) ? 1 : 0);
  }
  DsMapExists(result, self, other, argc, args);
}
GENERAL_ROW(DsMapFindValue) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) {
    const SDsMapEntry* e = m->Find(&args[1]);
    GiveOrUndefined(result, e ? &e->value : nullptr);
  }
}
BUILTIN(F_DsMapFindValue) {
  if (const CDS_Map* m = argc >= 2 ? Function_QuickHandle(Maps(), args[0]) : nullptr) {
    const SDsMapEntry* e = QuickFind(m, args[1]);
    if (e != nullptr && Function_QuickGive(result, &e->value)) return;
    return GiveOrUndefined(result, e ? &e->value : nullptr);
  }
  DsMapFindValue(result, self, other, argc, args);
}
BUILTIN(F_DsMapFindFirst) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) GiveKey(result, m->FindFirst());
}
BUILTIN(F_DsMapFindLast) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) GiveKey(result, m->FindLast());
}
BUILTIN(F_DsMapFindNext) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) GiveKey(result, m->FindNext(&args[1]));
}
BUILTIN(F_DsMapFindPrevious) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) GiveKey(result, m->FindPrevious(&args[1]));
}
BUILTIN(F_DsMapWrite) {
  if (CDS_Map* m = Arg(Maps(), BuiltinArgs(argc, args))) GiveText(result, m->Write());
}
BUILTIN(F_DsMapRead) {
  const BuiltinArgs a(argc, args);
  CDS_Map* m = Arg(Maps(), a);
  if (m == nullptr) return;
  // The map form has no legacy variant; the flag is read (and its misuse reported) all the same.
  (void)Legacy(a);
  if (const char* text = a.CheckedText(1)) m->Read(text);
}
BUILTIN(F_DsMapSecureSave) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0);
  DsMap_SecureSave(Handle(a, 0), a.CheckedText(1));
}
BUILTIN(F_DsMapSecureLoad) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1);
  CodeValue_SetReal(result, DsMap_SecureLoad(a.CheckedText(0)));
}

// ---- Stacks ----

BUILTIN(F_DsStackCreate) { CodeValue_SetReal(result, Stacks().Add(new CDS_Stack())); }
BUILTIN(F_DsStackDestroy) {
  if (!DS_Destroy(DS_KIND_STACK, Handle(BuiltinArgs(argc, args), 0))) DS_ReportMissing();
}
BUILTIN(F_DsStackClear) {
  if (CDS_Stack* s = Arg(Stacks(), BuiltinArgs(argc, args))) s->Clear();
}
BUILTIN(F_DsStackCopy) {
  CDS_Stack* d = nullptr;
  CDS_Stack* s = nullptr;
  if (Pair(Stacks(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsStackSize) {
  if (CDS_Stack* s = Arg(Stacks(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, s->Size());
}
BUILTIN(F_DsStackEmpty) {
  if (CDS_Stack* s = Arg(Stacks(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, s->Empty() ? 1 : 0);
}
GENERAL_ROW(DsStackPush) {
  const BuiltinArgs a(argc, args);
  // The one row that truncates its handle.
  CDS_Stack* s = argc >= 2 ? Stacks().Get(a.Number(0).Trunc()) : nullptr;
  if (s == nullptr) return DS_ReportMissing();
  for (int32_t i = 1; i < argc; ++i) s->Push(&args[i]);
}
BUILTIN(F_DsStackPush) {
  // One plain number into room the stack has, over a slot holding a plain number (a popped value stays
  // in its slot until a push writes over it).
  if (CDS_Stack* s = argc == 2 ? Function_QuickHandle(Stacks(), args[0]) : nullptr;
      s != nullptr && s->count < s->capacity && DS_IsBareValue(&args[1]) && !DS_OwnsPayload(&s->items[s->count])) {
    SValue* slot = &s->items[s->count++];
    DS_StoreBare(slot, &args[1]);
    return;
  }
  DsStackPush(result, self, other, argc, args);
}
GENERAL_ROW(DsStackPop) {
  if (CDS_Stack* s = Arg(Stacks(), BuiltinArgs(argc, args))) GiveOrZero(result, s->Pop());
}
BUILTIN(F_DsStackPop) {
  if (CDS_Stack* s = argc >= 1 ? Function_QuickHandle(Stacks(), args[0]) : nullptr;
      s != nullptr && s->count > 0 && Function_QuickGive(result, &s->items[s->count - 1])) {
    --s->count;
    return;
  }
  DsStackPop(result, self, other, argc, args);
}
BUILTIN(F_DsStackTop) {
  if (CDS_Stack* s = Arg(Stacks(), BuiltinArgs(argc, args))) GiveOrZero(result, s->Top());
}
BUILTIN(F_DsStackWrite) {
  if (CDS_Stack* s = Arg(Stacks(), BuiltinArgs(argc, args))) GiveText(result, s->Write());
}
BUILTIN(F_DsStackRead) {
  const BuiltinArgs a(argc, args);
  CDS_Stack* s = Arg(Stacks(), a);
  if (s == nullptr) return;
  if (const char* text = a.CheckedText(1)) s->Read(text, Legacy(a));
}

// ---- Queues ----

BUILTIN(F_DsQueueCreate) { CodeValue_SetReal(result, DsQueue_Create()); }
BUILTIN(F_DsQueueDestroy) {
  if (!DS_Destroy(DS_KIND_QUEUE, Handle(BuiltinArgs(argc, args), 0))) DS_ReportMissing();
}
BUILTIN(F_DsQueueClear) {
  if (CDS_Queue* q = Arg(Queues(), BuiltinArgs(argc, args))) q->Clear();
}
BUILTIN(F_DsQueueCopy) {
  CDS_Queue* d = nullptr;
  CDS_Queue* s = nullptr;
  if (Pair(Queues(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsQueueSize) {
  if (CDS_Queue* q = Arg(Queues(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, q->Size());
}
GENERAL_ROW(DsQueueEmpty) {
  if (CDS_Queue* q = Arg(Queues(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, q->Empty() ? 1 : 0);
}
BUILTIN(F_DsQueueEmpty) {
  if (const CDS_Queue* q = argc >= 1 ? Function_QuickHandle(Queues(), args[0]) : nullptr) {
    return CodeValue_SetReal(result, q->Empty() ? 1 : 0);
  }
  DsQueueEmpty(result, self, other, argc, args);
}
GENERAL_ROW(DsQueueEnqueue) {
  CDS_Queue* q = Arg(Queues(), BuiltinArgs(argc, args));
  if (q == nullptr) return;
  for (int32_t i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}
BUILTIN(F_DsQueueEnqueue) {
  // One plain number into room the queue has, over a slot holding a plain number (a slot past the end
  // may still hold a value moved down from it, which the store releases).
  if (CDS_Queue* q = argc == 2 ? Function_QuickHandle(Queues(), args[0]) : nullptr;
      q != nullptr && q->end < q->capacity && DS_IsBareValue(&args[1]) && !DS_OwnsPayload(&q->items[q->end])) {
    SValue* slot = &q->items[q->end++];
    DS_StoreBare(slot, &args[1]);
    return;
  }
  DsQueueEnqueue(result, self, other, argc, args);
}
GENERAL_ROW(DsQueueDequeue) {
  if (CDS_Queue* q = Arg(Queues(), BuiltinArgs(argc, args))) GiveOrZero(result, q->Dequeue());
}
BUILTIN(F_DsQueueDequeue) {
  // A plain number at the head, without the move down the general row may make.
  if (CDS_Queue* q = argc >= 1 ? Function_QuickHandle(Queues(), args[0]) : nullptr;
      q != nullptr && q->head != q->end && (q->head + 1 <= 16 || q->head + 1 <= q->end / 2) &&
      Function_QuickGive(result, &q->items[q->head])) {
    ++q->head;
    return;
  }
  DsQueueDequeue(result, self, other, argc, args);
}
BUILTIN(F_DsQueueHead) {
  if (CDS_Queue* q = Arg(Queues(), BuiltinArgs(argc, args))) GiveOrZero(result, q->Head());
}
BUILTIN(F_DsQueueTail) {
  if (CDS_Queue* q = Arg(Queues(), BuiltinArgs(argc, args))) GiveOrZero(result, q->Tail());
}
BUILTIN(F_DsQueueWrite) {
  if (CDS_Queue* q = Arg(Queues(), BuiltinArgs(argc, args))) GiveText(result, q->Write());
}
BUILTIN(F_DsQueueRead) {
  const BuiltinArgs a(argc, args);
  CDS_Queue* q = Arg(Queues(), a);
  if (q == nullptr) return;
  if (const char* text = a.CheckedText(1)) q->Read(text, Legacy(a));
}

// ---- Priority queues ----

BUILTIN(F_DsPriorityCreate) { CodeValue_SetReal(result, Priorities().Add(new CDS_Priority())); }
BUILTIN(F_DsPriorityDestroy) {
  if (!DS_Destroy(DS_KIND_PRIORITY, Handle(BuiltinArgs(argc, args), 0))) DS_ReportMissing();
}
BUILTIN(F_DsPriorityClear) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) p->Clear();
}
BUILTIN(F_DsPriorityCopy) {
  CDS_Priority* d = nullptr;
  CDS_Priority* s = nullptr;
  if (Pair(Priorities(), BuiltinArgs(argc, args), &d, &s)) d->Copy(s);
}
BUILTIN(F_DsPrioritySize) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, p->Size());
}
BUILTIN(F_DsPriorityEmpty) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) CodeValue_SetReal(result, p->Empty() ? 1 : 0);
}
BUILTIN(F_DsPriorityAdd) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) p->Add(&args[1], &args[2]);
}
BUILTIN(F_DsPriorityChangePriority) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) p->ChangePriority(&args[1], &args[2]);
}
BUILTIN(F_DsPriorityFindPriority) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) GiveOrUndefined(result, p->FindPriority(&args[1]));
}
BUILTIN(F_DsPriorityDeleteValue) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) p->DeleteValue(&args[1]);
}
BUILTIN(F_DsPriorityDeleteMin) {
  CodeValue_SetReal(result, 0);
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) p->DeleteMin(result);
}
BUILTIN(F_DsPriorityFindMin) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) GiveOrUndefined(result, p->FindMin());
}
BUILTIN(F_DsPriorityDeleteMax) {
  CodeValue_SetReal(result, 0);
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) p->DeleteMax(result);
}
BUILTIN(F_DsPriorityFindMax) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) GiveOrUndefined(result, p->FindMax());
}
BUILTIN(F_DsPriorityWrite) {
  if (CDS_Priority* p = Arg(Priorities(), BuiltinArgs(argc, args))) GiveText(result, p->Write());
}
BUILTIN(F_DsPriorityRead) {
  const BuiltinArgs a(argc, args);
  CDS_Priority* p = Arg(Priorities(), a);
  if (p == nullptr) return;
  if (const char* text = a.CheckedText(1)) p->Read(text, Legacy(a));
}

// ---- Quick forms (TQuickRoutine): the rows' common cases above, taken by the run loop ----

// The flags and the kind written as one word: two stores a result, not three.
[[gnu::always_inline]] inline void QuickStore(SValue* out, uint64_t bits, uint32_t kind) {
  static_assert(offsetof(SValue, kind) == offsetof(SValue, flags) + 4);
  const uint64_t tail = uint64_t{kind} << 32;
  std::memcpy(&out->v64, &bits, sizeof bits);
  std::memcpy(&out->flags, &tail, sizeof tail);
}
// A row's own result when it gives none, and a plain number handed back (the kind word without its
// top byte, as DS_CopyOut gives it).
[[gnu::always_inline]] inline bool QuickNone(SValue* out) {
  QuickStore(out, 0, VALUE_REAL);
  return true;
}
[[gnu::always_inline]] inline bool QuickReal(SValue* out, double value) {
  QuickStore(out, std::bit_cast<uint64_t>(value), VALUE_REAL);
  return true;
}
[[gnu::always_inline]] inline bool QuickGive(SValue* out, const SValue* stored) {
  QuickStore(out, stored->v64, stored->kind & 0x00FFFFFFu);
  return true;
}
// Whether QuickGive may hand back `stored`: a plain number, or a text, then shared as DS_CopyOut
// shares it.
[[gnu::always_inline]] inline bool QuickShare(const SValue* stored) {
  // A real and a text first: nearly every value stored is one or the other.
  const uint32_t kind = CodeValue_Kind(stored);
  if (kind == VALUE_REAL) return true;
  if (kind == VALUE_STRING) {
    Code_TextShare(stored->str);
    return true;
  }
  return DS_IsBareKind(kind);
}
// The live structure a call of exactly `count` arguments names by its first.
template <typename T>
[[gnu::always_inline]] inline T* QuickOne(const DsHandleTable<T>& table, const SValue* args, int32_t argc,
                                          int32_t count) {
  return argc == count ? Function_QuickHandle(table, args[0]) : nullptr;
}
// The same, read as Round reads it: what every row but the stack push does with its handle and the list
// rows with their positions.
template <typename T>
[[gnu::always_inline]] inline T* QuickRounded(const DsHandleTable<T>& table, const SValue* args, int32_t argc,
                                              int32_t count) {
  return argc == count ? Function_QuickRoundedHandle(table, args[0]) : nullptr;
}

bool Q_DsListSize(const SValue* args, int32_t argc, SValue* out) {
  const CDS_List* l = QuickRounded(Lists(), args, argc, 1);
  return l != nullptr && QuickReal(out, l->Size());
}
bool Q_DsListEmpty(const SValue* args, int32_t argc, SValue* out) {
  const CDS_List* l = QuickRounded(Lists(), args, argc, 1);
  return l != nullptr && QuickReal(out, l->Empty() ? 1 : 0);
}
bool Q_DsListAdd(const SValue* args, int32_t argc, SValue* out) {
  CDS_List* l = QuickRounded(Lists(), args, argc, 2);
  if (l == nullptr || l->count >= l->capacity || !DS_IsBareValue(&args[1])) return false;
  DS_StoreBare(&l->items[l->count++], &args[1]);
  return QuickNone(out);
}
bool Q_DsListFindValue(const SValue* args, int32_t argc, SValue* out) {
  const CDS_List* l = QuickRounded(Lists(), args, argc, 2);
  int32_t position;
  if (l == nullptr || !Function_RoundedArg(args[1], &position) ||
      static_cast<uint32_t>(position) >= static_cast<uint32_t>(l->count)) {
    return false;
  }
  const SValue* stored = &l->items[position];
  return QuickShare(stored) && QuickGive(out, stored);
}
bool Q_DsListInsert(const SValue* args, int32_t argc, SValue* out) {
  CDS_List* l = QuickRounded(Lists(), args, argc, 3);
  int32_t position;
  if (l == nullptr || l->count >= l->capacity || !Function_RoundedArg(args[1], &position) ||
      static_cast<uint32_t>(position) > static_cast<uint32_t>(l->count) || !DS_IsBareValue(&args[2])) {
    return false;
  }
  // As CDS_List::Insert moves them, the value stored as a fresh copy.
  SValue copy;
  DS_StoreBare(&copy, &args[2]);
  std::memmove(&l->items[position + 1], &l->items[position], sizeof(SValue) * static_cast<size_t>(l->count - position));
  l->items[position] = copy;
  ++l->count;
  return QuickNone(out);
}
bool Q_DsListDelete(const SValue* args, int32_t argc, SValue* out) {
  CDS_List* l = QuickRounded(Lists(), args, argc, 2);
  int32_t position;
  if (l == nullptr || !Function_RoundedArg(args[1], &position) ||
      static_cast<uint32_t>(position) >= static_cast<uint32_t>(l->count) ||
      !DS_IsBareKind(CodeValue_Kind(&l->items[position]))) {
    return false;
  }
  // As CDS_List::Delete moves them: the value released holds nothing.
  std::memmove(&l->items[position], &l->items[position + 1],
               sizeof(SValue) * static_cast<size_t>(l->count - position - 1));
  --l->count;
  l->items[l->count] = CodeValue_Undefined();
  return QuickNone(out);
}
bool Q_DsListFindIndex(const SValue* args, int32_t argc, SValue* out) {
  const CDS_List* l = QuickRounded(Lists(), args, argc, 2);
  // The search CDS_List::FindIndex makes for a real.
  return l != nullptr && args[1].kind == VALUE_REAL && QuickReal(out, DS_FindReal(l->items, l->count, args[1].val));
}
bool Q_DsListSetOrReplace(const SValue* args, int32_t argc, SValue* out) {
  SValue* entry = argc == 3 ? QuickListWrite(argc, args) : nullptr;
  if (entry == nullptr) return false;
  DS_StoreBare(entry, &args[2]);
  return QuickNone(out);
}

bool Q_DsStackSize(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Stack* s = QuickRounded(Stacks(), args, argc, 1);
  return s != nullptr && QuickReal(out, s->Size());
}
bool Q_DsStackEmpty(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Stack* s = QuickRounded(Stacks(), args, argc, 1);
  return s != nullptr && QuickReal(out, s->Empty() ? 1 : 0);
}
bool Q_DsStackPush(const SValue* args, int32_t argc, SValue* out) {
  // Its row truncates the handle: a whole one alone here.
  CDS_Stack* s = QuickOne(Stacks(), args, argc, 2);
  if (s == nullptr || s->count >= s->capacity || !DS_IsBareValue(&args[1]) || DS_OwnsPayload(&s->items[s->count])) {
    return false;
  }
  DS_StoreBare(&s->items[s->count++], &args[1]);
  return QuickNone(out);
}
bool Q_DsStackPop(const SValue* args, int32_t argc, SValue* out) {
  CDS_Stack* s = QuickRounded(Stacks(), args, argc, 1);
  if (s == nullptr || s->count <= 0 || !DS_IsBareKind(CodeValue_Kind(&s->items[s->count - 1]))) return false;
  return QuickGive(out, &s->items[--s->count]);
}
bool Q_DsStackTop(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Stack* s = QuickRounded(Stacks(), args, argc, 1);
  if (s == nullptr || s->count <= 0 || !DS_IsBareKind(CodeValue_Kind(&s->items[s->count - 1]))) return false;
  return QuickGive(out, &s->items[s->count - 1]);
}

bool Q_DsQueueSize(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Queue* q = QuickRounded(Queues(), args, argc, 1);
  return q != nullptr && QuickReal(out, q->Size());
}
bool Q_DsQueueEmpty(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Queue* q = QuickRounded(Queues(), args, argc, 1);
  return q != nullptr && QuickReal(out, q->Empty() ? 1 : 0);
}
bool Q_DsQueueEnqueue(const SValue* args, int32_t argc, SValue* out) {
  CDS_Queue* q = QuickRounded(Queues(), args, argc, 2);
  if (q == nullptr || q->end >= q->capacity || !DS_IsBareValue(&args[1]) || DS_OwnsPayload(&q->items[q->end])) {
    return false;
  }
  DS_StoreBare(&q->items[q->end++], &args[1]);
  return QuickNone(out);
}
bool Q_DsQueueHead(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Queue* q = QuickRounded(Queues(), args, argc, 1);
  if (q == nullptr || q->head == q->end || !DS_IsBareKind(CodeValue_Kind(&q->items[q->head]))) return false;
  return QuickGive(out, &q->items[q->head]);
}
bool Q_DsQueueTail(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Queue* q = QuickRounded(Queues(), args, argc, 1);
  if (q == nullptr || q->head == q->end || !DS_IsBareKind(CodeValue_Kind(&q->items[q->end - 1]))) return false;
  return QuickGive(out, &q->items[q->end - 1]);
}
bool Q_DsQueueDequeue(const SValue* args, int32_t argc, SValue* out) {
  // As the row's own quick case: no move down of the contents.
  CDS_Queue* q = QuickRounded(Queues(), args, argc, 1);
  if (q == nullptr || q->head == q->end || !(q->head + 1 <= 16 || q->head + 1 <= q->end / 2) ||
      !DS_IsBareKind(CodeValue_Kind(&q->items[q->head]))) {
    return false;
  }
  return QuickGive(out, &q->items[q->head++]);
}

// A key the map's quick forms search with: a text or a plain number (an array's search is the row's).
[[gnu::always_inline]] inline bool QuickKey(const SValue& key) {
  const uint32_t kind = CodeValue_Kind(&key);
  return kind == VALUE_STRING || DS_IsBareKind(kind);
}
bool Q_DsMapSize(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Map* m = QuickRounded(Maps(), args, argc, 1);
  return m != nullptr && QuickReal(out, m->Size());
}
bool Q_DsMapEmpty(const SValue* args, int32_t argc, SValue* out) {
  const CDS_Map* m = QuickRounded(Maps(), args, argc, 1);
  return m != nullptr && QuickReal(out, m->Empty() ? 1 : 0);
}
constexpr DsSearchPass kAgain = DsSearchPass::kAgain;
// The map rows' quick search that calls nothing (CDS_Map::FindTextInLine), so their common case saves no
// registers; any other key, or a text it cannot search so, false: QuickMapHashed's case, which searches kAgain
// (a text key QuickMapHashed has seen). The kind word is tested whole: a text with marks goes that longer way.
template <DsSearchPass kPass>
[[gnu::always_inline]] inline bool QuickFindInLine(const CDS_Map* m, const SValue& key, SDsMapEntry** entry) {
  return (kPass == kAgain || key.kind == VALUE_STRING) && m->FindTextInLine<false, true, kPass>(key.str, entry);
}
// A text key's share given up once the result is written, its block freed by a tail call.
[[gnu::noinline]] bool QuickFreeText(char* text) {
  Code_TextFreeHeld(text);
  return true;
}
[[gnu::always_inline]] inline bool QuickReleaseText(char* text) {
  return Code_TextDropShare(text) ? QuickFreeText(text) : true;
}
// A map form past its handle: kInLine searches in line, kGeneral takes any key.
using TQuickMapForm = bool (*)(CDS_Map* m, const SValue* args, SValue* out);
// What the first search in line (of pass kFailed) could not answer: a text key not yet hashed (a new text) is
// hashed, few values held across the call, and searched in line again by kInLine (DsSearchPass::kAgain); any
// other key goes to kGeneral, and so does a hashed text a whole search failed, which a second would fail too.
template <TQuickMapForm kInLine, TQuickMapForm kGeneral, DsSearchPass kFailed = DsSearchPass::kFirst>
[[gnu::noinline]] bool QuickMapHashed(CDS_Map* m, const SValue* args, SValue* out) {
  const SValue& key = args[1];
  if (CodeValue_Kind(&key) != VALUE_STRING || key.str == nullptr) return kGeneral(m, args, out);
  if (!Code_TextHeader(key.str)->hashed) {
    Code_TextHashInLine(key.str);
  } else if constexpr (kFailed == DsSearchPass::kWhole) {
    return kGeneral(m, args, out);
  }
  return kInLine(m, args, out);
}

[[gnu::noinline]] bool QuickMapExists(CDS_Map* m, const SValue* args, SValue* out) {
  if (!QuickKey(args[1])) return false;
  const bool found = QuickFind(m, args[1]) != nullptr;
  Function_QuickRelease(args[1]);
  return QuickReal(out, found ? 1 : 0);
}
template <DsSearchPass kPass>
[[gnu::always_inline]] inline bool QuickMapExistsInLine(CDS_Map* m, const SValue* args, SValue* out) {
  SDsMapEntry* e;
  if (!QuickFindInLine<kPass>(m, args[1], &e)) {
    if constexpr (kPass != kAgain) return QuickMapHashed<QuickMapExistsInLine<kAgain>, QuickMapExists>(m, args, out);
    return QuickMapExists(m, args, out);
  }
  // The result's place is the key's.
  char* const key = args[1].str;
  QuickReal(out, e != nullptr ? 1 : 0);
  return QuickReleaseText(key);
}
bool Q_DsMapExists(const SValue* args, int32_t argc, SValue* out) {
  CDS_Map* m = QuickRounded(Maps(), args, argc, 2);
  return m != nullptr && QuickMapExistsInLine<DsSearchPass::kFirst>(m, args, out);
}

[[gnu::noinline]] bool QuickMapFindValue(CDS_Map* m, const SValue* args, SValue* out) {
  if (!QuickKey(args[1])) return false;
  const SDsMapEntry* e = QuickFind(m, args[1]);
  if (e != nullptr && !QuickShare(&e->value)) return false;
  // The result's place is the key's: the key goes first.
  Function_QuickRelease(args[1]);
  if (e == nullptr) {
    *out = CodeValue_Undefined();
    return true;
  }
  return QuickGive(out, &e->value);
}
// A text key's value found (null: absent) handed back, the key let go.
[[gnu::always_inline]] inline bool QuickMapFound(const SDsMapEntry* e, const SValue* args, SValue* out) {
  char* const key = args[1].str;
  if (e == nullptr) {
    *out = CodeValue_Undefined();
  } else {
    // Shared before the key is let go: the value may be the key's own text.
    if (!QuickShare(&e->value)) return false;
    QuickGive(out, &e->value);
  }
  return QuickReleaseText(key);
}
// The caller has asked RecentEntry.
template <DsSearchPass kPass>
[[gnu::always_inline]] inline bool QuickMapFindValueInLine(CDS_Map* m, const SValue* args, SValue* out) {
  SDsMapEntry* e;
  if ((kPass != kAgain && args[1].kind != VALUE_STRING) || !m->FindTextInLine<false, false, kPass>(args[1].str, &e)) {
    if constexpr (kPass != kAgain) {
      return QuickMapHashed<QuickMapFindValueInLine<kAgain>, QuickMapFindValue, kPass>(m, args, out);
    }
    return QuickMapFindValue(m, args, out);
  }
  return QuickMapFound(e, args, out);
}
bool Q_DsMapFindValue(const SValue* args, int32_t argc, SValue* out) {
  CDS_Map* m = QuickRounded(Maps(), args, argc, 2);
  if (m == nullptr) return false;
  // The key just asked about (whether it is there, then its value): answered before the search saves its registers.
  // The whole search: the first alone made the registers it holds on the way to that answer the saved ones.
  if (const SDsMapEntry* e = args[1].kind == VALUE_STRING ? m->RecentEntry(args[1].str) : nullptr)
    return QuickMapFound(e, args, out);
  return QuickMapFindValueInLine<DsSearchPass::kWhole>(m, args, out);
}

[[gnu::noinline]] bool QuickMapReplace(CDS_Map* m, const SValue* args, SValue* out) {
  if (!QuickKey(args[1])) return false;
  // A key not there is added, which allocates: the row's.
  SDsMapEntry* e = QuickFind(m, args[1]);
  if (e == nullptr || DS_OwnsPayload(&e->value)) return false;
  DS_StoreBare(&e->value, &args[2]);
  Function_QuickRelease(args[1]);
  return QuickReal(out, 1);
}
template <DsSearchPass kPass>
[[gnu::always_inline]] inline bool QuickMapReplaceInLine(CDS_Map* m, const SValue* args, SValue* out) {
  SDsMapEntry* e;
  if (!QuickFindInLine<kPass>(m, args[1], &e)) {
    if constexpr (kPass != kAgain) return QuickMapHashed<QuickMapReplaceInLine<kAgain>, QuickMapReplace>(m, args, out);
    return QuickMapReplace(m, args, out);
  }
  if (e == nullptr || DS_OwnsPayload(&e->value)) return false;
  DS_StoreBare(&e->value, &args[2]);
  char* const key = args[1].str;
  QuickReal(out, 1);
  return QuickReleaseText(key);
}
// A text or plain number put in under a key of the same kinds, as the row's own first case puts it; an
// array is the row's.
bool Q_DsMapAdd(const SValue* args, int32_t argc, SValue* out) {
  CDS_Map* m = QuickOne(Maps(), args, argc, 3);
  if (m == nullptr || !QuickKey(args[1]) || !QuickKey(args[2])) return false;
  const bool added = m->Add(&args[1], &args[2]);
  // The value's place is the result's: let go before it is written.
  Function_QuickRelease(args[1]);
  Function_QuickRelease(args[2]);
  return QuickReal(out, added ? 1 : 0);
}
bool Q_DsMapReplace(const SValue* args, int32_t argc, SValue* out) {
  CDS_Map* m = QuickRounded(Maps(), args, argc, 3);
  return m != nullptr && DS_IsBareValue(&args[2]) && QuickMapReplaceInLine<DsSearchPass::kFirst>(m, args, out);
}

// The rows that only read and write structures (their values copied in and out, never run) are quiet.
constexpr uint32_t kDsQuiet = FUNCTION_QUIET;

constexpr SBuiltinEntry kDataStructureBuiltins[] = {
    {"ds_set_precision", F_DsSetPrecision, 1},
    {"ds_exists", F_DsExists, 2},
    {"ds_list_create", F_DsListCreate, 0},
    {"ds_list_destroy", F_DsListDestroy, 1},
    {"ds_list_clear", F_DsListClear, 1},
    {"ds_list_copy", F_DsListCopy, 2},
    {"ds_list_size", F_DsListSize, 1, kDsQuiet},
    {"ds_list_empty", F_DsListEmpty, 1, kDsQuiet},
    {"ds_list_add", F_DsListAdd, -1, kDsQuiet},
    {"ds_list_insert", F_DsListInsert, 3, kDsQuiet},
    {"ds_list_replace", F_DsListReplace, 3, kDsQuiet},
    {"ds_list_set", F_DsListSet, 3, kDsQuiet},
    {"ds_list_set_pre", F_DsListSetPre, 3},
    {"ds_list_set_post", F_DsListSetPost, 3},
    {"ds_list_delete", F_DsListDelete, 2, kDsQuiet},
    {"ds_list_find_index", F_DsListFindIndex, 2, kDsQuiet},
    {"ds_list_find_value", F_DsListFindValue, 2, kDsQuiet},
    {"ds_list_mark_as_list", F_DsListMarkAsList, 2},
    {"ds_list_mark_as_map", F_DsListMarkAsMap, 2},
    {"ds_list_sort", F_DsListSort, 2},
    {"ds_list_shuffle", F_DsListShuffle, 1},
    {"ds_list_write", Function_SizedByData<F_DsListWrite>, 1},
    {"ds_list_read", Function_SizedByData<F_DsListRead>, 2},
    {"ds_map_create", F_DsMapCreate, 0},
    {"ds_map_destroy", F_DsMapDestroy, 1},
    {"ds_map_clear", F_DsMapClear, 1},
    {"ds_map_copy", F_DsMapCopy, 2},
    {"ds_map_size", F_DsMapSize, 1, kDsQuiet},
    {"ds_map_empty", F_DsMapEmpty, 1, kDsQuiet},
    {"ds_map_add", F_DsMapAdd, 3, kDsQuiet},
    {"ds_map_set", F_DsMapSet, 3, kDsQuiet},
    {"ds_map_set_pre", F_DsMapSetPre, 3},
    {"ds_map_set_post", F_DsMapSetPost, 3},
    {"ds_map_add_list", F_DsMapAddList, 3},
    {"ds_map_add_map", F_DsMapAddMap, 3},
    {"ds_map_replace", F_DsMapReplace, 3, kDsQuiet},
    {"ds_map_replace_list", F_DsMapReplaceList, 3},
    {"ds_map_replace_map", F_DsMapReplaceMap, 3},
    {"ds_map_delete", F_DsMapDelete, 2, kDsQuiet},
    {"ds_map_exists", F_DsMapExists, 2, kDsQuiet},
    {"ds_map_find_value", F_DsMapFindValue, 2, kDsQuiet},
    {"ds_map_find_first", F_DsMapFindFirst, 1},
    {"ds_map_find_last", F_DsMapFindLast, 1},
    {"ds_map_find_next", F_DsMapFindNext, 2},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2},
    {"ds_map_write", Function_SizedByData<F_DsMapWrite>, 1},
    {"ds_map_read", Function_SizedByData<F_DsMapRead>, 2},
    {"ds_map_secure_save", Function_SizedByData<F_DsMapSecureSave>, 2},
    {"ds_map_secure_load", Function_SizedByData<F_DsMapSecureLoad>, 1},
    {"ds_stack_create", F_DsStackCreate, 0},
    {"ds_stack_destroy", F_DsStackDestroy, 1},
    {"ds_stack_clear", F_DsStackClear, 1},
    {"ds_stack_copy", F_DsStackCopy, 2},
    {"ds_stack_size", F_DsStackSize, 1, kDsQuiet},
    {"ds_stack_empty", F_DsStackEmpty, 1, kDsQuiet},
    {"ds_stack_push", F_DsStackPush, -1, kDsQuiet},
    {"ds_stack_pop", F_DsStackPop, 1, kDsQuiet},
    {"ds_stack_top", F_DsStackTop, 1, kDsQuiet},
    {"ds_stack_write", Function_SizedByData<F_DsStackWrite>, 1},
    {"ds_stack_read", Function_SizedByData<F_DsStackRead>, 2},
    {"ds_queue_create", F_DsQueueCreate, 0},
    {"ds_queue_destroy", F_DsQueueDestroy, 1},
    {"ds_queue_clear", F_DsQueueClear, 1},
    {"ds_queue_copy", F_DsQueueCopy, 2},
    {"ds_queue_size", F_DsQueueSize, 1, kDsQuiet},
    {"ds_queue_empty", F_DsQueueEmpty, 1, kDsQuiet},
    {"ds_queue_enqueue", F_DsQueueEnqueue, -1, kDsQuiet},
    {"ds_queue_dequeue", F_DsQueueDequeue, 1, kDsQuiet},
    {"ds_queue_head", F_DsQueueHead, 1, kDsQuiet},
    {"ds_queue_tail", F_DsQueueTail, 1, kDsQuiet},
    {"ds_queue_write", Function_SizedByData<F_DsQueueWrite>, 1},
    {"ds_queue_read", Function_SizedByData<F_DsQueueRead>, 2},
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
    {"ds_priority_write", Function_SizedByData<F_DsPriorityWrite>, 1},
    {"ds_priority_read", Function_SizedByData<F_DsPriorityRead>, 2},
};
static_assert(std::size(kDataStructureBuiltins) == 88);

constexpr SQuickForm kDataStructureQuickForms[] = {
    {Function_RowOf(kDataStructureBuiltins, "ds_list_size"), Q_DsListSize},
    {Function_RowOf(kDataStructureBuiltins, "ds_map_add"), Q_DsMapAdd},
    {Function_RowOf(kDataStructureBuiltins, "ds_list_empty"), Q_DsListEmpty},
    {Function_RowOf(kDataStructureBuiltins, "ds_list_add"), Q_DsListAdd},
    {Function_RowOf(kDataStructureBuiltins, "ds_list_replace"), Q_DsListSetOrReplace},
    {Function_RowOf(kDataStructureBuiltins, "ds_list_set"), Q_DsListSetOrReplace},
    {Function_RowOf(kDataStructureBuiltins, "ds_list_find_value"), Q_DsListFindValue},
    {Function_RowOf(kDataStructureBuiltins, "ds_list_insert"), Q_DsListInsert},
    {Function_RowOf(kDataStructureBuiltins, "ds_list_delete"), Q_DsListDelete},
    {Function_RowOf(kDataStructureBuiltins, "ds_list_find_index"), Q_DsListFindIndex},
    {Function_RowOf(kDataStructureBuiltins, "ds_stack_size"), Q_DsStackSize},
    {Function_RowOf(kDataStructureBuiltins, "ds_stack_empty"), Q_DsStackEmpty},
    {Function_RowOf(kDataStructureBuiltins, "ds_stack_push"), Q_DsStackPush},
    {Function_RowOf(kDataStructureBuiltins, "ds_stack_pop"), Q_DsStackPop},
    {Function_RowOf(kDataStructureBuiltins, "ds_stack_top"), Q_DsStackTop},
    {Function_RowOf(kDataStructureBuiltins, "ds_queue_size"), Q_DsQueueSize},
    {Function_RowOf(kDataStructureBuiltins, "ds_queue_empty"), Q_DsQueueEmpty},
    {Function_RowOf(kDataStructureBuiltins, "ds_queue_enqueue"), Q_DsQueueEnqueue},
    {Function_RowOf(kDataStructureBuiltins, "ds_queue_dequeue"), Q_DsQueueDequeue},
    {Function_RowOf(kDataStructureBuiltins, "ds_queue_head"), Q_DsQueueHead},
    {Function_RowOf(kDataStructureBuiltins, "ds_queue_tail"), Q_DsQueueTail},
    {Function_RowOf(kDataStructureBuiltins, "ds_map_size"), Q_DsMapSize},
    {Function_RowOf(kDataStructureBuiltins, "ds_map_empty"), Q_DsMapEmpty},
    {Function_RowOf(kDataStructureBuiltins, "ds_map_exists"), Q_DsMapExists},
    {Function_RowOf(kDataStructureBuiltins, "ds_map_find_value"), Q_DsMapFindValue},
    {Function_RowOf(kDataStructureBuiltins, "ds_map_replace"), Q_DsMapReplace},
};

}  // namespace

void InitDataStructureFunctions() {
  Function_AddTable(kDataStructureBuiltins, kDataStructureQuickForms);
  Function_RegisterDsGrid();
}
