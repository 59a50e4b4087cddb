#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>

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
  m_window = SDL_CreateWindow(caption != nullptr ? caption : "", SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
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

void SdlWindow::Destroy() {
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
