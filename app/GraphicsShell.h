// The graphics module's platform shell over the SDL window: the window makes the GL device, the
// module draws through it, and present and reset go back to it. Header-only so that tests can run
// the main program's exact start-up on SDL's offscreen driver.
#pragma once

#include <string>

#include "platform/Host.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Debug/Console.h"
#include "runner/Graphics/Graphics_Frame.h"

namespace app {

inline platform::SdlWindow* g_graphicsWindow = nullptr;

// Header flags: bit 0 full screen, bit 1 wait for the vertical blank.
inline gfx::PresentParams GraphicsShell_Params(int32_t width, int32_t height, int32_t flags) {
  gfx::PresentParams params;
  params.width = width > 0 ? static_cast<uint32_t>(width) : 0;
  params.height = height > 0 ? static_cast<uint32_t>(height) : 0;
  params.windowed = (flags & 1) == 0;
  params.vsync = (flags & 2) != 0;
  return params;
}

inline gfx::PresentParams g_graphicsParams;

// The back buffer takes the window's drawable size; the port is drawn into its top-left part.
inline bool GraphicsShell_CreateDevice(int32_t /*width*/, int32_t /*height*/, int32_t flags) {
  if (g_graphicsWindow == nullptr) return false;
  DebugConsole.Output("Enumerate Adapters\n");
  int32_t width = 0, height = 0;
  g_graphicsWindow->DrawableSize(&width, &height);
  DebugConsole.Output("Selected Resolution: %dx%d\n", width, height);
  DebugConsole.Output("Prepare to create device\n");
  DebugConsole.Output("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                      (flags & 4) != 0 ? "Software vertex processing" : "Hardware vertex processing");
  g_graphicsParams = GraphicsShell_Params(0, 0, flags);
  std::string error;
  gfx::IDevice* device = g_graphicsWindow->CreateDevice(g_graphicsParams, &error);
  if (device == nullptr) {
    DebugConsole.Output("%s\n", error.c_str());
    platform::Host().ShowMessage(
        "",
        "Failed to create Direct3D Device. Please check that your drivers are "
        "up-to-date. Alternatively try switching your computer to a lower resolution "
        "to reduce graphics memory requirements.");
    platform::Host().Exit(-1);
  }
  DebugConsole.Output("Get Device Caps\n");
  GR_SetDevice(device);
  DebugConsole.Output("Graphics initialisation end...\n");
  return true;
}

inline bool GraphicsShell_Reset() {
  gfx::IDevice* device = g_graphicsWindow != nullptr ? g_graphicsWindow->Device() : nullptr;
  return device != nullptr && device->Reset(g_graphicsParams) == gfx::kOk;
}

inline bool GraphicsShell_Present() {
  gfx::IDevice* device = g_graphicsWindow != nullptr ? g_graphicsWindow->Device() : nullptr;
  return device != nullptr && device->Present() == gfx::kOk;
}

inline void GraphicsShell_ClientSize(int32_t* width, int32_t* height) {
  g_graphicsWindow->DrawableSize(width, height);
}

inline int32_t GraphicsShell_DisplayDepth() {
  return g_graphicsWindow != nullptr ? g_graphicsWindow->DesktopBitsPerPixel() : 32;
}

// Installs the shell for `window` (null uninstalls it).
inline void GraphicsShell_Install(platform::SdlWindow* window) {
  g_graphicsWindow = window;
  GraphicsShell shell;
  if (window != nullptr) {
    window->SetOpenGL(true);
    shell.createDevice = GraphicsShell_CreateDevice;
    shell.resetDevice = GraphicsShell_Reset;
    shell.present = GraphicsShell_Present;
    shell.clientSize = GraphicsShell_ClientSize;
    shell.displayDepth = GraphicsShell_DisplayDepth;
  }
  GR_SetShell(shell);
}

}  // namespace app
