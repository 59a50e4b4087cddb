// The sound, CD and audio built-ins: their registration in order, and what every row answers while no
// audio runs ("-noaudio", or no device could be opened).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runner/Audio/Audio_State.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_State.h"
#include "runner/Function/Function_Registrars.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

SValue Real(double d) {
  SValue v = CodeValue_Undefined();
  CodeValue_SetReal(&v, d);
  return v;
}

constexpr const char* kAudioRows = R"(
sound_play 1 sound_loop 1 sound_stop 1 sound_stop_all 0 sound_isplaying 1 sound_volume 2 sound_fade 3
sound_pan 2 sound_background_tempo 1 sound_global_volume 1 sound_set_search_directory 1 sound_effect_set 2
sound_effect_chorus 8 sound_effect_compressor 7 sound_effect_echo 6 sound_effect_flanger 8
sound_effect_gargle 3 sound_effect_equalizer 4 sound_effect_reverb 5 sound_3d_set_sound_position 4
sound_3d_set_sound_velocity 4 sound_3d_set_sound_distance 3 sound_3d_set_sound_cone 7 cd_init 0
cd_present 0 cd_number 0 cd_playing 0 cd_paused 0 cd_track 0 cd_length 0 cd_track_length 1 cd_position 0
cd_track_position 0 cd_play 2 cd_stop 0 cd_pause 0 cd_resume 0 cd_set_position 1 cd_set_track_position 1
cd_open_door 0 cd_close_door 0 MCI_command 1 audio_listener_position 3 audio_listener_velocity 3
audio_listener_orientation 6 audio_emitter_position 4 audio_emitter_velocity 4 audio_system 0
audio_emitter_create 0 audio_emitter_free 1 audio_play_sound 3 audio_play_sound_on 4 audio_play_sound_at 9
audio_falloff_set_model 1 audio_stop_sound 1 audio_pause_sound 1 audio_resume_sound 1 audio_pause_all 0
audio_resume_all 0 audio_is_playing 1 audio_is_paused 1 audio_exists 1 audio_master_gain 1
audio_emitter_exists 1 audio_get_type 1 audio_emitter_gain 2 audio_emitter_pitch 2 audio_emitter_falloff 4
audio_channel_num 1 audio_play_music 2 audio_stop_music 0 audio_pause_music 0 audio_resume_music 0
audio_music_is_playing 0 audio_music_gain 2 audio_sound_gain 3 audio_sound_pitch 2 audio_stop_all 0
audio_sound_length 1 audio_emitter_get_gain 1 audio_emitter_get_pitch 1 audio_emitter_get_x 1
audio_emitter_get_y 1 audio_emitter_get_z 1 audio_emitter_get_vx 1 audio_emitter_get_vy 1
audio_emitter_get_vz 1 audio_listener_set_position 4 audio_listener_set_velocity 4
audio_listener_set_orientation 7 audio_listener_get_data 1 audio_set_master_gain 2 audio_get_master_gain 1
audio_sound_get_gain 1 audio_sound_get_pitch 1 audio_get_name 1 audio_sound_set_track_position 2
audio_sound_get_track_position 1 audio_group_load 1 audio_group_unload 1 audio_group_is_loaded 1
audio_group_load_progress 1 audio_group_name 1 audio_group_stop_all 1 audio_group_set_gain 3
audio_create_buffer_sound 6 audio_free_buffer_sound 1 audio_create_play_queue 3 audio_free_play_queue 1
audio_queue_sound 4 audio_start_recording 1 audio_stop_recording 1 audio_get_recorder_count 0
audio_get_recorder_info 1 audio_sound_get_listener_mask 1 audio_sound_set_listener_mask 2
audio_emitter_get_listener_mask 1 audio_emitter_set_listener_mask 2 audio_get_listener_mask 0
audio_set_listener_mask 1 audio_get_listener_info 1 audio_get_listener_count 0 audio_create_sync_group 1
audio_destroy_sync_group 1 audio_play_in_sync_group 2 audio_start_sync_group 1 audio_pause_sync_group 1
audio_resume_sync_group 1 audio_stop_sync_group 1 audio_sync_group_get_track_pos 1 audio_sync_group_debug 1
audio_sync_group_is_playing 1 audio_create_stream 1 audio_destroy_stream 1 audio_debug 1
)";

TEST(AudioRegistration, RegistersAllRowsInOrder) {
  const regtest::Table expected = regtest::ParseRows(kAudioRows);
  ASSERT_EQ(expected.size(), 135u);
  EXPECT_EQ(regtest::RegisteredBy(InitSoundFunctions), expected);
}

// What a row answers with no audio: a real, a string, or nothing (the result left undefined).
struct OffAnswer {
  const char* name;
  enum { Real, Text, Nothing } kind;
  double real = 0;
  const char* text = "";
};

