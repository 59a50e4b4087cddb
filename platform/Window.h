// The game's main window and its message pump. The runner asks for the window once at start-up,
// pumps it between frames and reads the quit flag; a closed window or a posted quit sets that flag.
// The window also answers for the displays it can be shown on: their bounds, current mode and mode
// list, and the pointer's place on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace platform {

struct DisplayModeInfo {
  int32_t width = 0, height = 0;
  int32_t bitsPerPixel = 32;  // 16 or 32
  int32_t refreshRate = 60;   // 0 when the display does not say
};

struct ScreenRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// Cursor shapes the window can show (the runner maps its cursor constants onto these).
enum class CursorShape : int32_t {
  None = -1,
  Arrow = 0,
  Cross,
  IBeam,
  SizeNESW,
  SizeNS,
  SizeNWSE,
  SizeWE,
  UpArrow,
  Wait,
  Hand,
  No,
  AppStarting,
  Help,
  SizeAll
};

// Called when the user (not the program) changed the client size: a drag of the frame, maximise or
// restore. Sizes are client pixels, at least 1.
using WindowSizeListener = void (*)(int32_t width, int32_t height);

// One joystick as the joystick rows read it: axes 0 to 65535 (32767 centred), the first 32 buttons as
// bits, the hat in hundredths of a degree clockwise from up (65535 centred).
struct JoystickReading {
  std::string name;
  int32_t axes = 0;
  int32_t buttons = 0;
  bool hasPov = false;
  uint32_t x = 32767, y = 32767, z = 32767, r = 32767, u = 32767, v = 32767;
  uint32_t buttonBits = 0;
  uint32_t pov = 65535;
};

class IWindow {
 public:
  virtual ~IWindow() = default;
  // Creates the window with a client area of `width` x `height`; false when it cannot be made.
  virtual bool Create(int32_t width, int32_t height, const char* caption) = 0;
  // Handles every waiting message; a quit message sets the quit flag.
  virtual void ProcessMessages() = 0;
  // Blocks until a message arrives or `milliseconds` have passed, handling none (the next
  // ProcessMessages does). A window without messages of its own sleeps the time.
  virtual void WaitMessages(int32_t milliseconds) { Clock().SleepMillis(milliseconds); }
  // Whether the window system asked for the window's picture again (the window was uncovered or
  // resized) since the last call.
  virtual bool TakeRepaintRequest() { return false; }
  // Asks the pump to end the run: the quit flag is set by the next ProcessMessages at the latest.
  virtual void PostQuit() = 0;
  virtual bool QuitRequested() const = 0;
  virtual void ClearQuit() = 0;
  virtual void Focus() = 0;
  virtual bool Visible() const = 0;
  virtual bool Active() const = 0;
  // Another program's window took the keyboard focus from this one and has not given it back; a
  // window that never had the focus (an offscreen one) has lost nothing.
  virtual bool LostFocus() const { return Exists() && !Active(); }
  virtual bool Exists() const = 0;
  // Destroys the window (nothing when there is none).
  virtual void Destroy() = 0;

  // --- Shape and place. Positions are the client area's origin on the desktop. ---
  virtual void GetClientSize(int32_t* width, int32_t* height) const { *width = *height = 0; }
  virtual void SetClientSize(int32_t /*width*/, int32_t /*height*/) {}
  virtual void GetPosition(int32_t* x, int32_t* y) const { *x = *y = 0; }
  virtual void SetPosition(int32_t /*x*/, int32_t /*y*/) {}
  // Full screen covers the whole display the window is on, at the desktop's own mode.
  virtual void SetFullscreen(bool /*on*/) {}
  virtual bool Fullscreen() const { return false; }
  virtual void SetBordered(bool /*on*/) {}
  virtual void SetResizable(bool /*on*/) {}
  virtual void SetCaption(const char* /*utf8*/) {}
  virtual void SetCursor(CursorShape /*shape*/) {}
  // Limits of the client size the user can drag to; 0 or less means no limit.
  virtual void SetMinimumSize(int32_t /*width*/, int32_t /*height*/) {}
  virtual void SetMaximumSize(int32_t /*width*/, int32_t /*height*/) {}
  // Shows a window made hidden (the first present does this).
  virtual void Show() {}
  // Shows the window and raises it above every other, as when a debugger hands the game back.
  virtual void BringToFront() {}

