// Display, window and screen read-back built-ins. They convert their arguments and call the display
// layer (Graphics_Display) or the read-back (Graphics_FunctionsM); the mode and window changes take
// effect at the next device reset.
#include <vector>

#include "runner/Base/Numeric.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/VM_Error.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Display/Display_Window.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Memory/MemoryManager.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Score.h"

namespace {

// Payloads are read as reals without looking at the kind, as the drawing built-ins do.
using drawargs::Round;
using drawargs::Trunc;

void SetBool(SValue* result, bool b) { Value_SetReal(result, b ? 1.0 : 0.0); }

// A display-mode change is followed by a reset of the display whatever it answered.
void RecreateDisplay() { g_DeviceResetCountdown = 1; }

#define ROUTINE(name) void name(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args)

ROUTINE(F_DisplayGetWidth) { Value_SetReal(result, Display_GetWidth()); }
ROUTINE(F_DisplayGetHeight) { Value_SetReal(result, Display_GetHeight()); }
ROUTINE(F_DisplayGetColourDepth) { Value_SetReal(result, Display_GetColourDepth()); }
ROUTINE(F_DisplayGetFrequency) { Value_SetReal(result, Display_GetFrequency()); }
ROUTINE(F_DisplayGetOrientation) { Value_SetReal(result, 0.0); }

ROUTINE(F_DisplaySetSize) {
  SetBool(result, Display_SetSize(Round(args, 0), Round(args, 1)));
  RecreateDisplay();
}

ROUTINE(F_DisplaySetColourDepth) {
  SetBool(result, Display_SetColourDepth(Round(args, 0)));
  RecreateDisplay();
}

ROUTINE(F_DisplaySetFrequency) {
  SetBool(result, Display_SetFrequency(Round(args, 0)));
  RecreateDisplay();
}

ROUTINE(F_DisplaySetAll) {
  SetBool(result, Display_SetAll(Round(args, 0), Round(args, 1), Round(args, 2), Round(args, 3)));
  RecreateDisplay();
}

ROUTINE(F_DisplayTestAll) {
  SetBool(result, Display_TestAll(Round(args, 0), Round(args, 1), Round(args, 2), Round(args, 3)));
}

ROUTINE(F_DisplayReset) {
  Display_SetMultisample(Trunc(args, 0) & 0xFF);
  Display_SetVsync(Trunc(args, 1) > 0);
  RecreateDisplay();
}

ROUTINE(F_DisplayMouseGetX) { Value_SetReal(result, Display_GetMouseX()); }
ROUTINE(F_DisplayMouseGetY) { Value_SetReal(result, Display_GetMouseY()); }
ROUTINE(F_DisplayMouseSet) { Display_SetMouse(Round(args, 0), Round(args, 1)); }

ROUTINE(F_DrawEnableDrawEvent) {
  if (argc != 1) {
    VM_RuntimeError("Illegal argument count");
    return;
  }
  if (Value_Kind(&args[0]) != VALUE_REAL) {
    VM_RuntimeError("Illegal argument type");
    return;
  }
  g_DrawEventEnabled = drawargs::D(args, 0) >= 0.5;
}

// Window styles that do nothing on this platform; each name keeps a function of its own.
template <int>
ROUTINE(F_Nothing) {}
ROUTINE(F_One) { Value_SetReal(result, 1.0); }
template <int>
ROUTINE(F_Zero) {
  Value_SetReal(result, 0.0);
}

ROUTINE(F_WindowSetFullscreen) { Display_SetFullscreen(drawargs::D(args, 0) >= 0.5); }
ROUTINE(F_WindowGetFullscreen) { SetBool(result, Display_GetFullscreen()); }

ROUTINE(F_WindowSetCaption) {
  if (Value_Kind(&args[0]) != VALUE_STRING) {
    VM_RuntimeError("Illegal argument type, expected a string");
    return;
  }
  Display_SetCaption(args[0].str);
}

ROUTINE(F_WindowGetCaption) { Value_SetString(result, Display_GetCaption()); }
ROUTINE(F_WindowSetCursor) { Display_SetCursor(Round(args, 0)); }
ROUTINE(F_WindowGetCursor) { Value_SetReal(result, Display_GetCursor()); }
ROUTINE(F_WindowSetColour) { Display_SetWindowColour(static_cast<uint32_t>(Round(args, 0))); }
ROUTINE(F_WindowGetColour) { Value_SetReal(result, static_cast<double>(Display_GetWindowColour())); }
ROUTINE(F_WindowSetMinWidth) { Display_SetWindowMinWidth(Trunc(args, 0)); }
ROUTINE(F_WindowSetMaxWidth) { Display_SetWindowMaxWidth(Trunc(args, 0)); }
ROUTINE(F_WindowSetMinHeight) { Display_SetWindowMinHeight(Trunc(args, 0)); }
ROUTINE(F_WindowSetMaxHeight) { Display_SetWindowMaxHeight(Trunc(args, 0)); }
ROUTINE(F_WindowSetPosition) { Display_SetWindowPosition(Round(args, 0), Round(args, 1)); }
ROUTINE(F_WindowSetSize) { Display_SetWindowSize(Round(args, 0), Round(args, 1)); }

ROUTINE(F_WindowSetRectangle) {
  Display_SetWindowRectangle(Round(args, 0), Round(args, 1), Round(args, 2), Round(args, 3));
}

ROUTINE(F_WindowCenter) { Display_CenterWindow(); }
ROUTINE(F_WindowGetX) { Value_SetReal(result, Display_GetWindowX()); }
ROUTINE(F_WindowGetY) { Value_SetReal(result, Display_GetWindowY()); }
ROUTINE(F_WindowGetWidth) { Value_SetReal(result, Display_GetClientWidth()); }
ROUTINE(F_WindowGetHeight) { Value_SetReal(result, Display_GetClientHeight()); }

ROUTINE(F_WindowGetVisibleRects) {
  std::vector<double> reals;
  Display_GetVisibleRects(Numeric_TruncToInt32(drawargs::D(args, 0)), Numeric_TruncToInt32(drawargs::D(args, 1)),
                         Numeric_TruncToInt32(drawargs::D(args, 2)), Numeric_TruncToInt32(drawargs::D(args, 3)), &reals);
  Value_Free(result);
  *result = Value_Undefined();
  for (size_t i = 0; i < reals.size(); ++i) {
    Value_SetReal(Value_ElementForWrite(result, static_cast<int32_t>(i)), reals[i]);
  }
  // No display at all still answers an array, empty of items.
  if (reals.empty()) {
    result->kind = VALUE_ARRAY;
    result->arr = Value_NewArray(result);
  }
}

ROUTINE(F_WindowMouseGetX) { Value_SetReal(result, Display_GetWindowMouseX()); }
ROUTINE(F_WindowMouseGetY) { Value_SetReal(result, Display_GetWindowMouseY()); }
ROUTINE(F_WindowMouseSet) { Display_SetWindowMouse(Round(args, 0), Round(args, 1)); }
ROUTINE(F_WindowViewMouseGetX) { Value_SetReal(result, Display_GetViewMouseX(Round(args, 0))); }
ROUTINE(F_WindowViewMouseGetY) { Value_SetReal(result, Display_GetViewMouseY(Round(args, 0))); }
ROUTINE(F_WindowViewsMouseGetX) { Value_SetReal(result, Display_GetMouseRoomX(0)); }
ROUTINE(F_WindowViewsMouseGetY) { Value_SetReal(result, Display_GetMouseRoomY(0)); }

// --- Screen read-back ---

const char* FileName(const SValue* args, int32_t i) {
  const bool text = Value_Kind(&args[i]) == VALUE_STRING && args[i].str != nullptr && args[i].str[0] != '\0';
  return text ? args[i].str : nullptr;
}

// Reads (x, y, width, height) of the current target, cut to the client area, and writes it opaque.
void SaveScreen(const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
  int32_t limitW = Display_GetClientWidth(), limitH = Display_GetClientHeight();
  // The client area as the device sees it: the back buffer when the window reports nothing.
  if (limitW <= 0 || limitH <= 0) GR_GetWindowSize(&limitW, &limitH);
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  if (x + width > limitW) width = limitW - x;
  if (y + height > limitH) height = limitH - y;
  if (width < 1 || height < 1) return;
  uint8_t* pixels = Graphics_GetScreenPixels(limitW, limitH, x, y, &width, &height);
  if (pixels == nullptr) return;
  GR_SwapRedBlue(pixels, width, height);
  GR_SetOpaque(pixels, width, height);
  Image_WritePNGFile(name, pixels, width, height);
  MEM_FREE(pixels);
}

ROUTINE(F_ScreenSave) {
  const char* name = argc >= 1 ? FileName(args, 0) : nullptr;
  if (name == nullptr) {
    VM_RuntimeError("Trying to save screen to empty image file name.");
    return;
  }
  SaveScreen(name, 0, 0, Display_GetClientWidth() > 0 ? Display_GetClientWidth() : 0x7FFFFFFF,
             Display_GetClientHeight() > 0 ? Display_GetClientHeight() : 0x7FFFFFFF);
}

ROUTINE(F_ScreenSavePart) {
  const char* name = argc >= 1 ? FileName(args, 0) : nullptr;
  if (name == nullptr) {
    VM_RuntimeError("Trying to save screen to empty image file name.");
    return;
  }
  SaveScreen(name, Round(args, 1), Round(args, 2), Round(args, 3), Round(args, 4));
}

// The pixel under a room point of the view being drawn, as alpha << 24 | blue << 16 | green << 8 | red.
uint32_t PixelAt(const SValue* args) {
  int32_t x, y;
  Display_ViewRoomToWindow(Scene_GetCurrentView(), static_cast<float>(drawargs::D(args, 0)), static_cast<float>(drawargs::D(args, 1)),
                    &x, &y);
  return static_cast<uint32_t>(GR_GetScreenPixel(x, y));
}

ROUTINE(F_DrawGetPixelExt) { Value_SetReal(result, static_cast<double>(PixelAt(args))); }
ROUTINE(F_DrawGetPixel) { Value_SetReal(result, static_cast<double>(PixelAt(args) & 0xFFFFFFu)); }

#undef ROUTINE

}  // namespace

