#include "runner/Display/Display_Window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Window.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_GameOptions.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Display/Display_State.h"
#include "runner/GameData/GameData.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/IO/IO_Main.h"
#include "runner/IO/IO_Raw.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Room/Room_Main.h"

namespace {

platform::IWindow& Win() { return platform::Window(); }

bool DisplayMode(platform::DisplayModeInfo* mode) { return Win().CurrentDisplayMode(mode); }

bool ModeMatches(const platform::DisplayModeInfo& m, int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  return (width <= 0 || m.width == width) && (height <= 0 || m.height == height) &&
         (frequency <= 0 || m.refreshRate == frequency) && (bits <= 0 || m.bitsPerPixel == bits);
}

// Which of the window's cursor shapes a cursor constant 0 .. -22 shows.
platform::CursorShape CursorOf(int32_t constant) {
  using platform::CursorShape;
  static const CursorShape kShapes[23] = {
      CursorShape::Arrow,   CursorShape::None,     CursorShape::Arrow,  CursorShape::Cross,    CursorShape::IBeam,
      CursorShape::None,    CursorShape::SizeNESW, CursorShape::SizeNS, CursorShape::SizeNWSE, CursorShape::SizeWE,
      CursorShape::UpArrow, CursorShape::Wait,     CursorShape::Hand,   CursorShape::No,       CursorShape::No,
      CursorShape::No,      CursorShape::No,       CursorShape::No,     CursorShape::No,       CursorShape::AppStarting,
      CursorShape::Help,    CursorShape::Hand,     CursorShape::SizeAll};
  return kShapes[-constant];
}

void ApplyLimits() {
  SWindowState& window = Display_State().window;
  Win().SetMinimumSize(window.minWidth, window.minHeight);
  Win().SetMaximumSize(window.maxWidth, window.maxHeight);
}

void ScreenSize(int32_t* width, int32_t* height) { Graphics_GetWindowSize(width, height); }

bool AppSurfaceInUse() {
  const ApplicationSurface& app = Graphics_AppSurface();
  return app.enabled && app.id != kNoApplicationSurface && app.width > 0 && app.height > 0;
}

bool KeepAspect() { return (GameData_Header().windowFlags & 0x10) != 0; }

}  // namespace

// --- Display ---

int32_t Display_GetWidth() {
  platform::ScreenRect bounds;
  if (Win().DisplayBounds(0, &bounds)) return bounds.width;
  platform::DisplayModeInfo mode;
  return DisplayMode(&mode) ? mode.width : 0;
}

int32_t Display_GetHeight() {
  platform::ScreenRect bounds;
  if (Win().DisplayBounds(0, &bounds)) return bounds.height;
  platform::DisplayModeInfo mode;
  return DisplayMode(&mode) ? mode.height : 0;
}

int32_t Display_GetColourDepth() {
  platform::DisplayModeInfo mode;
  return DisplayMode(&mode) ? mode.bitsPerPixel : -1;
}

int32_t Display_GetFrequency() {
  platform::DisplayModeInfo mode;
  return DisplayMode(&mode) && mode.refreshRate > 0 ? mode.refreshRate : -1;
}

bool Display_TestAll(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  for (const platform::DisplayModeInfo& m : Win().DisplayModes(0)) {
    if (ModeMatches(m, width, height, frequency, bits)) return true;
  }
  return false;
}

bool Display_SetAll(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  platform::DisplayModeInfo mode;
  if (!DisplayMode(&mode)) return false;
  if (ModeMatches(mode, width, height, frequency, bits)) return true;
  // Only an exclusive full-screen window changes the display's mode, and only to a listed one; the
  // parts not given keep the current mode's values. A window never changes the desktop.
  if (!Win().Fullscreen()) return false;
  const int32_t w = width > 0 ? width : mode.width, h = height > 0 ? height : mode.height;
  const int32_t f = frequency > 0 ? frequency : mode.refreshRate, b = bits > 0 ? bits : mode.bitsPerPixel;
  for (const platform::DisplayModeInfo& m : Win().DisplayModes(0)) {
    if (ModeMatches(m, w, h, f, b)) return Win().SetFullscreenMode(m);
  }
  return false;
}

