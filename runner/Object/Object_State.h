// The objects area's mutable state. Main thread, except where a member says otherwise.
#pragma once

#include <cstdint>

#include "runner/Memory/Memory_Hash.h"
#include "runner/Object/Object_Hooks.h"
#include "runner/Object/Object_Main.h"

// The subtypes the per-event object lists cover.
inline constexpr int32_t kListSubtypes = 256;

// One per-event object list: object indices in a memory-manager block.
struct SEventObjectList {
  int32_t capacity;
  int32_t* objects;
};

struct SObjectState {
  // Object_Main, the drag-and-drop actions' relative flag (`argument_relative`); every event's code runs with it
  // cleared and gets the previous value back afterwards.
  bool argumentRelative = false;

  // Object_Main, the object table: made on first use, keyed by object index; the object count is the
  // OBJT list's entry count plus the objects added since. Owned by the main thread; the debugger's
  // poll thread reads them while a dialog holds the main thread (Debug_StartBackgroundPoll; no lock:
  // the main thread waits then).
  Hash<CObject>* table = nullptr;
  int32_t objectCount = 0;
  // The OR of the bit 31 that OBJT records carry above a sprite index.
  uint32_t spriteMarker = 0;
  // Cleared by the reset, as every other part of the table.
  Object_Hooks hooks;

  // Object_Main, the per-event object lists and the collision pairs (a memory-manager block).
  SEventObjectList eventLists[OBJECT_EVENT_ROWS][kListSubtypes] = {};
  int32_t eventCounts[OBJECT_EVENT_ROWS][kListSubtypes] = {};
  SCollisionPair* pairs = nullptr;
  int32_t pairCount = 0;
  int32_t pairCapacity = 0;
};

namespace detail {
extern SObjectState objectState;
}  // namespace detail
inline SObjectState& Object_State() { return detail::objectState; }
// Back to the start-up state: the table freed as Object_FreeAll frees it and the lists as
// ObjectLists_Free frees them; the relative flag, the sprite marker and the forget hook cleared
// (start-up installs the hook again).
void Object_ResetState();
