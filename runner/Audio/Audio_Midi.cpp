// MIDI pieces for the music channel, synthesized by FluidSynth as 16-bit stereo at 44100 Hz over the
// General MIDI sound font the library is set up with. The font is read through the runner's file
// layer, its samples loaded as the pieces' instruments need them. One synthesizer serves every piece;
// it is made with the first, which therefore waits for the font.
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/audio/FluidSynthLibrary.h"
#include "runner/Audio/Audio_Music.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

// Bound before the first synthesizer is made (Audio_OpenMidi), so every later call finds it.
const platform::audio::FluidSynthApi& Fluid() { return *platform::audio::FluidSynth_Api(); }

}  // namespace

class CAudioSynth {
 public:
  CAudioSynth(fluid_settings_t* settings, fluid_synth_t* synth) : settings(settings), synth(synth) {}
  ~CAudioSynth() {
    Fluid().delete_fluid_synth(synth);
    Fluid().delete_fluid_settings(settings);
  }
  CAudioSynth(const CAudioSynth&) = delete;
  CAudioSynth& operator=(const CAudioSynth&) = delete;

  fluid_settings_t* settings;
  fluid_synth_t* synth;
};

void AudioSynthDeleter::operator()(CAudioSynth* synth) const { delete synth; }

namespace {

constexpr int32_t kSynthRate = 44100;
constexpr size_t kMidiFileLimit = 16u << 20;

platform::IFile* FileOf(void* handle) { return static_cast<platform::IFile*>(handle); }

void* OpenFont(const char* name) { return File_OpenAt(name, platform::FileMode::Read).release(); }
int ReadFont(void* out, fluid_long_long_t count, void* handle) {
  return count >= 0 && FileOf(handle)->Read(out, static_cast<size_t>(count)) == count ? FLUID_OK : FLUID_FAILED;
}
int SeekFont(void* handle, fluid_long_long_t offset, int origin) {
  return FileOf(handle)->Seek(offset, File_SeekFrom(origin)) ? FLUID_OK : FLUID_FAILED;
}
fluid_long_long_t TellFont(void* handle) { return FileOf(handle)->Tell(); }
int CloseFont(void* handle) {
  delete FileOf(handle);
  return FLUID_OK;
}

// The library's complaints reach the runner's log; its chatter does not.
void LogToConsole(int, const char* message, void*) { DebugConsole.Output("FluidSynth: %s\n", message); }

CAudioSynth* MakeSynth(std::string* error) {
  Fluid().fluid_set_log_function(FLUID_PANIC, LogToConsole, nullptr);
  Fluid().fluid_set_log_function(FLUID_ERR, LogToConsole, nullptr);
  Fluid().fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  Fluid().fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  Fluid().fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  fluid_settings_t* settings = Fluid().new_fluid_settings();
  Fluid().fluid_settings_setnum(settings, "synth.sample-rate", kSynthRate);
  Fluid().fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_synth_t* synth = settings != nullptr ? Fluid().new_fluid_synth(settings) : nullptr;
  if (synth == nullptr) {
    Fluid().delete_fluid_settings(settings);
    *error = "no synthesizer";
    return nullptr;
  }
  auto made = std::make_unique<CAudioSynth>(settings, synth);
  fluid_sfloader_t* loader = Fluid().new_fluid_defsfloader(settings);
  Fluid().fluid_sfloader_set_callbacks(loader, OpenFont, ReadFont, SeekFont, TellFont, CloseFont);
  Fluid().fluid_synth_add_sfloader(synth, loader);
  char* font = nullptr;
  Fluid().fluid_settings_dupstr(settings, "synth.default-soundfont", &font);
  const bool loaded = font != nullptr && Fluid().fluid_synth_sfload(synth, font, 1) != FLUID_FAILED;
  if (!loaded) *error = std::string("no General MIDI sound font at ") + (font != nullptr ? font : "(none set)");
  Fluid().fluid_free(font);
  return loaded ? made.release() : nullptr;
}

class CMidiDecoder final : public IAudioMusicDecoder {
 public:
  CMidiDecoder(fluid_synth_t* synth, fluid_player_t* player) : m_synth(synth), m_player(player) {}
  ~CMidiDecoder() override {
    Fluid().fluid_player_stop(m_player);
    Fluid().delete_fluid_player(m_player);
    // Notes still sounding end with the piece.
    Fluid().fluid_synth_system_reset(m_synth);
  }
  CMidiDecoder(const CMidiDecoder&) = delete;
  CMidiDecoder& operator=(const CMidiDecoder&) = delete;

  int32_t Rate() const override { return kSynthRate; }
  int32_t Channels() const override { return 2; }
  int32_t Read(int16_t* out, int32_t frames) override {
    if (Fluid().fluid_player_get_status(m_player) != FLUID_PLAYER_PLAYING) return 0;
    return Fluid().fluid_synth_write_s16(m_synth, frames, out, 0, 2, out, 1, 2) == FLUID_OK ? frames : -1;
  }

 private:
  fluid_synth_t* m_synth;
  fluid_player_t* m_player;
};

}  // namespace

std::unique_ptr<IAudioMusicDecoder> Audio_OpenMidi(const std::string& path, bool loop, std::string* error) {
  size_t size = 0;
  uint8_t* bytes = File_ReadWholeAt(path.c_str(), kMidiFileLimit, &size);
  if (bytes == nullptr) {
    *error = "cannot open the file";
    return nullptr;
  }
  const std::unique_ptr<uint8_t, void (*)(uint8_t*)> hold(bytes, [](uint8_t* b) { MEM_FREE(b); });
  if (size < 4 || std::memcmp(bytes, "MThd", 4) != 0) {
    *error = "not a MIDI file";
    return nullptr;
  }
  if (platform::audio::FluidSynth_Api(error) == nullptr) return nullptr;
  auto& synth = Audio_State().music.synth;
  if (synth == nullptr) synth.reset(MakeSynth(error));
  if (synth == nullptr) return nullptr;
  fluid_player_t* player = Fluid().new_fluid_player(synth->synth);
  // The player keeps its own copy of the file.
  if (player == nullptr || Fluid().fluid_player_add_mem(player, bytes, size) != FLUID_OK ||
      Fluid().fluid_player_set_loop(player, loop ? -1 : 1) != FLUID_OK ||
      Fluid().fluid_player_play(player) != FLUID_OK) {
    if (player != nullptr) Fluid().delete_fluid_player(player);
    *error = "the piece cannot be played";
    return nullptr;
  }
  return std::make_unique<CMidiDecoder>(synth->synth, player);
}
