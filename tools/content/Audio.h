// Sounds made at build time: spoken lines, effects, music loops; WAV images and Ogg Vorbis files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/Content.h"

namespace content {

// Mono 16-bit samples at 22,050 Hz.
struct Pcm {
  std::vector<int16_t> samples;
};

struct AudioOptions {
  std::string cacheDir;  // spoken and encoded results by content; empty: none
  std::string espeak = "espeak-ng";
};

// The line spoken in the speaker's voice, padded with silence to at least `minSeconds`.
Pcm Speak(const std::string& who, const std::string& text, double minSeconds, const AudioOptions& options);
// thud, step, fall or sting.
Pcm Effect(const std::string& kind, const std::string& name);
// A loop of eight bars: quba, town or pasta.
Pcm Music(const std::string& kind);

std::vector<uint8_t> WaveImage(const Pcm& pcm);
// Ogg Vorbis with the given stream serial: the same samples and serial give the same bytes.
std::vector<uint8_t> EncodeVorbis(const Pcm& pcm, uint32_t serial, const AudioOptions& options);

}  // namespace content
