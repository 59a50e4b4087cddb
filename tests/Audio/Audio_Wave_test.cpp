// The game's pattern end to end on a real-time device (OpenAL's wave backend writing a file): looping
// music streamed from an Ogg file beside the game at priority 10, a one-shot WAV, and every sound
// stopped on a room change. Python's wave module reads the file back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runner/File/File_Folders.h"
#include "tests/Audio/AudioTestSupport.h"

using namespace audiotest;

namespace {

// Levels of the written file by segment: the rate, then for each segment (while both sounds play, after
// the one-shot ended, after the stop; times from the device's opening) the Goertzel power at the two
// tones' frequencies and the RMS, on the left channel.
constexpr const char* kAnalyse = R"(
import struct, math, sys
# The backend writes the extensible form of the format chunk, which the wave module of this Python does
# not read: the chunks are walked here.
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'WAVE'
at = 12; fmt = raw = None
while at + 8 <= len(data):
    tag, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
    body = data[at + 8:at + 8 + size]
    if tag == b'fmt ': fmt = body
    if tag == b'data': raw = body
    at += 8 + size + (size & 1)
tagfmt, ch, rate, _, _, bits = struct.unpack('<HHIIHH', fmt[:16])
if bits == 16:
    vals = [v / 32768.0 for v in struct.unpack('<%dh' % (len(raw) // 2), raw[:len(raw) // 2 * 2])]
else:
    vals = struct.unpack('<%df' % (len(raw) // 4), raw[:len(raw) // 4 * 4])
left = vals[0::ch]
print(rate)
def power(seg, f):
    k = 2 * math.cos(2 * math.pi * f / rate); s1 = s2 = 0.0
    for x in seg: s1, s2 = x + k * s1 - s2, s1
    return math.sqrt(max(s1 * s1 + s2 * s2 - k * s1 * s2, 0)) / max(len(seg), 1)
play, stop = float(sys.argv[3]), float(sys.argv[2])
for a, b in [(play + 0.1, play + 0.3), (play + 0.6, play + 1.0), (stop + 0.15, stop + 0.45)]:
    seg = left[int(a * rate):int(b * rate)]
    rms = math.sqrt(sum(x * x for x in seg) / max(len(seg), 1))
    print('%.5f %.5f %.5f' % (power(seg, 441.0), power(seg, 2205.0), rms))
)";

TEST(AudioWaveBackend, GamePatternPlaysThenStopsOnRoomChange) {
  PinMixer();
  Audio_ResetState();
  Audio_State().deviceKind = AudioDeviceKind::System;
  test::TempDir dir;
  File_SetBundle(dir.path().c_str());
  ASSERT_TRUE(WriteToneOgg(dir.File("Town_Melody.ogg"), 3.0, 44100, 2, 441.0));
  ASSERT_TRUE(WriteToneWav(dir.File("landing.wav"), 0.4, 44100, 1, 2205.0));
  std::remove(WaveOutputPath().c_str());
  const auto started = std::chrono::steady_clock::now();
  SoundSystem_Init(false, true);
  ASSERT_TRUE(AudioDevice_IsOpen());
  AudioImage image = BuildImage({{"snd_landing", 101, "landing.wav", 1.0f, 0, 0},
                                 {"Town_Melody", 100, "Town_Melody.ogg", 1.0f, 0, 0}},
                                {ReadBytes(dir.File("landing.wav"))});
  ASSERT_TRUE(Audio_LoadSounds(image.View(), image.sondOffset, image.sondLength));
  ASSERT_TRUE(Audio_AttachWaves(image.View(), image.audoOffset, image.audoLength, 0));
  ASSERT_TRUE(Audio_Prepare());
  const double playAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const int32_t music = Audio_PlaySoundSimple(1, 10.0, 1);
  const int32_t landing = Audio_PlaySoundSimple(0, 10.0, 0);
  ASSERT_GT(music, 0);
  ASSERT_GT(landing, 0);
  const auto frames = [](int n) {
    for (int i = 0; i < n; ++i) {
      Sound_Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  };
  frames(75);  // about 1.2 s
  EXPECT_TRUE(Audio_IsPlaying(music));
  EXPECT_FALSE(Audio_IsPlaying(landing));
  const double stopAt =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  Audio_StopAll(false);  // the room changes
  frames(40);
  EXPECT_FALSE(Audio_IsPlaying(music));
  SoundSystem_Quit();

  const std::string command = "python3 -c \"$(cat <<'PY'\n" + std::string(kAnalyse) + "PY\n)\" '" +
                              WaveOutputPath() + "' " + std::to_string(stopAt) + " " + std::to_string(playAt);
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int rate = 0;
  double p441[3], p2205[3], rms[3];
  ASSERT_EQ(std::fscanf(pipe, "%d", &rate), 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf", &p441[i], &p2205[i], &rms[i]), 3);
  pclose(pipe);
  std::remove(WaveOutputPath().c_str());
  EXPECT_EQ(rate, 44100);
  // While both play: both tones; after the one-shot ended: the music alone; after the stop: silence.
  EXPECT_GT(p441[0], 0.05);
  EXPECT_GT(p2205[0], 0.05);
  EXPECT_GT(p441[1], 0.05);
  EXPECT_LT(p2205[1], 0.01);
  EXPECT_LT(rms[2], 1e-3);
  Audio_ResetState();
}

}  // namespace