  // --- Displays and the pointer. ---
  virtual int32_t DisplayCount() const { return 0; }
  virtual bool DisplayBounds(int32_t /*index*/, ScreenRect* /*bounds*/) const { return false; }
  // The current mode of the display the window is on (display 0 without a window).
  virtual bool CurrentDisplayMode(DisplayModeInfo* /*mode*/) const { return false; }
  // Switches the display to `mode` (one of its listed modes) while the window is full screen; the
  // desktop's own mode returns when the window leaves full screen or goes. False when the window is
  // not full screen or the display refused.
  virtual bool SetFullscreenMode(const DisplayModeInfo& /*mode*/) { return false; }
  // The 16- and 32-bit modes of a display, in the system's order.
  virtual std::vector<DisplayModeInfo> DisplayModes(int32_t /*index*/) const { return {}; }
  // The display's name as the system gives it; "" when unknown.
  virtual std::string DisplayName(int32_t /*index*/) const { return {}; }
  // Moves the pointer to a point of the desktop / of the client area; false when it cannot.
  virtual bool WarpMouseGlobal(int32_t /*x*/, int32_t /*y*/) { return false; }
  virtual bool WarpMouseInWindow(int32_t /*x*/, int32_t /*y*/) { return false; }
  virtual bool GlobalMouse(int32_t* x, int32_t* y) const {
    *x = *y = 0;
    return false;
  }
  // Where the pointer is now, in client pixels (it may lie outside the client area), whether or not
  // it has moved since the window opened; false when there is no window or no pointer to read.
  virtual bool PointerInWindow(int32_t* /*x*/, int32_t* /*y*/) const { return false; }

  // --- The system's handle and the clipboard. ---
  // The native window (an X11 window id or a Wayland surface) for code outside the runner; null when
  // there is none, as on a headless display.
  virtual void* NativeHandle() const { return nullptr; }
  // The clipboard holds UTF-8 text here; a window that reaches no clipboard has none and keeps none.
  // Puts a key-down or key-up of the virtual key into this program's own event queue (never the
  // system's), for the next ProcessMessages; false when there is no queue or the key has no code.
  virtual bool PushKey(int32_t /*vk*/, bool /*down*/) { return false; }
  // Whether the virtual key is down right now, before any step latches it.
  virtual bool KeyDownNow(int32_t /*vk*/) const { return false; }
  virtual bool NumLockOn() const { return false; }
  // The joystick at `index` (0 first) read afresh; false when there is none.
  virtual bool ReadJoystick(int32_t /*index*/, JoystickReading* /*out*/) { return false; }

  virtual bool HasClipboardText() const { return false; }
  virtual std::string ClipboardText() const { return {}; }
  // False when the text could not be put there.
  virtual bool SetClipboardText(const char* /*utf8*/) { return false; }
};

// The window in force: a null window until something installs another.
IWindow& Window();
// Shows the window in force and brings it to the front; 0 when there is no window.
int32_t Window_BringToFront();
// Installs a window and returns the previous one; null restores the null window.
IWindow* Window_Set(IWindow* window);

// The listener for user size changes (null for none); the window backends call it from the pump.
void Window_SetSizeListener(WindowSizeListener listener);
WindowSizeListener Window_GetSizeListener();

// Called from the pump when an input device (a joystick or gamepad) arrived or left; null for none.
using DeviceChangeListener = void (*)();
void Window_SetDeviceChangeListener(DeviceChangeListener listener);
DeviceChangeListener Window_GetDeviceChangeListener();

// Called from the pump when Alt+Return was pressed in the window (the Return is delivered as well);
// null for none.
using FullscreenKeyListener = void (*)();
void Window_SetFullscreenKeyListener(FullscreenKeyListener listener);
FullscreenKeyListener Window_GetFullscreenKeyListener();

// Called from the pump when the window lost the keyboard focus to another program (not to one of this
// program's own dialogs, see Host_DialogOpen); null for none.
using FocusLostListener = void (*)();
void Window_SetFocusLostListener(FocusLostListener listener);
FocusLostListener Window_GetFocusLostListener();

}  // namespace platform
