#include "runner/Object/Object_Main.h"

#include <cstdio>
#include <cstring>

#include "runner/Base/Base_Hook.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/GameData/GameData.h"
#include "runner/Memory/Memory_Hash.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Object/Object_State.h"

// Defined below, used before.
void Object_ResolveParents();

namespace {

constexpr int32_t kTableBuckets = 512;
constexpr int32_t kListGrowth = 5;
constexpr const char* kNoName = "<undefined>";

Hash<CObject>& ObjectTable() {
  SObjectState& s = Object_State();
  if (s.table == nullptr) s.table = new Hash<CObject>(kTableBuckets);
  return *s.table;
}

inline bool ValidEventArguments(int32_t type, int32_t subtype) {
  return type >= 0 && type < OBJECT_EVENT_ROWS && subtype >= 0;
}

// The lookups below take the table once (it may be null: no objects) rather than asking the state for
// it at every link of a chain.
CObject* MainFind(const Hash<CObject>* table, int32_t index) { return table != nullptr ? table->Find(index) : nullptr; }

// A parent chain can loop (object_set_parent does not look): no chain of distinct objects is longer
// than the table, so a walk stops after that many links.
int32_t ChainLimit(const Hash<CObject>* table) { return (table != nullptr ? table->Count() : 0) + 1; }

// The parent by index, as the event lookups walk it: a negative index or one naming no object ends it.
const CObject* ParentByIndex(const Hash<CObject>* table, const CObject* object) {
  return object->parentIndex >= 0 ? MainFind(table, object->parentIndex) : nullptr;
}

CEvent* EventAt(const CObject* object, int32_t type, int32_t subtype) {
  const SEventList& row = object->events[type];
  if (subtype >= row.count) return nullptr;
  CEvent* event = row.events[subtype];
  return event != nullptr && event->IsPresent() ? event : nullptr;
}

// The object and its ancestors by index, nearest first.
CEvent* FindInChain(const Hash<CObject>* table, const CObject* object, int32_t type, int32_t subtype, int32_t* found) {
  int32_t steps = ChainLimit(table);
  for (const CObject* o = object; o != nullptr && steps-- > 0; o = ParentByIndex(table, o)) {
    if (CEvent* event = EventAt(o, type, subtype)) {
      if (found != nullptr) *found = o->index;
      return event;
    }
  }
  return nullptr;
}

void ReportInvalidEventArgument() { Code_ReportError("Invalid event argument"); }

// True when `o` is among the first `steps` objects of the parent-pointer chain from `start`.
bool InChain(const CObject* start, const CObject* o, int32_t steps) {
  for (const CObject* p = start; p != nullptr && steps-- > 0; p = p->parent)
    if (p == o) return true;
  return false;
}

// Walks the parent pointers from the object itself up, visiting each object once even when the chain
// loops (chains are a few objects long, so the look-back costs nothing).
template <typename F>
void ForSelfAndAncestors(CObject* object, F&& visit) {
  int32_t taken = 0;
  for (CObject* o = object; o != nullptr && !InChain(object, o, taken); o = o->parent, ++taken) visit(o);
}

// Reads consecutive words of a record; any word outside the file clears `ok` and reads as 0.
class RecordReader {
 public:
  RecordReader(const gamedata::View& file, uint64_t position) : m_file(file), m_position(position) {}
  uint32_t U32() {
    uint32_t value = 0;
    if (!m_file.U32(m_position, &value)) ok = false;
    m_position += 4;
    return value;
  }
  int32_t S32() { return static_cast<int32_t>(U32()); }
  float F32() {
    float value = 0.0f;
    if (!m_file.F32(m_position, &value)) ok = false;
    m_position += 4;
    return value;
  }
  uint8_t Flag() { return U32() != 0 ? 1 : 0; }
  uint64_t Position() const { return m_position; }
  bool ok = true;

