// MIDI pieces for the music channel, synthesized as 16-bit stereo at 44100 Hz over the General MIDI
// sound font the synthesis library is set up with. The font is read through the runner's file layer.
// One synthesizer serves every piece; it is made with the first, which therefore waits for the font.
#include "platform/audio/MidiSynth.h"
#include "runner/Audio/Audio_MidiFile.h"
#include "runner/Audio/Audio_Music.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/File/File_IO.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

constexpr int32_t kSynthRate = 44100;
constexpr size_t kMidiFileLimit = 16u << 20;

void LogToConsole(const char* message) { DebugConsole.Output("FluidSynth: %s\n", message); }

class CMidiDecoder final : public IAudioMusicDecoder {
 public:
  explicit CMidiDecoder(std::unique_ptr<platform::audio::IMidiPiece> piece) : m_piece(std::move(piece)) {}
  int32_t Rate() const override { return kSynthRate; }
  int32_t Channels() const override { return 2; }
  int32_t Read(int16_t* out, int32_t frames) override { return m_piece->Read(out, frames); }

 private:
  std::unique_ptr<platform::audio::IMidiPiece> m_piece;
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
  if (!Audio_MidiFileCheck(bytes, size, error)) return nullptr;
  auto& synth = Audio_State().music.synth;
  if (synth == nullptr) {
    platform::audio::MidiSynthSetup setup;
    setup.rate = kSynthRate;
    setup.openFont = [](const char* name) { return File_OpenAt(name, platform::FileMode::Read); };
    setup.log = LogToConsole;
    synth = platform::audio::MidiSynth_Create(std::move(setup), error);
  }
  if (synth == nullptr) return nullptr;
  std::unique_ptr<platform::audio::IMidiPiece> piece = synth->Play(bytes, size, loop, error);
  if (piece == nullptr) return nullptr;
  return std::make_unique<CMidiDecoder>(std::move(piece));
}
