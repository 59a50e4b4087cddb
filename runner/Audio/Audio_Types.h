// The audio engine's records: a sound (a game sound, buffer sound, play queue or file stream), a voice
// (one playing instance on one pool source), an emitter and the listener.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CAudioSound {
  std::string name;  // the SOND file name (game sounds), the full path (streams)
  bool hasName = false;
  float gain = 1.0f;
  float pitch = 1.0f;
  // The sound's file image inside the game data file or a loaded group file, and its checked length.
  const uint8_t* wave = nullptr;
  uint32_t waveLength = 0;
  int32_t dataBufferId = 0;
  int32_t waveIndex = 0;
  int32_t alBuffer = -1;  // 0 or below: none
  float fadeStep = 0.0f;
  int32_t fadeFrames = 0;
  bool streamedFromFile = false;
  bool compressed = false;
  bool decompressOnLoad = false;
  const uint8_t* data = nullptr;
  int32_t dataSize = 0;
  std::string filePath;  // resolved once, on first use
  float length = -1.0f;  // below 0: not measured yet
  int32_t sampleRate = 0;
  int32_t channels = 1;
  int64_t totalSamples = 0;
  float startOffset = 0.0f;
  int32_t audioGroup = 0;
  int32_t queueFormat = 0;
  int32_t queueChannels = 0;
  int32_t queueVoice = -1;  // index of the voice playing the queue, -1 when none
  bool isPlayQueue = false;

  bool StreamKind() const { return streamedFromFile || compressed; }
};

struct CAudioVoice {
  bool loop = false;
  bool active = false;
  int32_t stopCountdown = 0;
  bool streamed = false;
  bool stopRequested = false;
  int32_t sourceIndex = -1;
  int32_t instanceId = 0;
  int32_t soundId = 0;
  float priority = 1.0f;
  float pitch = 1.0f;
  float gain = 1.0f;
  float fadeStep = 0.0f;
  int32_t fadeFrames = 0;
  uint32_t listenerMask = 1;
  int32_t emitter = -1;  // index into the emitter table, -1 when none
};

struct CAudioEmitter {
  bool made = false;  // the table grows in empty slots; an emitter exists once one is made there
  bool active = false;
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  float gain = 1.0f;
  float pitch = 1.0f;
  float falloffRef = 100.0f;
  float falloffMax = 100000.0f;
  float falloffFactor = 1.0f;
  uint32_t listenerMask = 1;
  std::vector<int32_t> voices;  // voice indexes
};

struct CAudioListener {
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  float lookX = 0, lookY = 0, lookZ = -1;
  float upX = 0, upY = 0, upZ = 1;
  float gain = 1.0f;
};