bool Display_SetSize(int32_t width, int32_t height) { return Display_SetAll(width, height, 0, 0); }
bool Display_SetFrequency(int32_t frequency) { return Display_SetAll(0, 0, frequency, 0); }
bool Display_SetColourDepth(int32_t bits) { return Display_SetAll(0, 0, 0, bits); }

int32_t Display_GetMouseX() { return IO_GetCursorX(); }
int32_t Display_GetMouseY() { return IO_GetCursorY(); }

void Display_SetMouse(int32_t x, int32_t y) {
  if (Win().Active()) Win().WarpMouseGlobal(x, y);
}

void Display_SetMultisample(int32_t level) {
  Display_State().window.multisample = level == 2 || level == 4 || level == 8 || level == 16 ? level : 0;
}
int32_t Display_GetMultisample() { return Display_State().window.multisample; }
void Display_SetVsync(bool on) { Display_State().window.vsync = on; }
bool Display_GetVsync() { return Display_State().window.vsync; }

int32_t Display_SelectMode(const std::vector<platform::DisplayModeInfo>& modes, int32_t width, int32_t height) {
  int32_t choice = -1;
  int64_t bestW = 999999999, bestH = 999999999;
  for (size_t i = 0; i < modes.size(); ++i) {
    const platform::DisplayModeInfo& m = modes[i];
    if (m.width < width || m.height < height) continue;
    const int64_t excessW = m.width - width, excessH = m.height - height;
    if (excessH < bestH && excessW < bestW) {
      choice = static_cast<int32_t>(i);
      bestW = excessW;
      bestH = excessH;
    }
  }
  if (choice >= 0) return choice;
  double best = 99999999.0;
  const double area = static_cast<double>(width) * static_cast<double>(height);
  for (size_t i = 0; i < modes.size(); ++i) {
    const platform::DisplayModeInfo& m = modes[i];
    const double modeArea = static_cast<double>(m.width) * static_cast<double>(m.height);
    const double distance = area > 0.0 ? std::fabs(1.0 - modeArea / area) : 0.0;
    bool take = distance < best;
    if (!take && distance == best && choice >= 0) {
      const platform::DisplayModeInfo& c = modes[static_cast<size_t>(choice)];
      if (m.bitsPerPixel == 32 && c.bitsPerPixel != 32) {
        take = true;
      } else if (m.bitsPerPixel == 32 && c.bitsPerPixel == 32) {
        take = std::abs(m.refreshRate - 60) < std::abs(c.refreshRate - 60);
      }
    }
    if (take) {
      choice = static_cast<int32_t>(i);
      best = distance;
    }
  }
  return choice;
}

// --- Window ---

void Display_SetFullscreen(bool on) {
  SWindowState& window = Display_State().window;
  if (on == window.fullscreen) return;
  if (on) {
    int32_t w, h;
    ScreenSize(&w, &h);
    window.deferredWidth = w;
    window.deferredHeight = h;
  }
  window.fullscreen = on;
  Display_State().deviceResetCountdown = 1;
}

bool Display_GetFullscreen() { return Display_State().window.fullscreen; }

void Display_SetWindowPosition(int32_t x, int32_t y) { Win().SetPosition(x, y); }

int32_t Display_GetWindowX() {
  int32_t x, y;
  Win().GetPosition(&x, &y);
  return x;
}

int32_t Display_GetWindowY() {
  int32_t x, y;
  Win().GetPosition(&x, &y);
  return y;
}

int32_t Display_GetClientWidth() {
  int32_t w, h;
  Win().GetClientSize(&w, &h);
  return w;
}

int32_t Display_GetClientHeight() {
  int32_t w, h;
  Win().GetClientSize(&w, &h);
  return h;
}

