#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/graphics/gl/GlDevice.h"
#include "platform/sdl/SdlKeys.h"

namespace platform {
namespace {

// The program's own icon, drawn here: a gold diamond with a dark rim on a clear ground, 32 x 32.
void SetOwnIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  uint32_t pixels[kSize * kSize];
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int d = std::abs(2 * x - (kSize - 1)) + std::abs(2 * y - (kSize - 1));
      pixels[y * kSize + x] = d > kSize ? 0x00000000u : d > kSize - 6 ? 0xFF402810u : 0xFFE0B030u;
    }
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

SdlWindow::~SdlWindow() { Destroy(); }

bool SdlWindow::Create(int32_t width, int32_t height, const char* caption) {
  Destroy();
  if (!m_startedVideo) {
    // An explicit driver choice by the user wins; otherwise offscreen where no display exists.
    if (!SdlWindow_HaveDisplay() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    m_startedVideo = true;
  }
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  // A window larger than the desktop's usable area (without panels) is cut to it.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    if (width > usable.w) width = usable.w;
    if (height > usable.h) height = usable.h;
  }
  const char* title = caption != nullptr ? caption : "";
  if (m_wantOpenGL) {
    gfx::GlDevice_SetWindowAttributes();
    // A window made for drawing stays hidden until its first picture is presented.
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  }
  m_openGL = m_window != nullptr;
  if (m_wantOpenGL && !m_openGL) m_noOpenGL = SDL_GetError();
  // Without GL the window still pumps input; only the device cannot be made.
  if (m_window == nullptr) {
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
  }
  if (m_window != nullptr) SetOwnIcon(m_window);
  m_x11 = SdlX11_Watch(m_window);
  SdlKeys_InstallCursorReader();
  // A quit posted for an earlier window (the end of the run before a restart) stays queued while
  // anything else holds the video subsystem; it must not end this one.
  SDL_FlushEvent(SDL_QUIT);
  m_quit = false;
  m_lostFocus = false;
  m_askedWidth = width;
  m_askedHeight = height;
  return m_window != nullptr;
}

void SdlWindow::ProcessMessages() {
  if (!m_startedVideo) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) m_quit = true;
    if (m_relativePointer && event.type == SDL_MOUSEMOTION && event.motion.windowID == SDL_GetWindowID(m_window)) {
      m_pointerX += event.motion.xrel;
      m_pointerY += event.motion.yrel;
      event.motion.x = m_pointerX;
      event.motion.y = m_pointerY;
      PublishPointer();
    }
    if (m_window != nullptr) SdlKeys_Feed(event, SDL_GetWindowID(m_window));
    if (event.type == SDL_KEYDOWN && m_window != nullptr && event.key.windowID == SDL_GetWindowID(m_window) &&
        event.key.repeat == 0 && event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0) {
      if (FullscreenKeyListener listener = Window_GetFullscreenKeyListener()) listener();
    }
    if (event.type == SDL_JOYDEVICEADDED || event.type == SDL_JOYDEVICEREMOVED) {
      if (DeviceChangeListener listener = Window_GetDeviceChangeListener()) listener();
    }
    if (event.type != SDL_WINDOWEVENT || m_window == nullptr || event.window.windowID != SDL_GetWindowID(m_window)) {
      continue;
    }
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) m_quit = true;
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      m_repaint = true;
    }
    // Relative mode holds the pointer: another program gets it back.
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleasePointer();
    // The pointer may have moved elsewhere meanwhile without a motion this window saw.
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      m_lostFocus = false;
      int32_t x = 0, y = 0;
      if (PointerInWindow(&x, &y)) InputSink().MouseMove(x, y);
      InputSink().FocusGained();
    }
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !Host_DialogOpen()) {
      m_lostFocus = true;
      if (FocusLostListener listener = Window_GetFocusLostListener()) listener();
    }
    // Only sizes the user chose are reported: our own requests and full-screen changes are not.
    if (event.window.event == SDL_WINDOWEVENT_RESIZED && !Fullscreen()) {
      const int32_t w = event.window.data1 > 0 ? event.window.data1 : 1;
      const int32_t h = event.window.data2 > 0 ? event.window.data2 : 1;
      if (w == m_askedWidth && h == m_askedHeight) continue;
      m_askedWidth = w;
      m_askedHeight = h;
      if (WindowSizeListener listener = Window_GetSizeListener()) listener(w, h);
    }
  }
  // Destroyed by another program: the end a close request gives, rather than Xlib's at the next error.
  if (SdlX11_Gone(m_x11)) m_quit = true;
}

