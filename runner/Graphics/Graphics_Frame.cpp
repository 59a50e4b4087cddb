#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Layers.h"

#include <chrono>

#include "platform/Host.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_PagePrefetch.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Graphics/Graphics_VertexBuffer.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

int64_t NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ReadClientSize() {
  SFrameState& frame = Graphics_State().frame;
  if (frame.shell.clientSize != nullptr) {
    frame.shell.clientSize(&frame.clientWidth, &frame.clientHeight);
  } else if (Graphics_GetDevice() != nullptr) {
    uint32_t w = 0, h = 0;
    Graphics_GetDevice()->GetSurfaceSize(Graphics_GetDevice()->GetBackBuffer(), &w, &h);
    frame.clientWidth = static_cast<int32_t>(w);
    frame.clientHeight = static_cast<int32_t>(h);
  }
}

void ReadWindowSize() {
  SFrameState& frame = Graphics_State().frame;
  if (Graphics_GetDevice() == nullptr) return;
  uint32_t w = 0, h = 0;
  Graphics_GetDevice()->GetSurfaceSize(Graphics_GetDevice()->GetBackBuffer(), &w, &h);
  frame.windowWidth = static_cast<int32_t>(w);
  frame.windowHeight = static_cast<int32_t>(h);
}

uint32_t ToDeviceColour(int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

// Clears by drawing a quad over each bound target (a driver work-around).
void ManualClear(uint32_t argb, float depth, int32_t flags) {
  gfx::IDevice* device = Graphics_GetDevice();
  const uint32_t slots = device->GetCaps().numSimultaneousRTs < 4 ? device->GetCaps().numSimultaneousRTs : 4;
  gfx::SurfaceHandle targets[4] = {};
  uint32_t bound = 0;
  for (uint32_t slot = 0; slot < slots; ++slot) {
    targets[slot] = device->GetRenderTarget(slot);
    if (targets[slot].id != 0) bound = slot + 1;
  }
  const gfx::SurfaceHandle depthSurface = device->GetDepthStencilSurface();
  Matrix saved[3];
  for (int32_t i = 0; i < 3; ++i) GR_D3D_GetMatrix(i, &saved[i]);
  RenderStateCache::SaveRequested();
  const Graphics_Hooks& hooks = Graphics_State().hooks;
  void* shader = hooks.shaderAside != nullptr ? hooks.shaderAside() : nullptr;
  RenderStateCache::SetRenderState(1, 1);
  RenderStateCache::SetRenderState(9, 8);
  RenderStateCache::SetRenderState(12, 0);
  RenderStateCache::SetRenderState(5, 0);
  RenderStateCache::SetRenderState(21, 0);
  RenderStateCache::SetRenderState(8, 0);
  RenderStateCache::SetRenderState(24, (flags & 1) ? 15 : 0);
  RenderStateCache::SetRenderState(4, (flags & 2) ? 1 : 0);
  Graphics_SetHalfPixelOffset(false);
  Matrix identity;
  GraphicsMatrix_Identity(&identity);
  for (int32_t i = 0; i < 3; ++i) GR_D3D_SetMatrix(i, identity);
  if (bound > 1) {
    GR_D3D_PushRenderTarget();
    for (uint32_t slot = 1; slot < bound; ++slot) device->SetRenderTarget(slot, gfx::SurfaceHandle{});
  }
  for (uint32_t slot = 0; slot < (bound > 0 ? bound : 1); ++slot) {
    if (bound > 1) {
      if (targets[slot].id == 0) continue;
      device->SetRenderTarget(0, targets[slot]);
      device->SetDepthStencilSurface(slot == 0 ? depthSurface : gfx::SurfaceHandle{});
    }
    auto* v = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_trianglestrip, nullptr, 16, 4));
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) v[i] = SVertexPosColour{corners[i][0], corners[i][1], depth, argb};
    GR_Batch_Flush();
  }
  if (bound > 1) GR_D3D_PopRenderTarget();
  RenderStateCache::RestoreRequested();
  // With the offset still off: the saved projection already carries it.
  for (int32_t i = 0; i < 3; ++i) GR_D3D_SetMatrix(i, saved[i]);
  if (hooks.shaderBack != nullptr) hooks.shaderBack(shader);
  Graphics_SetHalfPixelOffset(true);
}

}  // namespace

void Graphics_SetShell(const GraphicsShell& shell) { Graphics_State().frame.shell = shell; }
bool Graphics_ShellInstalled() { return Graphics_State().frame.shell.createDevice != nullptr; }

