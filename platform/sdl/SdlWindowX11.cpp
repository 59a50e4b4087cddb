// Kept apart from the rest of the window: the system-information header brings in the X11 headers,
// whose macros would break the window's own names. Xlib itself is the one SDL loaded: its error
// handler is set through it, so the program links no X library of its own.
#include "platform/sdl/SdlWindowX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <vector>

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, Bool);
using InternAtom = Atom (*)(Display*, const char*, Bool);
using GetWindowProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                  unsigned long*, unsigned char**);
using Free = int (*)(void*);
using MoveResizeWindow = int (*)(Display*, ::Window, int, int, unsigned int, unsigned int);
using RaiseWindow = int (*)(Display*, ::Window);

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

bool SdlX11_FillWithoutManager(const SdlX11Window& window, int32_t x, int32_t y, int32_t width, int32_t height) {
  static const InternAtom intern = Symbol<InternAtom>("XInternAtom");
  static const GetWindowProperty property = Symbol<GetWindowProperty>("XGetWindowProperty");
  static const Free release = Symbol<Free>("XFree");
  static const MoveResizeWindow place = Symbol<MoveResizeWindow>("XMoveResizeWindow");
  static const RaiseWindow raise = Symbol<RaiseWindow>("XRaiseWindow");
  static const Sync sync = Symbol<Sync>("XSync");
  auto* display = static_cast<Display*>(window.display);
  if (display == nullptr || intern == nullptr || property == nullptr || release == nullptr || place == nullptr ||
      raise == nullptr || sync == nullptr || width <= 0 || height <= 0) {
    return false;
  }
  // A manager that follows the desktop conventions names its window on the root window.
  const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = property(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                &count, &left, &data);
    if (data != nullptr) release(data);
    if (status == Success && type == XA_WINDOW && count == 1) return false;
  }
  place(display, static_cast<::Window>(window.id), x, y, static_cast<unsigned int>(width),
        static_cast<unsigned int>(height));
  raise(display, static_cast<::Window>(window.id));
  sync(display, False);
  return true;
}

#else

SdlX11Window SdlX11_Watch(SDL_Window*) { return {}; }
bool SdlX11_Gone(const SdlX11Window&) { return false; }
void SdlX11_Settle(const SdlX11Window&) {}
bool SdlX11_FillWithoutManager(const SdlX11Window&, int32_t, int32_t, int32_t, int32_t) { return false; }

#endif

}  // namespace platform
