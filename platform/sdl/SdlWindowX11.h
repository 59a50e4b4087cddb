// A window of ours that another program destroyed (`xdotool windowclose`, a window manager going down)
// on X11. Xlib reports every later request on such a window as an error, and its own handler ends the
// process with status 1 at the first; a watched window's errors mark it gone instead, so the program
// can end as a close request ends it.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {

struct SdlX11Window {
  uint64_t id = 0;          // 0: not watched (another video driver)
  void* display = nullptr;  // the connection it is on
};

// Starts watching the window (nothing on other video drivers).
SdlX11Window SdlX11_Watch(SDL_Window* window);
// Whether an error has named the watched window since it was watched.
bool SdlX11_Gone(const SdlX11Window& window);
// Waits until the server has answered every request sent so far: errors about a window being taken
// down then arrive while it is still watched, not at the display's closing under Xlib's own handler.
void SdlX11_Settle(const SdlX11Window& window);
// Full screen is the window manager's to give: SDL asks it and takes the window for the screen's size at
// once. With none running (no manager announced on the root window) the window would keep its size
// while SDL draws for the screen's, so it places itself: the screen's rectangle, raised. True when it
// did; false on another video driver or when a manager answers the request.
bool SdlX11_FillWithoutManager(const SdlX11Window& window, int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace platform
