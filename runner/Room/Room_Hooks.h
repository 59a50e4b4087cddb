// What the rooms call above themselves; start-up installs it, and resets keep it.
#pragma once

class CInstance;
class CRoom;

struct Room_Hooks {
  // The physics area's part in rooms.
  void (*copyWorld)(CRoom* room, const CRoom& source) = nullptr;  // a world like the source's, or none
  void (*freeWorld)(CRoom* room) = nullptr;
  void (*makeBody)(CInstance* instance, CRoom* room) = nullptr;  // when the instance's object uses physics
  // Called as every room starts (the particle effects are cleared there).
  void (*roomStarting)() = nullptr;
  // Called once a starting (or loaded) room is current, before any of its instances runs: the display
  // is sized for it.
  void (*sizeDisplay)() = nullptr;
};
void Room_SetHooks(const Room_Hooks& hooks);
