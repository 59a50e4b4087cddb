#include "runner/Room/Room_Commands.h"

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_State.h"
#include "runner/Room/Room_Main.h"

void Command_RoomGoto(int32_t room) {
  Core_State().newRoom = room;
  Core_State().transitionKind = 0;
  if (!Room_Exists(room)) {
    VM_RuntimeError("Unexisting room number: %d", room);
    Core_State().newRoom = ROOM_CODE_ABORT;
  }
}

void Command_RoomGotoPrevious() {
  if (Room_CurrentIndex() != Room_First()) {
    Command_RoomGoto(Room_Previous(Room_CurrentIndex()));
    return;
  }
  VM_RuntimeError("Moving to previous room before the first room.");
  Core_State().newRoom = ROOM_CODE_ABORT;
}

void Command_RoomGotoNext() {
  if (Room_CurrentIndex() != Room_Last()) {
    Command_RoomGoto(Room_Next(Room_CurrentIndex()));
    return;
  }
  VM_RuntimeError("Moving to next room after the last room.");
  Core_State().newRoom = ROOM_CODE_ABORT;
}

void Command_RoomRestart() { Command_RoomGoto(Room_CurrentIndex()); }

void Room_GotoNextEntry() { Command_RoomGotoNext(); }
