// The main loop: one frame waits until the room's frame time has passed, runs one step (input, the
// event groups in a fixed order, motion, removal of destroyed instances, drawing) and presents it, then
// carries out the room change, restart, load or end of the game the step asked for.
#pragma once

#include <cstdint>

#include "runner/Core/Core_Timing.h"

// What the loop asks of the layers that are not part of it (display, audio, input, extensions, saved
// games). Every hook is optional; a missing one does nothing (and a missing extension start succeeds).
struct SRunHooks {
  void (*audioUpdate)() = nullptr;
  void (*stopAllAudio)() = nullptr;
  bool (*checkDevice)() = nullptr;  // false: the device was lost
  void (*resetDisplay)() = nullptr;
  void (*beginFrame)() = nullptr;
  void (*endFrame)(bool present) = nullptr;
  void (*inputStartFrame)() = nullptr;  // the input latch (or playback) for this step
  void (*platformPerFrame)() = nullptr;
  void (*storeCallbacks)() = nullptr;  // the store client's results, beside the sockets
  void (*particlesUpdate)() = nullptr;
  // Draws the room; without one, the draw events run in drawing order and nothing is drawn.
  void (*drawRoom)() = nullptr;
  bool (*extensionsStart)() = nullptr;
  void (*extensionsEnd)() = nullptr;
  void (*setCursor)(bool show) = nullptr;
  void (*clearInput)() = nullptr;
  void (*queueLoad)() = nullptr;      // queues the saved game of the last load request
  void (*loadQueued)() = nullptr;     // loads a queued saved game, if any
  bool (*gameSwitchPending)() = nullptr;
};
// Installs the hooks (copied) and returns the ones in force before.
SRunHooks Run_SetHooks(const SRunHooks& hooks);

// Marks the loop running, starts the game and enters the loop.
void Run_Start();
void MainLoop_Enter();
// One frame; returns the room speed (60 without a room).
int32_t Run_Frame();
// Object, depth and activation changes made during the last event group.
void Changes_Apply();
// Friction, gravity and speed for every active instance; true when a physics world was stepped.
bool Motion_Step(bool anyPath);

void EndGame();