 private:
  const gamedata::View& m_file;
  uint64_t m_position;
};

// ---- Per-event object lists -------------------------------------------------------------------------

void MainListAppend(int32_t type, int32_t subtype, int32_t index) {
  SObjectState& s = Object_State();
  SEventObjectList& list = s.eventLists[type][subtype];
  int32_t& count = s.eventCounts[type][subtype];
  if (count >= list.capacity) {
    list.capacity += kListGrowth;
    list.objects =
        static_cast<int32_t*>(MEM_REALLOC(list.objects, sizeof(int32_t) * static_cast<size_t>(list.capacity)));
  }
  list.objects[count++] = index;
}

bool PairListed(int32_t a, int32_t b) {
  SObjectState& s = Object_State();
  for (int32_t i = 0; i < s.pairCount; ++i)
    if (s.pairs[i].a == a && s.pairs[i].b == b) return true;
  return false;
}

void PairAppend(const SCollisionPair& pair) {
  SObjectState& s = Object_State();
  if (s.pairCount >= s.pairCapacity) {
    s.pairCapacity += kListGrowth;
    s.pairs = static_cast<SCollisionPair*>(
        MEM_REALLOC(s.pairs, sizeof(SCollisionPair) * static_cast<size_t>(s.pairCapacity)));
  }
  s.pairs[s.pairCount++] = pair;
}

// Every object index in increasing order that has or inherits (type, subtype).
void BuildList(CObject* const* byIndex, int32_t type, int32_t lastSubtype) {
  const SObjectState& s = Object_State();
  for (int32_t subtype = 0; subtype <= lastSubtype; ++subtype) {
    for (int32_t i = 0; i < s.objectCount; ++i) {
      if (byIndex[i] != nullptr && byIndex[i]->GetEventInherited(type, subtype) != nullptr) {
        MainListAppend(type, subtype, i);
      }
    }
  }
}

void BuildCollisionPairs(CObject* const* byIndex) {
  SObjectState& s = Object_State();
  s.pairCount = 0;
  for (int32_t i = 0; i < s.objectCount; ++i) {
    CObject* object = byIndex[i];
    if (object == nullptr) continue;
    for (int32_t j = 0; j < s.objectCount; ++j) {
      if (object->GetEventInherited(gamedata::EV_COLLISION, j) == nullptr) continue;
      if (PairListed(i < j ? i : j, i < j ? j : i)) continue;
      PairAppend(SCollisionPair{i, j, object, byIndex[j]});
    }
  }
}

void ForgetInLists(const CObject* object) {
  SObjectState& s = Object_State();
  for (int32_t i = 0; i < s.pairCount; ++i) {
    if (s.pairs[i].objectA == object) s.pairs[i].objectA = nullptr;
    if (s.pairs[i].objectB == object) s.pairs[i].objectB = nullptr;
  }
}

}  // namespace

// ---- CEvent -----------------------------------------------------------------------------------------

CEvent::~CEvent() { delete code; }

void CEvent::SetCode(int32_t codeIndex) {
  delete code;
  code = codeIndex >= 0 ? CCode::CCodeFromChunk(codeIndex, false) : nullptr;
  text = "";
}

bool CEvent::Load(const gamedata::View& file, uint32_t actionList) {
  uint32_t actions = 0;
  if (!file.ListCount(actionList, &actions)) return false;
  const uint32_t first = actions > 0 ? file.ListEntry(actionList, 0) : 0;
  if (first == 0) {
    SetCode(-1);
    return true;
  }
  if (!file.Contains(first, gamedata::kActionWords * 4)) return false;
  int32_t codeIndex = -1;
  file.S32(first + gamedata::kActionCodeIndexWord * 4, &codeIndex);
  SetCode(codeIndex);
  return true;
}

bool CEvent::Execute(CInstance* self, CInstance* other) {
  SObjectState& s = Object_State();
  const bool relative = s.argumentRelative;
  s.argumentRelative = false;
  SValue result = CodeValue_Undefined();
  const bool ok = Code_ExecuteChecked(self, other, code, &result);
  Value_Free(&result);
  s.argumentRelative = relative;
  return ok;
}

// ---- CObject ----------------------------------------------------------------------------------------

CObject::CObject() = default;

CObject::~CObject() {
  FreeEvents();
  MEM_FREE(name);
  MEM_FREE(points);
}

void CObject::FreeEvents() {
  for (SEventList& row : events) {
    for (int32_t i = 0; i < row.count; ++i) delete row.events[i];
    MEM_FREE(row.events);
    row = SEventList{};
  }
}

void CObject::SetName(const char* text) {
  MEM_FREE(name);
  name = text != nullptr ? Code_StringDup(text) : nullptr;
}

void CObject::SetNameOwned(char* text) {
  if (text == name) return;
  MEM_FREE(name);
  name = text;
}

