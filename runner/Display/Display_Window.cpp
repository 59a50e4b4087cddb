#include "runner/Display/Display_Window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Window.h"
#include "runner/Core/Console.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Memory/MemoryManager.h"
#include "runner/IO/IO_Main.h"
#include "runner/GameData/GameData.h"
#include "runner/Room/Room_Main.h"
#include "runner/Core/Core_GameOptions.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"

int32_t g_DeviceResetCountdown = 0;
int32_t g_CursorSprite = -1;

namespace {

struct DisplayState {
  bool fullscreen = false;
  int32_t deferredWidth = -1, deferredHeight = -1;  // windowed size kept while full screen
  int32_t pendingWidth = -1, pendingHeight = -1;
  int32_t defaultWidth = 640, defaultHeight = 480;  // the remembered windowed client size
  bool userResized = false;
  int32_t multisample = 0;
  bool vsync = false;
  std::string caption;
  int32_t cursor = 0;
  bool showCursor = true;
  int32_t minWidth = -1, maxWidth = -1, minHeight = -1, maxHeight = -1;
  bool windowShown = false;
  // GUI layer.
  int32_t guiWidth = -1, guiHeight = -1;
  bool guiMaximise = false;
  float guiScaleX = 1.0f, guiScaleY = 1.0f;
  float guiOffsetX = kGUIOffsetUnset, guiOffsetY = kGUIOffsetUnset;
  // Views.
  ViewPortRecord views[kViewPortRecords] = {};
  float portScaleX = 1.0f, portScaleY = 1.0f;
};
DisplayState g_display;

platform::IWindow& Win() { return platform::Window(); }

bool DisplayMode(platform::DisplayModeInfo* mode) { return Win().CurrentDisplayMode(mode); }

bool ModeMatches(const platform::DisplayModeInfo& m, int32_t width, int32_t height, int32_t frequency,
                 int32_t bits) {
  return (width <= 0 || m.width == width) && (height <= 0 || m.height == height) &&
         (frequency <= 0 || m.refreshRate == frequency) && (bits <= 0 || m.bitsPerPixel == bits);
}

// Which of the window's cursor shapes a cursor constant 0 .. -22 shows.
platform::CursorShape CursorOf(int32_t constant) {
  using platform::CursorShape;
  static const CursorShape kShapes[23] = {
      CursorShape::Arrow,    CursorShape::None,   CursorShape::Arrow,     CursorShape::Cross,
      CursorShape::IBeam,    CursorShape::None,   CursorShape::SizeNESW,  CursorShape::SizeNS,
      CursorShape::SizeNWSE, CursorShape::SizeWE, CursorShape::UpArrow,   CursorShape::Wait,
      CursorShape::Hand,     CursorShape::No,     CursorShape::No,        CursorShape::No,
      CursorShape::No,       CursorShape::No,     CursorShape::No,        CursorShape::AppStarting,
      CursorShape::Help,     CursorShape::Hand,   CursorShape::SizeAll};
  return kShapes[-constant];
}

void ApplyLimits() {
  Win().SetMinimumSize(g_display.minWidth, g_display.minHeight);
  Win().SetMaximumSize(g_display.maxWidth, g_display.maxHeight);
}

void ScreenSize(int32_t* width, int32_t* height) { GR_GetWindowSize(width, height); }

bool AppSurfaceInUse() {
  const ApplicationSurface& app = AppSurface();
  return app.enabled && app.id != kNoApplicationSurface && app.width > 0 &&
         app.height > 0;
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
  return DisplayMode(&mode) && ModeMatches(mode, width, height, frequency, bits);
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
  g_display.multisample = level == 2 || level == 4 || level == 8 || level == 16 ? level : 0;
}
int32_t Display_GetMultisample() { return g_display.multisample; }
void Display_SetVsync(bool on) { g_display.vsync = on; }
bool Display_GetVsync() { return g_display.vsync; }

int32_t Display_SelectMode(const std::vector<platform::DisplayModeInfo>& modes, int32_t width,
                           int32_t height) {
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

int32_t Display_GetAAMask() {
  if (GR_Device() == nullptr) return 0;
  const uint32_t most = GR_Device()->GetCaps().maxSamples;
  int32_t mask = 0;
  for (uint32_t level = 2; level <= 16; level *= 2) {
    if (level <= most) mask |= static_cast<int32_t>(level);
  }
  return mask;
}

// --- Window ---

void Display_SetFullscreen(bool on) {
  if (on == g_display.fullscreen) return;
  if (on) {
    int32_t w, h;
    ScreenSize(&w, &h);
    g_display.deferredWidth = w;
    g_display.deferredHeight = h;
  }
  g_display.fullscreen = on;
  g_DeviceResetCountdown = 1;
}

bool Display_GetFullscreen() { return g_display.fullscreen; }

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
  if (width <= 0 || height <= 0) return;
  g_display.pendingWidth = width;
  g_display.pendingHeight = height;
  if ((width != Display_GetClientWidth() || height != Display_GetClientHeight()) && !g_display.fullscreen &&
      g_DeviceResetCountdown <= 10 && g_DeviceResetCountdown != 1) {
    g_DeviceResetCountdown = 10;
  }
}

void Display_SetWindowRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
  Display_SetWindowPosition(x, y);
  Display_SetWindowSize(width, height);
  g_display.userResized = true;
}

