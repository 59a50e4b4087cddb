// The functions of IO that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/IO/IO_Checks.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_PassInput.h"
#include "runner/IO/IO_Record.h"
#include "runner/IO/IO_State.h"

// The held table; the entry compiled game code calls directly.
bool Keyboard_CheckKey(int32_t key);

int32_t IO_GetKeyboardStringLength();
// The input the event passes read (installed by IO_Init).
IPassInput* IO_PassInput();
// The entry at 0..127 (the table is made when missing), or null.
VirtualKey* IOVirtualKey_Get(int32_t n);
// Index of the first entry not in use, or -1.
int32_t VirtualKey_FindFree();
void VirtualKey_Delete(int32_t n);
// The window-to-GUI transform that the GUI projection computes (a 4x4 row-major matrix; only
// m00, m01, m10, m11, m30, m31 are used). Identity until set.
void IO_SetWindowToGUI(const float matrix[16]);
// The "TEXTURE" the options named (kept, not used), or "".
const char* IO_VirtualButtonTexture();
// Fills `out` (6 per shown entry, in table order) mapping GUI coordinates of a reference size into
// the window with the application surface's letterbox offsets; returns the vertex count.
int32_t IO_VirtualKeyVertices(int32_t refW, int32_t refH, int32_t windowW, int32_t windowH, int32_t ox, int32_t oy,
                              SVirtualKeyVertex* out, int32_t capacity);
void IO_SetVirtualKeyRenderer(const SVirtualKeyRenderer* renderer);
// Once per frame after the room is drawn; nothing without a renderer or a shown entry.
void IO_DrawVirtualKeys();

IPassInput* IO_SetPassInput(IPassInput* input);  // returns the previous one; null restores the default

// The per-step state as one record.
void IO_EncodeRecord(uint8_t* out);
// Makes one record the per-step state (device 0's window position also goes to the raw state). False
// for a record whose keyboard string is not terminated: its last unit is taken as the terminator.
bool IO_DecodeRecord(const uint8_t* record);
bool IO_IsRecording();

// Everything back to the start of a run: zero state, identity map, no table, no file (tests).
void IO_Reset();
