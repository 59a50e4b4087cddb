// The display and the main window as the runner sees them: the display's size and mode, full screen
// and the windowed size to come back to, a window size waiting for the next device reset, the caption,
// cursor, colour and size limits, the mouse, the view ports published by the room drawing with the
// conversions between window and room coordinates, and the GUI layer's size. The window itself is
// platform::Window(); the device is reset here when the display changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Resets the display at the next frame (after a mode change, whatever the change answered).
void Display_RequestReset();

// --- Display ---
int32_t Display_GetWidth();
int32_t Display_GetHeight();
// Of the current display mode; -1 when it cannot be read.
int32_t Display_GetColourDepth();
int32_t Display_GetFrequency();
// Whether the display could switch to that mode (values of 0 or less leave that setting as it is).
bool Display_TestAll(int32_t width, int32_t height, int32_t frequency, int32_t bits);
// Switching the desktop's mode is not done here: the setters answer whether the mode is already
// the current one (nothing to switch), else false.
bool Display_SetAll(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetSize(int32_t width, int32_t height);
bool Display_SetFrequency(int32_t frequency);
bool Display_SetColourDepth(int32_t bits);
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
// Only while the window has the focus.
void Display_SetMouse(int32_t x, int32_t y);
// 2, 4, 8 or 16 samples for the next device reset, anything else none; vertical sync likewise.
void Display_SetMultisample(int32_t level);
void Display_SetVsync(bool on);

// --- Window ---
void Display_SetFullscreen(bool on);
bool Display_GetFullscreen();
void Display_SetWindowPosition(int32_t x, int32_t y);
int32_t Display_GetWindowX();
int32_t Display_GetWindowY();
int32_t Display_GetClientWidth();
int32_t Display_GetClientHeight();
// Requests a client size for the next device reset (values above 0 only).
void Display_SetWindowSize(int32_t width, int32_t height);
void Display_SetWindowRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
// Centres the window on the display it is on.
void Display_CenterWindow();
void Display_SetCaption(const char* text);
const char* Display_GetCaption();
// The window's title alone: the caption kept for window_get_caption (and the dialogs) stays.
void Display_SetTitle(const char* text);
// The system's handle of the window (null when it has none, as headless).
void* Display_NativeHandle();
// The clipboard's text as UTF-8 ("" when it holds none).
bool Display_ClipboardHasText();
std::string Display_ClipboardText();
// A non-empty text replaces the clipboard's; an empty or null one changes nothing and answers false.
bool Display_SetClipboardText(const char* text);
// Cursor constants 0 .. -22 (0 the arrow, -1 none); others are only stored.
void Display_SetCursor(int32_t constant);
int32_t Display_GetCursor();
// Whether the cursor may be shown at all (the game's show-cursor setting).
void Display_SetShowCursor(bool on);
void Display_SetWindowColour(uint32_t colour);
uint32_t Display_GetWindowColour();
void Display_SetWindowMinWidth(int32_t size);
void Display_SetWindowMaxWidth(int32_t size);
void Display_SetWindowMinHeight(int32_t size);
void Display_SetWindowMaxHeight(int32_t size);
// Per display 8 reals: the part of (x1, y1)-(x2, y2) on it (left, top, right, bottom, zeros when none)
// and the display's own rectangle. Returns the number of displays.
int32_t Display_GetVisibleRects(double x1, double y1, double x2, double y2, std::vector<double>* out);
// Device 0's latched position in the client area.
int32_t Display_GetWindowMouseX();
int32_t Display_GetWindowMouseY();
// Only while the window has the focus.
void Display_SetWindowMouse(int32_t x, int32_t y);
// The user changed the client size: it becomes the pending size, reset after ten frames.
void Display_OnUserResize(int32_t width, int32_t height);
// Applies a pending size to the window before the reset comes (frames of the countdown).
void Display_ApplyPendingSize();

// --- Views published by the room drawing ---
struct ViewPortRecord {
  bool active;
  float viewX, viewY, viewWidth, viewHeight;
  float portX, portY, portWidth, portHeight;
  float angle;
  int32_t surface;  // -1: the view draws to the screen
};
constexpr int32_t kViewPortRecords = 32;
void Display_SetView(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX,
                     float viewY, float viewWidth, float viewHeight, float angle, int32_t surface);
void Display_ClearView(int32_t index);
void Display_ClearViews();
// The application surface's place in the window: letterboxed when keep-aspect is on and it is used.
void Display_CalcAppSurfaceRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// The port scale of the room drawing (application-surface size over the span of the ports).
void Display_SetPortScale(float x, float y);
// A room point to the window through a view; the rounded point itself when the record cannot map it.
void Display_ViewRoomToWindow(int32_t index, float x, float y, int32_t* windowX, int32_t* windowY);
int32_t Display_GetViewMouseX(int32_t view);
int32_t Display_GetViewMouseY(int32_t view);
// A window point (client pixels) to room coordinates through the visible views, else scaled from the
// application surface to the room.
void Display_ConvertToRoom(int32_t x, int32_t y, int32_t* roomX, int32_t* roomY);
int32_t Display_GetMouseRoomX(int32_t device);
int32_t Display_GetMouseRoomY(int32_t device);

// --- Screen read-back ---
// The part (x, y, width, height) of what was drawn, cut to the client area (the back buffer's size
// when the window reports none), written opaque as a PNG file into the save area; nothing when the cut
// leaves no pixel. The whole form saves the client area.
void Display_SaveScreenPart(const char* name, int32_t x, int32_t y, int32_t width, int32_t height);
void Display_SaveScreen(const char* name);

// --- GUI layer size ---
constexpr float kGUIOffsetUnset = 2147483648.0f;
void Display_SetGUISize(int32_t width, int32_t height);
// `count` of the four values are given (the rest keep their defaults: scales 1, offsets unset).
void Display_SetGUIMaximise(int32_t count, float xscale, float yscale, float xoffset, float yoffset);
int32_t Display_GetGUIWidth();
// Whether a script set a GUI size (else the GUI follows the screen).
bool Display_HasGUISize();
int32_t Display_GetGUIHeight();
// The GUI transform: scales and offsets about the window centre (see Scene_CalcGUITransform).
struct GUITransform {
  float sx, sy, ox, oy;
};
GUITransform Display_CalcGUITransform(int32_t windowWidth, int32_t windowHeight);

// --- Device ---
// The window as the game's header asks for it, before the device is made: the windowed size to come
// back to, the frame (borderless 0x4000, sizeable 0x40), the caption, the cursor and full screen
// (0x1, unless the run must stay in a window). Returns whether the device starts full screen.
bool Display_InitWindow(int32_t width, int32_t height, int32_t flags);
// Resets the device for the display's settings: full screen or windowed, the pending size, samples
// and vertical sync; one retry without multisampling. True on success.
bool Display_ResetDevice();
// Leaves full-screen mode when the game is in it, so that a dialog or message box can be seen.
void Display_LeaveFullscreen();
// The first-present showing of the window.
void Display_ShowWindowOnce();
