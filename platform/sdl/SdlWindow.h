// The main window on SDL2. Without a display (no DISPLAY or WAYLAND_DISPLAY) SDL's offscreen video
// driver is used, so the same code path runs on a headless machine. Asked to, the window is made for
// OpenGL and owns the graphics device drawn into it.
#pragma once

#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/graphics/Device.h"

struct SDL_Window;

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
  bool QuitRequested() const override { return m_quit; }
  void ClearQuit() override { m_quit = false; }
  void Focus() override;
  bool Visible() const override;
  bool Active() const override;
  bool Exists() const override { return m_window != nullptr; }
  void Destroy() override;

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

 private:
  SDL_Window* m_window = nullptr;
  std::unique_ptr<gfx::IDevice> m_device;
  bool m_wantOpenGL = false;
  bool m_openGL = false;
  bool m_startedVideo = false;
  bool m_quit = false;
};

// The colour depth of an SDL pixel format: SDL reports 24 bits for the 4-byte RGB888 desktop, which
// is a 32-bit desktop here; 2-byte formats are 16.
int32_t SdlWindow_DepthOfFormat(uint32_t format);

}  // namespace platform
