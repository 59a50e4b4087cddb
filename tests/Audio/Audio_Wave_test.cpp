// The game's pattern end to end on a real-time device (OpenAL's wave backend writing a file): looping
// music streamed from an Ogg file beside the game at priority 10, a one-shot WAV, and every sound
// stopped on a room change. Python's wave module reads the file back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_Ogg.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "tests/Audio/Audio_TestSupport.h"
#include "tests/support/WaitSupport.h"

using namespace audiotest;

namespace {

// Levels of the written file by segment: the rate, then for each segment (while both sounds play, after
// the one-shot ended, after the stop) the Goertzel power at the two tones' frequencies, the RMS, on the
// left channel, and the segment's length in frames. Each segment starts a tenth of a second after a
// moment given as the file's size then, and lasts three tenths: the device writes in real time, so
// only the file itself says where a moment fell in it.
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
    if tag == b'data': raw, rawAt = body, at + 8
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
for moment in sys.argv[2:]:
    frame = max(int(moment) - rawAt, 0) // (ch * bits // 8)
    seg = left[frame + int(0.1 * rate):frame + int(0.4 * rate)]
    rms = math.sqrt(sum(x * x for x in seg) / max(len(seg), 1))
    print('%.5f %.5f %.5f %d' % (power(seg, 441.0), power(seg, 2205.0), rms, len(seg)))
)";

// How much of the file the device has written: it grows as the device plays, a buffer at a time.
int64_t Written() {
  struct stat st {};
  return stat(WaveOutputPath().c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}
// Half a second of output at the widest format the device may write (stereo 32-bit float).
constexpr int64_t kHalfSecond = 44100 * 2 * 4 / 2;

TEST(AudioWaveBackend, GamePatternPlaysThenStopsOnRoomChange) {
  PinMixer();
  Audio_ResetState();
  Audio_State().deviceKind = AudioDeviceKind::System;
  test::TempDir dir;
  File_SetBundle(dir.path().c_str());
  ASSERT_TRUE(WriteToneOgg(dir.File("Town_Melody.ogg"), 3.0, 44100, 2, 441.0));
  ASSERT_TRUE(WriteToneWav(dir.File("landing.wav"), 0.4, 44100, 1, 2205.0));
  std::remove(WaveOutputPath().c_str());
  SoundSystem_Init(false, true);
  ASSERT_TRUE(AudioDevice_IsOpen());
  AudioImage image =
      BuildImage({{"snd_landing", 101, "landing.wav", 1.0f, 0, 0}, {"Town_Melody", 100, "Town_Melody.ogg", 1.0f, 0, 0}},
                 {ReadBytes(dir.File("landing.wav"))});
  ASSERT_TRUE(Audio_LoadSounds(image.View(), image.sondOffset, image.sondLength));
  ASSERT_TRUE(Audio_AttachWaves(image.View(), image.audoOffset, image.audoLength, 0));
  ASSERT_TRUE(Audio_Prepare());
  // Frames of the game until the condition holds; the device and the stream thread run on their own.
  const auto framesUntil = [](const std::function<bool()>& condition) {
    return test::WaitFor([&] {
      Sound_Update();
      return condition();
    });
  };
  const auto grownPast = [](int64_t size) { return [size] { return Written() >= size + kHalfSecond; }; };
  const int32_t music = Audio_PlaySoundSimple(1, 10.0, 1);
  ASSERT_GT(music, 0);
  const CAudioVoice* musicVoice = Audio_FindVoice(music);
  ASSERT_NE(musicVoice, nullptr);
  ASSERT_TRUE(framesUntil([&] {
    const uint32_t source = Audio_State().sources[static_cast<size_t>(musicVoice->sourceIndex)];
    int32_t state = 0;
    Audio_Device().GetSourcei(source, platform::audio::SRC_STATE, &state);
    return state == platform::audio::STATE_PLAYING;
  })) << "the stream thread starts the music";
  // Moments are taken as the file's size before what they mark: what is played after comes later in it.
  const int64_t bothAt = Written();
  const int32_t landing = Audio_PlaySoundSimple(0, 10.0, 0);
  ASSERT_GT(landing, 0);
  ASSERT_TRUE(framesUntil([&] { return !Audio_IsPlaying(landing); })) << "the one-shot ends";
  const int64_t aloneAt = Written();
  ASSERT_TRUE(framesUntil(grownPast(aloneAt)));
  EXPECT_TRUE(Audio_IsPlaying(music));
  Audio_StopAll(false);  // the room changes
  // The voice reads as stopped at once; the source stops when the stream thread has taken the stop.
  const int32_t musicSource = musicVoice->sourceIndex;
  ASSERT_TRUE(framesUntil([&] { return !Audio_IsPlaying(music) && !Audio_State().ogg->ChannelBusy(musicSource); }));
  const int64_t stoppedAt = Written();
  ASSERT_TRUE(framesUntil(grownPast(stoppedAt)));
  AudioSoundSystem_Quit();

  const std::string command = "python3 -c \"$(cat <<'PY'\n" + std::string(kAnalyse) + "PY\n)\" '" + WaveOutputPath() +
                              "' " + std::to_string(bothAt) + " " + std::to_string(aloneAt) + " " +
                              std::to_string(stoppedAt);
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int rate = 0;
  double p441[3], p2205[3], rms[3];
  int frames[3];
  ASSERT_EQ(std::fscanf(pipe, "%d", &rate), 1);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf %d", &p441[i], &p2205[i], &rms[i], &frames[i]), 4);
  pclose(pipe);
  std::remove(WaveOutputPath().c_str());
  EXPECT_EQ(rate, 44100);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frames[i], 13230) << "segment " << i << " lies within the file";
  // While both play: both tones; after the one-shot ended: the music alone; after the stop: silence.
  EXPECT_GT(p441[0], 0.05);
  EXPECT_GT(p2205[0], 0.05);
  EXPECT_GT(p441[1], 0.05);
  EXPECT_LT(p2205[1], 0.01);
  EXPECT_LT(rms[2], 1e-3);
  Audio_ResetState();
}

}  // namespace
