// Fixtures of the drawing tests: the runner's graphics on the recording device (vertex tables) or on the
// GL device offscreen (pixels), with the draw state back at its start-up values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Testing.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"

namespace test {

inline void Draw_ResetAll() {
  GraphicsDraw_ResetState();
  Graphics_SetDrawDepth(0.0f);
  Graphics_SetCornerIds(false);
}

// The vertices of a recorded draw in one of the batch layouts.
template <typename V>
std::vector<V> DrawVertices(const platform::gfx::RecDraw& draw) {
  std::vector<V> out(draw.vertices.size() / sizeof(V));
  if (!out.empty()) std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(V));
  return out;
}

class DrawRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Graphics_Begin(&device, 640, 480);
    Draw_ResetAll();
    device.ClearLog();
  }
  void TearDown() override {
    Draw_ResetAll();
    Graphics_End();
  }
  // Flushes the batch and returns what reached the device since the last call.
  std::vector<platform::gfx::RecDraw> Flush() {
    GR_Batch_Flush();
    std::vector<platform::gfx::RecDraw> out = device.draws;
    device.ClearLog();
    return out;
  }
  platform::gfx::RecordingDevice device;
};

// 64 x 48 pixels, cleared to opaque black; Pixels() flushes and reads them as 0xAARRGGBB.
class DrawPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = GlTest_Device();
    ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 core context: " << GlTest_Context().error;
    Graphics_Begin(gl, static_cast<int32_t>(kGlTestWidth), static_cast<int32_t>(kGlTestHeight));
    Draw_ResetAll();
    Draw_Clear(0x000000);
  }
  void TearDown() override {
    Draw_ResetAll();
    Graphics_End();
  }
  std::vector<uint32_t> Pixels() {
    GR_Batch_Flush();
    return GlTest_Read(gl, 0, 0, static_cast<int>(kGlTestWidth), static_cast<int>(kGlTestHeight));
  }
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) {
    return p[static_cast<size_t>(y) * kGlTestWidth + x];
  }
  // The pixels that differ from black, as a picture of '#' and '.' rows for readable failures.
  static std::string Picture(const std::vector<uint32_t>& p, int x0, int y0, int w, int h) {
    std::string s;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) s += (At(p, x, y) & 0xFFFFFF) != 0 ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  platform::gfx::IDevice* gl = nullptr;
};

// The drawing families registered alone, so built-ins can be called by name.
class DrawBuiltins {
 public:
  DrawBuiltins() {
    Function_Finalize();
    Function_RegisterDrawState();
    Function_RegisterPrimitive();
    Function_RegisterTexture();
    Function_RegisterCornerId();
    Function_RegisterSwf();
  }
  ~DrawBuiltins() { Function_Finalize(); }
  DrawBuiltins(const DrawBuiltins&) = delete;
  DrawBuiltins& operator=(const DrawBuiltins&) = delete;

  // Calls with real arguments; the result is left in `result` (undefined unless the built-in sets it).
  SValue Call(const char* name, std::initializer_list<double> reals) {
    std::vector<SValue> args;
    for (double r : reals) {
      SValue v{};
      CodeValue_SetReal(&v, r);
      args.push_back(v);
    }
    return CallValues(name, args);
  }
  SValue CallValues(const char* name, std::vector<SValue> args, CInstance* self = nullptr) {
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    SValue result = CodeValue_Undefined();
    if (id < 0) return result;
    Code_State().currentBuiltin = id;
    CodeFunction_GetEntry(id).function(&result, self, self, static_cast<int32_t>(args.size()), args.data());
    return result;
  }
  double Real(const char* name, std::initializer_list<double> reals) {
    SValue r = Call(name, reals);
    EXPECT_EQ(CodeValue_Kind(&r), static_cast<uint32_t>(VALUE_REAL)) << name;
    return r.val;
  }
};

}  // namespace test
