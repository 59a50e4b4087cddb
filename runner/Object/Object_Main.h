// Objects: the definitions instances are made from, each with its flags, sprite, physics settings, a
// table of events (one code object per event) and the lists of its own and its family's instances; the
// object table keyed by object index; and the per-event lists of objects that the step's passes walk.
#pragma once

#include <cstdint>

#include "runner/GameData/GameData_Format.h"
#include "runner/Memory/Memory_LinkedList.h"

class CCode;
class CInstance;
// Defined with the instance (the object's lists reach an instance's chain of nodes through it).
template <>
SLinkedListNode<CInstance>*& MemoryLinkedList_Chain<CInstance>(CInstance* item);

inline constexpr int32_t OBJECT_EVENT_ROWS = gamedata::EV_ROW_COUNT;
// Indices below this are object indices everywhere in the runner; it also bounds event subtypes
// (a collision event's subtype is the other object's index).
inline constexpr int32_t OBJECT_INDEX_LIMIT = 100000;

enum : uint32_t {
  OBJECT_FLAG_SOLID = 1,
  OBJECT_FLAG_VISIBLE = 2,
  OBJECT_FLAG_PERSISTENT = 4,
};

// One event of an object (or one time line moment): a code object bound to an entry of the compiled
// function table. It counts as present once it has a code text, which loading always gives it.
class CEvent {
 public:
  CEvent() = default;
  virtual ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Reads an action list {count, action offsets}: the code is that of the first action. A list
  // without actions makes an event that runs nothing. False when the list lies outside the file.
  bool Load(const gamedata::View& file, uint32_t actionList);
  // Binds the event to entry `codeIndex` of the compiled-function table (-1: no code).
  void SetCode(int32_t codeIndex);
  bool Compile() { return true; }  // compiled code needs no compiling
  // Runs the code for (self, other); a failure is reported by the error report. False on failure.
  bool Execute(CInstance* self, CInstance* other);
  void Clear() {}  // object_event_clear's core: compiled events keep their code
  bool IsPresent() const { return text != nullptr; }

  CCode* code = nullptr;
  const char* text = nullptr;  // the empty text once loaded; null while absent
};

// One row of an event table: the events by subtype, null for the subtypes without one.
struct SEventList {
  int32_t count = 0;
  CEvent** events = nullptr;
};

class CObject {
 public:
  CObject();
  ~CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  void SetName(const char* text);  // copies
  void SetNameOwned(char* text);   // takes a memory-manager block
  // Reads an OBJT record laid out for the header version. False when any part of the record lies
  // outside the file or cannot be a record (negative counts, an impossible subtype, too many rows).
  bool Load(const gamedata::View& file, uint32_t record, int32_t headerVersion);
  // Back to the defaults of a new object; the index stays.
  void Reset();
  bool Prepare();

  // The event of this object alone; "Invalid event argument" is reported for a bad type or subtype.
  CEvent* GetEvent(int32_t type, int32_t subtype) const;
  // The event here or in the nearest ancestor that has one. A collision event not found for the other
  // object is looked for against the other object's ancestors in turn, parent first. `found` receives
  // the index of the object whose table held it.
  CEvent* GetEventInherited(int32_t type, int32_t subtype, int32_t* found = nullptr) const;
  // An event here or in an ancestor (no widening for collisions).
  bool HasEvent(int32_t type, int32_t subtype) const;
  // True when `ancestor` is the parent, the parent's parent and so on (not the object itself).
  bool IsChildOf(int32_t ancestor) const;
  // The event slot (type, subtype), made when absent; null for a type or subtype out of range.
  CEvent* AddEvent(int32_t type, int32_t subtype);

  // Appends to the own list and to the family lists of this object and its ancestors.
  void AddInstance(CInstance* instance);
  void RemoveInstance(CInstance* instance);
  void ClearInstanceLists();

  bool IsSolid() const { return (flags & OBJECT_FLAG_SOLID) != 0; }
  bool IsVisible() const { return (flags & OBJECT_FLAG_VISIBLE) != 0; }
  bool IsPersistent() const { return (flags & OBJECT_FLAG_PERSISTENT) != 0; }

