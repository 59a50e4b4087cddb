// A window that exists only as state: headless runs and tests. Visibility and focus are settable, and
// so are the displays it reports (one 1920 x 1080 display of 32 bits at 60 Hz unless a test says
// otherwise).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Window.h"

namespace platform {

class NullWindow final : public IWindow {
 public:
  NullWindow();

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

  void GetClientSize(int32_t* width, int32_t* height) const override;
  void SetClientSize(int32_t width, int32_t height) override;
  void GetPosition(int32_t* x, int32_t* y) const override;
  void SetPosition(int32_t x, int32_t y) override;
  void SetFullscreen(bool on) override;
  bool Fullscreen() const override { return m_fullscreen; }
  void SetBordered(bool on) override { bordered = on; }
  void SetResizable(bool on) override { resizable = on; }
  void SetCaption(const char* utf8) override { m_caption = utf8 != nullptr ? utf8 : ""; }
  void SetCursor(CursorShape shape) override { cursor = shape; }
  void SetMinimumSize(int32_t width, int32_t height) override;
  void SetMaximumSize(int32_t width, int32_t height) override;
  void Show() override { ++showCount; }
  bool TakeRepaintRequest() override { return std::exchange(repaintRequested, false); }

  int32_t DisplayCount() const override { return static_cast<int32_t>(displays.size()); }
  bool DisplayBounds(int32_t index, ScreenRect* bounds) const override;
  bool CurrentDisplayMode(DisplayModeInfo* mode) const override;
  std::vector<DisplayModeInfo> DisplayModes(int32_t index) const override;
  // Display 0's mode becomes `mode` while full screen; its desktop mode returns on leaving.
  bool SetFullscreenMode(const DisplayModeInfo& mode) override;
  bool WarpMouseGlobal(int32_t x, int32_t y) override;
  bool WarpMouseInWindow(int32_t x, int32_t y) override;
  bool GlobalMouse(int32_t* x, int32_t* y) const override;
  bool PointerInWindow(int32_t* x, int32_t* y) const override;
  // Pushed keys wait in this window's own queue until the next pump hands them to the input sink.
  bool PushKey(int32_t vk, bool down) override;
  bool KeyDownNow(int32_t vk) const override { return vk > 0 && vk < 256 && m_keyDown[vk]; }
  // The clipboard is this window's own text, so tests see what a program put there.
  bool HasClipboardText() const override { return !clipboard.empty(); }
  std::string ClipboardText() const override { return clipboard; }
  bool SetClipboardText(const char* utf8) override {
    clipboard = utf8 != nullptr ? utf8 : "";
    return true;
  }

  // What a user's drag of the frame does: the client size changes and the size listener hears it.
  void UserResize(int32_t width, int32_t height);
  // What the user's hand does, as the SDL window's pump passes it on: the pointer moved to (x, y) of
  // the client area; a click on another program's window (the focus goes); a click back into this
  // one at (x, y).
  void MovePointer(int32_t x, int32_t y);
  void LoseFocus();
  void GainFocus(int32_t x, int32_t y);

  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  const std::string& Caption() const { return m_caption; }

  struct Display {
    ScreenRect bounds;
    DisplayModeInfo current;
    std::vector<DisplayModeInfo> modes;
  };
  std::vector<Display> displays;
  bool visible = true;
  bool active = true;
  bool failCreate = false;  // makes Create fail
  bool bordered = true;
  bool resizable = false;
  CursorShape cursor = CursorShape::Arrow;
  int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  int32_t mouseX = 0, mouseY = 0;  // on the desktop
  int32_t pumpCount = 0;
  int32_t showCount = 0;
  bool repaintRequested = false;  // as when the window was uncovered
  std::string clipboard;

 private:
  bool m_exists = false;
  bool m_quit = false;
  bool m_quitPosted = false;
  bool m_fullscreen = false;
  bool m_modeSwitched = false;
  DisplayModeInfo m_desktopMode;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_x = 0, m_y = 0;
  int32_t m_windowedWidth = 0, m_windowedHeight = 0, m_windowedX = 0, m_windowedY = 0;
  std::string m_caption;
  std::vector<std::pair<int32_t, bool>> m_keyQueue;
  bool m_keyDown[256] = {};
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
