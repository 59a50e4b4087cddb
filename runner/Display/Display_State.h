// What the display area keeps between calls. The frame loop, the saved game and the built-in variables
// read and write the public members. Touched on the main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Display/Display_Window.h"

// Display_Window: the display and the window, the GUI layer's size and the views' ports.
struct SWindowState {
  bool fullscreen = false;
  int32_t deferredWidth = -1, deferredHeight = -1;  // windowed size kept while full screen
  int32_t pendingWidth = -1, pendingHeight = -1;
  int32_t defaultWidth = 640, defaultHeight = 480;  // the remembered windowed client size
  bool userResized = false;
  int32_t multisample = 0;
  bool vsync = false;
  std::string caption;
  int32_t cursor = 0;
  bool showCursor = true;
  int32_t minWidth = -1, maxWidth = -1, minHeight = -1, maxHeight = -1;
  bool windowShown = false;
  // GUI layer.
  int32_t guiWidth = -1, guiHeight = -1;
  bool guiMaximise = false;
  float guiScaleX = 1.0f, guiScaleY = 1.0f;
  float guiOffsetX = kGUIOffsetUnset, guiOffsetY = kGUIOffsetUnset;
  // Views.
  ViewPortRecord views[kViewPortRecords] = {};
  float portScaleX = 1.0f, portScaleY = 1.0f;
};

struct SDisplayState {
  // Set here after a resize: above 1 the frame loop checks the device and counts down, at 1 it resets
  // the display.
  int32_t deviceResetCountdown = 0;
  // The sprite drawn as the mouse cursor (`cursor_sprite`), -1 for none.
  int32_t cursorSprite = -1;
  // Display_ResetWindowState puts this back alone.
  SWindowState window;
};

namespace detail {
extern SDisplayState displayState;
}  // namespace detail
inline SDisplayState& Display_State() { return detail::displayState; }
// Every member back to its start-up value (the window's caption included).
void Display_ResetState();
