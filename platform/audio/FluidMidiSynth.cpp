// MIDI synthesis by FluidSynth. The sound font is read through the caller's files, its samples loaded
// as the pieces' instruments need them.
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/audio/FluidSynthLibrary.h"
#include "platform/audio/MidiSynth.h"

namespace platform::audio {
namespace {

// Bound before the first synthesizer is made, so every later call finds it.
const FluidSynthApi& Fluid() { return *FluidSynth_Api(); }

// The library's file callbacks carry no user data, and it opens the font again whenever an instrument
// needs its samples: the living synthesizer's opener and log serve them (one lives at a time).
MidiSynthSetup g_setup;

IFile* FileOf(void* handle) { return static_cast<IFile*>(handle); }
void* OpenFont(const char* name) { return g_setup.openFont ? g_setup.openFont(name).release() : nullptr; }
int ReadFont(void* out, fluid_long_long_t count, void* handle) {
  return count >= 0 && FileOf(handle)->Read(out, static_cast<size_t>(count)) == count ? FLUID_OK : FLUID_FAILED;
}
int SeekFont(void* handle, fluid_long_long_t offset, int origin) {
  return FileOf(handle)->Seek(offset, SeekFrom_Origin(origin)) ? FLUID_OK : FLUID_FAILED;
}
fluid_long_long_t TellFont(void* handle) { return FileOf(handle)->Tell(); }
int CloseFont(void* handle) {
  delete FileOf(handle);
  return FLUID_OK;
}

// Each complaint is said once per synthesizer: a piece played again and again would repeat its own.
std::unordered_set<std::string> g_said;
constexpr size_t kSaidLimit = 256;

void Log(int, const char* message, void*) {
  if (g_setup.log == nullptr || message == nullptr || g_said.size() >= kSaidLimit) return;
  if (g_said.insert(message).second) g_setup.log(message);
}

// The library's own loop loads the piece again whenever a pass ends, however little time the pass took:
// a piece of no length reloads for ever inside one write. Here a piece goes back to its start from the
// tick after its last, so a pass that moved no time is never repeated and a write restarts it at most
// once for each block the library renders.
int LoopAtEnd(void* handle, int tick) {
  auto* player = static_cast<fluid_player_t*>(handle);
  const int total = Fluid().fluid_player_get_total_ticks(player);
  return total > 0 && tick > total ? Fluid().fluid_player_seek(player, 0) : FLUID_OK;
}

class FluidPiece final : public IMidiPiece {
 public:
  FluidPiece(fluid_synth_t* synth, fluid_player_t* player) : m_synth(synth), m_player(player) {}
  ~FluidPiece() override {
    Fluid().fluid_player_stop(m_player);
    Fluid().delete_fluid_player(m_player);
    Fluid().fluid_synth_system_reset(m_synth);
  }
  FluidPiece(const FluidPiece&) = delete;
  FluidPiece& operator=(const FluidPiece&) = delete;

  int32_t Read(int16_t* out, int32_t frames) override {
    if (Fluid().fluid_player_get_status(m_player) != FLUID_PLAYER_PLAYING) return 0;
    return Fluid().fluid_synth_write_s16(m_synth, frames, out, 0, 2, out, 1, 2) == FLUID_OK ? frames : -1;
  }

 private:
  fluid_synth_t* m_synth;
  fluid_player_t* m_player;
};

class FluidSynth final : public IMidiSynth {
 public:
  FluidSynth(fluid_settings_t* settings, fluid_synth_t* synth) : m_settings(settings), m_synth(synth) {}
  ~FluidSynth() override {
    Fluid().delete_fluid_synth(m_synth);
    Fluid().delete_fluid_settings(m_settings);
    g_setup = MidiSynthSetup{};
    g_said.clear();
  }
  FluidSynth(const FluidSynth&) = delete;
  FluidSynth& operator=(const FluidSynth&) = delete;

  std::unique_ptr<IMidiPiece> Play(const uint8_t* bytes, size_t size, bool loop, std::string* error) override {
    fluid_player_t* player = Fluid().new_fluid_player(m_synth);
    // The player keeps its own copy of the file.
    if (player == nullptr || Fluid().fluid_player_add_mem(player, bytes, size) != FLUID_OK ||
        Fluid().fluid_player_set_loop(player, 1) != FLUID_OK ||
        (loop && Fluid().fluid_player_set_tick_callback(player, LoopAtEnd, player) != FLUID_OK) ||
        Fluid().fluid_player_play(player) != FLUID_OK) {
      if (player != nullptr) Fluid().delete_fluid_player(player);
      *error = "the piece cannot be played";
      return nullptr;
    }
    return std::make_unique<FluidPiece>(m_synth, player);
  }

 private:
  fluid_settings_t* m_settings;
  fluid_synth_t* m_synth;
};

}  // namespace

std::unique_ptr<IMidiSynth> MidiSynth_Create(MidiSynthSetup setup, std::string* error) {
  if (FluidSynth_Api(error) == nullptr) return nullptr;
  g_setup = std::move(setup);
  Fluid().fluid_set_log_function(FLUID_PANIC, Log, nullptr);
  Fluid().fluid_set_log_function(FLUID_ERR, Log, nullptr);
  Fluid().fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  Fluid().fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  Fluid().fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  fluid_settings_t* settings = Fluid().new_fluid_settings();
  Fluid().fluid_settings_setnum(settings, "synth.sample-rate", g_setup.rate);
  Fluid().fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_synth_t* synth = settings != nullptr ? Fluid().new_fluid_synth(settings) : nullptr;
  if (synth == nullptr) {
    Fluid().delete_fluid_settings(settings);
    *error = "no synthesizer";
    return nullptr;
  }
  auto made = std::make_unique<FluidSynth>(settings, synth);
  fluid_sfloader_t* loader = Fluid().new_fluid_defsfloader(settings);
  Fluid().fluid_sfloader_set_callbacks(loader, OpenFont, ReadFont, SeekFont, TellFont, CloseFont);
  Fluid().fluid_synth_add_sfloader(synth, loader);
  char* font = nullptr;
  Fluid().fluid_settings_dupstr(settings, "synth.default-soundfont", &font);
  const bool loaded = font != nullptr && Fluid().fluid_synth_sfload(synth, font, 1) != FLUID_FAILED;
  if (!loaded) *error = std::string("no General MIDI sound font at ") + (font != nullptr ? font : "(none set)");
  Fluid().fluid_free(font);
  if (!loaded) return nullptr;
  return made;
}

}  // namespace platform::audio
