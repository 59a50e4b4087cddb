// The global group of the built-in variables: room, backgrounds and views, score and captions, input,
// game and file information, time and the current event. Room-bound variables read neutral values and
// ignore writes while no room is running (extension start-up, waiting for the debugger, game end).
#include <ctime>
#include <iterator>
#include <string>

#include "platform/FileSystem.h"
#include "runner/Background/Background_Main.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Date.h"
#include "runner/Core/Core_Host.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/File/File_Folders.h"
#include "runner/Function/Function_Variables.h"
#include "runner/GameData/GameData.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Room/Room_Commands.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"

using namespace function_access;

namespace {

constexpr int32_t kEventNoMoreLives = 6;
constexpr int32_t kEventNoMoreHealth = 9;
constexpr int32_t kNoone = -4;

void ReplaceText(char** slot, const char* text) {
  char* copy = Code_StringDup(text);
  MEM_FREE(*slot);
  *slot = copy;
}

// ---- Fixed values ----------------------------------------------------------------------------------------

bool GetDebugMode(CInstance*, int32_t, SValue* result) {
  return SetReal(result, (GameData_Header().debugByte & 1) == 0 ? 1.0 : 0.0);
}
bool GetPointerInvalid(CInstance*, int32_t, SValue* result) {
  CodeValue_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(-1)));
  return true;
}
bool GetPointerNull(CInstance*, int32_t, SValue* result) {
  CodeValue_SetPtr(result, nullptr);
  return true;
}
bool GetUndefined(CInstance*, int32_t, SValue* result) {
  Value_Free(result);
  *result = CodeValue_Undefined();
  return true;
}
bool GetZero(CInstance*, int32_t, SValue* result) { return SetReal(result, 0.0); }
bool IgnoreWrite(CInstance*, int32_t, SValue*) { return true; }

// ---- Rooms -----------------------------------------------------------------------------------------------

bool GetRoom(CInstance*, int32_t, SValue* result) { return SetReal(result, Room_CurrentIndex()); }
bool SetRoom(CInstance*, int32_t, SValue* value) {
  Command_RoomGoto(Assigned(value).Round());
  return true;
}
bool GetRoomFirst(CInstance*, int32_t, SValue* result) { return SetReal(result, Room_First()); }
bool GetRoomLast(CInstance*, int32_t, SValue* result) { return SetReal(result, Room_Last()); }

bool GetTransitionKind(CInstance*, int32_t, SValue* result) { return SetReal(result, Core_State().transitionKind); }
bool SetTransitionKind(CInstance*, int32_t, SValue* value) {
  Core_State().transitionKind = Assigned(value).Round();
  DebugConsole.Output(
      "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
      "SV_TransitionKind() .\n");
  Core_State().transitionKind = 0;
  return true;
}

template <auto Field>
bool GetRoomField(CInstance*, int32_t, SValue* result) {
  const CRoom* room = Room_Current();
  return SetReal(result, room != nullptr ? static_cast<double>(room->*Field) : 0.0);
}
template <auto Field>
bool SetRoomRounded(CInstance*, int32_t, SValue* value) {
  if (CRoom* room = Room_Current()) room->*Field = Assigned(value).Round();
  return true;
}
template <auto Field>
bool SetRoomFlagField(CInstance*, int32_t, SValue* value) {
  if (CRoom* room = Room_Current()) room->*Field = Assigned(value).FlagRoundFromOne() ? 1 : 0;
  return true;
}
bool SetRoomColour(CInstance*, int32_t, SValue* value) {
  if (CRoom* room = Room_Current()) room->colour = static_cast<uint32_t>(Assigned(value).Round());
  return true;
}

bool GetRoomCaption(CInstance*, int32_t, SValue* result) {
  const CRoom* room = Room_Current();
  return SetText(result, room != nullptr ? room->caption : nullptr);
}
bool SetRoomCaption(CInstance*, int32_t, SValue* value) {
  CRoom* room = Room_Current();
  if (room == nullptr) return true;
  // Room captions are plain heap copies (the room tables outlive the game data).
  char* copy = RoomText_Dup(AssignedText(value));
  RoomText_Free(room->caption);
  room->caption = copy;
  return true;
}

