// The sound, CD and audio built-ins: 135 rows in their fixed order. The CD rows answer "no media".
#include <string>

#include "runner/Audio/Audio_Buffers.h"
#include "runner/Audio/Audio_Capture.h"
#include "runner/Audio/Audio_Emitter.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Groups.h"
#include "runner/Audio/Audio_Legacy.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Audio/Audio_System.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Core/Core_Console.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {

// The argument checker of the checked rows: the count and every kind real, reported when not.
bool CheckArgs(const BuiltinArgs& a, int32_t expected) {
  if (a.Count() != expected) {
    Code_ReportError("Illegal argument count");
    return false;
  }
  for (int32_t i = 0; i < expected; ++i) {
    if (a.Kind(i) != VALUE_REAL) {
      Code_ReportError("Illegal argument type");
      return false;
    }
  }
  return true;
}

void SetBool(SValue* result, bool value) { CodeValue_SetReal(result, value ? 1.0 : 0.0); }

// ---- legacy sound rows ----

// A legacy row's answer for an index that names no sound.
void NoSound() { Code_ReportError("Sound does not exist."); }

BUILTIN(F_SoundPlay) {
  if (Audio_LegacyGateOpen() && !Audio_LegacyPlay(BuiltinArgs(argc, args).Raw(0).Round(), false)) NoSound();
}
BUILTIN(F_SoundLoop) {
  if (Audio_LegacyGateOpen() && !Audio_LegacyPlay(BuiltinArgs(argc, args).Raw(0).Round(), true)) NoSound();
}
BUILTIN(F_SoundStop) {
  if (Audio_LegacyGateOpen() && !Audio_LegacyStop(BuiltinArgs(argc, args).Raw(0).Round())) NoSound();
}
BUILTIN(F_SoundStopAll) {
  if (Audio_LegacyGateOpen()) Audio_LegacyStopAll();
}
BUILTIN(F_SoundIsPlaying) {
  if (!Audio_LegacyGateOpen()) return;
  // An unknown sound simply is not playing.
  bool playing = false;
  Audio_LegacyIsPlaying(BuiltinArgs(argc, args).Raw(0).Round(), &playing);
  SetBool(result, playing);
}
BUILTIN(F_SoundVolume) {
  const BuiltinArgs a(argc, args);
  if (Audio_LegacyGateOpen() && !Audio_LegacyVolume(a.Raw(0).Round(), a.Raw(1).Real())) NoSound();
}
BUILTIN(F_SoundFade) {
  const BuiltinArgs a(argc, args);
  if (Audio_LegacyGateOpen() && !Audio_LegacyFade(a.Raw(0).Round(), a.Raw(1).Real(), a.Raw(2).Round())) NoSound();
}
BUILTIN(F_SoundGlobalVolume) {
  if (Audio_LegacyGateOpen()) Audio_LegacyMasterVolume(BuiltinArgs(argc, args).Raw(0).Single());
}
// Hooks this platform ignores (tempo, search folder).
BUILTIN(F_SoundIgnored) {}
// Pan, effects and 3-D settings: the sound must exist and is made ready (its sample loaded); the
// settings themselves are ignored here.
void SoundOfIndexIgnored(int32_t argc, SValue* args) {
  const int32_t index = BuiltinArgs(argc, args).Raw(0).Round();
  if (!Audio_LegacyExists(index)) return NoSound();
  Audio_LegacyRestore(index);
}
BUILTIN(F_SoundOfIndexIgnored) {
  if (Audio_LegacyGateOpen()) SoundOfIndexIgnored(argc, args);
}
// The three 3-D rows have no gate: in an engine game the legacy table is empty and they report.
BUILTIN(F_Sound3DUngated) { SoundOfIndexIgnored(argc, args); }

// ---- CD rows and the media command: no media on this platform ----

BUILTIN(F_CdNothing) {}
BUILTIN(F_CdZero) { CodeValue_SetReal(result, 0.0); }
BUILTIN(F_MciCommand) { CodeValue_SetString(result, ""); }

// ---- playing ----