void CObject::Reset() {
  flags = OBJECT_FLAG_VISIBLE;
  spriteIndex = -1;
  depth = 0;
  parentIndex = -1;
  maskIndex = -1;
  SetName(nullptr);
  usesPhysics = 0;
  sensor = 0;
  shape = 0;
  group = 0;
  density = 0.0f;
  restitution = 0.0f;
  linearDamping = 0.0f;
  angularDamping = 0.0f;
  friction = 0.2f;
  awake = 1;
  kinematic = 0;
  pointCount = 0;
  MEM_FREE(points);
  points = nullptr;
  parent = nullptr;
  FreeEvents();
  ClearInstanceLists();
}

CEvent* CObject::AddEvent(int32_t type, int32_t subtype) {
  if (!ValidEventArguments(type, subtype) || subtype >= OBJECT_INDEX_LIMIT) return nullptr;
  SEventList& row = events[type];
  if (subtype >= row.count) {
    // Growth is zero-filled: the subtypes in between stay empty.
    row.events = static_cast<CEvent**>(MEM_REALLOC(row.events, sizeof(CEvent*) * static_cast<size_t>(subtype + 1)));
    row.count = subtype + 1;
  }
  if (row.events[subtype] == nullptr) row.events[subtype] = new CEvent();
  return row.events[subtype];
}

bool CObject::Load(const gamedata::View& file, uint32_t record, int32_t headerVersion) {
  Reset();
  RecordReader in(file, record);
  const char* text = nullptr;
  if (!file.Name(in.U32(), &text) || !in.ok) return false;
  SetName(text);

  const uint32_t sprite = in.U32();
  if ((sprite & 0x70000000u) == 0) {
    Object_State().spriteMarker |= sprite & 0x80000000u;
    spriteIndex = static_cast<int32_t>(sprite & 0x7fffffffu);
  } else {
    spriteIndex = static_cast<int32_t>(sprite);
  }
  flags = 0;
  if (in.Flag()) flags |= OBJECT_FLAG_VISIBLE;
  if (in.Flag()) flags |= OBJECT_FLAG_SOLID;
  depth = in.S32();
  if (in.Flag()) flags |= OBJECT_FLAG_PERSISTENT;
  parentIndex = in.S32();
  maskIndex = in.S32();

  if (headerVersion > 5) {
    usesPhysics = in.Flag();
    sensor = in.Flag();
    shape = in.S32();
    density = in.F32();
    restitution = in.F32();
    group = in.S32();
    linearDamping = in.F32();
    angularDamping = in.F32();
    pointCount = in.S32();
    if (headerVersion >= 9) {
      friction = in.F32();
      awake = in.Flag();
      kinematic = in.Flag();
    }
    if (!in.ok || pointCount < 0 || !file.Contains(in.Position(), static_cast<uint64_t>(pointCount) * 8)) {
      pointCount = 0;
      return false;
    }
    if (pointCount > 0) {
      points = static_cast<float*>(MEM_ALLOC(sizeof(float) * 2 * static_cast<size_t>(pointCount)));
      for (int32_t i = 0; i < pointCount * 2; ++i) points[i] = in.F32();
    }
  }

  const uint32_t rows = in.U32();
  if (!in.ok || rows > static_cast<uint32_t>(OBJECT_EVENT_ROWS)) return false;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t list = in.U32();
    if (!in.ok) return false;
    if (list == 0) continue;
    uint32_t count = 0;
    if (!file.ListCount(list, &count)) return false;
    for (uint32_t e = 0; e < count; ++e) {
      const uint32_t entry = file.ListEntry(list, e);
      if (entry == 0) continue;
      int32_t subtype = -1;
      if (!file.S32(entry, &subtype)) return false;
      CEvent* event = AddEvent(static_cast<int32_t>(r), subtype);
      if (event == nullptr || !event->Load(file, entry + 4)) return false;
    }
  }
  return true;
}

bool CObject::Prepare() {
  for (int32_t type = 0; type < OBJECT_EVENT_ROWS; ++type) {
    for (int32_t subtype = 0; subtype < events[type].count; ++subtype) {
      CEvent* event = events[type].events[subtype];
      if (event == nullptr || !event->IsPresent()) continue;
      Core_State().currentEvent.type = type;
      Core_State().currentEvent.subtype = subtype;
      if (!event->Compile()) return false;
    }
  }
  return true;
}

CEvent* CObject::GetEvent(int32_t type, int32_t subtype) const {
  if (!ValidEventArguments(type, subtype)) {
    ReportInvalidEventArgument();
    return nullptr;
  }
  return EventAt(this, type, subtype);
}

