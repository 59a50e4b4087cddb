// One hidden window and GL device per test program, made on first use. Tests that draw real pixels
// call GlTest_Device() and fail (with the reason) when no GL 3.3 context can be had; they never skip.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Device.h"
#include "platform/graphics/gl/GlDevice.h"

namespace test {

constexpr uint32_t kGlTestWidth = 64;
constexpr uint32_t kGlTestHeight = 48;

struct GlTestContext {
  platform::gfx::GlHiddenWindow window;
  std::unique_ptr<platform::gfx::IDevice> device;
  std::string error;
};

inline GlTestContext& GlTest_Context() {
  static GlTestContext* context = [] {
    auto* c = new GlTestContext;
    if (c->window.Open(static_cast<int>(kGlTestWidth), static_cast<int>(kGlTestHeight), &c->error)) {
      platform::gfx::PresentParams params;
      params.width = kGlTestWidth;
      params.height = kGlTestHeight;
      c->device = platform::gfx::GlDevice_Create(c->window.Handle(), params, &c->error);
    }
    return c;
  }();
  return *context;
}

// The device reset to a fresh state of the test size.
inline platform::gfx::IDevice* GlTest_Device() {
  GlTestContext& c = GlTest_Context();
  if (c.device == nullptr) return nullptr;
  platform::gfx::PresentParams params;
  params.width = kGlTestWidth;
  params.height = kGlTestHeight;
  c.device->Reset(params);
  return c.device.get();
}

#define GL_TEST_DEVICE(var)                                                                      \
  platform::gfx::IDevice* var = test::GlTest_Device();                                           \
  ASSERT_NE(var, nullptr) << "no OpenGL 3.3 core context (SDL offscreen/EGL on Mesa expected): " \
                          << test::GlTest_Context().error

// Reads a rectangle of the back buffer as 0xAARRGGBB words, top row first.
inline std::vector<uint32_t> GlTest_Read(platform::gfx::IDevice* device, int x, int y, int w, int h,
                                         platform::gfx::SurfaceHandle surface = {}) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xDEADBEEFu);
  if (surface.id == 0) surface = device->GetBackBuffer();
  std::vector<uint8_t> bytes(pixels.size() * 4);
  if (device->ReadPixels(surface, platform::gfx::Rect{x, y, x + w, y + h}, bytes.data()) == platform::gfx::kOk) {
    std::memcpy(pixels.data(), bytes.data(), bytes.size());  // B, G, R, A little-endian is ARGB
  }
  return pixels;
}

inline uint32_t GlTest_Pixel(platform::gfx::IDevice* device, int x, int y, platform::gfx::SurfaceHandle surface = {}) {
  return GlTest_Read(device, x, y, 1, 1, surface)[0];
}

}  // namespace test