void SdlWindow::WaitMessages(int32_t milliseconds) {
  if (!m_startedVideo) {
    Clock().SleepMillis(milliseconds);
    return;
  }
  // With no event given the next one stays queued for ProcessMessages.
  SDL_WaitEventTimeout(nullptr, milliseconds);
}

void SdlWindow::PostQuit() {
  if (!m_startedVideo) {
    m_quit = true;
    return;
  }
  SDL_Event event{};
  event.type = SDL_QUIT;
  if (SDL_PushEvent(&event) < 0) m_quit = true;
}

void SdlWindow::Focus() {
  if (m_window != nullptr) SDL_RaiseWindow(m_window);
}

bool SdlWindow::Visible() const {
  if (m_window == nullptr) return false;
  const uint32_t flags = SDL_GetWindowFlags(m_window);
  return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

bool SdlWindow::Active() const {
  return m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

gfx::IDevice* SdlWindow::CreateDevice(const gfx::PresentParams& params, std::string* error) {
  m_device.reset();
  if (m_window == nullptr || !m_openGL) {
    *error = m_window == nullptr ? "there is no window"
                                 : "the window has no OpenGL support" + (m_noOpenGL.empty() ? "" : ": " + m_noOpenGL);
    return nullptr;
  }
  m_device = gfx::GlDevice_Create(m_window, params, error);
  return m_device.get();
}

void SdlWindow::DestroyDevice() { m_device.reset(); }

void SdlWindow::DrawableSize(int32_t* width, int32_t* height) const {
  int w = 0, h = 0;
  if (m_window != nullptr) {
    if (m_openGL)
      SDL_GL_GetDrawableSize(m_window, &w, &h);
    else
      SDL_GetWindowSize(m_window, &w, &h);
  }
  *width = w;
  *height = h;
}

int32_t SdlWindow_DepthOfFormat(uint32_t format) {
  // RGB888 is 24 bits of colour in 4 bytes: a 32-bit desktop.
  if (SDL_BYTESPERPIXEL(format) == 4) return 32;
  if (SDL_BYTESPERPIXEL(format) == 2) return 16;
  return static_cast<int32_t>(SDL_BITSPERPIXEL(format));
}

bool SdlWindow_HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

const char* SdlWindow_VideoDriver() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name != nullptr ? name : "";
}

int32_t SdlWindow::DesktopBitsPerPixel() const {
  SDL_DisplayMode mode;
  const int display = m_window != nullptr ? SDL_GetWindowDisplayIndex(m_window) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 32;
  return SdlWindow_DepthOfFormat(mode.format);
}

void SdlWindow::GetClientSize(int32_t* width, int32_t* height) const {
  int w = 0, h = 0;
  if (m_window != nullptr) SDL_GetWindowSize(m_window, &w, &h);
  *width = w;
  *height = h;
}

void SdlWindow::SetClientSize(int32_t width, int32_t height) {
  if (m_window == nullptr || width <= 0 || height <= 0) return;
  m_askedWidth = width;
  m_askedHeight = height;
  SDL_SetWindowSize(m_window, width, height);
}

void SdlWindow::GetPosition(int32_t* x, int32_t* y) const {
  int px = 0, py = 0;
  if (m_window != nullptr) SDL_GetWindowPosition(m_window, &px, &py);
  *x = px;
  *y = py;
}

void SdlWindow::SetPosition(int32_t x, int32_t y) {
  if (m_window != nullptr) SDL_SetWindowPosition(m_window, x, y);
}

void SdlWindow::SetFullscreen(bool on) {
  if (m_window == nullptr || on == Fullscreen()) return;
  // The desktop's own mode: the display is never switched, so leaving restores it untouched.
  SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (on) FillScreenWithoutManager();
  SDL_GetWindowSize(m_window, &m_askedWidth, &m_askedHeight);
}

void SdlWindow::FillScreenWithoutManager() {
  const int display = SDL_GetWindowDisplayIndex(m_window);
  SDL_Rect r;
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &r) != 0) return;
  SdlX11_FillWithoutManager(m_x11, r.x, r.y, r.w, r.h);
}