CEvent* CObject::GetEventInherited(int32_t type, int32_t subtype, int32_t* found) const {
  if (!ValidEventArguments(type, subtype)) {
    ReportInvalidEventArgument();
    return nullptr;
  }
  const Hash<CObject>* table = Object_State().table;
  if (CEvent* event = FindInChain(table, this, type, subtype, found)) return event;
  if (type != gamedata::EV_COLLISION) return nullptr;
  const CObject* other = MainFind(table, subtype);
  if (other == nullptr) return nullptr;
  int32_t steps = ChainLimit(table);
  for (const CObject* ancestor = ParentByIndex(table, other); ancestor != nullptr && steps-- > 0;
       ancestor = ParentByIndex(table, ancestor)) {
    if (CEvent* event = FindInChain(table, this, type, ancestor->index, found)) return event;
  }
  return nullptr;
}

bool CObject::HasEvent(int32_t type, int32_t subtype) const {
  if (!ValidEventArguments(type, subtype)) {
    ReportInvalidEventArgument();
    return false;
  }
  return FindInChain(Object_State().table, this, type, subtype, nullptr) != nullptr;
}

bool CObject::IsChildOf(int32_t ancestor) const {
  const Hash<CObject>* table = Object_State().table;
  int32_t steps = ChainLimit(table);
  for (int32_t p = parentIndex; p >= 0 && steps-- > 0;) {
    if (p == ancestor) return true;
    const CObject* o = MainFind(table, p);
    if (o == nullptr) return false;
    p = o->parentIndex;
  }
  return false;
}

void CObject::AddInstance(CInstance* instance) {
  instances.Add(instance);
  ForSelfAndAncestors(this, [instance](CObject* o) { o->familyInstances.Add(instance); });
}

void CObject::RemoveInstance(CInstance* instance) {
  instances.Remove(instance);
  ForSelfAndAncestors(this, [instance](CObject* o) { o->familyInstances.Remove(instance); });
}

void CObject::ClearInstanceLists() {
  instances.Clear();
  familyInstances.Clear();
}

// ---- The object table -------------------------------------------------------------------------------

uint32_t Object_SpriteMarker() { return Object_State().spriteMarker; }

void Object_InitTable() {
  Object_FreeAll();
  ObjectTable();
}

namespace {

bool LoadFailed(const char* what, uint32_t entry) {
  DebugConsole.Output("OBJT chunk is malformed: %s (entry %u)\n", what, entry);
  return false;
}

}  // namespace

bool Object_LoadVersion(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength, int32_t headerVersion) {
  uint32_t count = 0;
  if (!file.ListCount(dataOffset, &count) || 4 + static_cast<uint64_t>(count) * 4 > dataLength) {
    return LoadFailed("the object list runs past the chunk", 0);
  }
  if (count > static_cast<uint32_t>(OBJECT_INDEX_LIMIT)) return LoadFailed("too many objects", count);

  // Read everything first: a refused chunk leaves the table as it was.
  CObject** loaded = static_cast<CObject**>(MEM_ALLOC(sizeof(CObject*) * (count > 0 ? count : 1)));
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    const uint32_t record = file.ListEntry(dataOffset, i);
    if (record == 0) continue;
    if (Object_Exists(static_cast<int32_t>(i))) {
      ok = LoadFailed("an object with this index is already loaded", i);
      break;
    }
    CObject* object = new CObject();
    object->index = static_cast<int32_t>(i);
    loaded[i] = object;
    if (!object->Load(file, record, headerVersion)) ok = LoadFailed("the object record is unreadable", i);
  }
  if (ok) {
    for (uint32_t i = 0; i < count; ++i)
      if (loaded[i] != nullptr) ObjectTable().Insert(static_cast<int32_t>(i), loaded[i]);
    Object_State().objectCount = static_cast<int32_t>(count);
    Object_ResolveParents();
  } else {
    for (uint32_t i = 0; i < count; ++i) delete loaded[i];
  }
  MEM_FREE(loaded);
  return ok;
}

bool Object_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength) {
  return Object_LoadVersion(file, dataOffset, dataLength, GameData_Header().version);
}