bool SetRoomSpeed(CInstance*, int32_t, SValue* value) {
  const int32_t speed = Assigned(value).Round();
  if (speed < 1) {
    Code_ReportError("Trying to set the room speed to a value <= 0.");
    return false;
  }
  if (CRoom* room = Room_Current()) room->speed = speed;
  return true;
}

bool GetInstanceCount(CInstance*, int32_t, SValue* result) {
  const CRoom* room = Room_Current();
  return SetReal(result, room != nullptr ? room->active.count : 0);
}
bool GetInstanceId(CInstance*, int32_t index, SValue* result) {
  const CRoom* room = Room_Current();
  int32_t id = kNoone;
  if (room != nullptr && index >= 0 && index < room->active.count) {
    const CInstance* instance = room->active.head;
    for (int32_t i = 0; i < index && instance != nullptr; ++i) instance = instance->next;
    if (instance != nullptr) id = instance->id;
  }
  return SetReal(result, id);
}

// ---- Background layers and views (index 0..7) --------------------------------------------------------

SRoomBackground* Layer(int32_t index) {
  CRoom* room = Room_Current();
  return room != nullptr ? room->backgrounds[Slot(index, ROOM_LAYER_COUNT)] : nullptr;
}
SRoomView* RoomView(int32_t index) {
  CRoom* room = Room_Current();
  return room != nullptr ? room->views[Slot(index, ROOM_LAYER_COUNT)] : nullptr;
}

template <auto Field>
bool GetLayer(CInstance*, int32_t index, SValue* result) {
  const SRoomBackground* b = Layer(index);
  return SetReal(result, b != nullptr ? static_cast<double>(b->*Field) : 0.0);
}
template <auto Field>
bool SetLayerFlag(CInstance*, int32_t index, SValue* value) {
  if (SRoomBackground* b = Layer(index)) b->*Field = Assigned(value).FlagRoundFromOne() ? 1 : 0;
  return true;
}
template <auto Field>
bool SetLayerFloat(CInstance*, int32_t index, SValue* value) {
  if (SRoomBackground* b = Layer(index)) b->*Field = Assigned(value).Single();
  return true;
}
bool SetLayerIndex(CInstance*, int32_t index, SValue* value) {
  if (SRoomBackground* b = Layer(index)) b->index = Assigned(value).Round();
  return true;
}
bool SetLayerBlend(CInstance*, int32_t index, SValue* value) {
  if (SRoomBackground* b = Layer(index)) b->blend = static_cast<uint32_t>(Assigned(value).Round());
  return true;
}
template <bool Width>
bool GetLayerSize(CInstance*, int32_t index, SValue* result) {
  const SRoomBackground* b = Layer(index);
  int32_t w = 0;
  int32_t h = 0;
  if (b == nullptr || !Background_GetSize(b->index, &w, &h)) w = h = 0;
  return SetReal(result, Width ? w : h);
}

template <auto Field>
bool GetView(CInstance*, int32_t index, SValue* result) {
  const SRoomView* v = RoomView(index);
  return SetReal(result, v != nullptr ? static_cast<double>(v->*Field) : 0.0);
}
template <auto Field>
bool SetViewFloat(CInstance*, int32_t index, SValue* value) {
  if (SRoomView* v = RoomView(index)) v->*Field = Assigned(value).Single();
  return true;
}
template <auto Field>
bool SetViewRounded(CInstance*, int32_t index, SValue* value) {
  if (SRoomView* v = RoomView(index)) v->*Field = Assigned(value).Round();
  return true;
}
bool SetViewVisible(CInstance*, int32_t index, SValue* value) {
  if (SRoomView* v = RoomView(index)) v->visible = Assigned(value).FlagRoundFromOne() ? 1 : 0;
  return true;
}
bool GetViewCurrent(CInstance*, int32_t, SValue* result) { return SetReal(result, Scene_State().currentView); }

// ---- Score, lives, health, captions ----------------------------------------------------------------------

