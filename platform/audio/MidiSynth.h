// A General MIDI synthesizer: 16-bit stereo at its rate, over the sound font the synthesis library is
// set up with. Pieces played on one synthesizer share its instruments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace platform::audio {

class IMidiPiece {
 public:
  virtual ~IMidiPiece() = default;
  // Renders up to `frames` interleaved stereo frames: the frames written, 0 once the piece has ended,
  // -1 on a failure.
  virtual int32_t Read(int16_t* out, int32_t frames) = 0;
};

class IMidiSynth {
 public:
  virtual ~IMidiSynth() = default;
  // Starts a standard MIDI file (the bytes are copied); null with `error` set when it cannot be played.
  // A looped piece starts again after its last tick; one of no length plays once. Notes still sounding
  // end when the piece is released.
  virtual std::unique_ptr<IMidiPiece> Play(const uint8_t* bytes, size_t size, bool loop, std::string* error) = 0;
};

struct MidiSynthSetup {
  int32_t rate = 44100;
  // Opens the sound font the library names (null when it cannot); its samples are read as the pieces'
  // instruments need them.
  std::function<std::unique_ptr<IFile>(const char* name)> openFont;
  // The library's complaints, each said once; its chatter is dropped.
  void (*log)(const char* message) = nullptr;
};

// Makes a synthesizer and loads its font (which it therefore waits for); null with `error` set when
// the library is missing or the font cannot be loaded.
std::unique_ptr<IMidiSynth> MidiSynth_Create(MidiSynthSetup setup, std::string* error);

}  // namespace platform::audio
