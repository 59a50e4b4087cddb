// The graphics module's life cycle: set-up on the device, the port size and viewport, each frame's
// start and end, clearing, reset after a display change and shut-down.
#pragma once

#include <cstdint>

#include "runner/Graphics/Graphics_Device.h"

// What the platform shell does for the frame (device creation, reset and present). The defaults use
// the installed device as it is: creation succeeds when one is installed, reset resets it at its size.
struct GraphicsShell {
  bool (*createDevice)(int32_t width, int32_t height, int32_t flags) = nullptr;
  bool (*resetDevice)() = nullptr;
  bool (*present)() = nullptr;
  // The window's client size (the limit of the port size); null: the back buffer's size.
  void (*clientSize)(int32_t* width, int32_t* height) = nullptr;
  // Bits per pixel of the desktop; null: 32.
  int32_t (*displayDepth)() = nullptr;
};
void Graphics_SetShell(const GraphicsShell& shell);
// Whether a shell that makes devices is installed (without one, a run draws nothing).
bool Graphics_ShellInstalled();

bool GR_D3D_Init(int32_t width, int32_t height, int32_t flags);
void GR_SetScreenSize(int32_t width, int32_t height);
void GR_GetScreenSize(int32_t* width, int32_t* height);
void Graphics_GetWindowSize(int32_t* width, int32_t* height);
void GR_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
gfx::Viewport Graphics_GetViewport();
bool GR_D3D_StartFrame();
// The number of the frame being drawn (counts frames begun on a device).
int32_t Graphics_FrameNumber();
bool GR_D3D_EndFrame(bool present);
void GR_CheckDeviceLost();
bool GR_D3D_ResetDisplay();
// colour is the runner's 0xBBGGRR (the top byte is kept as alpha); flags: 1 colour, 2 depth, 4 stencil.
void GR_D3D_Clear(int32_t colour, float depth, int32_t stencil, int32_t flags);
int32_t GR_GetScreenPixel(int32_t x, int32_t y);
void GR_FreeResources();
void GR_D3D_Shutdown();

int32_t Graphics_GetSceneDepth();
void Graphics_SetManualClear(bool on);  // also switches the batch to single-use buffers
int32_t Graphics_GetWhiteTexture();
int64_t Graphics_GetLastPresentTime();