bool GetScore(CInstance*, int32_t, SValue* result) { return SetReal(result, Run_State().game.runScore); }
bool SetScore(CInstance*, int32_t, SValue* value) {
  Run_State().game.runScore = Assigned(value).Round();
  return true;
}
bool GetLives(CInstance*, int32_t, SValue* result) { return SetReal(result, Run_State().game.runLives); }
bool SetLives(CInstance*, int32_t, SValue* value) {
  const int32_t old = Run_State().game.runLives;
  Run_State().game.runLives = Assigned(value).Round();
  if (old > 0 && Run_State().game.runLives <= 0) Room_PerformEventAll(gamedata::EV_OTHER, kEventNoMoreLives);
  return true;
}
bool GetHealth(CInstance*, int32_t, SValue* result) { return SetReal(result, Run_State().game.runHealth); }
bool SetHealth(CInstance*, int32_t, SValue* value) {
  const double old = Run_State().game.runHealth;
  Run_State().game.runHealth = Assigned(value).Real();
  if (old > 0.0 && Run_State().game.runHealth <= 0.0) {
    Room_PerformEventAll(gamedata::EV_OTHER, kEventNoMoreHealth);
  }
  return true;
}

template <bool SRunGameState::*Flag>
bool GetBool(CInstance*, int32_t, SValue* result) {
  return SetReal(result, Run_State().game.*Flag ? 1.0 : 0.0);
}
template <bool SRunGameState::*Flag>
bool SetShowFlag(CInstance*, int32_t, SValue* value) {
  Run_State().game.*Flag = Assigned(value).FlagRoundFromOne();
  if (Flag == &SRunGameState::showScore) Run_State().game.captionChanged = true;
  return true;
}

template <char* SRunGameState::*Slot>
bool GetCaption(CInstance*, int32_t, SValue* result) {
  return SetText(result, Run_State().game.*Slot);
}
template <char* SRunGameState::*Slot>
bool SetCaption(CInstance*, int32_t, SValue* value) {
  ReplaceText(&(Run_State().game.*Slot), AssignedText(value));
  return true;
}

bool GetCursorSprite(CInstance*, int32_t, SValue* result) { return SetReal(result, Display_State().cursorSprite); }
bool SetCursorSprite(CInstance*, int32_t, SValue* value) {
  Display_State().cursorSprite = Assigned(value).Round();
  return true;
}

// ---- Input -----------------------------------------------------------------------------------------------

bool GetMouseX(CInstance*, int32_t, SValue* result) {
  double x = 0.0;
  double y = 0.0;
  IO_CurrentPassInput().MousePosition(&x, &y);
  return SetReal(result, x);
}
bool GetMouseY(CInstance*, int32_t, SValue* result) {
  double x = 0.0;
  double y = 0.0;
  IO_CurrentPassInput().MousePosition(&x, &y);
  return SetReal(result, y);
}
bool GetMouseButton(CInstance*, int32_t, SValue* result) { return SetReal(result, IO_GetButton(0)); }
bool SetMouseButton(CInstance*, int32_t, SValue* value) {
  IO_SetButton(Assigned(value).Round(), 0);
  return true;
}
bool GetMouseLastButton(CInstance*, int32_t, SValue* result) { return SetReal(result, IO_GetLastButton(0)); }
bool SetMouseLastButton(CInstance*, int32_t, SValue* value) {
  IO_SetLastButton(Assigned(value).Round(), 0);
  return true;
}
bool GetKeyboardKey(CInstance*, int32_t, SValue* result) { return SetReal(result, IO_GetCurrentKey()); }
bool SetKeyboardKey(CInstance*, int32_t, SValue* value) {
  IO_SetCurrentKey(Assigned(value).Round());
  return true;
}
bool GetKeyboardLastKey(CInstance*, int32_t, SValue* result) { return SetReal(result, IO_GetLastKey()); }
bool SetKeyboardLastKey(CInstance*, int32_t, SValue* value) {
  IO_SetLastKey(Assigned(value).Round());
  return true;
}
bool GetKeyboardLastChar(CInstance*, int32_t, SValue* result) {
  char text[8] = {};
  char* cursor = text;
  UTF8_Encode(&cursor, IO_GetLastChar());
  *cursor = '\0';
  return SetText(result, text);
}
bool SetKeyboardLastChar(CInstance*, int32_t, SValue* value) {
  const char* text = AssignedText(value);
  if (text != nullptr) IO_SetLastCharFromText(text);
  return true;
}
bool GetKeyboardString(CInstance*, int32_t, SValue* result) { return SetText(result, IO_GetKeyboardString()); }
bool SetKeyboardString(CInstance*, int32_t, SValue* value) {
  IO_SetKeyboardString(AssignedText(value));
  return true;
}

