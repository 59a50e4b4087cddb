// The state a device holds between calls, with the values a freshly created or reset device starts
// from. Both backends keep one, so what the recording device reports is what the GL device draws with.
#pragma once

#include <array>

#include "platform/graphics/Device.h"

namespace platform::gfx {

struct DeviceState {
  std::array<uint32_t, kRenderStateCount> renderStates{};
  std::array<std::array<uint32_t, 8>, kMaxSamplerStages> samplerStates{};
  std::array<std::array<uint32_t, 7>, 8> stageStates{};
  std::array<TextureHandle, kMaxSamplerStages> textures{};
  float view[16]{}, projection[16]{}, world[16]{};
  Viewport viewport;
  std::array<SurfaceHandle, 4> targets{};
  SurfaceHandle depthStencil;
  uint32_t fvf = 0;
  VertexBufferHandle stream;
  uint32_t streamOffset = 0, streamStride = 0;

  // Back to the values of a new device; `target` and `depth` become the bound surfaces and the
  // viewport covers `width` x `height`.
  void Reset(SurfaceHandle target, SurfaceHandle depth, uint32_t width, uint32_t height);
};

}  // namespace platform::gfx
