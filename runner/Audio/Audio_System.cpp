#include "runner/Audio/Audio_System.h"

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"

void AudioSoundSystem_BeginOpen(bool noAudio) {
  if (!noAudio) AudioDevice_BeginOpen();
}

namespace {

// The sound libraries do not write to the terminal: what they said goes to the log.
void LogLibraryMessages() {
  for (const std::string& line : platform::audio::Backend().TakeLibraryMessages()) {
    DebugConsole.Output("Sound library: %s\n", line.c_str());
  }
}

}  // namespace

void SoundSystem_Init(bool noAudio, bool newAudio) {
  SAudioState& s = Audio_State();
  s.off = noAudio;
  s.newAudioActive = newAudio;
  if (!s.off) {
    const bool opened = AudioDevice_Open();
    LogLibraryMessages();
    if (!opened) {
      // Without a device every call would fail and log each frame: the run goes silent instead.
      DebugConsole.Output("No sound device could be opened: the game runs without sound\n");
      s.off = true;
    }
  }
  Audio_Init();
}

void Sound_Update() {
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_SoundTick);
  if (Audio_State().off) return;
  Audio_LegacyTick();
  Audio_Tick();
}

void Audio_StepThreads() {
  SAudioState& s = Audio_State();
  if (s.ogg != nullptr) s.ogg->Step();
  Audio_SyncStep();
}

void AudioSoundSystem_Quit() {
  // Only a run that made or began a device has heard from the libraries.
  const bool tried = Audio_State().device != nullptr || Audio_State().opening.valid();
  Audio_Quit();
  Audio_LegacyQuit();
  AudioDevice_Close();
  if (tried) LogLibraryMessages();
}

bool Audio_LegacyGateOpen() { return !Audio_State().off && !Audio_State().newAudioActive; }

void Audio_Debug(bool on) { Core_State().launch.debugOverlayFlags = on ? 16 : 0; }

void Audio_SyncGroupDebug(int32_t group) {
  Core_State().launch.debugOverlayFlags = group == -1 ? 0 : 32;
  Audio_State().syncDebugGroup = group;
}