bool GR_D3D_Init(int32_t width, int32_t height, int32_t flags) {
  SFrameState& frame = Graphics_State().frame;
  // The window is made before the device: the cap is its client size, not one a window of an earlier
  // run had.
  if (frame.shell.clientSize != nullptr) frame.shell.clientSize(&frame.clientWidth, &frame.clientHeight);
  if (width > frame.clientWidth) width = frame.clientWidth;
  if (height > frame.clientHeight) height = frame.clientHeight;
  frame.portWidth = width;
  frame.portHeight = height;
  const int32_t depth = frame.shell.displayDepth != nullptr ? frame.shell.displayDepth() : 32;
  if (depth != 16 && depth != 32) {
    platform::Host().ShowMessage("",
                                 "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. "
                                 "Please change this in your display properties and run again.");
    return false;
  }
  const bool created = frame.shell.createDevice != nullptr ? frame.shell.createDevice(width, height, flags)
                                                           : Graphics_GetDevice() != nullptr;
  // Under way while the game data loads; made on the device before the first room starts.
  if (created) GraphicsLayers_StartTranslation();
  Graphics_SetLinearFilterDefault((flags & 8) != 0);
  ReadWindowSize();
  Matrix identity;
  GraphicsMatrix_Identity(&identity);
  GR_D3D_SetMatrix(MATRIX_WORLD, identity);
  Texture_ResetTable();
  RenderStateCache::Reset();
  GR_RestoreRenderState();
  GR_D3D_Clear(0, 1.0f, 0, 7);
  if (Graphics_GetDevice() != nullptr) GR_SetViewport(0, 0, frame.windowWidth, frame.windowHeight);
  GR_SetViewProjection(0, 0, static_cast<float>(frame.windowWidth), static_cast<float>(frame.windowHeight), 0);
  if (frame.whiteTexture < 0) {
    const uint32_t white = 0xFFFFFFFFu;
    const int32_t id = Texture_CreateFromPixels(1, 1, &white, 4);
    if (Texture_Exists(id)) {
      frame.whiteTexture = id;
      frame.white = Texture_GetDeviceTexture(id);
    }
  }
  return created;
}

void GR_SetScreenSize(int32_t width, int32_t height) {
  SFrameState& frame = Graphics_State().frame;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device != nullptr) {
    const gfx::DisplayMode mode = device->GetDisplayMode();
    if (width > static_cast<int32_t>(mode.width)) width = static_cast<int32_t>(mode.width);
    if (height > static_cast<int32_t>(mode.height)) height = static_cast<int32_t>(mode.height);
  }
  if (width == frame.portWidth && height == frame.portHeight) return;
  frame.portWidth = width;
  frame.portHeight = height;
  if (device != nullptr) {
    GR_Batch_Flush();
    GR_SetViewport(0, 0, width, height);
  }
  GR_SetViewProjection(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

void GR_GetScreenSize(int32_t* width, int32_t* height) {
  SFrameState& frame = Graphics_State().frame;
  *width = frame.portWidth;
  *height = frame.portHeight;
}

void Graphics_GetWindowSize(int32_t* width, int32_t* height) {
  SFrameState& frame = Graphics_State().frame;
  *width = frame.windowWidth;
  *height = frame.windowHeight;
}

void GR_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  SFrameState& frame = Graphics_State().frame;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return;
  GR_Batch_Flush();
  frame.viewport = gfx::Viewport{static_cast<uint32_t>(x),
                                 static_cast<uint32_t>(y),
                                 static_cast<uint32_t>(width),
                                 static_cast<uint32_t>(height),
                                 0.0f,
                                 1.0f};
  device->SetViewport(frame.viewport);
}

gfx::Viewport Graphics_GetViewport() { return Graphics_State().frame.viewport; }

void Graphics_SetHooks(const Graphics_Hooks& hooks) { Graphics_State().hooks = hooks; }

bool GR_D3D_StartFrame() {
  SFrameState& frame = Graphics_State().frame;
  const Graphics_Hooks& hooks = Graphics_State().hooks;
  ProfilerMark mark(PROFILE_PHASE, PROFILE_Start_Frame);
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) {
    if (hooks.frameBegin != nullptr) hooks.frameBegin();  // the frame rate is measured without a device too
    return false;
  }
  if (frame.sceneDepth == 0) {
    const gfx::HResult level = device->TestCooperativeLevel();
    if (level == gfx::kErrDeviceNotReset) GR_D3D_ResetDisplay();
    device->BeginScene();
    GR_D3D_ResetRenderTargets();
    ReadClientSize();
    if (hooks.frameBegin != nullptr) hooks.frameBegin();
    frame.sceneDepth = 1;
    ++frame.number;
  }
  return true;
}