void Function_RegisterDisplay() {
  Function_Add("display_get_width", F_DisplayGetWidth, 0);
  Function_Add("display_get_height", F_DisplayGetHeight, 0);
  Function_Add("display_get_colordepth", F_DisplayGetColourDepth, 0);
  Function_Add("display_get_frequency", F_DisplayGetFrequency, 0);
  Function_Add("display_get_orientation", F_DisplayGetOrientation, 0);
  Function_Add("display_set_size", F_DisplaySetSize, 2);
  Function_Add("display_set_colordepth", F_DisplaySetColourDepth, 1);
  Function_Add("display_set_frequency", F_DisplaySetFrequency, 1);
  Function_Add("display_set_all", F_DisplaySetAll, 4);
  Function_Add("display_test_all", F_DisplayTestAll, 4);
  Function_Add("display_reset", F_DisplayReset, 2);
  Function_Add("display_mouse_get_x", F_DisplayMouseGetX, 0);
  Function_Add("display_mouse_get_y", F_DisplayMouseGetY, 0);
  Function_Add("display_mouse_set", F_DisplayMouseSet, 2);
  Function_Add("draw_enable_drawevent", F_DrawEnableDrawEvent, 1);
  Function_Add("window_set_visible", F_Nothing<1>, 1);
  Function_Add("window_get_visible", F_One, 0);
  Function_Add("window_set_fullscreen", F_WindowSetFullscreen, 1);
  Function_Add("window_get_fullscreen", F_WindowGetFullscreen, 0);
  Function_Add("window_set_showborder", F_Nothing<2>, 1);
  Function_Add("window_get_showborder", F_Zero<9>, 0);
  Function_Add("window_set_showicons", F_Nothing<3>, 1);
  Function_Add("window_get_showicons", F_Zero<10>, 0);
  Function_Add("window_set_stayontop", F_Nothing<4>, 1);
  Function_Add("window_get_stayontop", F_Zero<11>, 0);
  Function_Add("window_set_sizeable", F_Nothing<5>, 1);
  Function_Add("window_get_sizeable", F_Zero<12>, 0);
  Function_Add("window_set_caption", F_WindowSetCaption, 1);
  Function_Add("window_get_caption", F_WindowGetCaption, 0);
  Function_Add("window_set_cursor", F_WindowSetCursor, 1);
  Function_Add("window_get_cursor", F_WindowGetCursor, 0);
  Function_Add("window_set_color", F_WindowSetColour, 1);
  Function_Add("window_set_colour", F_WindowSetColour, 1);
  Function_Add("window_get_color", F_WindowGetColour, 0);
  Function_Add("window_get_colour", F_WindowGetColour, 0);
  Function_Add("window_set_min_width", F_WindowSetMinWidth, 1);
  Function_Add("window_set_max_width", F_WindowSetMaxWidth, 1);
  Function_Add("window_set_min_height", F_WindowSetMinHeight, 1);
  Function_Add("window_set_max_height", F_WindowSetMaxHeight, 1);
  Function_Add("window_set_position", F_WindowSetPosition, 2);
  Function_Add("window_set_size", F_WindowSetSize, 2);
  Function_Add("window_set_rectangle", F_WindowSetRectangle, 4);
  Function_Add("window_center", F_WindowCenter, 0);
  Function_Add("window_default", F_Nothing<6>, 0);
  Function_Add("window_get_x", F_WindowGetX, 0);
  Function_Add("window_get_y", F_WindowGetY, 0);
  Function_Add("window_get_width", F_WindowGetWidth, 0);
  Function_Add("window_get_height", F_WindowGetHeight, 0);
  Function_Add("window_get_visible_rects", F_WindowGetVisibleRects, 4);
  Function_Add("window_mouse_get_x", F_WindowMouseGetX, 0);
  Function_Add("window_mouse_get_y", F_WindowMouseGetY, 0);
  Function_Add("window_mouse_set", F_WindowMouseSet, 2);
  Function_Add("window_view_mouse_get_x", F_WindowViewMouseGetX, 1);
  Function_Add("window_view_mouse_get_y", F_WindowViewMouseGetY, 1);
  Function_Add("window_view_mouse_set", F_Nothing<7>, 3);
  Function_Add("window_views_mouse_get_x", F_WindowViewsMouseGetX, 0);
  Function_Add("window_views_mouse_get_y", F_WindowViewsMouseGetY, 0);
  Function_Add("window_views_mouse_set", F_Nothing<8>, 2);
}

void Function_RegisterScreenRead() {
  Function_Add("screen_save", F_ScreenSave, 1);
  Function_Add("screen_save_part", F_ScreenSavePart, 5);
  Function_Add("draw_getpixel", F_DrawGetPixel, 2);
  Function_Add("draw_getpixel_ext", F_DrawGetPixelExt, 2);
}
