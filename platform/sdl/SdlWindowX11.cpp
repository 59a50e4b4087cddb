// Kept apart from the rest of the window: the system-information header brings in the X11 headers,
// whose macros would break the window's own names. Xlib itself is the one SDL loaded: its error
// handler is set through it, so the program links no X library of its own.
#include "platform/sdl/SdlWindowX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <vector>

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, Bool);

struct Watched {
  XID id;
  bool gone;
};
// Every window ever watched stays listed: an error about one that went away may arrive late, and
// one about a window already gone is nothing to end the program for. Main thread only, as Xlib's
// handler runs on the thread that made the request.
std::vector<Watched> g_windows;
ErrorHandler g_chained = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  for (Watched& w : g_windows) {
    if (w.id != error->resourceid) continue;
    w.gone = true;
    return 0;
  }
  return g_chained != nullptr ? g_chained(display, error) : 0;
}

void* Xlib() {
  static void* const xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return xlib;
}

template <typename Fn>
Fn Symbol(const char* name) {
  return Xlib() != nullptr ? reinterpret_cast<Fn>(dlsym(Xlib(), name)) : nullptr;
}

}  // namespace

SdlX11Window SdlX11_Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return {};
  }
  static const SetErrorHandler set = Symbol<SetErrorHandler>("XSetErrorHandler");
  if (set == nullptr) return {};
  // SDL puts its own handler back when its video ends: ours goes in again on top of whatever is there.
  const ErrorHandler before = set(OnError);
  if (before != OnError) g_chained = before;
  const XID id = info.info.x11.window;
  const SdlX11Window watched{id, info.info.x11.display};
  for (Watched& w : g_windows) {
    if (w.id == id) {
      w.gone = false;
      return watched;
    }
  }
  g_windows.push_back({id, false});
  return watched;
}

bool SdlX11_Gone(const SdlX11Window& window) {
  for (const Watched& w : g_windows) {
    if (w.id == window.id) return w.gone;
  }
  return false;
}

void SdlX11_Settle(const SdlX11Window& window) {
  static const Sync sync = Symbol<Sync>("XSync");
  if (window.display != nullptr && sync != nullptr) sync(static_cast<Display*>(window.display), False);
}

#else

SdlX11Window SdlX11_Watch(SDL_Window*) { return {}; }
bool SdlX11_Gone(const SdlX11Window&) { return false; }
void SdlX11_Settle(const SdlX11Window&) {}

#endif

}  // namespace platform