bool GR_D3D_EndFrame(bool present) {
  SFrameState& frame = Graphics_State().frame;
  const Graphics_Hooks& hooks = Graphics_State().hooks;
  ProfilerMark mark(PROFILE_PHASE, PROFILE_End_Frame);
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) {
    if (hooks.frameEnd != nullptr) hooks.frameEnd();
    return false;
  }
  if (frame.sceneDepth == 1) {
    GR_Batch_Flush();
    if (hooks.frameEnd != nullptr) hooks.frameEnd();
    frame.sceneDepth = 0;
    GR_Batch_Flush();
    // One target left set gives the frame's first one back; a deeper stack is dropped as it is,
    // and the surface records stay for the room drawing's report.
    if (GraphicsD3D_RenderTargetDepth() == 1) {
      GR_D3D_PopRenderTarget();
    } else {
      GraphicsD3D_DropRenderTargets();
    }
    GR_Batch_Flush();
    GR_VertexPool_EndFrame();
    device->EndScene();
    GR_D3D_ResetRenderTargets();
  }
  const int64_t before = NowMicroseconds();
  if (present) {
    if (frame.shell.present != nullptr)
      frame.shell.present();
    else
      device->Present();
  }
  frame.lastPresent = NowMicroseconds() - before;
  // The first frame is shown: the pages not drawn yet are decoded meanwhile, for the rooms to come,
  // and made into device textures one a frame, in the time the frame waits anyway.
  if (present) {
    GraphicsTexturePage_StartPrefetch();
    GraphicsTexture_MakeOneDecoded();
  }
  return true;
}

void GR_CheckDeviceLost() {}

bool GR_D3D_ResetDisplay() {
  SFrameState& frame = Graphics_State().frame;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr) return false;
  Surface_FreeAll();
  GraphicsLayers_FreeTargets();
  GraphicsD3D_DropRenderTargets();
  const bool ok =
      frame.shell.resetDevice != nullptr ? frame.shell.resetDevice() : device->Reset(gfx::PresentParams{}) == gfx::kOk;
  if (!ok) return false;
  ReadWindowSize();
  GR_D3D_Clear(0, 1.0f, 0, 7);
  GR_RestoreRenderState();
  return true;
}

void GR_D3D_Clear(int32_t colour, float depth, int32_t stencil, int32_t flags) {
  SFrameState& frame = Graphics_State().frame;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || flags == 0 || frame.sceneDepth != 1) return;
  GR_Batch_Flush();
  const uint32_t argb = ToDeviceColour(colour);
  if (frame.manualClear) {
    ManualClear(argb, depth, flags);
  } else {
    device->Clear(static_cast<uint32_t>(flags & 7), argb, depth, 0);
  }
}

int32_t GR_GetScreenPixel(int32_t x, int32_t y) {
  SFrameState& frame = Graphics_State().frame;
  int32_t width = 1, height = 1;
  uint8_t* bgra = Graphics_GetScreenPixels(frame.portWidth, frame.portHeight, x, y, &width, &height);
  if (bgra == nullptr) return 0;
  const auto colour =
      static_cast<int32_t>(bgra[2] | (bgra[1] << 8) | (bgra[0] << 16) | (static_cast<uint32_t>(bgra[3]) << 24));
  MEM_FREE(bgra);
  return colour;
}

void GR_FreeResources() {
  SFrameState& frame = Graphics_State().frame;
  if (frame.whiteTexture >= 0) Texture_Free(frame.whiteTexture);
  frame.whiteTexture = -1;
  frame.white = nullptr;
  Surface_FreeAll();
  GraphicsVertexBuffer_ReleaseDeviceBuffers();
  GR_VertexPool_FreeAll();
  GraphicsLayers_Free();
  GR_D3D_Shutdown();
  // The size limit belonged to the window that goes with the device.
  const SFrameState fresh;
  frame.clientWidth = fresh.clientWidth;
  frame.clientHeight = fresh.clientHeight;
}

void GR_D3D_Shutdown() {
  GraphicsD3D_DropRenderTargets();
  Graphics_State().frame.sceneDepth = 0;
  Graphics_SetDevice(nullptr);
}

int32_t Graphics_GetSceneDepth() { return Graphics_State().frame.sceneDepth; }

void Graphics_SetManualClear(bool on) {
  Graphics_State().frame.manualClear = on;
  GraphicsVertexPool_SetSingleUse(on);
}

bool Graphics_GetManualClear() { return Graphics_State().frame.manualClear; }
int32_t Graphics_GetWhiteTexture() { return Graphics_State().frame.whiteTexture; }
int64_t Graphics_GetLastPresentTime() { return Graphics_State().frame.lastPresent; }

int32_t Graphics_FrameNumber() { return Graphics_State().frame.number; }