// Every row whose answer shows, with the argument 0 (a string for audio_create_stream).
const OffAnswer kOffAnswers[] = {
    {"sound_isplaying", OffAnswer::Nothing},
    {"cd_present", OffAnswer::Real, 0},
    {"cd_number", OffAnswer::Real, 0},
    {"cd_playing", OffAnswer::Real, 0},
    {"cd_paused", OffAnswer::Real, 0},
    {"cd_track", OffAnswer::Real, 0},
    {"cd_length", OffAnswer::Real, 0},
    {"cd_track_length", OffAnswer::Real, 0},
    {"cd_position", OffAnswer::Real, 0},
    {"cd_track_position", OffAnswer::Real, 0},
    {"MCI_command", OffAnswer::Text, 0, ""},
    {"audio_system", OffAnswer::Real, 0},
    {"audio_emitter_create", OffAnswer::Real, -1},
    {"audio_play_sound", OffAnswer::Real, -1},
    {"audio_play_sound_on", OffAnswer::Real, -1},
    {"audio_play_sound_at", OffAnswer::Real, -1},
    {"audio_is_playing", OffAnswer::Real, 0},
    {"audio_is_paused", OffAnswer::Real, 0},
    {"audio_exists", OffAnswer::Real, 0},
    {"audio_emitter_exists", OffAnswer::Real, 0},
    {"audio_get_type", OffAnswer::Real, -1},
    {"audio_music_is_playing", OffAnswer::Real, 0},
    {"audio_sound_length", OffAnswer::Real, -1},
    {"audio_emitter_get_gain", OffAnswer::Real, 0},
    {"audio_emitter_get_pitch", OffAnswer::Real, 1},
    {"audio_emitter_get_x", OffAnswer::Real, 0},
    {"audio_emitter_get_vz", OffAnswer::Real, 0},
    {"audio_listener_get_data", OffAnswer::Real, -1},
    {"audio_get_master_gain", OffAnswer::Real, 0},
    {"audio_sound_get_gain", OffAnswer::Real, 0},
    {"audio_sound_get_pitch", OffAnswer::Real, 1},
    {"audio_get_name", OffAnswer::Text, 0, "<undefined>"},
    {"audio_sound_get_track_position", OffAnswer::Real, 0},
    {"audio_group_load", OffAnswer::Real, 0},
    {"audio_group_unload", OffAnswer::Real, 0},
    {"audio_group_is_loaded", OffAnswer::Real, 1},
    {"audio_group_load_progress", OffAnswer::Real, 100},
    {"audio_group_name", OffAnswer::Text, 0, "<undefined>"},
    {"audio_create_buffer_sound", OffAnswer::Real, -1},
    {"audio_free_buffer_sound", OffAnswer::Real, 0},
    {"audio_create_play_queue", OffAnswer::Real, -1},
    {"audio_free_play_queue", OffAnswer::Real, 0},
    {"audio_queue_sound", OffAnswer::Real, -1},
    {"audio_start_recording", OffAnswer::Real, -1},
    {"audio_stop_recording", OffAnswer::Real, -1},
    {"audio_get_recorder_count", OffAnswer::Real, 0},
    {"audio_get_recorder_info", OffAnswer::Real, -1},
    {"audio_sound_get_listener_mask", OffAnswer::Real, 1},
    {"audio_emitter_get_listener_mask", OffAnswer::Real, 1},
    {"audio_get_listener_mask", OffAnswer::Real, 1},
    {"audio_get_listener_info", OffAnswer::Real, -1},
    {"audio_get_listener_count", OffAnswer::Real, 1},
    {"audio_create_sync_group", OffAnswer::Real, -1},
    {"audio_play_in_sync_group", OffAnswer::Real, -1},
    {"audio_sync_group_get_track_pos", OffAnswer::Real, -1},
    {"audio_sync_group_is_playing", OffAnswer::Real, 0},
    {"audio_create_stream", OffAnswer::Real, -1},
    {"audio_destroy_stream", OffAnswer::Real, -1},
};

class AudioOffTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Function_Finalize();
    InitSoundFunctions();
    Audio_ResetState();
    if (GetParam()) {
      SoundSystem_Init(true, true);  // "-noaudio"
    } else {
      // A device list with no usable backend: nothing opens.
      setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
      SoundSystem_Init(false, true);
    }
  }
  void TearDown() override {
    Audio_ResetState();
    Function_Finalize();
  }
};

