// The game's main window and its message pump. The runner asks for the window once at start-up,
// pumps it between frames and reads the quit flag; a closed window or a posted quit sets that flag.
#pragma once

#include <cstdint>

namespace platform {

class IWindow {
 public:
  virtual ~IWindow() = default;
  // Creates the window with a client area of `width` x `height`; false when it cannot be made.
  virtual bool Create(int32_t width, int32_t height, const char* caption) = 0;
  // Handles every waiting message; a quit message sets the quit flag.
  virtual void ProcessMessages() = 0;
  // Asks the pump to end the run: the quit flag is set by the next ProcessMessages at the latest.
  virtual void PostQuit() = 0;
  virtual bool QuitRequested() const = 0;
  virtual void ClearQuit() = 0;
  virtual void Focus() = 0;
  virtual bool Visible() const = 0;
  virtual bool Active() const = 0;
  virtual bool Exists() const = 0;
  // Destroys the window (nothing when there is none).
  virtual void Destroy() = 0;
};

// The window in force: a null window until something installs another.
IWindow& Window();
// Installs a window and returns the previous one; null restores the null window.
IWindow* Window_Set(IWindow* window);

}  // namespace platform
