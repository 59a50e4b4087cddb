// Recording the per-step input state to a file and playing it back: a bare sequence of 3034-byte
// little-endian records, one per step from the first, with no header.
#pragma once

#include <cstdint>

inline constexpr int32_t IO_RECORD_SIZE = 3034;

// Starts recording into `fileName`: the records go to "<fileName>.part", which takes the final name
// when the recording is closed, so an old recording survives a crash. False when it cannot be made.
bool IO_Record_Open(const char* fileName);
// Starts playing `fileName` back. A file that cannot be opened or is not a whole number of records
// is refused with a line on the debug console, and input comes from the window.
bool IO_Playback_Open(const char* fileName);
void IO_RecordPlayback_Close();
bool IO_IsPlayingBack();

// One step: write the state (recording), or read the next record (playback; false at the end or
// at a bad record, which also ends the playback and leaves the state as it was).
void IO_Record_WriteStep();
bool IO_Playback_ReadStep();
