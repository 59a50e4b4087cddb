// The rooms area's mutable state. Main thread, except where a member says otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/Instance/Instance_World.h"
#include "runner/Room/Room_Hooks.h"

class CInstance;
class CRoom;

// The instance world over the running room (Room_World.cpp).
class RoomInstanceWorld final : public IInstanceWorld {
 public:
  CInstance* FindById(int32_t id) override;
  void ForEachInRoom(InstanceVisitor visit, void* user) override;
  void ForEachOfObject(int32_t objectIndex, InstanceVisitor visit, void* user) override;
  void ForEachOfFamily(int32_t objectIndex, InstanceVisitor visit, void* user) override;
  void ForEachPendingObjectChange(InstanceVisitor visit, void* user) override;
  void ForEachPendingActivation(InstanceVisitor visit, void* user) override;
};

struct SRoomState {
  // Room_Main: the definitions (null for an empty slot) with their names (plain heap copies), the room
  // order, and the last instance and tile ids handed out. The definitions and names are owned by the
  // main thread; the debugger's poll thread reads them while a dialog holds the main thread
  // (Debug_StartBackgroundPoll; no lock: the main thread waits then).
  std::vector<CRoom*> definitions;
  std::vector<char*> names;
  std::vector<int32_t> order;
  int32_t instanceIdCounter = 0;
  int32_t tileIdCounter = 0;

  // Room_Running: the running rooms by room index (the current one and the persistent ones left), the
  // current room, and the persistent instances carried to the next room.
  std::vector<CRoom*> running;
  int32_t currentIndex = -1;
  CRoom* current = nullptr;
  std::vector<CInstance*> carried;

  // Room_World: the room world, whether it is installed, and the world it replaced. Owned by the main
  // thread; the debugger's poll thread looks instances up through the room world while a dialog holds
  // the main thread (Debug_StartBackgroundPoll; no lock: the main thread waits then).
  RoomInstanceWorld roomWorld;
  bool worldInstalled = false;
  IInstanceWorld* previousWorld = nullptr;

  // Room_InstanceCommands: the text Command_MessageWithNumber returns. The longest message text and an
  // 11-character number fit with room to spare.
  char message[256] = {};

  // Installed once at start-up and kept across resets.
  Room_Hooks hooks;
};

namespace detail {
extern SRoomState roomState;
}  // namespace detail
inline SRoomState& Room_State() { return detail::roomState; }
// Back to the start-up state: the running rooms, the carried instances and the definitions freed as
// Room_FreeAll frees them (which also uninstalls the room world), the id counters at 0, the message
// empty.
void Room_ResetState();