void Display_SetWindowSize(int32_t width, int32_t height) {
  SDisplayState& display = Display_State();
  SWindowState& window = display.window;
  if (width <= 0 || height <= 0) return;
  window.pendingWidth = width;
  window.pendingHeight = height;
  if ((width != Display_GetClientWidth() || height != Display_GetClientHeight()) && !window.fullscreen &&
      display.deviceResetCountdown <= 10 && display.deviceResetCountdown != 1) {
    display.deviceResetCountdown = 10;
  }
}

void Display_SetWindowRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
  Display_SetWindowPosition(x, y);
  Display_SetWindowSize(width, height);
  Display_State().window.userResized = true;
}

void Display_CenterWindow() {
  platform::ScreenRect bounds;
  if (!Win().DisplayBounds(0, &bounds)) return;
  int32_t w, h;
  Win().GetClientSize(&w, &h);
  Win().SetPosition(bounds.x + (bounds.width - w) / 2, bounds.y + (bounds.height - h) / 2);
}

void Display_SetCaption(const char* text) {
  SWindowState& window = Display_State().window;
  window.caption = text != nullptr ? text : "";
  Win().SetCaption(window.caption.c_str());
}

const char* Display_GetCaption() { return Display_State().window.caption.c_str(); }

void Display_SetTitle(const char* text) { Win().SetCaption(text != nullptr ? text : ""); }

void* Display_NativeHandle() { return Win().NativeHandle(); }

bool Display_ClipboardHasText() { return Win().HasClipboardText(); }

std::string Display_ClipboardText() { return Win().ClipboardText(); }

bool Display_SetClipboardText(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  return Win().SetClipboardText(text);
}

void Display_SetCursor(int32_t constant) {
  SWindowState& window = Display_State().window;
  window.cursor = constant;
  if (constant > 0 || constant < -22) return;
  Win().SetCursor(window.showCursor ? CursorOf(constant) : platform::CursorShape::None);
}

int32_t Display_GetCursor() { return Display_State().window.cursor; }

void Display_SetShowCursor(bool on) {
  Display_State().window.showCursor = on;
  if (!on) Win().SetCursor(platform::CursorShape::None);
}

// The options' window colour is the one the room drawing clears around the ports with.
void Display_SetWindowColour(uint32_t colour) {
  Core_State().options.windowColour = (colour & 0xFFFFFFu) | 0xFF000000u;
}
uint32_t Display_GetWindowColour() { return Core_State().options.windowColour & 0xFFFFFFu; }

void Display_SetWindowMinWidth(int32_t size) {
  Display_State().window.minWidth = size;
  ApplyLimits();
}
void Display_SetWindowMaxWidth(int32_t size) {
  Display_State().window.maxWidth = size;
  ApplyLimits();
}
void Display_SetWindowMinHeight(int32_t size) {
  Display_State().window.minHeight = size;
  ApplyLimits();
}
void Display_SetWindowMaxHeight(int32_t size) {
  Display_State().window.maxHeight = size;
  ApplyLimits();
}

// The rectangle is taken as given: a fractional edge decides the overlap and is reported as it is.
int32_t Display_GetVisibleRects(double x1, double y1, double x2, double y2, std::vector<double>* out) {
  out->clear();
  const int32_t count = Win().DisplayCount();
  for (int32_t i = 0; i < count; ++i) {
    platform::ScreenRect b;
    if (!Win().DisplayBounds(i, &b)) b = platform::ScreenRect{};
    const double left = b.x, top = b.y, right = static_cast<double>(b.x) + b.width,
                 bottom = static_cast<double>(b.y) + b.height;
    const bool overlaps = left < x2 && x1 < right && top < y2 && y1 < bottom;
    const double part[4] = {overlaps ? std::max(left, x1) : 0.0, overlaps ? std::max(top, y1) : 0.0,
                            overlaps ? std::min(right, x2) : 0.0, overlaps ? std::min(bottom, y2) : 0.0};
    out->insert(out->end(), part, part + 4);
    out->insert(out->end(), {left, top, right, bottom});
  }
  return count;
}

