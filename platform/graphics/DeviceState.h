// The state a device holds between calls, with the values a freshly created or reset device starts
// from. Both backends keep one, so what the recording device reports is what the GL device draws with.
#pragma once

#include <algorithm>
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
  VertexDeclHandle declaration;
  std::array<Light, kMaxLights> lights{};
  uint32_t lightsEnabled = 0;  // bit per light
  Material material;
  ShaderHandle vertexShader, pixelShader;
  // Constant registers of each stage: [0] vertex, [1] pixel.
  std::array<std::array<float, 4 * kShaderFloatRegisters>, 2> constantsF{};
  std::array<std::array<int32_t, 4 * kShaderIntRegisters>, 2> constantsI{};
  std::array<std::array<int32_t, kShaderBoolRegisters>, 2> constantsB{};

  // Stores `count` registers of `width` values from `start` of a stage's bank; false when they do not
  // fit.
  template <size_t N, typename T>
  static bool StoreConstants(std::array<T, N>& bank, uint32_t width, uint32_t start, const T* data, uint32_t count) {
    if (data == nullptr || start > N / width || count > N / width - start) return false;
    std::copy(data, data + static_cast<size_t>(count) * width, bank.begin() + static_cast<size_t>(start) * width);
    return true;
  }

  // Back to the values of a new device; `target` and `depth` become the bound surfaces and the
  // viewport covers `width` x `height`.
  void Reset(SurfaceHandle target, SurfaceHandle depth, uint32_t width, uint32_t height);
};

}  // namespace platform::gfx