// Every row, called with all its arguments, answers its no-audio value and nothing crashes.
TEST_P(AudioOffTest, EveryRowAnswersItsNoAudioValue) {
  test::ScopedErrorKinds errors;
  for (int32_t i = 0; i < CodeFunction_Count(); ++i) {
    const SBuiltinFunction& entry = CodeFunction_GetEntry(i);
    std::vector<SValue> args;
    for (int32_t k = 0; k < entry.argCount; ++k) args.push_back(Real(0.0));
    if (std::string(entry.name) == "audio_create_stream") {
      Value_Free(&args[0]);
      CodeValue_SetString(&args[0], "music.ogg");
    }
    SValue result = calltest::CallBuiltin(entry.name, std::move(args));
    for (const OffAnswer& want : kOffAnswers) {
      if (std::string(want.name) != entry.name) continue;
      SCOPED_TRACE(entry.name);
      if (want.kind == OffAnswer::Real) {
        ASSERT_EQ(CodeValue_Kind(&result), VALUE_REAL);
        EXPECT_EQ(result.val, want.real);
      } else if (want.kind == OffAnswer::Text) {
        ASSERT_EQ(CodeValue_Kind(&result), VALUE_STRING);
        EXPECT_STREQ(result.str, want.text);
      } else {
        EXPECT_EQ(CodeValue_Kind(&result), VALUE_UNDEFINED);
      }
    }
    Value_Free(&result);
  }
  EXPECT_EQ(Audio_State().sources.size(), 0u);
}

TEST_P(AudioOffTest, NoDeviceLogsOneLineAndTicksSilently) {
  Audio_ResetState();
  test::ScopedConsoleCapture capture;
  if (GetParam()) {
    SoundSystem_Init(true, true);
    EXPECT_EQ(capture.text, "");
  } else {
    SoundSystem_Init(false, true);
    EXPECT_EQ(capture.text, "No sound device could be opened: the game runs without sound\n");
  }
  for (int i = 0; i < 5; ++i) Sound_Update();
  EXPECT_EQ(calltest::CallBuiltinReal("audio_system", {}), 0.0);
  EXPECT_EQ(capture.text.find("OpenAL"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(NoAudioAndNoDevice, AudioOffTest, ::testing::Values(true, false));

// The checked rows: a failed check reports, and only the two creating rows (and audio_play_sound) answer -1;
// the others answer the call's own real.
TEST(AudioRows, CheckedRowsReportAndKeepTheirPreset) {
  Function_Finalize();
  InitSoundFunctions();
  const auto text = [](const char* t) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetString(&v, t);
    return v;
  };
  struct Case {
    const char* row;
    std::vector<SValue> args;
    double result;
    const char* message;
  } cases[] = {
      {"audio_play_sound", {Real(0), Real(1)}, -1.0, "Illegal argument count"},
      {"audio_play_sound", {Real(0), text("high"), Real(0)}, -1.0, "Illegal argument type"},
      {"audio_create_play_queue", {Real(1), Real(44100)}, -1.0, "Illegal argument count"},
      {"audio_free_play_queue", {}, 0.0, "Illegal argument count"},
      {"audio_create_stream", {Real(5)}, 0.0, "Illegal argument type"},
      // Checked rows without a result of their own still leave the real their check preset.
      {"audio_group_set_gain", {Real(0), Real(1)}, 0.0, "Illegal argument count"},
      {"audio_debug", {text("on")}, 0.0, "Illegal argument type"},
      {"audio_sync_group_debug", {}, 0.0, "Illegal argument count"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.row);
    test::ScopedErrorKinds errors;
    EXPECT_EQ(calltest::CallBuiltinReal(c.row, std::move(c.args)), c.result);
    EXPECT_EQ(errors.KindOf(c.message), "goes on");
  }
  Function_Finalize();
}

// audio_sync_group_debug: the group rounded (halves to even); -1 clears the whole flags word, any other
// index sets it to the sync overlay's bit alone and is the group the overlay shows; the result stays the
// real 0 the check preset.
TEST(AudioRows, SyncGroupDebugSelectsTheGroupAndSetsTheFlags) {
  Function_Finalize();
  InitSoundFunctions();
  Audio_ResetState();
  struct Case {
    double argument;
    int32_t flags, selected;
  };
  const Case cases[] = {{2.5, 32, 2}, {3.5, 32, 4}, {-1.0, 0, -1}, {-0.5, 32, 0}, {-1.4, 0, -1}, {7.0, 32, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Core_State().launch.debugOverlayFlags = 2 | 16;
    SValue result = calltest::CallBuiltin("audio_sync_group_debug", {Real(c.argument)});
    EXPECT_EQ(CodeValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, 0.0);
    EXPECT_EQ(Core_State().launch.debugOverlayFlags, c.flags);
    EXPECT_EQ(Audio_State().syncDebugGroup, c.selected);
  }
  test::ScopedErrorKinds errors;
  SValue text = CodeValue_Undefined();
  CodeValue_SetString(&text, "1");
  SValue result = calltest::CallBuiltin("audio_sync_group_debug", {text});
  Value_Free(&result);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].text.find("Illegal argument type"), std::string::npos);
  EXPECT_EQ(Core_State().launch.debugOverlayFlags, 32) << "unchanged";
  EXPECT_EQ(Audio_State().syncDebugGroup, 7);
  Core_State().launch.debugOverlayFlags = 0;
  Audio_ResetState();
  Function_Finalize();
}

}  // namespace