int32_t Display_GetWindowMouseX() { return IO_GetWindowMouseX(); }
int32_t Display_GetWindowMouseY() { return IO_GetWindowMouseY(); }

void Display_SetWindowMouse(int32_t x, int32_t y) {
  if (Win().Active() && Win().WarpMouseInWindow(x, y)) IO_RawPointerPlaced(x, y);
}

int32_t Display_GetDefaultWidth() { return Display_State().window.defaultWidth; }

void Display_SetDefaultSize(int32_t width, int32_t height) {
  SWindowState& window = Display_State().window;
  window.defaultWidth = width;
  window.defaultHeight = height;
}

void Display_OnUserResize(int32_t width, int32_t height) {
  SWindowState& window = Display_State().window;
  if (window.fullscreen) return;
  window.userResized = true;
  // A client area with no width (restored to nothing) still resets the display, at the size it has.
  window.pendingWidth = width != 0 ? width : -1;
  window.pendingHeight = width != 0 ? height : -1;
  Display_State().deviceResetCountdown = 10;
}

bool Display_GetPendingSize(int32_t* width, int32_t* height) {
  SWindowState& window = Display_State().window;
  *width = window.pendingWidth;
  *height = window.pendingHeight;
  return window.pendingWidth > 0 && window.pendingHeight > 0;
}

void Display_ApplyPendingSize() {
  int32_t w, h;
  if (Display_State().window.fullscreen || !Display_GetPendingSize(&w, &h)) return;
  Win().SetClientSize(w, h);
  GR_SetScreenSize(w, h);
}

void Display_ResetWindowState() {
  Display_State().window = SWindowState{};
  Display_ClearViews();
}

// --- Views ---

void Display_SetView(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX,
                     float viewY, float viewWidth, float viewHeight, float angle, int32_t surface) {
  if (index < 0 || index >= kViewPortRecords) return;
  Display_State().window.views[index] =
      ViewPortRecord{true, viewX, viewY, viewWidth, viewHeight, portX, portY, portWidth, portHeight, angle, surface};
}

void Display_ClearView(int32_t index) {
  if (index >= 0 && index < kViewPortRecords) Display_State().window.views[index].active = false;
}

void Display_ClearViews() {
  for (ViewPortRecord& v : Display_State().window.views) v.active = false;
}

const ViewPortRecord* Display_GetView(int32_t index) {
  return index >= 0 && index < kViewPortRecords ? &Display_State().window.views[index] : nullptr;
}

void Display_CalcAppSurfaceRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  int32_t w, h;
  ScreenSize(&w, &h);
  *left = *top = 0;
  *right = w;
  *bottom = h;
  if (!KeepAspect() || !AppSurfaceInUse()) return;
  const ApplicationSurface& app = Graphics_AppSurface();
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  const float aspect = static_cast<float>(app.width) / static_cast<float>(app.height);
  if (H <= W / aspect) {
    const float scaledWidth = H * aspect;
    *left = static_cast<int32_t>((W - scaledWidth) * 0.5f);
    *right = static_cast<int32_t>(static_cast<float>(*left) + scaledWidth);
    *bottom = h;
  } else {
    const float scaledHeight = (static_cast<float>(app.height) / static_cast<float>(app.width)) * W;
    *top = static_cast<int32_t>((H - scaledHeight) * 0.5f);
    *right = w;
    *bottom = static_cast<int32_t>(static_cast<float>(*top) + scaledHeight);
  }
}

void Display_SetPortScale(float x, float y) {
  SWindowState& window = Display_State().window;
  window.portScaleX = x;
  window.portScaleY = y;
}

