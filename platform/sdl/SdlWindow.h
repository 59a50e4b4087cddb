// The main window on SDL2. Without a display (no DISPLAY or WAYLAND_DISPLAY) SDL's offscreen video
// driver is used, so the same code path runs on a headless machine.
#pragma once

#include "platform/Window.h"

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

 private:
  SDL_Window* m_window = nullptr;
  bool m_startedVideo = false;
  bool m_quit = false;
};

}  // namespace platform
