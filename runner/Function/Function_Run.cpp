// The rows whose work is the frame loop's asynchronous side: saved games, buffers saved and loaded in
// the background, and sprites and backgrounds fetched from addresses.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_BufferAsync.h"
#include "runner/Run/Run_ImageRequest.h"
#include "runner/Run/Run_SaveLoad.h"
#include "runner/Sprite/Sprite_Main.h"

// ---- Rows of the buffer group (Function_Buffer.cpp) -------------------------------------------------------

static BUILTIN(F_BufferSaveAsync) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (!Function_BufferValid(a, "rsrr", "buffer_save_async: ")) return;
  CodeValue_SetReal(result, Run_BufferAsyncSave(Function_BufferInt(a, 0), a[1].str, Function_BufferInt(a, 2),
                                                Function_BufferInt(a, 3)));
}

static BUILTIN(F_BufferLoadAsync) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (!Function_BufferValid(a, "rsrr", "buffer_load_async: ")) return;
  CodeValue_SetReal(result, Run_BufferAsyncLoad(Function_BufferInt(a, 0), a[1].str, Function_BufferInt(a, 2),
                                                Function_BufferInt(a, 3)));
}

static BUILTIN(F_BufferAsyncGroupBegin) {
  const BuiltinArgs a(argc, args);
  Run_BufferAsyncGroupBegin(a.TextOrNull(0));
}

static BUILTIN(F_BufferAsyncGroupEnd) { CodeValue_SetReal(result, Run_BufferAsyncGroupEnd()); }

static BUILTIN(F_BufferAsyncGroupOption) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (a.IsString(0) && a.Has(1)) CodeValue_SetReal(result, Run_BufferAsyncGroupOption(a[0].str, &a[1]));
}

// ---- Rows of the game group (Function_Motion.cpp) ---------------------------------------------------------

static BUILTIN(F_GameSave) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc == 1 && a.IsString(0)) Game_Save(a.TextOrNull(0));
}
static BUILTIN(F_GameLoad) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc == 1 && a.IsString(0)) RunGame_RequestLoad(a.TextOrNull(0));
}
static BUILTIN(F_GameSaveBuffer) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc == 1 && a.IsReal(0)) Game_SaveBuffer(CodeBuffer_Find(a.Raw(0).Round()));
}
static BUILTIN(F_GameLoadBuffer) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 1 || !a.IsReal(0)) return;
  const int32_t id = a.Raw(0).Round();
  Game_LoadBuffer(CodeBuffer_Find(id), id);
}

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

// Current form: file, frames, remove-back, smooth, xorig, yorig; older: file, frames, precise,
// transparent, smooth, preload, xorig, yorig.
static BUILTIN(F_SpriteAdd) {
  const BuiltinArgs a(argc, args);
  SSpriteLoadOptions o;
  o.frames = a.Raw(1).Round();
  if (argc == 8) {
    o.precise = a.Raw(2).FlagFromHalf();
    o.removeBackground = a.Raw(3).FlagFromHalf();
    o.smooth = a.Raw(4).FlagAboveHalf();
    o.preload = a.Raw(5).FlagAboveHalf();
    o.xOrigin = a.Raw(6).Round();
    o.yOrigin = a.Raw(7).Round();
  } else {
    o.removeBackground = a.Raw(2).FlagFromHalf();
    o.smooth = a.Raw(3).FlagAboveHalf();
    o.xOrigin = a.Raw(4).Round();
    o.yOrigin = a.Raw(5).Round();
  }
  CodeValue_SetReal(result, Run_ImageRequestAddSprite(a.TextOrNull(0), o));
}

static BUILTIN(F_SpriteReplace) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  const int32_t sprite = a.Raw(0).Round();
  if (!Sprite_Exists(sprite)) return Code_ReportError("Trying to replace non-existing sprite.");
  if (argc != 7 && argc != 9) return Code_ReportError("sprite_replace: illegal argument count");
  for (int32_t i = 0; i < argc; ++i) {
    if (i == 1 ? !a.IsString(i) : !a.IsReal(i)) return Code_ReportError("sprite_replace: illegal argument type");
  }
  SSpriteLoadOptions o;
  o.frames = a.Raw(2).Round();
  if (argc == 9) {
    o.precise = a.Raw(3).FlagFromHalf();
    o.removeBackground = a.Raw(4).FlagFromHalf();
    o.smooth = a.Raw(5).FlagAboveHalf();
    o.preload = a.Raw(6).FlagAboveHalf();
    o.xOrigin = a.Raw(7).Round();
    o.yOrigin = a.Raw(8).Round();
  } else {
    o.precise = true;
    o.removeBackground = a.Raw(3).FlagAboveHalf();
    o.smooth = a.Raw(4).FlagAboveHalf();
    o.preload = true;
    o.xOrigin = a.Raw(5).Round();
    o.yOrigin = a.Raw(6).Round();
  }
  const bool done = Run_ImageRequestReplaceSprite(sprite, a.TextOrNull(1), o);
  Room_MarkInstancesOfSprite(sprite);
  CodeValue_SetReal(result, done ? 1.0 : 0.0);
}

// Added backgrounds are not preloaded (as sprite_add's sprites are not).
static BUILTIN(F_BackgroundAdd) {
  const BuiltinArgs a(argc, args);
  SBackgroundLoadOptions o;
  o.removeBackground = a.Raw(1).FlagFromHalf();
  o.smooth = a.Raw(2).FlagFromHalf();
  o.preload = false;
  CodeValue_SetReal(result, Run_ImageRequestAddBackground(a.TextOrNull(0), o));
}

static BUILTIN(F_BackgroundReplace) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  const int32_t background = a.Raw(0).Round();
  if (!Background_Exists(background)) return Code_ReportError("Trying to replace non-existing background.");
  const bool preload = argc >= 5 ? a.Raw(4).FlagAboveHalf() : true;
  SBackgroundLoadOptions o;
  o.removeBackground = a.Raw(2).FlagFromHalf();
  o.smooth = a.Raw(3).FlagFromHalf();
  o.preload = preload;
  CodeValue_SetReal(result, Run_ImageRequestReplaceBackground(background, a.TextOrNull(1), o) ? 1.0 : 0.0);
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kRunBindings[] = {
    // kBufferTable (Function_Buffer.cpp)
    {"buffer_save_async", F_BufferSaveAsync, 4},
    {"buffer_load_async", F_BufferLoadAsync, 4},
    {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1},
    {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0},
    {"buffer_async_group_option", F_BufferAsyncGroupOption, 2},
    // kMotionBuiltins (Function_Motion.cpp)
    {"game_save", F_GameSave, 1},
    {"game_load", F_GameLoad, 1},
    {"game_save_buffer", F_GameSaveBuffer, 1},
    {"game_load_buffer", F_GameLoadBuffer, 1},
    // kResourceBuiltins (Function_Resource.cpp)
    {"sprite_add", F_SpriteAdd, 6},
    {"sprite_replace", F_SpriteReplace, 7},
    {"background_add", F_BackgroundAdd, 3},
    {"background_replace", F_BackgroundReplace, 4},
};

}  // namespace

std::span<const SBuiltinEntry> Function_RunBindings() { return kRunBindings; }
