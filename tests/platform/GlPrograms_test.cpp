// Compiled HLSL programs on the GL device: constants reach the right uniforms, declarations feed the
// right inputs, and the pixels come out where the emulated device would put them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/shader/ShaderCompiler.h"
#include "tests/support/GlTestContext.h"

namespace gfx = platform::gfx;

namespace {

constexpr const char* kVertex = R"(
float4x4 transform;
struct VIn { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(VIn i) { VOut o; o.pos = mul(i.pos, transform); o.col = i.col; o.uv = i.uv; return o; }
)";

constexpr const char* kPixel = R"(
sampler2D cv_BaseTexture;
float4 tint;
bool useTexture;
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {
  float4 c = col * tint;
  if (useTexture) c *= tex2D(cv_BaseTexture, uv);
  return c;
}
)";

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

class GlPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << test::GlTest_Context().error;
    const auto vs = gfx::ShaderCompiler_Compile(kVertex, false);
    const auto ps = gfx::ShaderCompiler_Compile(kPixel, true);
    ASSERT_TRUE(vs.ok && ps.ok) << vs.messages << ps.messages;
    ASSERT_EQ(device->CreateVertexShader(vs.program.data(), vs.program.size(), &vertex), gfx::kOk);
    ASSERT_EQ(device->CreatePixelShader(ps.program.data(), ps.program.size(), &pixel), gfx::kOk);
    const gfx::VertexElement elements[] = {{0, 0, gfx::DECLTYPE_FLOAT3, 0, gfx::DECLUSAGE_POSITION, 0},
                                           {0, 12, gfx::DECLTYPE_D3DCOLOR, 0, gfx::DECLUSAGE_COLOR, 0},
                                           {0, 16, gfx::DECLTYPE_FLOAT2, 0, gfx::DECLUSAGE_TEXCOORD, 0},
                                           {0xFF, 0, gfx::DECLTYPE_UNUSED, 0, 0, 0}};
    ASSERT_EQ(device->CreateVertexDeclaration(elements, 4, &declaration), gfx::kOk);
    device->SetVertexShader(vertex);
    device->SetPixelShader(pixel);
    device->SetVertexDeclaration(declaration);
    device->SetRenderState(gfx::RS_CULLMODE, gfx::CULL_NONE);
    device->SetRenderState(gfx::RS_ZENABLE, 0);
    device->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  }
  void TearDown() override {
    if (device == nullptr) return;
    device->SetVertexShader({});
    device->SetPixelShader({});
    device->SetVertexDeclaration({});
    device->Release(vertex);
    device->Release(pixel);
    device->Release(declaration);
  }
  // The left half of clip space, as two triangles.
  gfx::HResult DrawLeftHalf(uint32_t colour) {
    const Vertex v[6] = {{-1, 1, 0.5f, colour, 0, 0}, {0, 1, 0.5f, colour, 1, 0},   {0, -1, 0.5f, colour, 1, 1},
                         {0, -1, 0.5f, colour, 1, 1}, {-1, -1, 0.5f, colour, 0, 1}, {-1, 1, 0.5f, colour, 0, 0}};
    return device->DrawPrimitiveUP(gfx::PT_TRIANGLELIST, 2, v, sizeof(Vertex));
  }
  void SetTransform(const float rowVectorMatrix[16]) {
    // Registers take the matrix's columns, as the runner sends a square matrix to an HLSL shader.
    float registers[16];
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) registers[4 * r + c] = rowVectorMatrix[4 * c + r];
    }
    ASSERT_EQ(device->SetVertexShaderConstantF(0, registers, 4), gfx::kOk);
  }
  gfx::IDevice* device = nullptr;
  gfx::ShaderHandle vertex, pixel;
  gfx::VertexDeclHandle declaration;
};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(GlPrograms, UniformColourReachesThePixels) {
  SetTransform(kIdentity);
  const float tint[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  device->SetPixelShaderConstantF(0, tint, 1);
  ASSERT_EQ(DrawLeftHalf(0xFFFFFFFFu), gfx::kOk);
  const uint32_t w = test::kGlTestWidth, h = test::kGlTestHeight;
  const auto pixels = test::GlTest_Read(device, 0, 0, w, h);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t expected = x < w / 2 ? 0xFFFF8000u : 0xFF000000u;
      const uint32_t got = pixels[y * w + x];
      // Green 0.5 may land on 127 or 128.
      ASSERT_TRUE(got == expected || got == (expected & 0xFFFF00FFu) + 0x7F00u)
          << x << "," << y << " " << std::hex << got;
    }
  }
}

TEST_F(GlPrograms, MatrixRegistersFollowTheRowVectorConvention) {
  // Translate by one clip unit to the right: the left half moves to the right half.
  float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  SetTransform(translate);
  const float tint[4] = {1, 1, 1, 1};
  device->SetPixelShaderConstantF(0, tint, 1);
  ASSERT_EQ(DrawLeftHalf(0xFF0000FFu), gfx::kOk);
  EXPECT_EQ(test::GlTest_Pixel(device, 5, 5), 0xFF000000u);
  EXPECT_EQ(test::GlTest_Pixel(device, test::kGlTestWidth - 5, 5), 0xFF0000FFu);
}

