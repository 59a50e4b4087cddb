// The running room: its instances, the start and end of a room, and the persistent instances carried
// from one room to the next.
#include <vector>

#include "runner/Base/Base_Hook.h"
#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Instance/Instance_State.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_State.h"
#include "runner/Room/Room_World.h"

namespace {

constexpr int32_t kEvCreate = gamedata::EV_CREATE;
constexpr int32_t kEvOther = gamedata::EV_OTHER;
constexpr int32_t kOtherGameStart = 2;
constexpr int32_t kOtherGameEnd = 3;
constexpr int32_t kOtherRoomStart = 4;
constexpr int32_t kOtherRoomEnd = 5;

// Takes the instance out of the id table when the table holds this very instance under its id.
void TableForget(CInstance* instance) {
  if (Instance_Table().Find(instance->id) == instance) Instance_Table().Delete(instance->id, HASH_KEEP);
}

// Enters the instance under its id; an id maps to one instance, so an entry for another one is replaced.
void TableEnter(CInstance* instance) {
  CInstance* present = Instance_Table().Find(instance->id);
  if (present == instance) return;
  if (present != nullptr) Instance_Table().Delete(instance->id, HASH_KEEP);
  Instance_Table().Insert(instance->id, instance);
}

void DeleteInstance(CInstance* instance) {
  Instance_ForgetPending(instance);
  instance->Free();
  delete instance;
}

// A kept persistent room's instances join (or leave) the id table, and the active ones their objects'
// lists, as the room is entered (or left).
void SetKeptInstancesReachable(CRoom* room, bool reachable) {
  for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next) {
    if (instance->object != nullptr) {
      if (reachable)
        instance->object->AddInstance(instance);
      else
        instance->object->RemoveInstance(instance);
    }
    reachable ? TableEnter(instance) : TableForget(instance);
  }
  for (CInstance* instance = room->deactivated.head; instance != nullptr; instance = instance->next) {
    reachable ? TableEnter(instance) : TableForget(instance);
  }
}

// A new instance that copies `source`, with the source's id.
CInstance* CopyInstance(const CInstance* source, bool addToObject) {
  CInstance* copy = new CInstance(source->x, source->y, source->id, source->object_index, false);
  copy->CopyFrom(source, addToObject);
  return copy;
}

void MakeBody(CInstance* instance, CRoom* room) {
  const Room_Hooks& hooks = Room_State().hooks;
  if (CORVALEN_HOOK(Room, hooks, makeBody)) hooks.makeBody(instance, room);
}

void SetCurrent(int32_t index, CRoom* room) {
  SRoomState& s = Room_State();
  s.currentIndex = index;
  s.current = room;
  Instance_SetActiveList(room != nullptr ? &room->active : nullptr);
  RoomWorld_Install(room != nullptr);
}

}  // namespace

// ---- CRoom: instances ----------------------------------------------------------------------------------

CInstance* CRoom::CreateInstance(float x, float y, int32_t object) {
  CInstance* instance = new CInstance(x, y, Room_NextInstanceId(), object, true);
  MakeBody(instance, this);
  active.InsertByDepth(instance);
  TableEnter(instance);
  return instance;
}

void CRoom::RemoveInstance(CInstance* instance) {
  TableForget(instance);
  if (instance->deactivated != 0 && deactivated.Contains(instance)) {
    deactivated.Remove(instance);
  } else if (active.Contains(instance)) {
    active.Remove(instance);
  }
  DeleteInstance(instance);
}

void CRoom::RemoveDestroyed() {
  for (CInstance* instance = active.head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->marked_for_removal != 0) {
      Instance_State().depthChanges.Remove(instance);
      RemoveInstance(instance);
    }
    instance = next;
  }
}

void CRoom::ApplyActivation() {
  for (CInstance* instance = deactivated.head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->deactivated == 0) {
      deactivated.Remove(instance);
      active.InsertByDepth(instance);
      if (instance->object != nullptr) instance->object->AddInstance(instance);
    }
    instance = next;
  }
  for (CInstance* instance = active.head; instance != nullptr;) {
    CInstance* next = instance->next;
    // A destroyed instance stays for the removal pass, which walks the active list only.
    if (instance->deactivated != 0 && instance->IsLive()) {
      active.Remove(instance);
      deactivated.Append(instance);
      if (instance->object != nullptr) instance->object->RemoveInstance(instance);
    }
    instance = next;
  }
}

// The room owns its instances: each leaves the id table (when it is there) and its object's lists.
void CRoom::ClearInstances(CInstanceList& list) {
  while (list.head != nullptr) {
    CInstance* instance = list.head;
    list.Remove(instance);
    TableForget(instance);
    DeleteInstance(instance);
  }
}

void CRoom::ClearActiveInstances() { ClearInstances(active); }
void CRoom::ClearDeactivatedInstances() { ClearInstances(deactivated); }

void CRoom::ScrollBackgrounds() {
  for (SRoomBackground* background : backgrounds) {
    background->x += background->hspeed;
    background->y += background->vspeed;
  }
}