bool SdlWindow::SetFullscreenMode(const DisplayModeInfo& mode) {
  if (m_window == nullptr || !Fullscreen()) return false;
  const int display = SDL_GetWindowDisplayIndex(m_window);
  const int count = SDL_GetNumDisplayModes(display < 0 ? 0 : display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display < 0 ? 0 : display, i, &m) != 0) continue;
    if (m.w != mode.width || m.h != mode.height || SdlWindow_DepthOfFormat(m.format) != mode.bitsPerPixel) continue;
    if (mode.refreshRate != 0 && m.refresh_rate != mode.refreshRate) continue;
    // Exclusive full screen in that mode; SDL puts the desktop's mode back when the window leaves full
    // screen or is destroyed.
    if (SDL_SetWindowDisplayMode(m_window, &m) != 0) return false;
    if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0) return false;
    FillScreenWithoutManager();
    SDL_GetWindowSize(m_window, &m_askedWidth, &m_askedHeight);
    return true;
  }
  return false;
}

bool SdlWindow::Fullscreen() const {
  return m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::SetBordered(bool on) {
  if (m_window != nullptr) SDL_SetWindowBordered(m_window, on ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::SetResizable(bool on) {
  if (m_window != nullptr) SDL_SetWindowResizable(m_window, on ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::SetCaption(const char* utf8) {
  if (m_window != nullptr) SDL_SetWindowTitle(m_window, utf8 != nullptr ? utf8 : "");
}

void SdlWindow::SetCursor(CursorShape shape) {
  if (!m_startedVideo) return;
  if (shape == CursorShape::None) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  // SDL has no up-arrow or help cursor: the arrow stands in for both.
  static const SDL_SystemCursor kSystem[14] = {
      SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_SIZENESW,
      SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_ARROW,
      SDL_SYSTEM_CURSOR_WAIT,   SDL_SYSTEM_CURSOR_HAND,      SDL_SYSTEM_CURSOR_NO,     SDL_SYSTEM_CURSOR_WAITARROW,
      SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_SIZEALL};
  const auto slot = static_cast<int32_t>(shape);
  if (slot < 0 || slot >= 14) return;
  if (m_cursors[slot] == nullptr) m_cursors[slot] = SDL_CreateSystemCursor(kSystem[slot]);
  if (m_cursors[slot] != nullptr) SDL_SetCursor(m_cursors[slot]);
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlWindow::SetMinimumSize(int32_t width, int32_t height) {
  // SDL takes no "unset": the smallest size stands for it.
  if (m_window != nullptr) SDL_SetWindowMinimumSize(m_window, width > 0 ? width : 1, height > 0 ? height : 1);
}

void SdlWindow::SetMaximumSize(int32_t width, int32_t height) {
  constexpr int32_t kNoLimit = 16384;
  if (m_window != nullptr) {
    SDL_SetWindowMaximumSize(m_window, width > 0 ? width : kNoLimit, height > 0 ? height : kNoLimit);
  }
}

void SdlWindow::Show() {
  if (m_window != nullptr) SDL_ShowWindow(m_window);
}

int32_t SdlWindow::DisplayCount() const {
  if (!m_startedVideo) return 0;
  const int n = SDL_GetNumVideoDisplays();
  return n > 0 ? n : 0;
}

bool SdlWindow::DisplayBounds(int32_t index, ScreenRect* bounds) const {
  SDL_Rect r;
  if (!m_startedVideo || SDL_GetDisplayBounds(index, &r) != 0) return false;
  *bounds = ScreenRect{r.x, r.y, r.w, r.h};
  return true;
}

bool SdlWindow::CurrentDisplayMode(DisplayModeInfo* mode) const {
  if (!m_startedVideo) return false;
  const int display = m_window != nullptr ? SDL_GetWindowDisplayIndex(m_window) : 0;
  SDL_DisplayMode m;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &m) != 0) return false;
  *mode = DisplayModeInfo{m.w, m.h, SdlWindow_DepthOfFormat(m.format), m.refresh_rate};
  return true;
}

std::string SdlWindow::DisplayName(int32_t index) const {
  if (!m_startedVideo) return {};
  const char* name = SDL_GetDisplayName(index);
  return name != nullptr ? name : "";
}

std::vector<DisplayModeInfo> SdlWindow::DisplayModes(int32_t index) const {
  std::vector<DisplayModeInfo> modes;
  if (!m_startedVideo) return modes;
  const int n = SDL_GetNumDisplayModes(index);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(index, i, &m) != 0) continue;
    const int32_t bits = SdlWindow_DepthOfFormat(m.format);
    if (bits == 16 || bits == 32) modes.push_back(DisplayModeInfo{m.w, m.h, bits, m.refresh_rate});
  }
  return modes;
}

bool SdlWindow::WarpMouseGlobal(int32_t x, int32_t y) { return m_startedVideo && SDL_WarpMouseGlobal(x, y) == 0; }

bool SdlWindow::WarpMouseInWindow(int32_t x, int32_t y) {
  if (m_window == nullptr) return false;
  if (!m_forceWarpRefused && std::strcmp(SdlWindow_VideoDriver(), "wayland") != 0) {
    SDL_WarpMouseInWindow(m_window, x, y);
    return true;
  }
  // The game reads "centre minus pointer" each step: a position of ours moved by relative motion
  // gives it the same numbers the real warp would.
  if (!m_relativePointer) {
    SDL_SetRelativeMouseMode(SDL_TRUE);
    m_relativePointer = true;
  }
  m_pointerX = x;
  m_pointerY = y;
  PublishPointer();
  return true;
}

void SdlWindow::PublishPointer() {
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(m_window, &wx, &wy);
  SdlKeys_SetSyntheticCursor(true, wx + m_pointerX, wy + m_pointerY);
}

void SdlWindow::ReleasePointer() {
  if (!m_relativePointer) return;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  m_relativePointer = false;
  SdlKeys_SetSyntheticCursor(false, 0, 0);
}

void SdlWindow::BringToFront() {
  if (m_window == nullptr) return;
  SDL_ShowWindow(m_window);
  SDL_RaiseWindow(m_window);
  // Topmost and back again lifts it over other programs' windows without pinning it there.
  SDL_SetWindowAlwaysOnTop(m_window, SDL_TRUE);
  SDL_SetWindowAlwaysOnTop(m_window, SDL_FALSE);
}

bool SdlWindow::PointerInWindow(int32_t* x, int32_t* y) const {
  if (m_window == nullptr) return false;
  if (m_relativePointer) {
    *x = m_pointerX;
    *y = m_pointerY;
    return true;
  }
  int px = 0, py = 0;
  if (SDL_GetMouseFocus() != m_window && std::strcmp(SdlWindow_VideoDriver(), "x11") == 0) {
    // Over another window, or over this one before it is shown: the desktop position less ours.
    int wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&px, &py);
    SDL_GetWindowPosition(m_window, &wx, &wy);
    px -= wx;
    py -= wy;
  } else {
    // Drivers that know no desktop position keep the last one they saw, in the window it was in.
    SDL_GetMouseState(&px, &py);
  }
  *x = px;
  *y = py;
  return true;
}

bool SdlWindow::GlobalMouse(int32_t* x, int32_t* y) const {
  int gx = 0, gy = 0;
  if (m_startedVideo) SDL_GetGlobalMouseState(&gx, &gy);
  *x = gx;
  *y = gy;
  return m_startedVideo;
}

// SDL keeps the text itself where the video driver has no clipboard (the offscreen one), so the
// clipboard works whenever video runs.
bool SdlWindow::HasClipboardText() const { return m_startedVideo && SDL_HasClipboardText() == SDL_TRUE; }

std::string SdlWindow::ClipboardText() const {
  if (!m_startedVideo) return {};
  char* text = SDL_GetClipboardText();
  std::string out = text != nullptr ? text : "";
  SDL_free(text);
  return out;
}

bool SdlWindow::SetClipboardText(const char* utf8) {
  return m_startedVideo && SDL_SetClipboardText(utf8 != nullptr ? utf8 : "") == 0;
}

void SdlWindow::Destroy() {
  ReleasePointer();
  // The device's context belongs to the window: it goes first.
  m_device.reset();
  for (SDL_Cursor*& cursor : m_cursors) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  if (m_window != nullptr) {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    SdlX11_Settle(m_x11);
    m_x11 = {};
  }
  if (m_startedVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_startedVideo = false;
  }
  for (SDL_Joystick* joystick : m_joysticks) SDL_JoystickClose(joystick);
  m_joysticks.clear();
  if (m_startedJoysticks) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    m_startedJoysticks = false;
  }
}

}  // namespace platform

