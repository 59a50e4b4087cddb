// The GL device the drawing benchmarks run on: 640 x 480 on a hidden window (offscreen without a
// display).
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/graphics/Device.h"
#include "platform/graphics/gl/GlDevice.h"

// Null, with the benchmark skipped, when no device can be made.
inline std::unique_ptr<platform::gfx::IDevice> Bench_OpenGlDevice(benchmark::State& state,
                                                                  platform::gfx::GlHiddenWindow* window) {
  std::string error;
  std::unique_ptr<platform::gfx::IDevice> device;
  if (window->Open(640, 480, &error)) {
    platform::gfx::PresentParams params;
    params.width = 640;
    params.height = 480;
    device = platform::gfx::GlDevice_Create(window->Handle(), params, &error);
  }
  if (device == nullptr) state.SkipWithError(("no GL device: " + error).c_str());
  return device;
}

// Reading a pixel back waits until the frame is drawn, so a figure includes the rasterising.
inline void Bench_WaitForFrame(platform::gfx::IDevice* device) {
  uint8_t pixel[4];
  device->ReadPixels(device->GetBackBuffer(), platform::gfx::Rect{0, 0, 1, 1}, pixel);
}
