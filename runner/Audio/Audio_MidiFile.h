// The shape of a standard MIDI file, read before a piece reaches the synthesizer: the library either
// refuses what is malformed after it was started (and would try again on every loop) or plays every
// event of the piece within the block its time falls in, on the thread that fills the music.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kAudioMidiEventLimit = 1u << 20;  // events of a whole piece
constexpr size_t kAudioMidiBurstLimit = 4096;      // events within any 10 ms of the piece
constexpr uint32_t kAudioMidiTrackLimit = 128;     // the most the synthesizer plays

// False with the reason in `error` for a file the synthesizer cannot play whole and in time: a broken
// header or track, SMPTE time, an event without a status byte, a track without its end, more tracks or
// events than the bounds above, or more events at once than the burst bound.
bool Audio_MidiFileCheck(const uint8_t* bytes, size_t size, std::string* error);
