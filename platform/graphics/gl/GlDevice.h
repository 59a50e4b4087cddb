// The device on OpenGL 3.3 core. Drawing goes into a back buffer of our own (colour plus depth and
// stencil), which Present copies to the window; fixed-function states are emulated by generated
// shaders. Coordinates follow the other device: pixel centres on integers, row 0 at the top, depth
// 0..1, clockwise front faces.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Device.h"

struct SDL_Window;

namespace platform::gfx {

// Makes a GL 3.3 core context on `window` (created with SDL_WINDOW_OPENGL) and a device drawing into
// a back buffer of `params`' size (0 takes the window's drawable size). Null with `error` filled
// when the context or the device cannot be made.
std::unique_ptr<IDevice> GlDevice_Create(SDL_Window* window, const PresentParams& params, std::string* error);

// A hidden window for drawing without a display: SDL's offscreen driver (EGL) when neither X11 nor
// Wayland is there. Sets the GL attributes the device needs before making the window.
class GlHiddenWindow {
 public:
  GlHiddenWindow() = default;
  ~GlHiddenWindow();
  GlHiddenWindow(const GlHiddenWindow&) = delete;
  GlHiddenWindow& operator=(const GlHiddenWindow&) = delete;
  bool Open(int width, int height, std::string* error);
  void Close();
  SDL_Window* Handle() const { return m_window; }

 private:
  SDL_Window* m_window = nullptr;
  bool m_startedVideo = false;
};

// Programs the device has compiled from source and taken from saved binaries since it was made.
struct GlProgramCounts {
  uint32_t compiled = 0, loaded = 0, refused = 0;
};

// The GL attributes the device needs; call before creating a window meant for GlDevice_Create.
void GlDevice_SetWindowAttributes();

}  // namespace platform::gfx