namespace platform {

namespace {

// The scancode whose key our one translation turns into `vk` (0 when none does).
SDL_Scancode ScancodeOf(int32_t vk, SDL_Keycode* keycode) {
  if (vk <= 0 || vk > 255) return SDL_SCANCODE_UNKNOWN;  // 0 is what untranslated keys give
  const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
  for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) {
    const auto scancode = static_cast<SDL_Scancode>(sc);
    const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
    if (SdlKeys_ToVirtualKey(key, sc, numLock) == vk) {
      *keycode = key;
      return scancode;
    }
  }
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

bool SdlWindow::PushKey(int32_t vk, bool down) {
  if (m_window == nullptr) return false;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  const SDL_Scancode scancode = ScancodeOf(vk, &keycode);
  if (scancode == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = SDL_GetWindowID(m_window);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = keycode;
  event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
  return SDL_PushEvent(&event) == 1;
}

bool SdlWindow::KeyDownNow(int32_t vk) const {
  SDL_Keycode keycode = SDLK_UNKNOWN;
  const SDL_Scancode scancode = ScancodeOf(vk, &keycode);
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  return scancode != SDL_SCANCODE_UNKNOWN && state != nullptr && scancode < count && state[scancode] != 0;
}

bool SdlWindow::NumLockOn() const { return (SDL_GetModState() & KMOD_NUM) != 0; }

}  // namespace platform

namespace platform {

namespace {

uint32_t AxisReading(SDL_Joystick* joystick, int axis) {
  if (axis >= SDL_JoystickNumAxes(joystick)) return 32767;
  return static_cast<uint32_t>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

uint32_t HatReading(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 65535;
  }
}

}  // namespace

bool SdlWindow::ReadJoystick(int32_t index, JoystickReading* out) {
  if (!m_startedJoysticks) {
    // The rows read the device whether or not the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    m_startedJoysticks = true;
  }
  SDL_JoystickUpdate();
  if (index < 0 || index >= SDL_NumJoysticks()) return false;
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  if (joystick == nullptr) {
    joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) return false;
    m_joysticks.push_back(joystick);
    SDL_JoystickUpdate();
  }
  JoystickReading r;
  const char* name = SDL_JoystickName(joystick);
  r.name = name != nullptr ? name : "";
  r.axes = SDL_JoystickNumAxes(joystick);
  r.buttons = SDL_JoystickNumButtons(joystick);
  r.hasPov = SDL_JoystickNumHats(joystick) > 0;
  r.x = AxisReading(joystick, 0);
  r.y = AxisReading(joystick, 1);
  r.z = AxisReading(joystick, 2);
  r.r = AxisReading(joystick, 3);
  r.u = AxisReading(joystick, 4);
  r.v = AxisReading(joystick, 5);
  for (int b = 0; b < r.buttons && b < 32; ++b) {
    if (SDL_JoystickGetButton(joystick, b) != 0) r.buttonBits |= 1u << b;
  }
  if (r.hasPov) r.pov = HatReading(SDL_JoystickGetHat(joystick, 0));
  *out = std::move(r);
  return true;
}

}  // namespace platform
