// The graphics module on the recording device for 3-D tests, and helpers to read back the 36-byte
// vertices of its draws.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "tests/support/GraphicsFixture.h"

namespace test {

class D3DRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    Graphics_Begin(&device, 640, 480);
    GraphicsDraw_ResetState();
    Graphics_LightsResetShaderState();
    device.ClearLog();
  }
  void TearDown() override {
    GraphicsModel3D_FreeAll();
    D3D_SetMode3D(false);
    Graphics_End();
  }
  std::vector<SVertexPosNormalColourUV> Vertices(const platform::gfx::RecDraw& d) const {
    std::vector<SVertexPosNormalColourUV> v(d.vertices.size() / 36);
    if (!v.empty()) std::memcpy(v.data(), d.vertices.data(), v.size() * 36);
    return v;
  }
  platform::gfx::RecordingDevice device;
};

using Triangle = std::array<std::array<float, 3>, 3>;

inline std::array<float, 3> Position(const SVertexPosNormalColourUV& v) { return {v.x, v.y, v.z}; }

// The triangles a draw makes, in drawing order and winding, degenerate ones left out.
inline std::vector<Triangle> Triangles(uint32_t type, const std::vector<SVertexPosNormalColourUV>& v) {
  std::vector<Triangle> out;
  auto add = [&](const SVertexPosNormalColourUV& a, const SVertexPosNormalColourUV& b,
                 const SVertexPosNormalColourUV& c) {
    const Triangle t{Position(a), Position(b), Position(c)};
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return;
    out.push_back(t);
  };
  const size_t n = v.size();
  if (type == platform::gfx::PT_TRIANGLELIST) {
    for (size_t i = 0; i + 2 < n; i += 3) add(v[i], v[i + 1], v[i + 2]);
  } else if (type == platform::gfx::PT_TRIANGLESTRIP) {
    for (size_t i = 0; i + 2 < n; ++i) {
      if (i % 2 == 0) {
        add(v[i], v[i + 1], v[i + 2]);
      } else {
        add(v[i + 1], v[i], v[i + 2]);
      }
    }
  } else if (type == platform::gfx::PT_TRIANGLEFAN) {
    for (size_t i = 1; i + 1 < n; ++i) add(v[0], v[i], v[i + 1]);
  }
  return out;
}

}  // namespace test
