// The graphics module set up on a device for one test, and torn down after it.
#pragma once

#include <gtest/gtest.h>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"

namespace test {

inline void Graphics_Begin(gfx::IDevice* device, int32_t width, int32_t height) {
  Graphics_SetDevice(device);
  Graphics_SetShell(GraphicsShell{});
  Graphics_SetManualClear(false);
  Graphics_Set3DMode(false);
  GR_StackClear();
  ASSERT_TRUE(GR_D3D_Init(width, height, 0));
  ASSERT_TRUE(GR_D3D_StartFrame());
}

inline void Graphics_End() {
  if (Graphics_GetDevice() != nullptr) GR_D3D_EndFrame(false);
  Texture_FreeAll();
  GR_FreeResources();
  Graphics_SetManualClear(false);
}

// The batch's vertex buffers are made on the device in force and write into its memory. They are
// dropped (through that device) before another goes in, so none outlives its device or takes the
// next one's draws.
inline void Graphics_SwapDevice(gfx::IDevice* device) {
  GR_Batch_Flush();
  GR_VertexPool_FreeAll();
  Graphics_SetDevice(device);
}

// Puts `device` in for the life of the scope, and the one in force before back at its end.
class ScopedDevice {
 public:
  explicit ScopedDevice(gfx::IDevice* device) : m_before(Graphics_GetDevice()) { Graphics_SwapDevice(device); }
  ~ScopedDevice() { Graphics_SwapDevice(m_before); }
  ScopedDevice(const ScopedDevice&) = delete;
  ScopedDevice& operator=(const ScopedDevice&) = delete;

 private:
  gfx::IDevice* m_before;
};

}  // namespace test
