// The sound rows of the resource built-ins over the sound layers' hooks: with none installed there are
// no sounds; with a legacy table installed the rows reach it, and while the audio engine is in use the
// legacy-only rows do nothing and set no result. Bare names find sounds through the same hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Resource/Resource_Names.h"
#include "runner/Resource/Resource_State.h"
#include "tests/support/BuiltinCallSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using calltest::CallBuiltin;
using calltest::CallBuiltinReal;

// A legacy layer of named sounds {kind, preload}, and an audio engine that knows one sound.
struct FakeSounds {
  static inline bool engine = false;
  static inline std::map<int32_t, std::string> names;
  static inline std::map<int32_t, std::pair<int32_t, bool>> fields;
  static inline std::vector<std::string> calls;

  static Resource_Hooks Hooks() {
    Resource_Hooks h;
    h.audioEngineInUse = [] { return engine; };
    h.audioExists = [](int32_t i) { return i == 7; };
    h.audioGetName = [](int32_t i) -> const char* { return i == 7 ? "snd_engine" : nullptr; };
    h.soundExists = [](int32_t i) { return names.count(i) != 0; };
    h.soundGetName = [](int32_t i) -> const char* { return names.count(i) != 0 ? names[i].c_str() : nullptr; };
    h.soundGetKindAndPreload = [](int32_t i, int32_t* kind, bool* preload) {
      if (fields.count(i) == 0) return false;
      *kind = fields[i].first;
      *preload = fields[i].second;
      return true;
    };
    h.soundDiscard = [](int32_t i) { calls.push_back("discard " + std::to_string(i)); };
    h.soundRestore = [](int32_t i) { calls.push_back("restore " + std::to_string(i)); };
    h.soundAdd = [](const char* file, int32_t kind, bool preload) {
      const auto i = static_cast<int32_t>(names.size());
      names[i] = file;
      fields[i] = {kind, preload};
      return i;
    };
    h.soundReplace = [](int32_t i, const char* file, int32_t kind, bool preload) {
      names[i] = file;
      fields[i] = {kind, preload};
      return true;
    };
    h.soundDelete = [](int32_t i) { return names.erase(i) != 0 && fields.erase(i) != 0; };
    h.soundFind = [](const char* name) {
      for (const auto& [i, n] : names)
        if (n == name) return i;
      return -1;
    };
    h.audioFind = [](const char* name) { return std::strcmp(name, "snd_engine") == 0 ? 7 : -1; };
    return h;
  }
};

class SoundRows : public ::testing::Test {
 protected:
  void SetUp() override {
    Resource_ResetState();  // the program's start installed the runner's own sound hooks
    Function_Finalize();
    InitResourceFunctions();
    FakeSounds::engine = false;
    FakeSounds::names = {{0, "snd_click"}};
    FakeSounds::fields = {{0, {1, true}}};
    FakeSounds::calls.clear();
  }
  void TearDown() override {
    Resource_ResetState();
    Function_Finalize();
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
  test::ScopedErrorRecorder errors;
};

TEST_F(SoundRows, WithoutHooksThereAreNoSounds) {
  EXPECT_EQ(CallBuiltinReal("sound_exists", {Real(0)}), 0.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_kind", {Real(0)}), -1.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_preload", {Real(0)}), -1.0);
  EXPECT_EQ(Name("sound_get_name", 0), "<none>");
  EXPECT_EQ(CallBuiltinReal("sound_add", {Str("a.wav"), Real(0), Real(1)}), -1.0);
  EXPECT_EQ(Resource_GetAssetType("snd_click"), -1);
}

TEST_F(SoundRows, TheLegacyLayerAnswersThroughItsHooks) {
  Resource_SetHooks(FakeSounds::Hooks());
  EXPECT_EQ(CallBuiltinReal("sound_exists", {Real(0.4)}), 1.0);
  EXPECT_EQ(Name("sound_name", 0), "snd_click");
  EXPECT_EQ(CallBuiltinReal("sound_get_kind", {Real(0)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_preload", {Real(0)}), 1.0);
  // The preload flag counts from a half.
  EXPECT_EQ(CallBuiltinReal("sound_add", {Str("b.wav"), Real(2), Real(0.5)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_preload", {Real(1)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_replace", {Real(1), Str("c.wav"), Real(3), Real(0.49)}), 1.0);
  EXPECT_EQ(Name("sound_get_name", 1), "c.wav");
  EXPECT_EQ(CallBuiltinReal("sound_get_kind", {Real(1)}), 3.0);
  EXPECT_EQ(CallBuiltinReal("sound_get_preload", {Real(1)}), 0.0);
  CallBuiltin("sound_discard", {Real(1)});
  CallBuiltin("sound_restore", {Real(1)});
  EXPECT_EQ(FakeSounds::calls, (std::vector<std::string>{"discard 1", "restore 1"}));
  EXPECT_EQ(CallBuiltinReal("sound_delete", {Real(1)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_delete", {Real(1)}), 0.0);
  EXPECT_EQ(CallBuiltinReal("sound_replace", {Real(5), Str("d.wav"), Real(0), Real(1)}), 0.0);
  EXPECT_EQ(errors.errors, (std::vector<std::string>{"Trying to delete non-existing sound.",
                                                     "Trying to replace non-existing sound."}));
  EXPECT_EQ(Resource_GetAssetType("snd_click"), 2);
  EXPECT_EQ(Resource_FindByName(RESOURCE_AUDIO, "snd_engine"), 7);
}

TEST_F(SoundRows, TheAudioEngineAnswersQueriesAndTheLegacyRowsStandStill) {
  Resource_SetHooks(FakeSounds::Hooks());
  FakeSounds::engine = true;
  EXPECT_EQ(CallBuiltinReal("sound_exists", {Real(7)}), 1.0);
  EXPECT_EQ(CallBuiltinReal("sound_exists", {Real(0)}), 0.0);
  EXPECT_EQ(Name("sound_get_name", 7), "snd_engine");
  EXPECT_EQ(CallBuiltinReal("sound_get_kind", {Real(0)}), 1.0);  // the legacy sound's, whichever layer
  // No result: the value stays as the call prepared it.
  SValue added = CallBuiltin("sound_add", {Str("x.wav"), Real(0), Real(1)});
  SValue replaced = CallBuiltin("sound_replace", {Real(0), Str("x.wav"), Real(0), Real(1)});
  SValue deleted = CallBuiltin("sound_delete", {Real(0)});
  for (SValue* r : {&added, &replaced, &deleted}) {
    EXPECT_EQ(CodeValue_Kind(r), static_cast<uint32_t>(VALUE_UNDEFINED));
    Value_Free(r);
  }
  CallBuiltin("sound_discard", {Real(0)});
  EXPECT_TRUE(FakeSounds::calls.empty());
  EXPECT_EQ(FakeSounds::names.size(), 1u);
  EXPECT_TRUE(errors.errors.empty());
}

}  // namespace