void CRoom::CopyFrom(const CRoom& source, bool createInstances) {
  Clear();
  caption = RoomText_Dup(source.caption);
  width = source.width;
  height = source.height;
  speed = source.speed;
  persistent = source.persistent;
  colour = source.colour;
  showColour = source.showColour;
  if (source.ownCodeText != nullptr) {
    ownCodeText = RoomText_Dup(source.ownCodeText);
    creationCodeText = ownCodeText != nullptr ? ownCodeText : "";
  } else {
    creationCodeText = source.creationCodeText;
  }
  creationCode = source.creationCode;
  usesPhysics = source.usesPhysics;
  gravityX = source.gravityX;
  gravityY = source.gravityY;
  pixelsToMetres = source.pixelsToMetres;
  const Room_Hooks& hooks = Room_State().hooks;
  if (CORVALEN_HOOK(Room, hooks, copyWorld)) hooks.copyWorld(this, source);
  for (int i = 0; i < ROOM_LAYER_COUNT; ++i) {
    *backgrounds[i] = *source.backgrounds[i];
    *views[i] = *source.views[i];
  }
  viewsEnabled = source.viewsEnabled;
  clearViewBackground = source.clearViewBackground;
  clearDisplayBuffer = source.clearDisplayBuffer;
  // Every room keeps its own copy of the stored lists; a copy's block also takes the source's speed.
  hasDefinition = source.hasDefinition;
  instanceDefs = source.instanceDefs;
  tileDefs = source.tileDefs;

  if (createInstances && hasDefinition) {
    for (const STileDef& def : tileDefs) {
      tiles.push_back(Room_TileFromDef(def));
    }
    tileCapacity = static_cast<int32_t>(tiles.capacity());
    for (const SRoomInstanceDef& def : instanceDefs) {
      if (def.object < 0) continue;
      CInstance* instance =
          new CInstance(static_cast<float>(def.x), static_cast<float>(def.y), def.id, def.object, true);
      instance->creation_code = Code_GetByIndex(def.creationCode);
      instance->image_xscale = def.xscale;
      instance->image_yscale = def.yscale;
      instance->image_blend = def.colour & 0xFFFFFF;
      instance->image_alpha = static_cast<float>(def.colour >> 24) / 255.0f;
      instance->image_angle = def.rotation;
      instance->bbox_dirty = 1;
      MakeBody(instance, this);
      active.InsertByDepth(instance);
      TableEnter(instance);
      creationList.push_back(instance->id);
    }
  } else if (!createInstances && isCopy == 0) {
    tiles = source.tiles;
    tileCapacity = static_cast<int32_t>(tiles.capacity());
  }
  for (CInstance* instance = source.active.head; instance != nullptr; instance = instance->next) {
    CInstance* copy = CopyInstance(instance, true);
    active.InsertByDepth(copy);
    TableEnter(copy);
  }
  for (CInstance* instance = source.deactivated.head; instance != nullptr; instance = instance->next) {
    CInstance* copy = CopyInstance(instance, false);
    deactivated.Append(copy);
    TableEnter(copy);
  }
}

// ---- The current room ----------------------------------------------------------------------------------

int32_t Room_CurrentIndex() { return Room_State().currentIndex; }
CRoom* Room_Current() { return Room_State().current; }

CRoom* Room_Running(int32_t index) {
  const std::vector<CRoom*>& running = Room_State().running;
  return index >= 0 && index < static_cast<int32_t>(running.size()) ? running[static_cast<size_t>(index)] : nullptr;
}

int32_t RoomCarriedList_Count() { return static_cast<int32_t>(Room_State().carried.size()); }

void CarriedList_Free() {
  SRoomState& s = Room_State();
  for (CInstance* instance : s.carried) DeleteInstance(instance);
  s.carried.clear();
}

