// Audio fixtures: the engine on a loopback device the test renders itself, sound chunks laid out as the
// game data file holds them, and WAV and Ogg files written by Python's `wave` and by oggenc.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Records.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/Room/Room_Main.h"
#include "runner/Room/Room_Testing.h"
#include "tests/support/TestSupport.h"

namespace audiotest {

// A WAV file of a sine tone written by Python's wave module.
inline bool WriteToneWav(const std::string& path, double seconds, int rate, int channels, double hz,
                         double amplitude = 0.5) {
  const std::string cmd =
      "python3 -c \"import wave,struct,math,sys\n"
      "r=" +
      std::to_string(rate) + ";c=" + std::to_string(channels) + ";n=int(" + std::to_string(seconds) +
      "*r)\n"
      "w=wave.open(sys.argv[1],'wb');w.setnchannels(c);w.setsampwidth(2);w.setframerate(r)\n"
      "w.writeframes(b''.join(struct.pack('<'+'h'*c,*([int(" +
      std::to_string(amplitude) + "*32767*math.sin(2*math.pi*" + std::to_string(hz) +
      "*i/r))]*c)) for i in range(n)))\n"
      "w.close()\" '" +
      path + "'";
  return std::system(cmd.c_str()) == 0;
}

// A file encoded from a Python-written WAV by the command `encode` gives for the WAV's path and the file's.
inline bool WriteEncodedTone(const std::string& path, double seconds, int rate, int channels, double hz,
                             std::string (*encode)(const std::string& wav, const std::string& out)) {
  const std::string wav = path + ".src.wav";
  if (!WriteToneWav(wav, seconds, rate, channels, hz)) return false;
  const bool ok = std::system(encode(wav, path).c_str()) == 0;
  std::remove(wav.c_str());
  return ok;
}

// An Ogg Vorbis file encoded by oggenc.
inline bool WriteToneOgg(const std::string& path, double seconds, int rate, int channels, double hz) {
  return WriteEncodedTone(path, seconds, rate, channels, hz, [](const std::string& wav, const std::string& out) {
    return "oggenc -Q -q 6 -o '" + out + "' '" + wav + "'";
  });
}

// An MP3 file encoded by lame.
inline bool WriteToneMp3(const std::string& path, double seconds, int rate, int channels, double hz) {
  return WriteEncodedTone(path, seconds, rate, channels, hz, [](const std::string& wav, const std::string& out) {
    return "lame --quiet -b 192 '" + wav + "' '" + out + "'";
  });
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string text = test::ReadFile(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

struct SoundSpec {
  std::string name;
  int32_t kind = 101;
  std::string fileName;
  float volume = 1.0f;
  int32_t group = 0;
  int32_t waveIndex = 0;
  bool absent = false;
};

// A game data file image holding a SOND and an AUDO chunk (offsets from the image's start).
struct AudioImage {
  std::vector<uint8_t> bytes;
  uint32_t sondOffset = 0, sondLength = 0, audoOffset = 0, audoLength = 0;
  gamedata::View View() const { return gamedata::View(bytes.data(), bytes.size()); }
};

inline void Put32(std::vector<uint8_t>* b, uint32_t at, uint32_t v) { std::memcpy(b->data() + at, &v, 4); }
inline uint32_t Append(std::vector<uint8_t>* b, const void* data, size_t n) {
  const uint32_t at = static_cast<uint32_t>(b->size());
  b->insert(b->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
  return at;
}
inline uint32_t AppendText(std::vector<uint8_t>* b, const std::string& s) { return Append(b, s.c_str(), s.size() + 1); }

inline AudioImage BuildImage(const std::vector<SoundSpec>& sounds, const std::vector<std::vector<uint8_t>>& images) {
  AudioImage img;
  std::vector<uint8_t>& b = img.bytes;
  b.assign(8, 0);
  std::memcpy(b.data(), "FORM", 4);
  // SOND: count, offsets, then the records.
  img.sondOffset = static_cast<uint32_t>(b.size());
  const uint32_t n = static_cast<uint32_t>(sounds.size());
  b.resize(b.size() + 4 + 4 * n, 0);
  Put32(&b, img.sondOffset, n);
  std::vector<uint32_t> records(n, 0);
  for (uint32_t i = 0; i < n; ++i) {
    if (sounds[i].absent) continue;
    records[i] = static_cast<uint32_t>(b.size());
    b.resize(b.size() + 36, 0);
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (sounds[i].absent) continue;
    const SoundSpec& s = sounds[i];
    const uint32_t r = records[i];
    Put32(&b, img.sondOffset + 4 + 4 * i, r);
    Put32(&b, r + 0, AppendText(&b, s.name));
    Put32(&b, r + 4, static_cast<uint32_t>(s.kind));
    Put32(&b, r + 8, AppendText(&b, ".wav"));
    Put32(&b, r + 12, AppendText(&b, s.fileName));
    uint32_t volume;
    std::memcpy(&volume, &s.volume, 4);
    Put32(&b, r + 20, volume);
    Put32(&b, r + 28, static_cast<uint32_t>(s.group));
    Put32(&b, r + 32, static_cast<uint32_t>(s.waveIndex));
  }
  img.sondLength = static_cast<uint32_t>(b.size()) - img.sondOffset;
  // AUDO: count, offsets, entries of a length and an image.
  img.audoOffset = static_cast<uint32_t>(b.size());
  const uint32_t m = static_cast<uint32_t>(images.size());
  b.resize(b.size() + 4 + 4 * m, 0);
  Put32(&b, img.audoOffset, m);
  for (uint32_t i = 0; i < m; ++i) {
    const uint32_t length = static_cast<uint32_t>(images[i].size());
    const uint32_t at = Append(&b, &length, 4);
    Append(&b, images[i].data(), images[i].size());
    Put32(&b, img.audoOffset + 4 + 4 * i, at);
  }
  img.audoLength = static_cast<uint32_t>(b.size()) - img.audoOffset;
  return img;
}

// An empty room started as the current room, at `speed`: fades count its frames.
inline void StartRoomAtSpeed(int32_t speed) {
  Room_FreeAll();
  const int32_t room = Room_Add();
  RoomOrder_Read(&room, 1);
  Room_Start(room, false);
  ASSERT_NE(Room_Current(), nullptr);
  Room_Current()->speed = speed;
}

// The file the system device (OpenAL's wave backend in these tests) writes what it plays to.
inline std::string WaveOutputPath() { return "/tmp/corvalen_audio_test_" + std::to_string(getpid()) + ".wav"; }

// The mixer without HRTF, dither or limiter, so rendered samples follow the sources' gains exactly, and
// the system device on the wave backend. The library reads its configuration once, before its first
// device.
inline void PinMixer() {
  static const bool pinned = [] {
    const std::string path = "/tmp/corvalen_audio_test_" + std::to_string(getpid()) + ".conf";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
      std::fputs(
          "[general]\ndrivers = wave\nhrtf = false\ndither = false\noutput-limiter = false\n"
          "frequency = 44100\nchannels = stereo\n",
          f);
      std::fprintf(f, "[wave]\nfile = %s\n", WaveOutputPath().c_str());
      std::fclose(f);
    }
    setenv("ALSOFT_CONF", path.c_str(), 1);
    return true;
  }();
  (void)pinned;
}

// The engine started on a loopback device (the game selects it), stopped again at the end. The stream
// threads' and sync groups' cycles run only when the test steps them (Audio_StepThreads), so what is
// rendered never depends on how soon a thread ran.
// One of the engine's hooks replaced by a test's fake, the others left as start-up installed them.
template <typename Fn>
void SetAudioHook(Fn Audio_Hooks::*field, std::type_identity_t<Fn> fake) {
  Audio_Hooks hooks = Audio_State().hooks;
  hooks.*field = fake;
  Audio_SetHooks(hooks);
}

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PinMixer();
    Audio_ResetState();
    Audio_State().threadsByHand = true;
    Audio_State().deviceKind = AudioDeviceKind::Loopback;
    StartRoomAtSpeed(60);
    SoundSystem_Init(false, true);
    ASSERT_TRUE(AudioDevice_IsOpen());
  }
  void TearDown() override {
    Audio_ResetState();
    Room_FreeAll();
    Audio_State().deviceKind = AudioDeviceKind::System;
  }
  // Loads the image's chunks and prepares the sounds, as the loader and the start-up do.
  void Load(const AudioImage& img) {
    image = img;
    ASSERT_TRUE(Audio_LoadSounds(image.View(), image.sondOffset, image.sondLength));
    ASSERT_TRUE(Audio_AttachWaves(image.View(), image.audoOffset, image.audoLength, 0));
    ASSERT_TRUE(Audio_Prepare());
  }
  // `frames` stereo frames of the mix.
  std::vector<float> Render(int32_t frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    AudioDevice_Render(out.data(), frames);
    return out;
  }
  AudioImage image;
  test::TempDir dir;
};

inline double Rms(const std::vector<float>& stereo, int channel = 0) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n) sum += stereo[i] * stereo[i];
  return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

inline int ZeroCrossings(const std::vector<float>& stereo, int channel = 0) {
  int count = 0;
  for (size_t i = static_cast<size_t>(channel) + 2; i < stereo.size(); i += 2) {
    if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++count;
  }
  return count;
}

}  // namespace audiotest