  uint32_t flags = OBJECT_FLAG_VISIBLE;
  int32_t spriteIndex = -1;
  int32_t depth = 0;
  int32_t parentIndex = -1;  // negative: none
  int32_t maskIndex = -1;    // -1: the sprite's mask
  char* name = nullptr;      // memory-manager block, or null
  int32_t index = -1;

  // Handed to the physics fixture of each instance. A circle (shape 0) uses point 0 as centre and the
  // x of point 1 as radius; shapes 1 and 2 are polygons through the points.
  uint8_t usesPhysics = 0;
  uint8_t sensor = 0;
  int32_t shape = 0;
  int32_t group = 0;
  float density = 0.0f;
  float restitution = 0.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  float friction = 0.2f;
  uint8_t awake = 1;
  uint8_t kinematic = 0;
  int32_t pointCount = 0;
  float* points = nullptr;  // pointCount pairs (x, y); memory-manager block

  CObject* parent = nullptr;  // set from parentIndex by Object_ResolveParents
  SEventList events[OBJECT_EVENT_ROWS];
  SLinkedList<CInstance> instances;
  SLinkedList<CInstance> familyInstances;

 private:
  void FreeEvents();
};

// The OR of the bit 31 that OBJT records carry above a sprite index; the frame-time overlay shows it.
uint32_t Object_SpriteMarker();

// The object table. Lookups accept any index and treat a missing table as empty.
void Object_InitTable();
bool Object_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
bool Object_Prepare();
// object_add: a new object "__newobject<index>" at index = the object count; -1 when no index is left.
int32_t Object_AddNew();
// object_delete; false when there is no such object.
bool Object_Delete(int32_t index);
// Enters an object under its own index (the table then owns it); false, with the table unchanged,
// when the index is outside 0..99,999 or taken. The object count grows to cover the index.
bool Object_Insert(CObject* object);
int32_t Object_FindByName(const char* name);
bool Object_Exists(int32_t index);
CObject* Object_Get(int32_t index);
// The object's name; "<undefined>" when there is no such object or it has no name.
const char* Object_GetName(int32_t index);
// The OBJT list's entry count (empty slots included) plus the objects added since.
int32_t Object_Count();

// object_set_parent's outcomes.
enum class ObjectParentChange { Unchanged, Changed, MissingParent, Cycle };
// Makes `parent` the parent of `object` and rebuilds the event lists. Nothing for the object itself or
// a missing object; a negative parent clears both the index and the parent object; a parent that is not
// an object, or that descends from this one, is refused.
ObjectParentChange Object_SetParent(int32_t object, int32_t parent);
// object_is_ancestor: 1 when `ancestor` is in the object's parent chain, 0 when not, -1 for a missing object.
int32_t Object_IsAncestor(int32_t object, int32_t ancestor);
// object_event_clear: clears the object's own event (type, subtype) and rebuilds the event lists;
// nothing for a missing object or event (an invalid type or subtype is reported).
void Object_ClearEvent(int32_t object, int32_t type, int32_t subtype);
void Object_FreeAll();

// The per-event object lists: for types 0-11 and subtypes 0-255, the indices of the objects that have
// or inherit a handler, in increasing order. Rebuilt only at game start and after parent or event
// changes, so they may name an object deleted since; look objects up by index.
void Object_CreateEventLists();
void ObjectLists_Free();
// The objects listed for (type, subtype) and their number; null and 0 outside the table.
const int32_t* ObjectLists_Get(int32_t type, int32_t subtype, int32_t* count);

// Objects a and b have a collision event between them (a's event for b, or inherited). `objectB` is
// null when no object has index b; both pointers are cleared when their object is deleted.
struct SCollisionPair {
  int32_t a;
  int32_t b;
  CObject* objectA;
  CObject* objectB;
};
const SCollisionPair* ObjectLists_CollisionPairs(int32_t* count);