void Room_Start(int32_t index, bool gameStart) {
  SRoomState& s = Room_State();
  Core_State().newRoom = ROOM_CODE_NONE;
  if (gameStart) IO_Clear();
  if (CORVALEN_HOOK(Room, s.hooks, roomStarting)) s.hooks.roomStarting();
  if (index < 0) return;
  const CRoom* definition = Room_Get(index);
  if (static_cast<int32_t>(s.running.size()) < index + 1) s.running.resize(static_cast<size_t>(index) + 1, nullptr);
  CRoom* room = s.running[static_cast<size_t>(index)];
  const bool newRoom = room == nullptr;
  if (!newRoom) {
    // A persistent room entered again: its instances rejoin their objects and the id table.
    SetKeptInstancesReachable(room, true);
  } else {
    if (definition == nullptr) return;
    room = new CRoom();
    room->SetName(definition->name);
    room->CopyFrom(*definition, true);
    s.running[static_cast<size_t>(index)] = room;
  }
  SetCurrent(index, room);
  if (s.hooks.sizeDisplay != nullptr) s.hooks.sizeDisplay();

  for (CInstance* carried : s.carried) {
    CInstance* placed = nullptr;
    for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next) {
      if (instance->id == carried->id) {
        placed = instance;
        break;
      }
    }
    if (placed != nullptr) {
      placed->CopyFrom(carried, true);
      // The placed instance's old body belongs to this room's world; it is made again from the carried state.
      const Instance_Hooks& instanceHooks = Instance_State().hooks;
      if (placed->physics_object != nullptr && CORVALEN_HOOK(Instance, instanceHooks, freeBody)) {
        instanceHooks.freeBody(placed);
      }
      MakeBody(placed, room);
      if (room->active.Contains(placed)) {
        room->active.Remove(placed);
        room->active.InsertByDepth(placed);
      }
      TableEnter(placed);
    } else {
      placed = CopyInstance(carried, true);
      MakeBody(placed, room);
      room->active.InsertByDepth(placed);
      TableEnter(placed);
    }
    placed->carried_over = 1;
    DeleteInstance(carried);
  }
  s.carried.clear();

  if (newRoom) {
    std::vector<int32_t> creation;
    creation.swap(room->creationList);
    for (int32_t id : creation) {
      CInstance* instance = Instance_TableFind(id);
      if (instance == nullptr) continue;
      if (instance->carried_over != 0) {
        instance->carried_over = 0;
        continue;
      }
      if (instance->marked_for_removal != 0) continue;
      Instance_PerformEventObject(instance, instance, instance->object_index, kEvCreate, 0);
      if (instance->creation_code != nullptr) {
        SValue result = CodeValue_Undefined();
        Code_ExecuteChecked(instance, instance, instance->creation_code, &result);
        Value_Free(&result);
      }
      instance->create_performed = 1;
    }
  }
  room->RemoveDestroyed();

  if (gameStart) {
    Room_PerformEventAll(kEvOther, kOtherGameStart);
    room->RemoveDestroyed();
  }
  if (newRoom && room->creationCode != nullptr) {
    CInstance* temporary = new CInstance(0.0f, 0.0f, 0, 0, false);
    SValue result = CodeValue_Undefined();
    Code_ExecuteChecked(temporary, temporary, room->creationCode, &result);
    Value_Free(&result);
    DeleteInstance(temporary);
  }
  Room_PerformEventAll(kEvOther, kOtherRoomStart);
  room->RemoveDestroyed();
}

void Room_End(bool gameEnd) {
  SRoomState& s = Room_State();
  CRoom* room = s.current;
  if (room == nullptr) return;
  room->RemoveDestroyed();
  const int32_t pending = Core_State().newRoom;
  Core_State().newRoom = ROOM_CODE_NONE;
  Room_PerformEventAll(kEvOther, kOtherRoomEnd);
  room->RemoveDestroyed();
  if (gameEnd) {
    Room_PerformEventAll(kEvOther, kOtherGameEnd);
    room->RemoveDestroyed();
  }
  Core_State().newRoom = pending;
  // After the end events, so keys those events add do not outlive the room either.
  VirtualKey_DeleteAll();

  CarriedList_Free();
  s.carried.reserve(10);
  for (CInstance* instance = room->active.head; instance != nullptr; instance = instance->next) {
    if (instance->persistent != 0 && instance->marked_for_removal == 0 && instance->deactivated == 0) {
      s.carried.push_back(CopyInstance(instance, false));
      instance->marked_for_removal = 1;
    }
  }
  room->RemoveDestroyed();

  if (room->persistent != 0) {
    // The kept room's instances wait outside the id table and their objects' lists until it is entered
    // again; the deactivated ones too, so lookups from the next room cannot reach them.
    SetKeptInstancesReachable(room, false);
  } else {
    if (s.currentIndex >= 0 && s.currentIndex < static_cast<int32_t>(s.running.size())) {
      s.running[static_cast<size_t>(s.currentIndex)] = nullptr;
    }
    delete room;
  }
  SetCurrent(-1, nullptr);
}

void Room_Change(int32_t index) {
  Room_End(false);
  Room_Start(index, false);
}

void Room_FreeRunning() {
  SRoomState& s = Room_State();
  SetCurrent(-1, nullptr);
  for (CRoom*& room : s.running) {
    delete room;
    room = nullptr;
  }
  s.running.clear();
  CarriedList_Free();
}

int32_t Room_RunningCount() { return static_cast<int32_t>(Room_State().running.size()); }

void Room_ReplaceRunning(std::vector<CRoom*>* rooms, int32_t current) {
  SRoomState& s = Room_State();
  SetCurrent(-1, nullptr);
  // Every old room goes before the table takes the new size, so none is left behind in a higher slot.
  for (CRoom*& room : s.running) {
    delete room;
    room = nullptr;
  }
  s.running.swap(*rooms);
  rooms->clear();
  CRoom* room = Room_Running(current);
  if (room == nullptr) return;
  SetCurrent(current, room);
  // A loaded room is sized for as one that starts.
  if (s.hooks.sizeDisplay != nullptr) s.hooks.sizeDisplay();
  SetKeptInstancesReachable(room, true);
}