bool Display_ViewWindowToRoomThrough(int32_t index, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY) {
  SWindowState& window = Display_State().window;
  const ViewPortRecord* v = Display_GetView(index);
  if (v == nullptr || !v->active || v->portWidth == 0.0f || v->portHeight == 0.0f) return false;
  int32_t left, top, right, bottom;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  int32_t cw, ch;
  ScreenSize(&cw, &ch);
  const bool app = AppSurfaceInUse();
  const float sw = static_cast<float>(app ? Graphics_AppSurface().width : cw - 2 * left);
  const float sh = static_cast<float>(app ? Graphics_AppSurface().height : ch - 2 * top);
  // A window with no client area (minimised) maps unscaled rather than dividing by zero.
  const float spanX = static_cast<float>(cw - 2 * left), spanY = static_cast<float>(ch - 2 * top);
  const float kx = (spanX > 0.0f ? sw / spanX : 1.0f) / window.portScaleX;
  const float ky = (spanY > 0.0f ? sh / spanY : 1.0f) / window.portScaleY;
  float rx = std::trunc(kx * static_cast<float>(x)), ry = std::trunc(ky * static_cast<float>(y));
  rx -= std::trunc(v->portX);
  ry -= std::trunc(v->portY);
  const float fx = rx * v->viewWidth / v->portWidth, fy = ry * v->viewHeight / v->portHeight;
  if (std::fabs(v->angle) < 0.01f) {
    *roomX = static_cast<int32_t>(std::nearbyint(v->viewX + fx));
    *roomY = static_cast<int32_t>(std::nearbyint(v->viewY + fy));
    return true;
  }
  const float a = -v->angle * 3.1415927f / 180.0f;
  const float dx = fx - v->viewWidth / 2.0f, dy = fy - v->viewHeight / 2.0f;
  *roomX = static_cast<int32_t>(std::nearbyint(v->viewX + v->viewWidth / 2.0f + std::cos(a) * dx + std::sin(a) * dy));
  *roomY = static_cast<int32_t>(std::nearbyint(v->viewY + v->viewHeight / 2.0f - std::sin(a) * dx + std::cos(a) * dy));
  return true;
}

void Display_ViewRoomToWindow(int32_t index, float x, float y, int32_t* windowX, int32_t* windowY) {
  *windowX = static_cast<int32_t>(std::nearbyint(x));
  *windowY = static_cast<int32_t>(std::nearbyint(y));
  const ViewPortRecord* v = Display_GetView(index);
  if (v == nullptr || !v->active || v->viewWidth == 0.0f || v->viewHeight == 0.0f) return;
  const float fx = (x - v->viewX) * v->portWidth / v->viewWidth;
  const float fy = (y - v->viewY) * v->portHeight / v->viewHeight;
  if (std::fabs(v->angle) < 0.01f) {
    *windowX = static_cast<int32_t>(std::nearbyint(v->portX + fx));
    *windowY = static_cast<int32_t>(std::nearbyint(v->portY + fy));
    return;
  }
  const float a = v->angle * 3.1415927f / 180.0f;
  const float dx = fx - v->portWidth / 2.0f, dy = fy - v->portHeight / 2.0f;
  *windowX = static_cast<int32_t>(std::nearbyint(v->portX + v->portWidth / 2.0f + std::cos(a) * dx + std::sin(a) * dy));
  *windowY =
      static_cast<int32_t>(std::nearbyint(v->portY + v->portHeight / 2.0f - std::sin(a) * dx + std::cos(a) * dy));
}

