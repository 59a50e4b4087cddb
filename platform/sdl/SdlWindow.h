// The main window on SDL2. Without a display (no DISPLAY or WAYLAND_DISPLAY) SDL's offscreen video
// driver is used, so the same code path runs on a headless machine. Asked to, the window is made for
// OpenGL and owns the graphics device drawn into it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Termination.h"
#include "platform/Window.h"
#include "platform/graphics/Device.h"
#include "platform/sdl/SdlWindowX11.h"

struct SDL_Window;
struct SDL_Cursor;

struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;

namespace platform {

class SdlWindow final : public IWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool Create(int32_t width, int32_t height, const char* caption) override;
  void ProcessMessages() override;
  void PostQuit() override;
  // A termination signal asks for the end as a closed window does.
  bool QuitRequested() const override { return m_quit || Termination_Requested(); }
  void ClearQuit() override { m_quit = false; }
  void Focus() override;
  bool Visible() const override;
  bool Active() const override;
  bool LostFocus() const override { return m_window != nullptr && m_lostFocus; }
  void WaitMessages(int32_t milliseconds) override;
  bool TakeRepaintRequest() override { return std::exchange(m_repaint, false); }
  bool Exists() const override { return m_window != nullptr; }
  void Destroy() override;

  void GetClientSize(int32_t* width, int32_t* height) const override;
  void SetClientSize(int32_t width, int32_t height) override;
  void GetPosition(int32_t* x, int32_t* y) const override;
  void SetPosition(int32_t x, int32_t y) override;
  void SetFullscreen(bool on) override;
  bool Fullscreen() const override;
  void SetBordered(bool on) override;
  void SetResizable(bool on) override;
  void SetCaption(const char* utf8) override;
  void SetCursor(CursorShape shape) override;
  void SetMinimumSize(int32_t width, int32_t height) override;
  void SetMaximumSize(int32_t width, int32_t height) override;
  void Show() override;
  bool PushKey(int32_t vk, bool down) override;
  bool KeyDownNow(int32_t vk) const override;
  bool NumLockOn() const override;
  bool ReadJoystick(int32_t index, JoystickReading* out) override;

  int32_t DisplayCount() const override;
  bool DisplayBounds(int32_t index, ScreenRect* bounds) const override;
  bool CurrentDisplayMode(DisplayModeInfo* mode) const override;
  std::vector<DisplayModeInfo> DisplayModes(int32_t index) const override;
  std::string DisplayName(int32_t index) const override;
  bool SetFullscreenMode(const DisplayModeInfo& mode) override;
  bool WarpMouseGlobal(int32_t x, int32_t y) override;
  bool WarpMouseInWindow(int32_t x, int32_t y) override;
  void BringToFront() override;
  bool GlobalMouse(int32_t* x, int32_t* y) const override;
  bool PointerInWindow(int32_t* x, int32_t* y) const override;
  void* NativeHandle() const override;
  bool HasClipboardText() const override;
  std::string ClipboardText() const override;
  bool SetClipboardText(const char* utf8) override;

  SDL_Window* Handle() const { return m_window; }

  // Asks for a window that can hold a GL context (before Create); off by default, so that a window
  // made only for input never loads the GL driver.
  void SetOpenGL(bool on) { m_wantOpenGL = on; }

  // The device for this window (replacing any earlier one); null with `error` filled when the window
  // has no GL context to give. A back buffer size of 0 takes the drawable size.
  gfx::IDevice* CreateDevice(const gfx::PresentParams& params, std::string* error);
  gfx::IDevice* Device() const { return m_device.get(); }
  void DestroyDevice();
  // The drawable size in pixels (the window's size on a high-density display may differ).
  void DrawableSize(int32_t* width, int32_t* height) const;
  // Bits per pixel of the desktop as the graphics code counts them (SdlWindow_DepthOfFormat); without
  // a display mode, 32.
  int32_t DesktopBitsPerPixel() const;
  // Where the system refuses to move the pointer (Wayland), warps switch to relative mouse mode and a
  // position of our own moved by the relative motion; tests force it elsewhere.
  void SetWarpRefused(bool refused) { m_forceWarpRefused = refused; }

 private:
  // Full screen where no window manager gives it: the window takes the screen's rectangle itself.
  void FillScreenWithoutManager();

  SDL_Window* m_window = nullptr;
  std::unique_ptr<gfx::IDevice> m_device;
  bool m_wantOpenGL = false;
  bool m_openGL = false;
  std::string m_noOpenGL;  // why a window for drawing could not be made
  bool m_startedVideo = false;
  bool m_quit = false;
  bool m_lostFocus = false;
  bool m_repaint = false;
  SdlX11Window m_x11;  // watched for its destruction by another program
  // The client size this program asked for last: a resize event reporting it is not the user's.
  int32_t m_askedWidth = 0, m_askedHeight = 0;
  SDL_Cursor* m_cursors[14] = {};
  // The pointer of our own while relative mode stands in for warps (client pixels).
  bool m_forceWarpRefused = false;
  bool m_relativePointer = false;
  int32_t m_pointerX = 0, m_pointerY = 0;
  void PublishPointer();
  void ReleasePointer();
  // Joysticks opened by ReadJoystick, closed with the subsystem in Destroy.
  bool m_startedJoysticks = false;
  std::vector<SDL_Joystick*> m_joysticks;
};

// The name of the video driver in use ("x11", "wayland", "offscreen"), "" before video starts.
const char* SdlWindow_VideoDriver();
// Whether the environment names a display to open windows on (DISPLAY or WAYLAND_DISPLAY). Without
// one, and without a video driver asked for by SDL_VIDEODRIVER, the window opens offscreen.
bool SdlWindow_HaveDisplay();

}  // namespace platform
