// A window that exists only as state: headless runs and tests. Visibility and focus are settable.
#pragma once

#include <string>

#include "platform/Window.h"

namespace platform {

class NullWindow final : public IWindow {
 public:
  bool Create(int32_t width, int32_t height, const char* caption) override;
  void ProcessMessages() override;
  void PostQuit() override { m_quitPosted = true; }
  bool QuitRequested() const override { return m_quit; }
  void ClearQuit() override { m_quit = m_quitPosted = false; }
  void Focus() override {}
  bool Visible() const override { return m_exists && visible; }
  bool Active() const override { return m_exists && active; }
  bool Exists() const override { return m_exists; }
  void Destroy() override { m_exists = false; }

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  const std::string& Caption() const { return m_caption; }

  bool visible = true;
  bool active = true;
  bool failCreate = false;  // makes Create fail
  int32_t pumpCount = 0;

 private:
  bool m_exists = false;
  bool m_quit = false;
  bool m_quitPosted = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::string m_caption;
};

// Installs a NullWindow for its lifetime.
class ScopedNullWindow {
 public:
  ScopedNullWindow() : m_previous(Window_Set(&window)) {}
  ~ScopedNullWindow() { Window_Set(m_previous); }
  ScopedNullWindow(const ScopedNullWindow&) = delete;
  ScopedNullWindow& operator=(const ScopedNullWindow&) = delete;
  NullWindow window;

 private:
  IWindow* m_previous;
};

}  // namespace platform