bool Object_Prepare() {
  SObjectState& s = Object_State();
  DebugConsole.Output("Preparing %d objects:\n", s.objectCount);
  const int32_t savedObject = Core_State().currentEvent.object;
  const int32_t savedType = Core_State().currentEvent.type;
  const int32_t savedSubtype = Core_State().currentEvent.subtype;
  bool ok = true;
  if (s.table != nullptr) {
    HashIterator<CObject> it;
    for (CObject* object = s.table->First(&it); object != nullptr && ok; object = s.table->Next(&it)) {
      DebugConsole.Output("\tObjects %d: %s\n", object->index, object->name != nullptr ? object->name : "");
      Core_State().currentEvent.object = object->index;
      ok = object->Prepare();
    }
  }
  Core_State().currentEvent.object = savedObject;
  Core_State().currentEvent.type = savedType;
  Core_State().currentEvent.subtype = savedSubtype;
  if (!ok) return false;
  Object_ResolveParents();
  return true;
}

int32_t Object_AddNew() {
  SObjectState& s = Object_State();
  if (s.objectCount >= OBJECT_INDEX_LIMIT) return -1;
  const int32_t index = s.objectCount;
  char name[32];
  std::snprintf(name, sizeof name, "__newobject%d", index);
  CObject* object = new CObject();
  object->index = index;
  object->SetName(name);
  ObjectTable().Insert(index, object);
  ++s.objectCount;
  return index;
}

bool Object_Insert(CObject* object) {
  SObjectState& s = Object_State();
  if (object == nullptr || object->index < 0 || object->index >= OBJECT_INDEX_LIMIT) return false;
  if (Object_Exists(object->index)) return false;
  ObjectTable().Insert(object->index, object);
  if (s.objectCount <= object->index) s.objectCount = object->index + 1;
  return true;
}

void Object_SetHooks(const Object_Hooks& hooks) { Object_State().hooks = hooks; }

bool Object_Delete(int32_t index) {
  SObjectState& s = Object_State();
  CObject* object = Object_Get(index);
  if (object == nullptr) return false;
  // Nothing may keep pointing at it: children lose their parent pointer and its instances their object.
  // The chain breaks here, so the ancestors' family lists drop this object's family (no later
  // RemoveInstance could reach those nodes through the broken chain).
  HashIterator<CObject> it;
  for (CObject* o = s.table->First(&it); o != nullptr; o = s.table->Next(&it)) {
    if (o->parent == object) o->parent = nullptr;
  }
  for (auto* node = object->familyInstances.first; node != nullptr; node = node->next) {
    CInstance* instance = node->item;
    ForSelfAndAncestors(object->parent, [instance, object](CObject* o) {
      if (o != object) o->familyInstances.Remove(instance);  // a looping chain comes back here
    });
  }
  if (CORVALEN_HOOK(Object, s.hooks, forgetObject)) s.hooks.forgetObject(object);
  ForgetInLists(object);
  s.table->Delete(index, HASH_DELETE);
  return true;
}

int32_t Object_FindByName(const char* text) {
  SObjectState& s = Object_State();
  if (text == nullptr || s.table == nullptr) return -1;
  // The walk ends with the last object rather than the last bucket: a few objects in the many buckets
  // (the script tool's one) would otherwise cost a scan of them all for every name the compiler meets.
  HashIterator<CObject> it;
  int32_t left = s.table->Count();
  for (CObject* o = left > 0 ? s.table->First(&it) : nullptr; o != nullptr;
       o = --left > 0 ? s.table->Next(&it) : nullptr) {
    if (o->name != nullptr && std::strcmp(o->name, text) == 0) return o->index;
  }
  return -1;
}

CObject* Object_Get(int32_t index) { return MainFind(Object_State().table, index); }

bool Object_Exists(int32_t index) { return Object_Get(index) != nullptr; }

const char* Object_GetName(int32_t index) {
  const CObject* object = Object_Get(index);
  return object != nullptr && object->name != nullptr ? object->name : kNoName;
}

int32_t Object_Count() { return Object_State().objectCount; }

void Object_ResolveParents() {
  SObjectState& s = Object_State();
  if (s.table == nullptr) return;
  HashIterator<CObject> it;
  for (CObject* o = s.table->First(&it); o != nullptr; o = s.table->Next(&it)) {
    if (o->parentIndex < 0 || o->parentIndex >= OBJECT_INDEX_LIMIT) continue;
    if (CObject* parent = s.table->Find(o->parentIndex)) o->parent = parent;
  }
}

