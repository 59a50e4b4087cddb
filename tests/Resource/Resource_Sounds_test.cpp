// The sound rows of the resource built-ins over the two sound layers: with neither loaded there are no
// sounds; with the legacy layer the rows reach its table, and while the audio engine is in use the
// legacy-only rows do nothing and set no result. Bare names find sounds in both layers.
#include <gtest/gtest.h>

#include <string>

#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_Records.h"
#include "runner/Audio/Audio_Testing.h"
#include "runner/Code/Code_Function.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Testing.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Resource/Resource_State.h"
#include "tests/Audio/Audio_TestSupport.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using calltest::CallBuiltin;
using calltest::CallBuiltinReal;

class SoundRows : public ::testing::Test {
 protected:
  void SetUp() override {
    audiotest::PinMixer();
    Audio_ResetState();
    Audio_State().deviceKind = AudioDeviceKind::Loopback;
    Resource_ResetState();
    Function_Finalize();
    InitResourceFunctions();
    File_SetBundle(dir.path().c_str());
    ASSERT_TRUE(audiotest::WriteToneWav(dir.File("click.wav"), 0.1, 22050, 1, 440.0));
  }
  void TearDown() override {
    Audio_ResetState();
    Audio_State().deviceKind = AudioDeviceKind::System;
    Function_Finalize();
  }
  // The sound system opened with the engine or the legacy layer, and one sound of kind 1, preloaded:
  // "snd_click" at index 0.
  void Open(bool engine) {
    SoundSystem_Init(false, engine);
    image = audiotest::BuildImage({{"snd_click", 1, "click.wav", 1.0f, 1, 0}},
                                  {audiotest::ReadBytes(dir.File("click.wav"))});
    ASSERT_TRUE(Audio_LegacyLoadChunk(image.View(), image.sondOffset, image.sondLength));
    ASSERT_TRUE(Audio_LegacyLoadWaves(image.View(), image.audoOffset, image.audoLength));
    Audio_LegacyPrepare();
    if (engine) {
      ASSERT_TRUE(Audio_LoadSounds(image.View(), image.sondOffset, image.sondLength));
      ASSERT_TRUE(Audio_AttachWaves(image.View(), image.audoOffset, image.audoLength, 0));
      ASSERT_TRUE(Audio_Prepare());
    }
  }
  static SValue Real(double d) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetReal(&v, d);
    return v;
  }
  static SValue Str(const char* s) {
    SValue v = CodeValue_Undefined();
    CodeValue_SetString(&v, s);
    return v;
  }
  static std::string Name(const char* row, double index) {
    SValue r = CallBuiltin(row, {Real(index)});
    std::string out = CodeValue_Kind(&r) == VALUE_STRING && r.str != nullptr ? r.str : "<none>";
    Value_Free(&r);
    return out;
  }
  test::ScopedErrorKinds errors;
  test::TempDir dir;
  audiotest::AudioImage image;
};

TEST_F(SoundRows, WithoutSoundsThereAreNone) {
  EXPECT_EQ(CallBuiltinReal("sound_exists", {Real(0)}), 0.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_kind", {Real(0)}), -1.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_preload", {Real(0)}), -1.0);
  EXPECT_EQ(Name("sound_get_name", 0), "<undefined>");
  EXPECT_EQ(Resource_GetAssetType("snd_click"), -1);
}

TEST_F(SoundRows, TheLegacyLayerAnswersTheRows) {
  Open(false);
  EXPECT_EQ(CallBuiltinReal("sound_exists", {Real(0.4)}), 1.0);
  EXPECT_EQ(Name("sound_name", 0), "snd_click");
  EXPECT_EQ(CallBuiltinReal("sound_get_kind", {Real(0)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_preload", {Real(0)}), 1.0);
  // The preload flag counts from a half.
  EXPECT_EQ(CallBuiltinReal("sound_add", {Str("click.wav"), Real(2), Real(0.5)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_preload", {Real(1)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_replace", {Real(1), Str("click.wav"), Real(2), Real(0.49)}), 1.0);
  EXPECT_EQ(Name("sound_get_name", 1), "click.wav");
  EXPECT_EQ(CallBuiltinReal("sound_get_kind", {Real(1)}), 2.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_preload", {Real(1)}), 0.0);
  CallBuiltin("sound_restore", {Real(1)});
  EXPECT_NE(Audio_LegacyNextSource(1), 0u);
  CallBuiltin("sound_discard", {Real(1)});
  EXPECT_EQ(Audio_LegacyNextSource(1), 0u);
  EXPECT_EQ(CallBuiltinReal("sound_delete", {Real(1)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_delete", {Real(1)}), 0.0);
  EXPECT_EQ(CallBuiltinReal("sound_replace", {Real(5), Str("click.wav"), Real(0), Real(1)}), 0.0);
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{"goes on: Trying to delete non-existing sound.",
                                                      "goes on: Trying to replace non-existing sound."}));
  EXPECT_EQ(Resource_GetAssetType("snd_click"), 2);
  EXPECT_EQ(Resource_FindByName(RESOURCE_SOUND, "snd_click"), 0);
  EXPECT_EQ(Resource_FindByName(RESOURCE_AUDIO, "snd_click"), -1);
}

TEST_F(SoundRows, TheAudioEngineAnswersQueriesAndTheLegacyRowsStandStill) {
  Open(true);
  EXPECT_EQ(CallBuiltinReal("sound_exists", {Real(0)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_exists", {Real(1)}), 0.0);
  EXPECT_EQ(Name("sound_get_name", 0), "snd_click");
  EXPECT_EQ(CallBuiltinReal("sound_get_kind", {Real(0)}), 1.0);  // the legacy sound's, whichever layer
  // No result: the value stays as the call prepared it.
  SValue added = CallBuiltin("sound_add", {Str("click.wav"), Real(0), Real(1)});
  SValue replaced = CallBuiltin("sound_replace", {Real(0), Str("click.wav"), Real(0), Real(1)});
  SValue deleted = CallBuiltin("sound_delete", {Real(0)});
  for (SValue* r : {&added, &replaced, &deleted}) {
    EXPECT_EQ(CodeValue_Kind(r), static_cast<uint32_t>(VALUE_UNDEFINED));
    Value_Free(r);
  }
  CallBuiltin("sound_discard", {Real(0)});
  EXPECT_FALSE(Audio_LegacyExists(1));
  EXPECT_EQ(Resource_FindByName(RESOURCE_AUDIO, "snd_click"), 0);
  EXPECT_TRUE(errors.errors.empty());
}

}  // namespace