TEST_F(GlPrograms, BoolRegisterAndBaseTextureSampler) {
  SetTransform(kIdentity);
  const float tint[4] = {1, 1, 1, 1};
  device->SetPixelShaderConstantF(0, tint, 1);
  gfx::TextureHandle texture;
  ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, gfx::FMT_A8R8G8B8, gfx::POOL_MANAGED, &texture), gfx::kOk);
  gfx::LockedRect locked;
  ASSERT_EQ(device->LockRect(texture, 0, nullptr, 0, &locked), gfx::kOk);
  *static_cast<uint32_t*>(locked.bits) = 0xFF00FF00u;
  device->UnlockRect(texture, 0);
  device->SetTexture(0, texture);
  const int32_t on = 1, off = 0;
  device->SetPixelShaderConstantB(0, &off, 1);
  ASSERT_EQ(DrawLeftHalf(0xFFFFFFFFu), gfx::kOk);
  EXPECT_EQ(test::GlTest_Pixel(device, 5, 5), 0xFFFFFFFFu);
  device->SetPixelShaderConstantB(0, &on, 1);
  ASSERT_EQ(DrawLeftHalf(0xFFFFFFFFu), gfx::kOk);
  EXPECT_EQ(test::GlTest_Pixel(device, 5, 5), 0xFF00FF00u);
  device->SetTexture(0, {});
  device->Release(texture);
}

// Declared vertices come from a vertex buffer at any stream offset and start vertex, an offset within
// a vertex too, mixed with draws from memory; a buffer made after another was let go draws its own.
TEST_F(GlPrograms, DeclaredVerticesComeFromWhereTheStreamPoints) {
  SetTransform(kIdentity);
  const float tint[4] = {1, 1, 1, 1};
  device->SetPixelShaderConstantF(0, tint, 1);
  const auto half = [](float left, uint32_t colour, Vertex* out) {
    const float right = left + 1;
    const Vertex v[6] = {{left, 1, 0.5f, colour, 0, 0},   {right, 1, 0.5f, colour, 1, 0},
                         {right, -1, 0.5f, colour, 1, 1}, {right, -1, 0.5f, colour, 1, 1},
                         {left, -1, 0.5f, colour, 0, 1},  {left, 1, 0.5f, colour, 0, 0}};
    std::copy(v, v + 6, out);
  };
  // 8 bytes of nothing, then a red left half and a blue right half.
  constexpr uint32_t kBytes = 8 + 12 * sizeof(Vertex);
  const auto fill = [&](gfx::VertexBufferHandle buffer, uint32_t left, uint32_t right) {
    void* bits = nullptr;
    ASSERT_EQ(device->Lock(buffer, 0, kBytes, 0, &bits), gfx::kOk);
    auto* v = reinterpret_cast<Vertex*>(static_cast<uint8_t*>(bits) + 8);
    half(-1, left, v);
    half(0, right, v + 6);
    ASSERT_EQ(device->Unlock(buffer), gfx::kOk);
  };
  const uint32_t w = test::kGlTestWidth;
  const auto check = [&](uint32_t left, uint32_t right) {
    EXPECT_EQ(test::GlTest_Pixel(device, 5, 5), left);
    EXPECT_EQ(test::GlTest_Pixel(device, w - 5, 5), right);
  };
  gfx::VertexBufferHandle buffer;
  ASSERT_EQ(device->CreateVertexBuffer(kBytes, 0, 0, gfx::POOL_MANAGED, &buffer), gfx::kOk);
  fill(buffer, 0xFFFF0000u, 0xFF0000FFu);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 8, sizeof(Vertex)), gfx::kOk);
  ASSERT_EQ(device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, 2), gfx::kOk);
  ASSERT_EQ(device->DrawPrimitive(gfx::PT_TRIANGLELIST, 6, 2), gfx::kOk);
  check(0xFFFF0000u, 0xFF0000FFu);
  // The right half's vertices as the stream's first, from an offset 8 bytes into a vertex.
  device->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 8 + 6 * sizeof(Vertex), sizeof(Vertex)), gfx::kOk);
  ASSERT_EQ(device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, 2), gfx::kOk);
  check(0xFF000000u, 0xFF0000FFu);
  ASSERT_EQ(DrawLeftHalf(0xFF00FF00u), gfx::kOk);
  check(0xFF00FF00u, 0xFF0000FFu);

  device->SetStreamSource(0, {}, 0, 0);
  device->Release(buffer);
  ASSERT_EQ(device->CreateVertexBuffer(kBytes, 0, 0, gfx::POOL_MANAGED, &buffer), gfx::kOk);
  fill(buffer, 0xFFFFFF00u, 0xFF00FFFFu);
  device->Clear(gfx::CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 8, sizeof(Vertex)), gfx::kOk);
  ASSERT_EQ(device->DrawPrimitive(gfx::PT_TRIANGLELIST, 0, 4), gfx::kOk);
  check(0xFFFFFF00u, 0xFF00FFFFu);
  device->SetStreamSource(0, {}, 0, 0);
  device->Release(buffer);
}

TEST_F(GlPrograms, TextThatIsNotAProgramIsRefused) {
  gfx::ShaderHandle shader;
  const char text[] = "void main() {}";
  EXPECT_NE(device->CreateVertexShader(text, sizeof text, &shader), gfx::kOk);
  const auto ps = gfx::ShaderCompiler_Compile(kPixel, true);
  // A pixel program is not a vertex program.
  EXPECT_NE(device->CreateVertexShader(ps.program.data(), ps.program.size(), &shader), gfx::kOk);
}

}  // namespace