void Display_CenterWindow() {
  platform::ScreenRect bounds;
  if (!Win().DisplayBounds(0, &bounds)) return;
  int32_t w, h;
  Win().GetClientSize(&w, &h);
  Win().SetPosition(bounds.x + (bounds.width - w) / 2, bounds.y + (bounds.height - h) / 2);
}

void Display_SetCaption(const char* text) {
  g_display.caption = text != nullptr ? text : "";
  Win().SetCaption(g_display.caption.c_str());
}

const char* Display_GetCaption() { return g_display.caption.c_str(); }

void Display_SetCursor(int32_t constant) {
  g_display.cursor = constant;
  if (constant > 0 || constant < -22) return;
  Win().SetCursor(g_display.showCursor ? CursorOf(constant) : platform::CursorShape::None);
}

int32_t Display_GetCursor() { return g_display.cursor; }

void Display_SetShowCursor(bool on) {
  g_display.showCursor = on;
  if (!on) Win().SetCursor(platform::CursorShape::None);
}

// The options' window colour is the one the room drawing clears around the ports with.
void Display_SetWindowColour(uint32_t colour) {
  Core_State().options.windowColour = (colour & 0xFFFFFFu) | 0xFF000000u;
}
uint32_t Display_GetWindowColour() { return Core_State().options.windowColour & 0xFFFFFFu; }

void Display_SetWindowMinWidth(int32_t size) {
  g_display.minWidth = size;
  ApplyLimits();
}
void Display_SetWindowMaxWidth(int32_t size) {
  g_display.maxWidth = size;
  ApplyLimits();
}
void Display_SetWindowMinHeight(int32_t size) {
  g_display.minHeight = size;
  ApplyLimits();
}
void Display_SetWindowMaxHeight(int32_t size) {
  g_display.maxHeight = size;
  ApplyLimits();
}

int32_t Display_GetVisibleRects(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<double>* out) {
  out->clear();
  const int32_t count = Win().DisplayCount();
  for (int32_t i = 0; i < count; ++i) {
    platform::ScreenRect b;
    if (!Win().DisplayBounds(i, &b)) b = platform::ScreenRect{};
    const int32_t left = b.x, top = b.y, right = b.x + b.width, bottom = b.y + b.height;
    const bool overlaps = left < x2 && x1 < right && top < y2 && y1 < bottom;
    const double part[4] = {overlaps ? static_cast<double>(std::max(left, x1)) : 0.0,
                            overlaps ? static_cast<double>(std::max(top, y1)) : 0.0,
                            overlaps ? static_cast<double>(std::min(right, x2)) : 0.0,
                            overlaps ? static_cast<double>(std::min(bottom, y2)) : 0.0};
    out->insert(out->end(), part, part + 4);
    out->insert(out->end(), {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                             static_cast<double>(bottom)});
  }
  return count;
}

int32_t Display_GetWindowMouseX() { return IO_GetWindowMouseX(); }
int32_t Display_GetWindowMouseY() { return IO_GetWindowMouseY(); }

void Display_SetWindowMouse(int32_t x, int32_t y) {
  if (Win().Active()) Win().WarpMouseInWindow(x, y);
}

