// What the frame loop and the asynchronous walk call outside themselves (display, audio, input,
// extensions, saved games, the platform layers' queues). Start-up installs it, and a reset clears it.
// Every hook is optional; a missing one does nothing (and a missing extension start succeeds).
#pragma once

struct Run_Hooks {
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
  void (*queueLoad)() = nullptr;   // queues the saved game of the last load request
  void (*loadQueued)() = nullptr;  // loads a queued saved game, if any
  bool (*gameSwitchPending)() = nullptr;
  // The queues of the platform layers, drained before the asynchronous walk (purchases, script
  // callbacks).
  void (*platformQueues)() = nullptr;
};
void Run_SetHooks(const Run_Hooks& hooks);