void Display_ConvertToRoom(int32_t x, int32_t y, int32_t* roomX, int32_t* roomY) {
  const SWindowState& window = Display_State().window;
  int32_t left, top, right, bottom;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  const CRoom* room = Room_Current();
  if (room != nullptr) {
    bool candidates = false;
    bool found = false;
    for (int32_t i = kViewPortRecords - 1; i >= 0 && !found; --i) {
      const ViewPortRecord& v = window.views[i];
      // The room's flag is read now: a view hidden since it was drawn no longer takes the point.
      if (i >= 8 || !v.active || v.surface != -1 || room->views[i] == nullptr || !room->views[i]->visible) continue;
      candidates = true;
      int32_t rx = *roomX, ry = *roomY;
      if (!Display_ViewWindowToRoomThrough(i, x - left, y - top, &rx, &ry)) continue;
      *roomX = rx;
      *roomY = ry;
      found = rx >= v.viewX && rx < v.viewX + v.viewWidth && ry >= v.viewY && ry < v.viewY + v.viewHeight;
    }
    if (candidates) return;
  }
  int32_t cw, ch;
  ScreenSize(&cw, &ch);
  float scaleX = 1.0f, scaleY = 1.0f;
  if (room != nullptr) {
    const float spanX = static_cast<float>(cw - 2 * left), spanY = static_cast<float>(ch - 2 * top);
    if (spanX > 0.0f) scaleX = static_cast<float>(room->width) / spanX;
    if (spanY > 0.0f) scaleY = static_cast<float>(room->height) / spanY;
  }
  *roomX = static_cast<int32_t>(static_cast<float>(x - left) * scaleX);
  *roomY = static_cast<int32_t>(static_cast<float>(y - top) * scaleY);
}

int32_t Display_GetViewMouseX(int32_t view) {
  int32_t left, top, right, bottom;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  // A view that cannot map the point answers -1 rather than a stray offset.
  int32_t rx = -1, ry = -1;
  Display_ViewWindowToRoomThrough(view, Display_GetWindowMouseX() - left, Display_GetWindowMouseY() - top, &rx, &ry);
  return rx;
}

int32_t Display_GetViewMouseY(int32_t view) {
  int32_t left, top, right, bottom;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  int32_t rx = -1, ry = -1;
  Display_ViewWindowToRoomThrough(view, Display_GetWindowMouseX() - left, Display_GetWindowMouseY() - top, &rx, &ry);
  return ry;
}

namespace {

// A device's room position: its window position without a room, else that point taken into the room.
// Only device 0 (the mouse) moves on a desktop; devices 1 to 9 stay at the window origin.
bool DeviceMouseRoom(int32_t device, int32_t* roomX, int32_t* roomY) {
  if (device < 0 || device >= IO_DEVICES) return false;
  const int32_t x = device == 0 ? Display_GetWindowMouseX() : 0;
  const int32_t y = device == 0 ? Display_GetWindowMouseY() : 0;
  *roomX = x;
  *roomY = y;
  if (Room_Current() != nullptr) Display_ConvertToRoom(x, y, roomX, roomY);
  return true;
}

}  // namespace

int32_t Display_GetMouseRoomX(int32_t device) {
  int32_t rx = 0, ry = 0;
  return DeviceMouseRoom(device, &rx, &ry) ? rx : 0;
}

int32_t Display_GetMouseRoomY(int32_t device) {
  int32_t rx = 0, ry = 0;
  return DeviceMouseRoom(device, &rx, &ry) ? ry : 0;
}

// --- GUI ---

void Display_SetGUISize(int32_t width, int32_t height) {
  SWindowState& window = Display_State().window;
  window.guiWidth = width;
  window.guiHeight = height;
  window.guiOffsetX = window.guiOffsetY = kGUIOffsetUnset;
  window.guiMaximise = false;
  window.guiScaleX = window.guiScaleY = 1.0f;
}

void Display_SetGUIMaximise(int32_t count, float xscale, float yscale, float xoffset, float yoffset) {
  SWindowState& window = Display_State().window;
  window.guiWidth = window.guiHeight = -1;
  window.guiOffsetX = window.guiOffsetY = kGUIOffsetUnset;
  window.guiMaximise = true;
  window.guiScaleX = count > 0 ? xscale : 1.0f;
  window.guiScaleY = count > 1 ? yscale : 1.0f;
  if (count > 2) window.guiOffsetX = xoffset;
  if (count > 3) window.guiOffsetY = yoffset;
}

bool Display_HasGUISize() { return Display_State().window.guiWidth >= 0; }