int32_t Display_GetDefaultWidth() { return g_display.defaultWidth; }
int32_t Display_GetDefaultHeight() { return g_display.defaultHeight; }

void Display_SetDefaultSize(int32_t width, int32_t height) {
  g_display.defaultWidth = width;
  g_display.defaultHeight = height;
}

void Display_OnUserResize(int32_t width, int32_t height) {
  if (g_display.fullscreen) return;
  g_display.userResized = true;
  g_display.pendingWidth = width > 0 ? width : 1;
  g_display.pendingHeight = height > 0 ? height : 1;
  g_DeviceResetCountdown = 10;
}

bool Display_GetPendingSize(int32_t* width, int32_t* height) {
  *width = g_display.pendingWidth;
  *height = g_display.pendingHeight;
  return g_display.pendingWidth > 0 && g_display.pendingHeight > 0;
}

void Display_ApplyPendingSize() {
  int32_t w, h;
  if (g_display.fullscreen || !Display_GetPendingSize(&w, &h)) return;
  Win().SetClientSize(w, h);
  GR_SetScreenSize(w, h);
}

void Display_ResetWindowState() {
  g_display = DisplayState{};
  Display_ClearViews();
}

// --- Views ---

void Display_SetView(int32_t index, float portX, float portY, float portWidth, float portHeight, float viewX,
              float viewY, float viewWidth, float viewHeight, float angle, int32_t surface) {
  if (index < 0 || index >= kViewPortRecords) return;
  g_display.views[index] = ViewPortRecord{true,      viewX,     viewY,      viewWidth, viewHeight, portX,
                                          portY,     portWidth, portHeight, angle,     surface};
}

void Display_ClearView(int32_t index) {
  if (index >= 0 && index < kViewPortRecords) g_display.views[index].active = false;
}

void Display_ClearViews() {
  for (ViewPortRecord& v : g_display.views) v.active = false;
}

const ViewPortRecord* Display_GetView(int32_t index) {
  return index >= 0 && index < kViewPortRecords ? &g_display.views[index] : nullptr;
}

void Display_CalcAppSurfaceRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  int32_t w, h;
  ScreenSize(&w, &h);
  *left = *top = 0;
  *right = w;
  *bottom = h;
  if (!KeepAspect() || !AppSurfaceInUse()) return;
  const ApplicationSurface& app = AppSurface();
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
  g_display.portScaleX = x;
  g_display.portScaleY = y;
}

bool Display_ViewWindowToRoomThrough(int32_t index, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY) {
  const ViewPortRecord* v = Display_GetView(index);
  if (v == nullptr || !v->active || v->portWidth == 0.0f || v->portHeight == 0.0f) return false;
  int32_t left, top, right, bottom;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  int32_t cw, ch;
  ScreenSize(&cw, &ch);
  const bool app = AppSurfaceInUse();
  const float sw = static_cast<float>(app ? AppSurface().width : cw - 2 * left);
  const float sh = static_cast<float>(app ? AppSurface().height : ch - 2 * top);
  // A window with no client area (minimised) maps unscaled rather than dividing by zero.
  const float spanX = static_cast<float>(cw - 2 * left), spanY = static_cast<float>(ch - 2 * top);
  const float kx = (spanX > 0.0f ? sw / spanX : 1.0f) / g_display.portScaleX;
  const float ky = (spanY > 0.0f ? sh / spanY : 1.0f) / g_display.portScaleY;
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
  *roomX = static_cast<int32_t>(
      std::nearbyint(v->viewX + v->viewWidth / 2.0f + std::cos(a) * dx + std::sin(a) * dy));
  *roomY = static_cast<int32_t>(
      std::nearbyint(v->viewY + v->viewHeight / 2.0f - std::sin(a) * dx + std::cos(a) * dy));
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
  *windowX = static_cast<int32_t>(
      std::nearbyint(v->portX + v->portWidth / 2.0f + std::cos(a) * dx + std::sin(a) * dy));
  *windowY = static_cast<int32_t>(
      std::nearbyint(v->portY + v->portHeight / 2.0f - std::sin(a) * dx + std::cos(a) * dy));
}

