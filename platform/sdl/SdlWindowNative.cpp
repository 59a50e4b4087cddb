// The system's handle of the SDL window, kept apart from the rest of the window: the system-information
// header brings in the X11 headers, whose None macro would break the window's own names if it came
// first.
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

namespace platform {

void* SdlWindow::NativeHandle() const {
  if (m_window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // The offscreen driver answers no system information: no handle.
  if (SDL_GetWindowWMInfo(m_window, &info) != SDL_TRUE) return nullptr;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11: return reinterpret_cast<void*>(static_cast<uintptr_t>(info.info.x11.window));
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND: return info.info.wl.surface;
#endif
    default: return nullptr;
  }
}

}  // namespace platform