int32_t Display_GetGUIWidth() {
  SWindowState& window = Display_State().window;
  if (window.guiWidth >= 0) return window.guiWidth;
  int32_t w, h;
  GR_GetScreenSize(&w, &h);
  return w;
}

int32_t Display_GetGUIHeight() {
  SWindowState& window = Display_State().window;
  if (window.guiHeight >= 0) return window.guiHeight;
  int32_t w, h;
  GR_GetScreenSize(&w, &h);
  return h;
}

GUITransform Display_CalcGUITransform(int32_t windowWidth, int32_t windowHeight) {
  SWindowState& window = Display_State().window;
  GUITransform t{};
  if (window.guiMaximise) {
    t.sx = window.guiScaleX;
    t.sy = window.guiScaleY;
    t.ox = -std::floor(static_cast<float>(windowWidth) / 2.0f);
    t.oy = -std::floor(static_cast<float>(windowHeight) / 2.0f);
    if (window.guiOffsetX != kGUIOffsetUnset) t.ox += window.guiOffsetX;
    if (window.guiOffsetY != kGUIOffsetUnset) t.oy += window.guiOffsetY;
    return t;
  }
  int32_t left, top, right, bottom;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  const float rw = static_cast<float>(right - left), rh = static_cast<float>(bottom - top);
  const float gw = window.guiWidth > 0 ? static_cast<float>(window.guiWidth) : rw;
  const float gh = window.guiHeight > 0 ? static_cast<float>(window.guiHeight) : rh;
  t.sx = window.guiWidth >= 0 && gw > 0.0f ? rw / gw : 1.0f;
  t.sy = window.guiHeight >= 0 && gh > 0.0f ? rh / gh : 1.0f;
  t.ox = -std::floor(rw / 2.0f);
  t.oy = -std::floor(rh / 2.0f);
  return t;
}

// --- Device ---

bool Display_InitWindow(int32_t width, int32_t height, int32_t flags) {
  SWindowState& window = Display_State().window;
  const char* caption = GameData_Header().displayName;
  window.defaultWidth = width;
  window.defaultHeight = height;
  window.pendingWidth = window.pendingHeight = -1;
  window.deferredWidth = window.deferredHeight = -1;
  window.userResized = false;
  window.windowShown = false;
  const uint32_t header = GameData_Header().windowFlags;
  Win().SetBordered((header & 0x4000) == 0);
  Win().SetResizable((header & 0x40) != 0);
  Display_SetCaption(caption != nullptr ? caption : "");
  // The header's bit only chooses the first cursor; later cursors follow the option alone.
  window.showCursor = Core_State().options.showCursor;
  Display_SetCursor((header & 0x20) != 0 && window.showCursor ? 0 : -1);
  window.fullscreen = (flags & 1) != 0 && !Core_State().launch.inAWindow;
  Win().SetFullscreen(window.fullscreen);
  return window.fullscreen;
}

