// The graphics module's platform shell over the SDL window: the window makes the GL device, the
// module draws through it, and present and reset go back to it. Header-only so that tests can run
// the main program's exact start-up on SDL's offscreen driver.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Host.h"
#include "platform/MemoryRoom.h"
#include "platform/sdl/SdlWindow.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/File/File_Folders.h"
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

// Turns on the clears by quads and single-use vertex buffers that some drivers need ("-intel"), or
// when the adapter says it is one of those, unless "-vanillaGFX" forbids the guess.
inline void GraphicsShell_CheckIntel(const char* description) {
  std::string lower = description != nullptr ? description : "";
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the guess from the adapter says so on the console; the option turns it on quietly.
  if (!Core_State().launch.vanillaGFX && lower.find("intel") != std::string::npos) {
    DebugConsole.Output("Switching to manual clears\n");
    Graphics_SetManualClear(true);
  } else if (Core_State().launch.intelWorkaround) {
    Graphics_SetManualClear(true);
  }
}

// What the player is told when no device could be made, whatever the cause (the driver's own report goes
// to the console first).
inline constexpr const char* kGraphicsShellFailureText =
    "Failed to create Direct3D Device. Please check that your drivers are up-to-date. Alternatively try "
    "switching your computer to a lower resolution to reduce graphics memory requirements.";
// The software driver makes its context with a few hundred MiB of address space and may crash rather
// than fail when it has less, so a device is not attempted without this much room.
inline constexpr size_t kDeviceMemoryRoom = 256u << 20;

// Linked programs are kept between runs, so a later run links none it linked before: in the runner's own
// cache folder, one per game (named as its save area), where neither the game's scripts nor saved games
// copied in reach. None when that folder would lie in the save area.
inline std::string GraphicsShell_ProgramCache() {
  const std::string& save = File_SaveArea();
  const std::string cache = platform::FileSystem().CacheFolder();
  if (save.size() < 2 || cache.empty()) return std::string();
  const size_t slash = save.find_last_of('/', save.size() - 2);
  const std::string folder = cache + "/corvalen/" + save.substr(slash + 1, save.size() - slash - 2) + "/programs";
  return folder.compare(0, save.size(), save) == 0 ? std::string() : folder;
}

// The back buffer takes the window's drawable size (the display's size in full screen); the port is
// drawn into its top-left part.
inline bool GraphicsShell_CreateDevice(int32_t width, int32_t height, int32_t flags) {
  if (g_graphicsWindow == nullptr) return false;
  const bool software = (flags & 4) != 0 || Core_State().launch.softwareVertexProcessing;
  // Mesa's software rasteriser stands in for software vertex processing.
  if (software) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  const bool fullscreen = Display_InitWindow(width, height, flags);
  g_graphicsWindow->ProcessMessages();
  DebugConsole.Output("Enumerate Adapters\n");
  g_graphicsWindow->DrawableSize(&width, &height);
  if (fullscreen) {
    width = Display_GetWidth();
    height = Display_GetHeight();
  }
  DebugConsole.Output("Selected Resolution: %dx%d\n", width, height);
  DebugConsole.Output("Prepare to create device\n");
  DebugConsole.Output("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                      software ? "Software vertex processing" : "Hardware vertex processing");
  g_graphicsParams = GraphicsShell_Params(width, height, flags);
  g_graphicsParams.windowed = !fullscreen;
  g_graphicsParams.programCache = GraphicsShell_ProgramCache();
  Display_SetVsync(g_graphicsParams.vsync);
  std::string error;
  const bool room = platform::MemoryRoom_Has(kDeviceMemoryRoom);
  gfx::IDevice* device = nullptr;
  if (room) {
    device = g_graphicsWindow->CreateDevice(g_graphicsParams, &error);
  } else {
    error = "not enough memory left to make the device";
  }
  if (device == nullptr) {
    DebugConsole.Output("%s\n", error.c_str());
    // The window's caption titles the box, as every message the display layer shows.
    platform::Host().ShowMessage(Display_GetCaption(), kGraphicsShellFailureText);
    platform::Host().Exit(-1);
  }
  DebugConsole.Output("Creating screen render target\n");
  DebugConsole.Output("Get Device Caps\n");
  Graphics_SetDevice(device);
  GraphicsShell_CheckIntel(device->AdapterDescription());
  DebugConsole.Output("Graphics initialisation end...\n");
  return true;
}

// Full screen, the window size, samples and vertical sync come from the display layer.
inline bool GraphicsShell_Reset() {
  if (g_graphicsWindow == nullptr || g_graphicsWindow->Device() == nullptr) return false;
  return Display_ResetDevice();
}

inline bool GraphicsShell_Present() {
  gfx::IDevice* device = g_graphicsWindow != nullptr ? g_graphicsWindow->Device() : nullptr;
  if (device == nullptr) return false;
  Display_ShowWindowOnce();
  return device->Present() == gfx::kOk;
}

inline void GraphicsShell_ClientSize(int32_t* width, int32_t* height) { g_graphicsWindow->DrawableSize(width, height); }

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
  Graphics_SetShell(shell);
  // The user's drags of the frame become the size of the next reset.
  platform::Window_SetSizeListener(window != nullptr ? Display_OnUserResize : nullptr);
}

}  // namespace app
