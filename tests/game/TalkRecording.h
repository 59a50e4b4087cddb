// Stand-ins the conversation tests put behind the game's audio and drawing built-ins: the audio
// remembers what plays (a clip ends when the test says so) and every call in order; the drawing
// records the box's text, sprites and projections with the frame they were made in.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Text/Text_Draw.h"
#include "runner/Text/Text_Testing.h"
#include "tests/game/GameHarness.h"

namespace talktest {

struct Recorded {
  std::set<int32_t> playing;
  std::vector<std::string> audio;  // "play N", "stop N"
  int32_t frame = -1;              // the step whose drawing is being recorded
  struct Text {
    int32_t frame;
    std::string text;
    uint32_t colour;
    int32_t font, rows;
  };
  std::vector<Text> texts;  // draw_text at (36, 4)
  bool inChat = false;      // set by a test while a conversation draws
  struct Call {
    int32_t frame;
    bool chat;
    std::string what;  // "ortho", "ext", "sprite N", "geometry"
    std::vector<double> args;
  };
  std::vector<Call> calls;
};
inline Recorded& Rec() {
  static Recorded r;
  return r;
}

inline double RealArg(int32_t argc, SValue* args, int32_t i) {
  return i < argc && (args[i].kind & VALUE_KIND_MASK) == VALUE_REAL ? args[i].val : -1;
}
inline std::vector<double> RealArgs(int32_t argc, SValue* args) {
  std::vector<double> out;
  for (int32_t i = 0; i < argc; ++i) out.push_back(RealArg(argc, args, i));
  return out;
}

inline void FakePlay(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  const int32_t s = static_cast<int32_t>(RealArg(argc, args, 0));
  Rec().playing.insert(s);
  Rec().audio.push_back("play " + std::to_string(s));
  CodeValue_SetReal(result, 1);
}
inline void FakeIsPlaying(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  CodeValue_SetReal(result, Rec().playing.count(static_cast<int32_t>(RealArg(argc, args, 0))) ? 1 : 0);
}
inline void FakeStop(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  const int32_t s = static_cast<int32_t>(RealArg(argc, args, 0));
  Rec().playing.erase(s);
  Rec().audio.push_back("stop " + std::to_string(s));
}
inline void RecordText(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  if (RealArg(argc, args, 0) != 36 || RealArg(argc, args, 1) != 4 || argc < 3) return;
  const char* s = (args[2].kind & VALUE_KIND_MASK) == VALUE_STRING && args[2].str != nullptr ? args[2].str : "";
  TextLines lines;
  Text_LayoutWith(Text_ChooseFont(), s, -1, &lines);
  Rec().texts.push_back({Rec().frame, s, Draw_GetColour() & 0xFFFFFFu, Text_GetFont(), lines.Count()});
}
inline void RecordSprite(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Rec().calls.push_back({Rec().frame, Rec().inChat, "sprite", RealArgs(argc, args)});
}
inline void RecordOrtho(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Rec().calls.push_back({Rec().frame, Rec().inChat, "ortho", RealArgs(argc, args)});
}
inline void RecordExt(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Rec().calls.push_back({Rec().frame, Rec().inChat, "ext", RealArgs(argc, args)});
}
inline void RecordGeometry(SValue*, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Rec().calls.push_back({Rec().frame, Rec().inChat, "geometry", RealArgs(argc, args)});
}

// Puts the stand-ins in place (once the game runs) and forgets what was recorded; without
// `projections` the projection built-ins stay the runner's, which set the device's matrices.
inline void Install(bool projections = true) {
  using namespace gametest;
  namespace fnref = game::fnref;
  Rec() = Recorded{};
  RecordBuiltin(fnref::audio_play_sound, "audio_play_sound", FakePlay);
  RecordBuiltin(fnref::audio_is_playing, "audio_is_playing", FakeIsPlaying);
  RecordBuiltin(fnref::audio_stop_sound, "audio_stop_sound", FakeStop);
  RecordBuiltin(fnref::draw_text, "draw_text", RecordText);
  RecordBuiltin(fnref::draw_sprite, "draw_sprite", RecordSprite);
  if (projections) {
    RecordBuiltin(fnref::d3d_set_projection_ortho, "d3d_set_projection_ortho", RecordOrtho);
    RecordBuiltin(fnref::d3d_set_projection_ext, "d3d_set_projection_ext", RecordExt);
  }
  RecordBuiltin(fnref::d3d_draw_floor, "d3d_draw_floor", RecordGeometry);
  RecordBuiltin(fnref::d3d_draw_wall, "d3d_draw_wall", RecordGeometry);
  RecordBuiltin(fnref::d3d_draw_block, "d3d_draw_block", RecordGeometry);
}

// The calls of one kind a conversation made in one frame's drawing.
inline std::vector<Recorded::Call> ChatCalls(int32_t frame, const std::string& what) {
  std::vector<Recorded::Call> out;
  for (const auto& c : Rec().calls) {
    if (c.frame == frame && c.chat && c.what == what) out.push_back(c);
  }
  return out;
}

}  // namespace talktest