// ---- Game, files, time -----------------------------------------------------------------------------------

bool GetGameId(CInstance*, int32_t, SValue* result) { return SetReal(result, GameData_Header().gameId); }
bool GetEmptyText(CInstance*, int32_t, SValue* result) { return SetText(result, nullptr); }
bool GetDisplayName(CInstance*, int32_t, SValue* result) { return SetText(result, GameData_Header().displayName); }
bool GetProjectName(CInstance*, int32_t, SValue* result) { return SetText(result, GameData_Header().projectName); }
bool GetSaveId(CInstance*, int32_t, SValue* result) {
  // Saves go to the game's own folder when there is no save area.
  std::string text = !File_SaveArea().empty() ? File_SaveArea() : File_Bundle();
  if (text.empty() || text.back() != '/') text += '/';
  return SetText(result, text.c_str());
}
bool GetWorkingDirectory(CInstance*, int32_t, SValue* result) { return SetText(result, File_WorkingDirectory()); }
bool GetTempDirectory(CInstance*, int32_t, SValue* result) { return SetText(result, File_TempDirectory()); }
bool GetProgramDirectory(CInstance*, int32_t, SValue* result) {
  std::string folder = platform::FileSystem().ProgramPath();
  const size_t cut = folder.find_last_of('/');
  folder.resize(cut == std::string::npos ? 0 : cut);
  return SetText(result, folder.c_str());
}

bool GetFps(CInstance*, int32_t, SValue* result) { return SetReal(result, Core_State().runTiming.fps); }
bool GetFpsReal(CInstance*, int32_t, SValue* result) { return SetReal(result, DebugOverlay_GetFPS()); }
bool GetCurrentTime(CInstance*, int32_t, SValue* result) {
  return SetReal(result, static_cast<double>(Timing_GetTime() / 1000));
}

template <int std::tm::*Field, int Offset>
bool GetCalendar(CInstance*, int32_t, SValue* result) {
  return SetReal(result, Core_DateNow().*Field + Offset);
}

bool GetEventType(CInstance*, int32_t, SValue* result) { return SetReal(result, Core_State().currentEvent.type); }
bool GetEventNumber(CInstance*, int32_t, SValue* result) { return SetReal(result, Core_State().currentEvent.subtype); }
bool GetEventObject(CInstance*, int32_t, SValue* result) { return SetReal(result, Core_State().currentEvent.object); }
bool GetEventAction(CInstance*, int32_t, SValue* result) {
  return SetReal(result, Core_State().currentEvent.actionIndex);
}

bool GetErrorOccurred(CInstance*, int32_t, SValue* result) {
  return SetReal(result, Code_State().errorOccurred ? 1.0 : 0.0);
}
bool SetErrorOccurred(CInstance*, int32_t, SValue* value) {
  Code_State().errorOccurred = Assigned(value).FlagFromHalf();
  return true;
}
bool GetErrorLast(CInstance*, int32_t, SValue* result) { return SetText(result, Code_State().errorLast); }
bool SetErrorLast(CInstance*, int32_t, SValue* value) {
  ReplaceText(&Code_State().errorLast, AssignedText(value));
  return true;
}
bool GetApplicationSurface(CInstance*, int32_t, SValue* result) {
  return SetReal(result, Run_State().game.applicationSurface);
}

// ---- The platform's variables (reported as on Windows, which the game was made for) ---------------------

bool GetOsType(CInstance*, int32_t, SValue* result) { return SetReal(result, 0.0); }  // os_windows
bool GetMinusOne(CInstance*, int32_t, SValue* result) { return SetReal(result, -1.0); }
bool GetOsVersion(CInstance*, int32_t, SValue* result) { return SetReal(result, Core_OsVersion()); }
template <bool Width>
bool GetBrowserSize(CInstance*, int32_t, SValue* result) {
  int32_t w = 0;
  int32_t h = 0;
  Graphics_GetWindowSize(&w, &h);
  return SetReal(result, Width ? w : h);
}

