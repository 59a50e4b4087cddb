// The main loop: one frame waits until the room's frame time has passed, runs one step (input, the
// event groups in a fixed order, motion, removal of destroyed instances, drawing) and presents it, then
// carries out the room change, restart, load or end of the game the step asked for.
#pragma once

#include <cstdint>

#include "runner/Core/Core_Timing.h"

// What the frame loop drives besides the events. A started game latches input, steps its particles
// and the platform layers, starts and ends its extension packages and loads saved games; with a device
// to draw on (`drawing`) each frame is also begun, drawn and presented on it. Tests run the loop with
// neither and drive input themselves.
struct SRunMode {
  bool game = false;
  bool drawing = false;
};
void Run_SetMode(SRunMode mode);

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