void Display_ConvertToRoom(int32_t x, int32_t y, int32_t* roomX, int32_t* roomY) {
  int32_t left, top, right, bottom;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  const CRoom* room = Room_Current();
  if (room != nullptr) {
    bool candidates = false;
    bool found = false;
    for (int32_t i = kViewPortRecords - 1; i >= 0 && !found; --i) {
      const ViewPortRecord& v = g_display.views[i];
      if (i >= 8 || !v.active || v.surface != -1) continue;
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

int32_t Display_GetMouseRoomX(int32_t device) {
  if (device != 0) return 0;  // only device 0 has a window position here
  if (Room_Current() == nullptr) return Display_GetWindowMouseX();
  int32_t rx = 0, ry = 0;
  Display_ConvertToRoom(Display_GetWindowMouseX(), Display_GetWindowMouseY(), &rx, &ry);
  return rx;
}

int32_t Display_GetMouseRoomY(int32_t device) {
  if (device != 0) return 0;
  if (Room_Current() == nullptr) return Display_GetWindowMouseY();
  int32_t rx = 0, ry = 0;
  Display_ConvertToRoom(Display_GetWindowMouseX(), Display_GetWindowMouseY(), &rx, &ry);
  return ry;
}

// --- GUI ---

void Display_SetGUISize(int32_t width, int32_t height) {
  g_display.guiWidth = width;
  g_display.guiHeight = height;
  g_display.guiOffsetX = g_display.guiOffsetY = kGUIOffsetUnset;
  g_display.guiMaximise = false;
  g_display.guiScaleX = g_display.guiScaleY = 1.0f;
}

void Display_SetGUIMaximise(int32_t count, float xscale, float yscale, float xoffset, float yoffset) {
  g_display.guiWidth = g_display.guiHeight = -1;
  g_display.guiOffsetX = g_display.guiOffsetY = kGUIOffsetUnset;
  g_display.guiMaximise = true;
  g_display.guiScaleX = count > 0 ? xscale : 1.0f;
  g_display.guiScaleY = count > 1 ? yscale : 1.0f;
  if (count > 2) g_display.guiOffsetX = xoffset;
  if (count > 3) g_display.guiOffsetY = yoffset;
}

int32_t Display_GetGUIWidth() {
  if (g_display.guiWidth >= 0) return g_display.guiWidth;
  int32_t w, h;
  GR_GetScreenSize(&w, &h);
  return w;
}

int32_t Display_GetGUIHeight() {
  if (g_display.guiHeight >= 0) return g_display.guiHeight;
  int32_t w, h;
  GR_GetScreenSize(&w, &h);
  return h;
}

GUITransform Display_CalcGUITransform(int32_t windowWidth, int32_t windowHeight) {
  GUITransform t{};
  if (g_display.guiMaximise) {
    t.sx = g_display.guiScaleX;
    t.sy = g_display.guiScaleY;
    t.ox = -std::floor(static_cast<float>(windowWidth) / 2.0f);
    t.oy = -std::floor(static_cast<float>(windowHeight) / 2.0f);
    if (g_display.guiOffsetX != kGUIOffsetUnset) t.ox += g_display.guiOffsetX;
    if (g_display.guiOffsetY != kGUIOffsetUnset) t.oy += g_display.guiOffsetY;
    return t;
  }
  int32_t left, top, right, bottom;
  Display_CalcAppSurfaceRect(&left, &top, &right, &bottom);
  const float rw = static_cast<float>(right - left), rh = static_cast<float>(bottom - top);
  const float gw = g_display.guiWidth > 0 ? static_cast<float>(g_display.guiWidth) : rw;
  const float gh = g_display.guiHeight > 0 ? static_cast<float>(g_display.guiHeight) : rh;
  t.sx = g_display.guiWidth >= 0 && gw > 0.0f ? rw / gw : 1.0f;
  t.sy = g_display.guiHeight >= 0 && gh > 0.0f ? rh / gh : 1.0f;
  t.ox = -std::floor(rw / 2.0f);
  t.oy = -std::floor(rh / 2.0f);
  return t;
}

// --- Device ---

bool Display_InitWindow(int32_t width, int32_t height, int32_t flags) {
  const char* caption = GameData_Header().displayName;
  g_display.defaultWidth = width;
  g_display.defaultHeight = height;
  g_display.pendingWidth = g_display.pendingHeight = -1;
  g_display.deferredWidth = g_display.deferredHeight = -1;
  g_display.userResized = false;
  g_display.windowShown = false;
  const uint32_t header = GameData_Header().windowFlags;
  Win().SetBordered((header & 0x4000) == 0);
  Win().SetResizable((header & 0x40) != 0);
  Display_SetCaption(caption != nullptr ? caption : "");
  const bool showCursor = (header & 0x20) != 0 && Core_State().options.showCursor;
  g_display.showCursor = showCursor;
  Display_SetCursor(showCursor ? 0 : -1);
  g_display.fullscreen = (flags & 1) != 0 && !Core_State().launch.inAWindow;
  Win().SetFullscreen(g_display.fullscreen);
  return g_display.fullscreen;
}

bool Display_ResetDevice() {
  gfx::IDevice* device = GR_Device();
  if (!g_display.fullscreen && g_display.deferredWidth > 0) {
    if (g_display.pendingWidth <= 0) {
      g_display.pendingWidth = g_display.deferredWidth;
      g_display.pendingHeight = g_display.deferredHeight;
    }
    g_display.deferredWidth = g_display.deferredHeight = -1;
  }
  if (device == nullptr) return false;
  if (static_cast<uint32_t>(g_display.multisample) > device->GetCaps().maxSamples) g_display.multisample = 0;

  gfx::PresentParams params;
  params.vsync = g_display.vsync;
  params.multiSample = static_cast<uint32_t>(g_display.multisample);
  const bool pending = g_display.pendingWidth > 0 && g_display.pendingHeight > 0;
  int32_t width, height;
  ScreenSize(&width, &height);
  if (pending) {
    width = g_display.pendingWidth;
    height = g_display.pendingHeight;
  }
  if (!g_display.fullscreen) {
    Win().SetFullscreen(false);
    params.windowed = true;
    if (!pending) {
      width = g_display.defaultWidth;
      height = g_display.defaultHeight;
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
    g_display.multisample = 0;
    params.multiSample = 0;
    DebugConsole.Output("Change SWAP+Multisample type effect, try Reset() again\n");
    if (device->Reset(params) != gfx::kOk) return false;
  }
  if (pending && !g_display.fullscreen) GR_SetScreenSize(width, height);
  if (!g_display.fullscreen) {
    if (pending) {
      g_display.defaultWidth = g_display.pendingWidth;
      g_display.defaultHeight = g_display.pendingHeight;
    }
    GR_SetScreenSize(g_display.defaultWidth, g_display.defaultHeight);
    if (!g_display.userResized) Display_CenterWindow();
  } else {
    if (pending) {
      g_display.defaultWidth = g_display.pendingWidth;
      g_display.defaultHeight = g_display.pendingHeight;
    }
    GR_SetScreenSize(width, height);
  }
  g_display.userResized = false;
  g_display.pendingWidth = g_display.pendingHeight = -1;
  return true;
}

void Display_ShowWindowOnce() {
  if (g_display.windowShown) return;
  g_display.windowShown = true;
  Win().Show();
}

void Display_LeaveFullscreen() {
  Display_ShowWindowOnce();
  if (!g_display.fullscreen) return;
  g_display.fullscreen = false;
  if (GR_Device() == nullptr) {
    Win().SetFullscreen(false);
    return;
  }
  const bool inScene = GR_GetSceneDepth() == 1;
  if (inScene) GR_D3D_EndFrame(false);
  GR_D3D_ResetDisplay();
  if (inScene) GR_D3D_StartFrame();
}

void Display_RequestReset() { g_DeviceResetCountdown = 1; }

void Display_SaveScreenPart(const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
  int32_t limitW = Display_GetClientWidth(), limitH = Display_GetClientHeight();
  // The client area as the device sees it: the back buffer when the window reports nothing.
  if (limitW <= 0 || limitH <= 0) GR_GetWindowSize(&limitW, &limitH);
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
  GR_SetOpaque(pixels, width, height);
  Image_WritePNGFile(name, pixels, width, height);
  MEM_FREE(pixels);
}

void Display_SaveScreen(const char* name) {
  Display_SaveScreenPart(name, 0, 0, Display_GetClientWidth() > 0 ? Display_GetClientWidth() : 0x7FFFFFFF,
                         Display_GetClientHeight() > 0 ? Display_GetClientHeight() : 0x7FFFFFFF);
}