ObjectParentChange Object_SetParent(int32_t object, int32_t parent) {
  CObject* o = Object_Get(object);
  if (o == nullptr || parent == object) return ObjectParentChange::Unchanged;
  if (parent < 0) {
    // The parent object goes with the index, so no lookup follows the old one.
    o->parentIndex = -1;
    o->parent = nullptr;
  } else {
    CObject* p = Object_Get(parent);
    if (p == nullptr) return ObjectParentChange::MissingParent;
    if (p->IsChildOf(object)) return ObjectParentChange::Cycle;
    o->parentIndex = parent;
    o->parent = parent < OBJECT_INDEX_LIMIT ? p : nullptr;
  }
  Object_CreateEventLists();
  return ObjectParentChange::Changed;
}

int32_t Object_IsAncestor(int32_t object, int32_t ancestor) {
  const CObject* o = Object_Get(object);
  if (o == nullptr) return -1;
  return o->IsChildOf(ancestor) ? 1 : 0;
}

void Object_ClearEvent(int32_t object, int32_t type, int32_t subtype) {
  const CObject* o = Object_Get(object);
  if (o == nullptr) return;
  CEvent* event = o->GetEvent(type, subtype);
  if (event == nullptr) return;
  event->Clear();
  Object_CreateEventLists();
}

void Object_ClearInstanceLists() {
  SObjectState& s = Object_State();
  if (s.table == nullptr) return;
  HashIterator<CObject> it;
  for (CObject* o = s.table->First(&it); o != nullptr; o = s.table->Next(&it)) o->ClearInstanceLists();
}

void Object_FreeAll() {
  SObjectState& s = Object_State();
  s.objectCount = 0;
  if (s.table == nullptr) return;
  for (int32_t i = 0; i < s.pairCount; ++i) s.pairs[i].objectA = s.pairs[i].objectB = nullptr;
  s.table->Clear(HASH_DELETE);
  delete s.table;
  s.table = nullptr;
}

// ---- Per-event object lists -------------------------------------------------------------------------

void Object_CreateEventLists() {
  SObjectState& s = Object_State();
  std::memset(s.eventCounts, 0, sizeof s.eventCounts);
  CObject** byIndex = static_cast<CObject**>(MEM_ALLOC(sizeof(CObject*) * static_cast<size_t>(s.objectCount + 1)));
  for (int32_t i = 0; i < s.objectCount; ++i) byIndex[i] = Object_Get(i);

  BuildList(byIndex, gamedata::EV_CREATE, 0);
  BuildList(byIndex, gamedata::EV_DESTROY, 0);
  BuildList(byIndex, gamedata::EV_DRAW, 0);
  BuildList(byIndex, gamedata::EV_ALARM, 12);
  BuildList(byIndex, gamedata::EV_STEP, 16);
  BuildList(byIndex, gamedata::EV_MOUSE, 128);
  BuildList(byIndex, gamedata::EV_OTHER, 128);
  BuildList(byIndex, gamedata::EV_KEYBOARD, 255);
  BuildList(byIndex, gamedata::EV_KEYPRESS, 255);
  BuildList(byIndex, gamedata::EV_KEYRELEASE, 255);
  BuildCollisionPairs(byIndex);
  MEM_FREE(byIndex);
}

void ObjectLists_Free() {
  SObjectState& s = Object_State();
  for (int32_t type = 0; type < OBJECT_EVENT_ROWS; ++type) {
    for (int32_t subtype = 0; subtype < kListSubtypes; ++subtype) {
      SEventObjectList& list = s.eventLists[type][subtype];
      MEM_FREE(list.objects);
      list = SEventObjectList{0, nullptr};
      s.eventCounts[type][subtype] = 0;
    }
  }
  MEM_FREE(s.pairs);
  s.pairs = nullptr;
  s.pairCount = 0;
  s.pairCapacity = 0;
}

const int32_t* ObjectLists_Get(int32_t type, int32_t subtype, int32_t* count) {
  SObjectState& s = Object_State();
  if (type < 0 || type >= OBJECT_EVENT_ROWS || subtype < 0 || subtype >= kListSubtypes) {
    *count = 0;
    return nullptr;
  }
  *count = s.eventCounts[type][subtype];
  return *count > 0 ? s.eventLists[type][subtype].objects : nullptr;
}

const SCollisionPair* ObjectLists_CollisionPairs(int32_t* count) {
  SObjectState& s = Object_State();
  *count = s.pairCount;
  return s.pairCount > 0 ? s.pairs : nullptr;
}
