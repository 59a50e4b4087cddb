// Display, window and screen read-back built-ins. They convert their arguments and call the display
// layer (Display_Window); the mode and window changes take effect at the next device reset. Unchecked
// arguments are read as reals without looking at their kind.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Display/Display_Window.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Scene/Scene_Room.h"

namespace {

void SetDisplayBool(SValue* result, bool b) { CodeValue_SetReal(result, b ? 1.0 : 0.0); }

BUILTIN(F_DisplayGetWidth) { CodeValue_SetReal(result, Display_GetWidth()); }
BUILTIN(F_DisplayGetHeight) { CodeValue_SetReal(result, Display_GetHeight()); }
BUILTIN(F_DisplayGetColourDepth) { CodeValue_SetReal(result, Display_GetColourDepth()); }
BUILTIN(F_DisplayGetFrequency) { CodeValue_SetReal(result, Display_GetFrequency()); }
BUILTIN(F_DisplayGetOrientation) { CodeValue_SetReal(result, 0.0); }

// A display-mode change is followed by a reset of the display whatever it answered.
BUILTIN(F_DisplaySetSize) {
  const BuiltinArgs a(argc, args);
  SetDisplayBool(result, Display_SetSize(a.Raw(0).Round(), a.Raw(1).Round()));
  Display_RequestReset();
}

BUILTIN(F_DisplaySetColourDepth) {
  SetDisplayBool(result, Display_SetColourDepth(BuiltinArgs(argc, args).Raw(0).Round()));
  Display_RequestReset();
}

BUILTIN(F_DisplaySetFrequency) {
  SetDisplayBool(result, Display_SetFrequency(BuiltinArgs(argc, args).Raw(0).Round()));
  Display_RequestReset();
}

BUILTIN(F_DisplaySetAll) {
  const BuiltinArgs a(argc, args);
  SetDisplayBool(result, Display_SetAll(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round()));
  Display_RequestReset();
}

BUILTIN(F_DisplayTestAll) {
  const BuiltinArgs a(argc, args);
  SetDisplayBool(result, Display_TestAll(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round()));
}

BUILTIN(F_DisplayReset) {
  const BuiltinArgs a(argc, args);
  Display_SetMultisample(a.Raw(0).Trunc() & 0xFF);
  Display_SetVsync(a.Raw(1).Trunc() > 0);
  Display_RequestReset();
}

BUILTIN(F_DisplayMouseGetX) { CodeValue_SetReal(result, Display_GetMouseX()); }
BUILTIN(F_DisplayMouseGetY) { CodeValue_SetReal(result, Display_GetMouseY()); }
BUILTIN(F_DisplayMouseSet) {
  const BuiltinArgs a(argc, args);
  Display_SetMouse(a.Raw(0).Round(), a.Raw(1).Round());
}

// Window styles that do nothing on this platform; each name keeps a function of its own.
template <int>
BUILTIN(F_NoWindowStyle) {}
BUILTIN(F_One) { CodeValue_SetReal(result, 1.0); }
template <int>
BUILTIN(F_Zero) {
  CodeValue_SetReal(result, 0.0);
}

BUILTIN(F_WindowSetFullscreen) { Display_SetFullscreen(BuiltinArgs(argc, args).Raw(0).FlagFromHalf()); }
BUILTIN(F_WindowGetFullscreen) { SetDisplayBool(result, Display_GetFullscreen()); }

BUILTIN(F_WindowSetCaption) {
  const BuiltinArgs a(argc, args);
  if (a.Kind(0) != VALUE_STRING) {
    Code_ReportError("Illegal argument type, expected a string");
    return;
  }
  Display_SetCaption(a.TextOrNull(0));
}

BUILTIN(F_WindowGetCaption) { CodeValue_SetString(result, Display_GetCaption()); }
BUILTIN(F_WindowSetCursor) { Display_SetCursor(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_WindowGetCursor) { CodeValue_SetReal(result, Display_GetCursor()); }
BUILTIN(F_WindowSetColour) { Display_SetWindowColour(static_cast<uint32_t>(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_WindowGetColour) { CodeValue_SetReal(result, static_cast<double>(Display_GetWindowColour())); }
BUILTIN(F_WindowSetMinWidth) { Display_SetWindowMinWidth(BuiltinArgs(argc, args).Raw(0).Trunc()); }
BUILTIN(F_WindowSetMaxWidth) { Display_SetWindowMaxWidth(BuiltinArgs(argc, args).Raw(0).Trunc()); }
BUILTIN(F_WindowSetMinHeight) { Display_SetWindowMinHeight(BuiltinArgs(argc, args).Raw(0).Trunc()); }
BUILTIN(F_WindowSetMaxHeight) { Display_SetWindowMaxHeight(BuiltinArgs(argc, args).Raw(0).Trunc()); }
BUILTIN(F_WindowSetPosition) {
  const BuiltinArgs a(argc, args);
  Display_SetWindowPosition(a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_WindowSetSize) {
  const BuiltinArgs a(argc, args);
  Display_SetWindowSize(a.Raw(0).Round(), a.Raw(1).Round());
}

BUILTIN(F_WindowSetRectangle) {
  const BuiltinArgs a(argc, args);
  Display_SetWindowRectangle(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round());
}

BUILTIN(F_WindowCenter) { Display_CenterWindow(); }
BUILTIN(F_WindowGetX) { CodeValue_SetReal(result, Display_GetWindowX()); }
BUILTIN(F_WindowGetY) { CodeValue_SetReal(result, Display_GetWindowY()); }
BUILTIN(F_WindowGetWidth) { CodeValue_SetReal(result, Display_GetClientWidth()); }
BUILTIN(F_WindowGetHeight) { CodeValue_SetReal(result, Display_GetClientHeight()); }

BUILTIN(F_WindowGetVisibleRects) {
  const BuiltinArgs a(argc, args);
  std::vector<double> reals;
  Display_GetVisibleRects(a.Raw(0).Real(), a.Raw(1).Real(), a.Raw(2).Real(), a.Raw(3).Real(), &reals);
  Value_Free(result);
  *result = CodeValue_Undefined();
  for (size_t i = 0; i < reals.size(); ++i) {
    CodeValue_SetReal(Value_ElementForWrite(result, static_cast<int32_t>(i)), reals[i]);
  }
  // No display at all still answers an array, empty of items.
  if (reals.empty()) {
    result->kind = VALUE_ARRAY;
    result->arr = Value_NewArray(result);
  }
}

BUILTIN(F_WindowMouseGetX) { CodeValue_SetReal(result, Display_GetWindowMouseX()); }
BUILTIN(F_WindowMouseGetY) { CodeValue_SetReal(result, Display_GetWindowMouseY()); }
BUILTIN(F_WindowMouseSet) {
  const BuiltinArgs a(argc, args);
  Display_SetWindowMouse(a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_WindowViewMouseGetX) {
  CodeValue_SetReal(result, Display_GetViewMouseX(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_WindowViewMouseGetY) {
  CodeValue_SetReal(result, Display_GetViewMouseY(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_WindowViewsMouseGetX) { CodeValue_SetReal(result, Display_GetMouseRoomX(0)); }
BUILTIN(F_WindowViewsMouseGetY) { CodeValue_SetReal(result, Display_GetMouseRoomY(0)); }

// --- Screen read-back ---

// The file name argument, null when it is not a string or is empty.
const char* ScreenFileName(const BuiltinArgs& a) {
  const char* name = a.TextOrNull(0);
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

BUILTIN(F_ScreenSave) {
  const char* name = ScreenFileName(BuiltinArgs(argc, args));
  if (name == nullptr) {
    Code_ReportError("Trying to save screen to empty image file name.");
    return;
  }
  Display_SaveScreen(name);
}

BUILTIN(F_ScreenSavePart) {
  const BuiltinArgs a(argc, args);
  const char* name = ScreenFileName(a);
  if (name == nullptr) {
    Code_ReportError("Trying to save screen to empty image file name.");
    return;
  }
  Display_SaveScreenPart(name, a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round());
}

constexpr SBuiltinName kDisplayBuiltins[] = {
    "display_get_width",
    "display_get_height",
    "display_get_colordepth",
    "display_get_frequency",
    "display_get_orientation",
    "display_set_size",
    "display_set_colordepth",
    "display_set_frequency",
    "display_set_all",
    "display_test_all",
    "display_reset",
    "display_mouse_get_x",
    "display_mouse_get_y",
    "display_mouse_set",
    "draw_enable_drawevent",
    "window_set_visible",
    "window_get_visible",
    "window_set_fullscreen",
    "window_get_fullscreen",
    "window_set_showborder",
    "window_get_showborder",
    "window_set_showicons",
    "window_get_showicons",
    "window_set_stayontop",
    "window_get_stayontop",
    "window_set_sizeable",
    "window_get_sizeable",
    "window_set_caption",
    "window_get_caption",
    "window_set_cursor",
    "window_get_cursor",
    "window_set_color",
    "window_set_colour",
    "window_get_color",
    "window_get_colour",
    "window_set_min_width",
    "window_set_max_width",
    "window_set_min_height",
    "window_set_max_height",
    "window_set_position",
    "window_set_size",
    "window_set_rectangle",
    "window_center",
    "window_default",
    "window_get_x",
    "window_get_y",
    "window_get_width",
    "window_get_height",
    "window_get_visible_rects",
    "window_mouse_get_x",
    "window_mouse_get_y",
    "window_mouse_set",
    "window_view_mouse_get_x",
    "window_view_mouse_get_y",
    "window_view_mouse_set",
    "window_views_mouse_get_x",
    "window_views_mouse_get_y",
    "window_views_mouse_set",
};
static_assert(std::size(kDisplayBuiltins) == 58);

constexpr SBuiltinName kScreenReadBuiltins[] = {
    "screen_save",
    "screen_save_part",
    "draw_getpixel",
    "draw_getpixel_ext",
};

}  // namespace

void Function_RegisterDisplay() { Function_AddInOrder(kDisplayBuiltins); }

void Function_RegisterScreenRead() { Function_AddInOrder(kScreenReadBuiltins); }

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

static BUILTIN(F_ActionSnapshot) {
  const char* file = BuiltinArgs(argc, args).TextOrNull(0);
  if (file != nullptr) Display_SaveScreen(file);
}

// ---- Rows of the miscellaneous group (Function_Misc.cpp) --------------------------------------------------

// ---- The window, the device, the priority and the clipboard ----

static BUILTIN(F_WindowHandle) { CodeValue_SetPtr(result, Display_NativeHandle()); }

static BUILTIN(F_SetApplicationTitle) {
  const BuiltinArgs a(argc, args);
  if (a.IsString(0)) Display_SetTitle(a.TextOrNull(0));
}

static BUILTIN(F_ClipboardHasText) { CodeValue_SetReal(result, Display_ClipboardHasText() ? 1.0 : 0.0); }

// An empty text (or no text at all) changes nothing and answers 0; a non-empty one sets no result.
static BUILTIN(F_ClipboardSetText) {
  const char* text = BuiltinArgs(argc, args).TextOrNull(0);
  if (text == nullptr || *text == '\0') {
    CodeValue_SetReal(result, 0.0);
    return;
  }
  Display_SetClipboardText(text);
}

static BUILTIN(F_ClipboardGetText) { CodeValue_SetString(result, Display_ClipboardText().c_str()); }

// ---- Rows of the platform group (Function_Shell.cpp) ------------------------------------------------------

// ---- GUI size and device mice ----
namespace {
// The GUI layer in use takes a new size at once, as soon as there is a device to draw on.
void GuiProjectionNow() {
  if (Graphics_GetDevice() != nullptr) Scene_SetGUIProjection();
}
}  // namespace
static BUILTIN(F_DisplaySetGuiSize) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  Display_SetGUISize(a.Number(0).Trunc(), a.Number(1).Trunc());
  GuiProjectionNow();
}
static BUILTIN(F_DisplaySetGuiMaximise) {
  const BuiltinArgs a(argc, args);
  // The call paths pad to the registered count with undefined values: only the numbers given count.
  int32_t given = 0;
  while (given < 4 && a.Has(given) &&
         (a.Kind(given) == VALUE_REAL || a.Kind(given) == VALUE_INT32 || a.Kind(given) == VALUE_INT64)) {
    ++given;
  }
  Display_SetGUIMaximise(given, a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single());
  GuiProjectionNow();
}
static BUILTIN(F_DisplayGetGuiWidth) { CodeValue_SetReal(result, Display_GetGUIWidth()); }
static BUILTIN(F_DisplayGetGuiHeight) { CodeValue_SetReal(result, Display_GetGUIHeight()); }
static BUILTIN(F_AppGetPosition) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  const double items[4] = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left),
                           static_cast<double>(bottom - top)};
  Value_Free(result);
  *result = CodeValue_Undefined();
  for (int32_t i = 0; i < 4; ++i) CodeValue_SetReal(Value_ElementForWrite(result, i), items[i]);
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kDisplayBindings[] = {
    // kActionFunctions (Function_Action.cpp)
    {"action_snapshot", F_ActionSnapshot, 1},
    // kDisplayBuiltins (Function_Display.cpp)
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_height", F_DisplayGetHeight, 0},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0},
    {"display_get_orientation", F_DisplayGetOrientation, 0},
    {"display_set_size", F_DisplaySetSize, 2},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1},
    {"display_set_all", F_DisplaySetAll, 4},
    {"display_test_all", F_DisplayTestAll, 4},
    {"display_reset", F_DisplayReset, 2},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2},
    {"window_set_visible", F_NoWindowStyle<1>, 1},
    {"window_get_visible", F_One, 0},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0},
    {"window_set_showborder", F_NoWindowStyle<2>, 1},
    {"window_get_showborder", F_Zero<9>, 0},
    {"window_set_showicons", F_NoWindowStyle<3>, 1},
    {"window_get_showicons", F_Zero<10>, 0},
    {"window_set_stayontop", F_NoWindowStyle<4>, 1},
    {"window_get_stayontop", F_Zero<11>, 0},
    {"window_set_sizeable", F_NoWindowStyle<5>, 1},
    {"window_get_sizeable", F_Zero<12>, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_color", F_WindowSetColour, 1},
    {"window_set_colour", F_WindowSetColour, 1},
    {"window_get_color", F_WindowGetColour, 0},
    {"window_get_colour", F_WindowGetColour, 0},
    {"window_set_min_width", F_WindowSetMinWidth, 1},
    {"window_set_max_width", F_WindowSetMaxWidth, 1},
    {"window_set_min_height", F_WindowSetMinHeight, 1},
    {"window_set_max_height", F_WindowSetMaxHeight, 1},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_center", F_WindowCenter, 0},
    {"window_default", F_NoWindowStyle<6>, 0},
    {"window_get_x", F_WindowGetX, 0},
    {"window_get_y", F_WindowGetY, 0},
    {"window_get_width", F_WindowGetWidth, 0},
    {"window_get_height", F_WindowGetHeight, 0},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
    {"window_mouse_get_x", F_WindowMouseGetX, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0},
    {"window_mouse_set", F_WindowMouseSet, 2},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
    {"window_view_mouse_set", F_NoWindowStyle<7>, 3},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
    {"window_views_mouse_set", F_NoWindowStyle<8>, 2},
    // kScreenReadBuiltins (Function_Display.cpp)
    {"screen_save", F_ScreenSave, 1},
    {"screen_save_part", F_ScreenSavePart, 5},
    // kMiscBuiltins (Function_Misc.cpp)
    {"window_handle", F_WindowHandle, 0},
    {"set_application_title", F_SetApplicationTitle, 1},
    {"clipboard_has_text", F_ClipboardHasText, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1},
    {"clipboard_get_text", F_ClipboardGetText, 0},
    // kLocaleRows (Function_Shell.cpp)
    {"display_set_gui_size", F_DisplaySetGuiSize, 2},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2},
    // kRemainingRows (Function_Shell.cpp)
    {"application_get_position", F_AppGetPosition, 0},
};

}  // namespace

std::span<const SBuiltinEntry> Function_DisplayBindings() { return kDisplayBindings; }
