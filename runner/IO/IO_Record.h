// Recording the per-step input state to a file and playing it back: a bare sequence of 3034-byte
// little-endian records, one per step from the first, with no header.
#pragma once

#include <cstdint>

inline constexpr int32_t IO_RECORD_SIZE = 3034;

// Starts recording into `fileName` (emptied first); each step's record reaches the file at once, so a
// crashed run leaves its input up to the crash. False, silently, when it cannot be made.
bool IO_Record_Open(const char* fileName);
// Starts playing `fileName` back. False, silently, when it cannot be opened; input then comes from the
// window.
bool IO_Playback_Open(const char* fileName);
void IO_RecordPlayback_Close();
bool IO_IsPlayingBack();

// One step: write the state (recording), or read the next record (playback; false at the end or
// at a bad record, which also ends the playback and leaves the state as it was).
void IO_Record_WriteStep();
bool IO_Playback_ReadStep();