bool Display_ResetDevice() {
  SWindowState& window = Display_State().window;
  gfx::IDevice* device = Graphics_GetDevice();
  if (!window.fullscreen && window.deferredWidth > 0) {
    if (window.pendingWidth <= 0) {
      window.pendingWidth = window.deferredWidth;
      window.pendingHeight = window.deferredHeight;
    }
    window.deferredWidth = window.deferredHeight = -1;
  }
  if (device == nullptr) return false;
  if (static_cast<uint32_t>(window.multisample) > device->GetCaps().maxSamples) window.multisample = 0;

  gfx::PresentParams params;
  params.vsync = window.vsync;
  params.multiSample = static_cast<uint32_t>(window.multisample);
  const bool pending = window.pendingWidth > 0 && window.pendingHeight > 0;
  int32_t width, height;
  ScreenSize(&width, &height);
  if (pending) {
    width = window.pendingWidth;
    height = window.pendingHeight;
  }
  if (!window.fullscreen) {
    Win().SetFullscreen(false);
    params.windowed = true;
    if (!pending) {
      width = window.defaultWidth;
      height = window.defaultHeight;
    }
    Win().SetClientSize(width, height);
  } else {
    Win().SetFullscreen(true);
    params.windowed = false;
    platform::DisplayModeInfo mode;
    platform::ScreenRect bounds;
    if (Win().DisplayBounds(0, &bounds)) {
      width = bounds.width;
      height = bounds.height;
    } else if (DisplayMode(&mode)) {
      width = mode.width;
      height = mode.height;
    }
  }
  params.width = width > 0 ? static_cast<uint32_t>(width) : 1u;
  params.height = height > 0 ? static_cast<uint32_t>(height) : 1u;
  gfx::HResult result = device->Reset(params);
  if (result != gfx::kOk) {
    DebugConsole.Output("Reset() Failed: %X\n", static_cast<uint32_t>(result));
    window.multisample = 0;
    params.multiSample = 0;
    DebugConsole.Output("Change SWAP+Multisample type effect, try Reset() again\n");
    if (device->Reset(params) != gfx::kOk) return false;
  }
  if (pending && !window.fullscreen) GR_SetScreenSize(width, height);
  if (!window.fullscreen) {
    if (pending) {
      window.defaultWidth = window.pendingWidth;
      window.defaultHeight = window.pendingHeight;
    }
    GR_SetScreenSize(window.defaultWidth, window.defaultHeight);
    if (!window.userResized) Display_CenterWindow();
  } else {
    if (pending) {
      window.defaultWidth = window.pendingWidth;
      window.defaultHeight = window.pendingHeight;
    }
    GR_SetScreenSize(width, height);
  }
  window.userResized = false;
  window.pendingWidth = window.pendingHeight = -1;
  return true;
}

void Display_ShowWindowOnce() {
  SWindowState& window = Display_State().window;
  if (window.windowShown) return;
  window.windowShown = true;
  Win().Show();
}

void Display_LeaveFullscreen() {
  SWindowState& window = Display_State().window;
  Display_ShowWindowOnce();
  if (!window.fullscreen) return;
  window.fullscreen = false;
  if (Graphics_GetDevice() == nullptr) {
    Win().SetFullscreen(false);
    return;
  }
  const bool inScene = Graphics_GetSceneDepth() == 1;
  if (inScene) GR_D3D_EndFrame(false);
  GR_D3D_ResetDisplay();
  if (inScene) GR_D3D_StartFrame();
}

void Display_RequestReset() { Display_State().deviceResetCountdown = 1; }

void Display_SaveScreenPart(const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
  int32_t limitW = Display_GetClientWidth(), limitH = Display_GetClientHeight();
  // The client area as the device sees it: the back buffer when the window reports nothing.
  if (limitW <= 0 || limitH <= 0) Graphics_GetWindowSize(&limitW, &limitH);
  // In 64 bits: a script's corner and size may be anywhere in 32 bits, and their sums must not wrap.
  int64_t left = x, top = y, w = width, h = height;
  if (left < 0) {
    w += left;
    left = 0;
  }
  if (top < 0) {
    h += top;
    top = 0;
  }
  if (left + w > limitW) w = limitW - left;
  if (top + h > limitH) h = limitH - top;
  if (w < 1 || h < 1) return;
  x = static_cast<int32_t>(left), y = static_cast<int32_t>(top);
  width = static_cast<int32_t>(w), height = static_cast<int32_t>(h);
  uint8_t* pixels = Graphics_GetScreenPixels(limitW, limitH, x, y, &width, &height);
  if (pixels == nullptr) return;
  GR_SwapRedBlue(pixels, width, height);
  Graphics_SetOpaque(pixels, width, height);
  Image_WritePNGFile(name, pixels, width, height);
  MEM_FREE(pixels);
}

void Display_SaveScreen(const char* name) {
  Display_SaveScreenPart(name, 0, 0, Display_GetClientWidth() > 0 ? Display_GetClientWidth() : 0x7FFFFFFF,
                         Display_GetClientHeight() > 0 ? Display_GetClientHeight() : 0x7FFFFFFF);
}
