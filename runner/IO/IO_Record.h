// Recording the per-step input state to a file and playing it back: a bare sequence of 3034-byte
// little-endian records, one per step from the first, with no header.
#pragma once

#include <cstdint>

inline constexpr int32_t IO_RECORD_SIZE = 3034;

// The per-step state as one record.
void IO_EncodeRecord(uint8_t* out);
// Checks one record and, only when it is sound, makes it the per-step state (device 0's window
// position also goes to the raw state). False for a record whose keyboard string is not terminated.
bool IO_DecodeRecord(const uint8_t* record);

// Starts recording into `fileName`: the records go to "<fileName>.part", which takes the final name
// when the recording is closed, so an old recording survives a crash. False when it cannot be made.
bool IO_Record_Open(const char* fileName);
// Starts playing `fileName` back. A file that cannot be opened or is not a whole number of records
// is refused with a line on the debug console, and input comes from the window.
bool IO_Playback_Open(const char* fileName);
void IO_RecordPlayback_Close();
bool IO_IsRecording();
bool IO_IsPlayingBack();

// One step: write the state (recording), or read the next record (playback; false at the end or
// at a bad record, which also ends the playback and leaves the state as it was).
void IO_Record_WriteStep();
bool IO_Playback_ReadStep();