BUILTIN(F_AudioPlaySound) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (!CheckArgs(a, 3)) return;
  CodeValue_SetReal(result, Audio_PlaySoundSimple(a.Raw(0).Round(), a.Raw(1).Real(), a.Raw(2).Round()));
}
BUILTIN(F_AudioPlaySoundOn) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Audio_PlaySound(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Real()));
}
BUILTIN(F_AudioPlaySoundAt) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(
      result, Audio_PlaySoundAt(a.Raw(0).Round(), a.Raw(1).Real(), a.Raw(2).Real(), a.Raw(3).Real(), a.Raw(4).Real(),
                                a.Raw(5).Real(), a.Raw(6).Real(), a.Raw(7).Round(), a.Raw(8).Real()));
}
BUILTIN(F_AudioStopSound) { Audio_StopSound(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_AudioPauseSound) { Audio_PauseSound(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_AudioResumeSound) { Audio_ResumeSound(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_AudioPauseAll) { Audio_PauseAll(); }
BUILTIN(F_AudioResumeAll) { Audio_ResumeAll(); }
BUILTIN(F_AudioStopAll) { Audio_StopAll(false); }
BUILTIN(F_AudioIsPlaying) { SetBool(result, Audio_IsPlaying(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioIsPaused) { SetBool(result, Audio_IsPaused(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioExists) { SetBool(result, Audio_Exists(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioGetType) { CodeValue_SetReal(result, Audio_GetType(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioGetName) { CodeValue_SetString(result, Audio_GetName(BuiltinArgs(argc, args).Raw(0).Round()).c_str()); }
BUILTIN(F_AudioChannelNum) { Audio_ChannelNum(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_AudioSystem) { CodeValue_SetReal(result, Audio_System()); }
BUILTIN(F_AudioFalloffSetModel) { Audio_FalloffSetModel(BuiltinArgs(argc, args).Raw(0).Round()); }

// ---- properties ----

BUILTIN(F_AudioSoundGain) {
  const BuiltinArgs a(argc, args);
  Audio_SoundGain(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Round());
}
BUILTIN(F_AudioSoundPitch) {
  const BuiltinArgs a(argc, args);
  Audio_SoundPitch(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_AudioSoundGetGain) { CodeValue_SetReal(result, Audio_SoundGetGain(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioSoundGetPitch) {
  CodeValue_SetReal(result, Audio_SoundGetPitch(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_AudioSoundLength) { CodeValue_SetReal(result, Audio_SoundLength(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioSoundSetTrackPosition) {
  const BuiltinArgs a(argc, args);
  Audio_SoundSetTrackPosition(a.Raw(0).Round(), a.Raw(1).Real());
}
BUILTIN(F_AudioSoundGetTrackPosition) {
  CodeValue_SetReal(result, Audio_GetTrackPos(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_AudioSoundGetListenerMask) {
  CodeValue_SetReal(result, Audio_SoundGetListenerMask(BuiltinArgs(argc, args).CheckedInt(0)));
}
BUILTIN(F_AudioSoundSetListenerMask) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.CheckedInt(0);
  Audio_SoundSetListenerMask(id, static_cast<uint32_t>(a.CheckedInt(1)));
}

// ---- the listener ----

BUILTIN(F_AudioListenerPosition) {
  const BuiltinArgs a(argc, args);
  Audio_ListenerPosition(0, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_AudioListenerVelocity) {
  const BuiltinArgs a(argc, args);
  Audio_ListenerVelocity(0, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_AudioListenerOrientation) {
  const BuiltinArgs a(argc, args);
  Audio_ListenerOrientation(0, a.Raw(0).Single(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                            a.Raw(4).Single(), a.Raw(5).Single());
}
BUILTIN(F_AudioListenerSetPosition) {
  const BuiltinArgs a(argc, args);
  Audio_ListenerPosition(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_AudioListenerSetVelocity) {
  const BuiltinArgs a(argc, args);
  Audio_ListenerVelocity(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_AudioListenerSetOrientation) {
  const BuiltinArgs a(argc, args);
  Audio_ListenerOrientation(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(),
                            a.Raw(4).Single(), a.Raw(5).Single(), a.Raw(6).Single());
}
BUILTIN(F_AudioListenerGetData) {
  CodeValue_SetReal(result, Audio_ListenerGetData(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_AudioMasterGain) { Audio_SetMasterGain(0, BuiltinArgs(argc, args).Raw(0).Real()); }
BUILTIN(F_AudioSetMasterGain) {
  const BuiltinArgs a(argc, args);
  Audio_SetMasterGain(a.Raw(0).Round(), a.Raw(1).Real());
}
BUILTIN(F_AudioGetMasterGain) {
  CodeValue_SetReal(result, Audio_GetMasterGain(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_AudioGetListenerMask) { CodeValue_SetReal(result, Audio_GetListenerMask()); }
BUILTIN(F_AudioSetListenerMask) { Audio_SetListenerMask(static_cast<uint32_t>(BuiltinArgs(argc, args).CheckedInt(0))); }
BUILTIN(F_AudioGetListenerInfo) {
  CodeValue_SetReal(result, Audio_GetListenerInfo(BuiltinArgs(argc, args).CheckedInt(0)));
}
BUILTIN(F_AudioGetListenerCount) { CodeValue_SetReal(result, Audio_GetListenerCount()); }

// ---- emitters ----

BUILTIN(F_AudioEmitterCreate) { CodeValue_SetReal(result, Audio_EmitterCreate()); }
BUILTIN(F_AudioEmitterFree) { Audio_EmitterFree(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_AudioEmitterExists) { SetBool(result, Audio_EmitterExists(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioEmitterPosition) {
  const BuiltinArgs a(argc, args);
  Audio_EmitterPosition(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_AudioEmitterVelocity) {
  const BuiltinArgs a(argc, args);
  Audio_EmitterVelocity(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_AudioEmitterGain) {
  const BuiltinArgs a(argc, args);
  Audio_EmitterGain(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_AudioEmitterPitch) {
  const BuiltinArgs a(argc, args);
  Audio_EmitterPitch(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_AudioEmitterFalloff) {
  const BuiltinArgs a(argc, args);
  Audio_EmitterFalloff(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_AudioEmitterGetGain) {
  CodeValue_SetReal(result, Audio_EmitterGetGain(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_AudioEmitterGetPitch) {
  CodeValue_SetReal(result, Audio_EmitterGetPitch(BuiltinArgs(argc, args).Raw(0).Round()));
}
template <int kComponent>
BUILTIN(F_AudioEmitterGetPositionPart) {
  float v[3];
  Audio_EmitterGetPosition(BuiltinArgs(argc, args).Raw(0).Round(), v);
  CodeValue_SetReal(result, v[kComponent]);
}
template <int kComponent>
BUILTIN(F_AudioEmitterGetVelocityPart) {
  float v[3];
  Audio_EmitterGetVelocity(BuiltinArgs(argc, args).Raw(0).Round(), v);
  CodeValue_SetReal(result, v[kComponent]);
}
BUILTIN(F_AudioEmitterGetListenerMask) {
  CodeValue_SetReal(result, Audio_EmitterGetListenerMask(BuiltinArgs(argc, args).CheckedInt(0)));
}
BUILTIN(F_AudioEmitterSetListenerMask) {
  const BuiltinArgs a(argc, args);
  const int32_t emitter = a.CheckedInt(0);
  Audio_EmitterSetListenerMask(emitter, static_cast<uint32_t>(a.CheckedInt(1)));
}

// ---- retired music rows ----

template <const char* kLine>
BUILTIN(F_AudioRetired) {
  DebugConsole.Output("%s", kLine);
}
constexpr char kPlayMusic[] = "audio_play_music :: deprecated function\n";
constexpr char kStopMusic[] = "audio_stop_music :: deprecated function\n";
constexpr char kPauseMusic[] = "audio_pause_music :: deprecated function\n";
constexpr char kResumeMusic[] = "audio_resume_music :: deprecated function\n";
constexpr char kMusicGain[] = "audio_music_gain :: deprecated function\n";
BUILTIN(F_AudioMusicIsPlaying) {
  DebugConsole.Output("audio_music_is_playing :: deprecated function\n");
  CodeValue_SetReal(result, 0.0);
}

// ---- groups, buffer sounds, queues, recording, sync groups, streams, debug ----

BUILTIN(F_AudioGroupLoad) { SetBool(result, Audio_GroupLoad(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioGroupUnload) { SetBool(result, Audio_GroupUnload(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioGroupIsLoaded) { SetBool(result, Audio_GroupIsLoaded(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_AudioGroupLoadProgress) {
  CodeValue_SetReal(result, Audio_GroupLoadProgress(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_AudioGroupName) {
  CodeValue_SetString(result, Audio_GroupName(BuiltinArgs(argc, args).Raw(0).Round()).c_str());
}
// Rows whose arguments are checked first: the result is preset (-1 for the rows that create
// something), and a failed check leaves it so.
bool Checked(const BuiltinArgs& a, int32_t count, SValue* result, double preset) {
  CodeValue_SetReal(result, preset);
  return CheckArgs(a, count);
}
BUILTIN(F_AudioGroupStopAll) { Audio_GroupStopAll(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_AudioGroupSetGain) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 3, result, 0.0)) return;
  Audio_GroupSetGain(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Round());
}
BUILTIN(F_AudioCreateSyncGroup) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_CreateSyncGroup(a.Raw(0).Round() != 0));
}
template <void (*kOperation)(int32_t)>
BUILTIN(F_AudioSyncGroupDo) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  kOperation(a.Raw(0).Round());
}
BUILTIN(F_AudioPlayInSyncGroup) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 2, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_PlayInSyncGroup(a.Raw(0).Round(), a.Raw(1).Round()));
}
BUILTIN(F_AudioSyncGroupGetTrackPos) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_SyncGroupGetTrackPos(a.Raw(0).Round()));
}
BUILTIN(F_AudioSyncGroupIsPlaying) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  SetBool(result, Audio_SyncGroupIsPlaying(a.Raw(0).Round()));
}
BUILTIN(F_AudioCreateBufferSound) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 6, result, -1.0)) return;
  CodeValue_SetReal(result, Audio_CreateBufferSound(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(),
                                                    a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round()));
}
BUILTIN(F_AudioFreeBufferSound) {
  CodeValue_SetReal(result, Audio_FreeBufferSound(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_AudioCreatePlayQueue) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 3, result, -1.0)) return;
  CodeValue_SetReal(result, Audio_CreatePlayQueue(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round()));
}
BUILTIN(F_AudioFreePlayQueue) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_FreePlayQueue(a.Raw(0).Round()));
}
BUILTIN(F_AudioQueueSound) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 4, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_QueueSound(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round()));
}
BUILTIN(F_AudioGetRecorderCount) { CodeValue_SetReal(result, Audio_EnumerateRecorders()); }
BUILTIN(F_AudioGetRecorderInfo) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_GetRecorderInfo(a.Raw(0).Round()));
}
BUILTIN(F_AudioStartRecording) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_StartRecording(a.Raw(0).Round()));
}
BUILTIN(F_AudioStopRecording) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_StopRecording(a.Raw(0).Round()));
}
BUILTIN(F_AudioCreateStream) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (a.Count() != 1) return Code_ReportError("Illegal argument count");
  if (a.Kind(0) != VALUE_STRING) return Code_ReportError("Illegal argument type");
  CodeValue_SetReal(result, Audio_CreateStream(Code_GetArgString(args, 0)));
}
BUILTIN(F_AudioDestroyStream) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  CodeValue_SetReal(result, Audio_DestroyStream(a.CheckedInt(0)));
}
BUILTIN(F_AudioDebug) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  Audio_Debug(a.Raw(0).Round() != 0);
}
BUILTIN(F_AudioSyncGroupDebug) {
  const BuiltinArgs a(argc, args);
  if (!Checked(a, 1, result, 0.0)) return;
  Audio_SyncGroupDebug(a.Raw(0).Round());
}

constexpr SBuiltinEntry kSoundBuiltins[] = {
    {"sound_play", F_SoundPlay, 1},
    {"sound_loop", F_SoundLoop, 1},
    {"sound_stop", F_SoundStop, 1},
    {"sound_stop_all", F_SoundStopAll, 0},
    {"sound_isplaying", F_SoundIsPlaying, 1},
    {"sound_volume", F_SoundVolume, 2},
    {"sound_fade", F_SoundFade, 3},
    {"sound_pan", F_SoundOfIndexIgnored, 2},
    {"sound_background_tempo", F_SoundIgnored, 1},
    {"sound_global_volume", F_SoundGlobalVolume, 1},
    {"sound_set_search_directory", F_SoundIgnored, 1},
    {"sound_effect_set", F_SoundOfIndexIgnored, 2},
    {"sound_effect_chorus", F_SoundOfIndexIgnored, 8},
    {"sound_effect_compressor", F_SoundOfIndexIgnored, 7},
    {"sound_effect_echo", F_SoundOfIndexIgnored, 6},
    {"sound_effect_flanger", F_SoundOfIndexIgnored, 8},
    {"sound_effect_gargle", F_SoundOfIndexIgnored, 3},
    {"sound_effect_equalizer", F_SoundOfIndexIgnored, 4},
    {"sound_effect_reverb", F_SoundOfIndexIgnored, 5},
    {"sound_3d_set_sound_position", F_SoundOfIndexIgnored, 4},
    {"sound_3d_set_sound_velocity", F_Sound3DUngated, 4},
    {"sound_3d_set_sound_distance", F_Sound3DUngated, 3},
    {"sound_3d_set_sound_cone", F_Sound3DUngated, 7},
    {"cd_init", F_CdNothing, 0},
    {"cd_present", F_CdZero, 0},
    {"cd_number", F_CdZero, 0},
    {"cd_playing", F_CdZero, 0},
    {"cd_paused", F_CdZero, 0},
    {"cd_track", F_CdZero, 0},
    {"cd_length", F_CdZero, 0},
    {"cd_track_length", F_CdZero, 1},
    {"cd_position", F_CdZero, 0},
    {"cd_track_position", F_CdZero, 0},
    {"cd_play", F_CdNothing, 2},
    {"cd_stop", F_CdNothing, 0},
    {"cd_pause", F_CdNothing, 0},
    {"cd_resume", F_CdNothing, 0},
    {"cd_set_position", F_CdNothing, 1},
    {"cd_set_track_position", F_CdNothing, 1},
    {"cd_open_door", F_CdNothing, 0},
    {"cd_close_door", F_CdNothing, 0},
    {"MCI_command", F_MciCommand, 1},
    {"audio_listener_position", F_AudioListenerPosition, 3},
    {"audio_listener_velocity", F_AudioListenerVelocity, 3},
    {"audio_listener_orientation", F_AudioListenerOrientation, 6},
    {"audio_emitter_position", F_AudioEmitterPosition, 4},
    {"audio_emitter_velocity", F_AudioEmitterVelocity, 4},
    {"audio_system", F_AudioSystem, 0},
    {"audio_emitter_create", F_AudioEmitterCreate, 0},
    {"audio_emitter_free", F_AudioEmitterFree, 1},
    {"audio_play_sound", F_AudioPlaySound, 3},
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1},
    {"audio_stop_sound", F_AudioStopSound, 1},
    {"audio_pause_sound", F_AudioPauseSound, 1},
    {"audio_resume_sound", F_AudioResumeSound, 1},
    {"audio_pause_all", F_AudioPauseAll, 0},
    {"audio_resume_all", F_AudioResumeAll, 0},
    {"audio_is_playing", F_AudioIsPlaying, 1},
    {"audio_is_paused", F_AudioIsPaused, 1},
    {"audio_exists", F_AudioExists, 1},
    {"audio_master_gain", F_AudioMasterGain, 1},
    {"audio_emitter_exists", F_AudioEmitterExists, 1},
    {"audio_get_type", F_AudioGetType, 1},
    {"audio_emitter_gain", F_AudioEmitterGain, 2},
    {"audio_emitter_pitch", F_AudioEmitterPitch, 2},
    {"audio_emitter_falloff", F_AudioEmitterFalloff, 4},
    {"audio_channel_num", F_AudioChannelNum, 1},
    {"audio_play_music", F_AudioRetired<kPlayMusic>, 2},
    {"audio_stop_music", F_AudioRetired<kStopMusic>, 0},
    {"audio_pause_music", F_AudioRetired<kPauseMusic>, 0},
    {"audio_resume_music", F_AudioRetired<kResumeMusic>, 0},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0},
    {"audio_music_gain", F_AudioRetired<kMusicGain>, 2},
    {"audio_sound_gain", F_AudioSoundGain, 3},
    {"audio_sound_pitch", F_AudioSoundPitch, 2},
    {"audio_stop_all", F_AudioStopAll, 0},
    {"audio_sound_length", F_AudioSoundLength, 1},
    {"audio_emitter_get_gain", F_AudioEmitterGetGain, 1},
    {"audio_emitter_get_pitch", F_AudioEmitterGetPitch, 1},
    {"audio_emitter_get_x", F_AudioEmitterGetPositionPart<0>, 1},
    {"audio_emitter_get_y", F_AudioEmitterGetPositionPart<1>, 1},
    {"audio_emitter_get_z", F_AudioEmitterGetPositionPart<2>, 1},
    {"audio_emitter_get_vx", F_AudioEmitterGetVelocityPart<0>, 1},
    {"audio_emitter_get_vy", F_AudioEmitterGetVelocityPart<1>, 1},
    {"audio_emitter_get_vz", F_AudioEmitterGetVelocityPart<2>, 1},
    {"audio_listener_set_position", F_AudioListenerSetPosition, 4},
    {"audio_listener_set_velocity", F_AudioListenerSetVelocity, 4},
    {"audio_listener_set_orientation", F_AudioListenerSetOrientation, 7},
    {"audio_listener_get_data", F_AudioListenerGetData, 1},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2},
    {"audio_get_master_gain", F_AudioGetMasterGain, 1},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1},
    {"audio_get_name", F_AudioGetName, 1},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2},
    {"audio_sound_get_track_position", F_AudioSoundGetTrackPosition, 1},
    {"audio_group_load", F_AudioGroupLoad, 1},
    {"audio_group_unload", F_AudioGroupUnload, 1},
    {"audio_group_is_loaded", F_AudioGroupIsLoaded, 1},
    {"audio_group_load_progress", F_AudioGroupLoadProgress, 1},
    {"audio_group_name", F_AudioGroupName, 1},
    {"audio_group_stop_all", F_AudioGroupStopAll, 1},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3},
    {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6},
    {"audio_free_buffer_sound", F_AudioFreeBufferSound, 1},
    {"audio_create_play_queue", F_AudioCreatePlayQueue, 3},
    {"audio_free_play_queue", F_AudioFreePlayQueue, 1},
    {"audio_queue_sound", F_AudioQueueSound, 4},
    {"audio_start_recording", F_AudioStartRecording, 1},
    {"audio_stop_recording", F_AudioStopRecording, 1},
    {"audio_get_recorder_count", F_AudioGetRecorderCount, 0},
    {"audio_get_recorder_info", F_AudioGetRecorderInfo, 1},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 1},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1},
    {"audio_destroy_sync_group", F_AudioSyncGroupDo<Audio_DestroySyncGroup>, 1},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 2},
    {"audio_start_sync_group", F_AudioSyncGroupDo<Audio_StartSyncGroup>, 1},
    {"audio_pause_sync_group", F_AudioSyncGroupDo<Audio_PauseSyncGroup>, 1},
    {"audio_resume_sync_group", F_AudioSyncGroupDo<Audio_ResumeSyncGroup>, 1},
    {"audio_stop_sync_group", F_AudioSyncGroupDo<Audio_StopSyncGroup>, 1},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1},
    {"audio_sync_group_debug", F_AudioSyncGroupDebug, 1},
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1},
    {"audio_create_stream", F_AudioCreateStream, 1},
    {"audio_destroy_stream", F_AudioDestroyStream, 1},
    {"audio_debug", F_AudioDebug, 1},
};
static_assert(std::size(kSoundBuiltins) == 135);

}  // namespace

void InitSoundFunctions() { Function_AddTable(kSoundBuiltins); }