using R = CRoom;
using B = SRoomBackground;
using V = SRoomView;

const SBuiltinAccessor kGlobalAccessors[] = {
    {"debug_mode", GetDebugMode, nullptr},
    {"pointer_invalid", GetPointerInvalid, nullptr},
    {"pointer_null", GetPointerNull, nullptr},
    {"undefined", GetUndefined, nullptr},
    {"room", GetRoom, SetRoom},
    {"room_first", GetRoomFirst, nullptr},
    {"room_last", GetRoomLast, nullptr},
    {"transition_kind", GetTransitionKind, SetTransitionKind},
    {"transition_steps", GetZero, IgnoreWrite},
    {"score", GetScore, SetScore},
    {"lives", GetLives, SetLives},
    {"health", GetHealth, SetHealth},
    {"game_id", GetGameId, nullptr},
    {"game_guid", GetEmptyText, nullptr},
    {"game_display_name", GetDisplayName, nullptr},
    {"game_project_name", GetProjectName, nullptr},
    {"game_save_id", GetSaveId, nullptr},
    {"working_directory", GetWorkingDirectory, nullptr},
    {"temp_directory", GetTempDirectory, nullptr},
    {"program_directory", GetProgramDirectory, nullptr},
    {"instance_count", GetInstanceCount, nullptr},
    {"instance_id", GetInstanceId, nullptr},
    {"room_width", GetRoomField<&R::width>, SetRoomRounded<&R::width>},
    {"room_height", GetRoomField<&R::height>, SetRoomRounded<&R::height>},
    {"room_caption", GetRoomCaption, SetRoomCaption},
    {"room_speed", GetRoomField<&R::speed>, SetRoomSpeed},
    {"room_persistent", GetRoomField<&R::persistent>, SetRoomFlagField<&R::persistent>},
    {"background_color", GetRoomField<&R::colour>, SetRoomColour},
    {"background_showcolor", GetRoomField<&R::showColour>, SetRoomFlagField<&R::showColour>},
    {"background_colour", GetRoomField<&R::colour>, SetRoomColour},
    {"background_showcolour", GetRoomField<&R::showColour>, SetRoomFlagField<&R::showColour>},
    {"background_visible", GetLayer<&B::visible>, SetLayerFlag<&B::visible>},
    {"background_foreground", GetLayer<&B::foreground>, SetLayerFlag<&B::foreground>},
    {"background_index", GetLayer<&B::index>, SetLayerIndex},
    {"background_x", GetLayer<&B::x>, SetLayerFloat<&B::x>},
    {"background_y", GetLayer<&B::y>, SetLayerFloat<&B::y>},
    {"background_width", GetLayerSize<true>, nullptr},
    {"background_height", GetLayerSize<false>, nullptr},
    {"background_htiled", GetLayer<&B::htiled>, SetLayerFlag<&B::htiled>},
    {"background_vtiled", GetLayer<&B::vtiled>, SetLayerFlag<&B::vtiled>},
    {"background_xscale", GetLayer<&B::xscale>, SetLayerFloat<&B::xscale>},
    {"background_yscale", GetLayer<&B::yscale>, SetLayerFloat<&B::yscale>},
    {"background_hspeed", GetLayer<&B::hspeed>, SetLayerFloat<&B::hspeed>},
    {"background_vspeed", GetLayer<&B::vspeed>, SetLayerFloat<&B::vspeed>},
    {"background_blend", GetLayer<&B::blend>, SetLayerBlend},
    {"background_alpha", GetLayer<&B::alpha>, SetLayerFloat<&B::alpha>},
    {"view_enabled", GetRoomField<&R::viewsEnabled>, SetRoomFlagField<&R::viewsEnabled>},
    {"view_current", GetViewCurrent, nullptr},
    {"view_visible", GetView<&V::visible>, SetViewVisible},
    {"view_xview", GetView<&V::viewX>, SetViewFloat<&V::viewX>},
    {"view_yview", GetView<&V::viewY>, SetViewFloat<&V::viewY>},
    {"view_wview", GetView<&V::viewW>, SetViewFloat<&V::viewW>},
    {"view_hview", GetView<&V::viewH>, SetViewFloat<&V::viewH>},
    {"view_xport", GetView<&V::portX>, SetViewRounded<&V::portX>},
    {"view_yport", GetView<&V::portY>, SetViewRounded<&V::portY>},
    {"view_wport", GetView<&V::portW>, SetViewRounded<&V::portW>},
    {"view_hport", GetView<&V::portH>, SetViewRounded<&V::portH>},
    {"view_angle", GetView<&V::angle>, SetViewFloat<&V::angle>},
    {"view_hborder", GetView<&V::hborder>, SetViewRounded<&V::hborder>},
    {"view_vborder", GetView<&V::vborder>, SetViewRounded<&V::vborder>},
    {"view_hspeed", GetView<&V::hspeed>, SetViewRounded<&V::hspeed>},
    {"view_vspeed", GetView<&V::vspeed>, SetViewRounded<&V::vspeed>},
    {"view_object", GetView<&V::follow>, SetViewRounded<&V::follow>},
    {"view_surface_id", GetView<&V::surface>, SetViewRounded<&V::surface>},
    {"mouse_x", GetMouseX, nullptr},
    {"mouse_y", GetMouseY, nullptr},
    {"mouse_button", GetMouseButton, SetMouseButton},
    {"mouse_lastbutton", GetMouseLastButton, SetMouseLastButton},
    {"keyboard_key", GetKeyboardKey, SetKeyboardKey},
    {"keyboard_lastkey", GetKeyboardLastKey, SetKeyboardLastKey},
    {"keyboard_lastchar", GetKeyboardLastChar, SetKeyboardLastChar},
    {"keyboard_string", GetKeyboardString, SetKeyboardString},
    {"cursor_sprite", GetCursorSprite, SetCursorSprite},
    {"show_score", GetBool<&SRunGameState::showScore>, SetShowFlag<&SRunGameState::showScore>},
    {"show_lives", GetBool<&SRunGameState::showLives>, SetShowFlag<&SRunGameState::showLives>},
    {"show_health", GetBool<&SRunGameState::showHealth>, SetShowFlag<&SRunGameState::showHealth>},
    {"caption_score", GetCaption<&SRunGameState::captionScore>, SetCaption<&SRunGameState::captionScore>},
    {"caption_lives", GetCaption<&SRunGameState::captionLives>, SetCaption<&SRunGameState::captionLives>},
    {"caption_health", GetCaption<&SRunGameState::captionHealth>, SetCaption<&SRunGameState::captionHealth>},
    {"fps", GetFps, nullptr},
    {"fps_real", GetFpsReal, nullptr},
    {"current_time", GetCurrentTime, nullptr},
    {"current_year", GetCalendar<&std::tm::tm_year, 1900>, nullptr},
    {"current_month", GetCalendar<&std::tm::tm_mon, 1>, nullptr},
    {"current_day", GetCalendar<&std::tm::tm_mday, 0>, nullptr},
    {"current_weekday", GetCalendar<&std::tm::tm_wday, 0>, nullptr},
    {"current_hour", GetCalendar<&std::tm::tm_hour, 0>, nullptr},
    {"current_minute", GetCalendar<&std::tm::tm_min, 0>, nullptr},
    {"current_second", GetCalendar<&std::tm::tm_sec, 0>, nullptr},
    {"event_type", GetEventType, nullptr},
    {"event_number", GetEventNumber, nullptr},
    {"event_object", GetEventObject, nullptr},
    {"event_action", GetEventAction, nullptr},
    {"secure_mode", GetZero, nullptr},
    {"error_occurred", GetErrorOccurred, SetErrorOccurred},
    {"error_last", GetErrorLast, SetErrorLast},
    {"application_surface", GetApplicationSurface, nullptr},
    {"os_type", GetOsType, nullptr},
    {"os_device", GetMinusOne, nullptr},  // device_ios_unknown
    {"os_version", GetOsVersion, nullptr},
    {"os_browser", GetMinusOne, nullptr},  // browser_not_a_browser
    {"browser_width", GetBrowserSize<true>, nullptr},
    {"browser_height", GetBrowserSize<false>, nullptr},
};

}  // namespace

const SBuiltinAccessor* Function_GlobalAccessors(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kGlobalAccessors));
  return kGlobalAccessors;
}
