#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/graphics/gl/GlDevice.h"
#include "platform/sdl/SdlKeys.h"

namespace platform {
namespace {

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

SdlWindow::~SdlWindow() { Destroy(); }

bool SdlWindow::Create(int32_t width, int32_t height, const char* caption) {
  Destroy();
  if (!m_startedVideo) {
    // An explicit driver choice by the user wins; otherwise offscreen where no display exists.
    if (!HaveDisplay() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    m_startedVideo = true;
  }
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  const char* title = caption != nullptr ? caption : "";
  if (m_wantOpenGL) {
    gfx::GlDevice_SetWindowAttributes();
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
  }
  m_openGL = m_window != nullptr;
  // Without GL the window still pumps input; only the device cannot be made.
  if (m_window == nullptr) {
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_SHOWN);
  }
  SdlKeys_InstallCursorReader();
  m_quit = false;
  return m_window != nullptr;
}

void SdlWindow::ProcessMessages() {
  if (!m_startedVideo) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) m_quit = true;
    if (m_window != nullptr) SdlKeys_Feed(event, SDL_GetWindowID(m_window));
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
        m_window != nullptr && event.window.windowID == SDL_GetWindowID(m_window)) {
      m_quit = true;
    }
  }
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
    *error = m_window == nullptr ? "there is no window" : "the window has no OpenGL support";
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

int32_t SdlWindow::DesktopBitsPerPixel() const {
  SDL_DisplayMode mode;
  const int display = m_window != nullptr ? SDL_GetWindowDisplayIndex(m_window) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 32;
  return SdlWindow_DepthOfFormat(mode.format);
}

void SdlWindow::Destroy() {
  // The device's context belongs to the window: it goes first.
  m_device.reset();
  if (m_window != nullptr) {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
  }
  if (m_startedVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_startedVideo = false;
  }
}

}  // namespace platform
