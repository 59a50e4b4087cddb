// A conversation's voice clips on the real audio engine: the game's Ogg files on a loopback device
// the test renders itself, one step's worth of samples a step, so a clip ends on a known step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Runtime.h"
#include "game/Talk/Talk.h"
#include "runner/Audio/Audio_Device.h"
#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/Room/Room_Commands.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace snd = game::snd;

constexpr int32_t kSpace = 32;
constexpr int32_t kFramesAStep = kLoopbackRate / 60;

class TalkAudio : public GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    Audio_State().deviceKind = AudioDeviceKind::Loopback;
    // The streamed clips lie beside the program.
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    for (const auto& e : std::filesystem::directory_iterator(bin)) {
      if (e.path().extension() == ".ogg")
        std::filesystem::create_symlink(e.path(), dir.File(e.path().filename().string()));
    }
  }
  void TearDown() override {
    Audio_State().deviceKind = AudioDeviceKind::System;
    GameRun::TearDown();
  }
};

// A file's playing time as ogginfo reports it ("Playback length: 0m:02.217s"), in seconds; -1 unknown.
double OggSeconds(const std::string& path) {
  FILE* p = popen(("ogginfo '" + path + "'").c_str(), "r");
  if (p == nullptr) return -1;
  char line[512];
  double seconds = -1;
  while (std::fgets(line, sizeof line, p) != nullptr) {
    int minutes = 0;
    double s = 0;
    const char* at = std::strstr(line, "Playback length:");
    if (at != nullptr && std::sscanf(at, "Playback length: %dm:%lfs", &minutes, &s) == 2) seconds = minutes * 60 + s;
  }
  pclose(p);
  return seconds;
}

bool Playing(CInstance* self, int32_t sound) {
  return game::Truth(game::Call(self, game::fnref::audio_is_playing, {sound}));
}

// The first line's clip is cut when the second line starts over it; the second's plays on by itself
// until its stream runs out, within the file's length as ogginfo reads it, and is no longer playing
// when the end comes.
TEST_F(TalkAudio, AClipStillPlayingIsCutAndTheNextPlaysToItsEnd) {
  std::vector<Step> input(140);
  for (int32_t s : {11, 13, 120, 122}) input[s].keys.insert(kSpace);
  std::vector<bool> first, second;
  int32_t secondEnded = -1;
  size_t left = 1;
  Run(
      input,
      [&](const Frame& f) {
        if (f.step == 1) Command_RoomGoto(1);
        CInstance* player = First(obj::obj_player);
        if (player == nullptr || f.room != 1) return;
        std::vector<float> mix(static_cast<size_t>(kFramesAStep) * 2);
        AudioDevice_Render(mix.data(), kFramesAStep);
        if (f.step == 10) game::talk::Start(player, obj::Find_Gem);
        if (f.step >= 10 && f.step <= 14) {
          first.push_back(Playing(player, snd::Briar_Bud_26));
          second.push_back(Playing(player, snd::Briar_Bud_27));
        }
        if (f.step > 13 && secondEnded < 0 && !Playing(player, snd::Briar_Bud_27)) secondEnded = f.step;
        if (f.step == 124) left = All(obj::Find_Gem).size();
      },
      130);
  ExpectNoErrors();
  EXPECT_EQ(first, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(second, (std::vector<bool>{false, false, false, true, true}));
  const double seconds = OggSeconds(dir.File("Briar_Bud_27.ogg"));
  ASSERT_GT(seconds, 0);
  const double steps = seconds * 60;
  EXPECT_LE(secondEnded - 13, steps + 1);
  EXPECT_GE(secondEnded - 13, steps * 0.75);
  EXPECT_EQ(left, 0u);
}

}  // namespace
