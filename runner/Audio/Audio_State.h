// The audio area's mutable state: the device, the engine's tables (sounds, voices, emitters, groups),
// the streaming object and the hooks the higher floors install.
//
// Threads: everything belongs to the main thread except what the streaming object's threads reach
// through their own channel records (each guarded by its thread's lock) and the sound records they read
// while a sound plays (never changed while it does).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Device.h"
#include "runner/Audio/Audio_Capture.h"
#include "runner/Audio/Audio_Hooks.h"
#include "runner/Audio/Audio_Music.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Audio/Audio_Types.h"

class COggAudio;
class COggSyncGroup;
struct SyncGroupDeleter {
  void operator()(COggSyncGroup* group) const;
};
class CThread;

using AudioDeviceKind = platform::audio::DeviceKind;

// An audio group of the AGRP chunk: 0 not loaded, 1 loading, 2 loaded, 3 unloading. While it loads, its
// loader thread writes its sounds and the progress counters (read by the main thread as atomics).
struct SAudioGroup {
  std::string name;
  bool hasName = false;
  int32_t state = 0;
  std::vector<int32_t> sounds;
  std::atomic<int32_t> loaded{0};
  std::atomic<int32_t> percent{0};
  std::vector<uint8_t> fileData;  // the whole group file while loaded
  std::unique_ptr<CThread> loader;

  SAudioGroup() = default;
  SAudioGroup(SAudioGroup&&) = delete;
  ~SAudioGroup();
};

// The legacy layer: a sound resource, and a sample slot with its four sources.
struct SLegacySound {
  int32_t kind = -1;
  std::string extension;
  std::string fileName;
  double volume = 1.0;
  bool preload = true;
  int32_t hardwareId = -1;
  const uint8_t* wave = nullptr;
  uint32_t waveLength = 0;
  int32_t dataIndex = 0;
  std::vector<uint8_t> fileImage;  // the whole file of a sound added from one; its sample is made from it
};
struct SLegacySample {
  uint32_t buffer = 0;
  uint32_t sources[4] = {0, 0, 0, 0};
  int32_t nextSource = 0;
  float volume = 1.0f;
  float volumeStep = 0.0f;
  int32_t fadeSteps = 0;
};
struct SLegacySlot {
  int32_t kind = 0;
  std::unique_ptr<SLegacySample> sample;
};

// The legacy music channel: the alias of the file opened last (0 after a stop), the piece playing on
// it (none when its file could not be opened), and the source and buffers it plays from.
inline constexpr int32_t kAudioMusicBuffers = 10;
struct SAudioMusic {
  int32_t alias = 0;
  std::unique_ptr<IAudioMusicDecoder> decoder;
  bool decoded = false;  // the decoder gave its last samples
  uint32_t source = 0;
  uint32_t buffers[kAudioMusicBuffers] = {};
  std::vector<int16_t> scratch;
};

struct SAudioState {
  // The device: what the next open asks of the platform's backend (tests pick the loopback device), an
  // open under way on its own thread (joined by the next open or close, or with the state) and what is
  // open.
  AudioDeviceKind deviceKind = AudioDeviceKind::System;
  std::future<std::unique_ptr<platform::audio::IDevice>> opening;
  std::unique_ptr<platform::audio::IDevice> device;

  bool off = false;             // "-noaudio", or no device could be opened
  bool newAudioActive = false;  // the game's options select the engine
  bool initialised = false;
  std::vector<uint32_t> sources;
  int32_t sourceCount = 128;
  int32_t voiceLimit = 127;
  std::vector<std::unique_ptr<CAudioSound>> sounds;
  std::vector<std::string> soundNames;
  std::vector<std::unique_ptr<CAudioSound>> bufferSounds;
  std::vector<std::unique_ptr<CAudioSound>> queues;
  std::vector<std::unique_ptr<CAudioSound>> streams;
  // Destroyed streams (id, record) kept until no stream thread reads them.
  std::vector<std::pair<int32_t, std::unique_ptr<CAudioSound>>> retiredStreams;
  std::vector<std::unique_ptr<CAudioVoice>> voices;
  int32_t nextVoiceId = 400001;
  uint32_t globalListenerMask = 1;
  bool listenerMade = false;
  CAudioListener listener;
  std::vector<CAudioEmitter> emitters;
  std::vector<std::unique_ptr<SAudioGroup>> groups;
  std::unique_ptr<COggAudio> ogg;
  // Tests run the stream threads' and sync groups' cycles themselves (Audio_StepThreads): with this
  // set before they start, no thread is started and a cycle runs only when stepped.
  bool threadsByHand = false;
  // Sync groups by index; a free slot is empty.
  std::vector<std::unique_ptr<COggSyncGroup, SyncGroupDeleter>> syncGroups;
  // The group the sync overlay shows (-1: none), and the timing markers every group's thread adds,
  // newest first (the lock guards the list: the groups' threads add, the main thread reads).
  int32_t syncDebugGroup = -1;
  std::mutex syncMarkerLock;
  std::deque<SAudioSyncMarker> syncMarkers;
  // The legacy layer's table, its sample slots, the master volume, the music file the rows last
  // played, the name the channel plays, the music volume with its fade, and the channel.
  std::vector<std::unique_ptr<SLegacySound>> legacySounds;
  std::vector<std::string> legacyNames;
  std::vector<SLegacySlot> legacySlots;
  float legacyMasterVolume = 1.0f;
  std::string currentMusicFile;
  std::string musicName;
  float musicVolume = 1.0f;
  float musicFadeStep = 0.0f;
  int32_t musicFadeSteps = 0;
  SAudioMusic music;
  // Recording: where capture devices come from (the platform backend's when none was installed), the
  // device names last listed, and the recorders by id.
  std::unique_ptr<platform::audio::ICaptureSource> captureSource;
  std::vector<std::string> recorderNames;
  std::vector<std::unique_ptr<SAudioRecorder>> recorders;
  Audio_Hooks hooks;
};

namespace detail {
extern SAudioState audioState;
}  // namespace detail
inline SAudioState& Audio_State() { return detail::audioState; }
// Shuts the engine and the device down and returns every field to its start value.
void Audio_ResetState();
