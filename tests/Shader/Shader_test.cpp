// The game's shaders in the runner: loading records, compile failures and their texts, uniform
// lookup and register uploads (on the recording device), and a shaded quad on the GL device.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/recording/RecordingDevice.h"
#include "runner/GameData/GameData_Format.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Load/Load_ChunkReaders.h"
#include "runner/Shader/Shader_Main.h"
#include "runner/Shader/Shader_Testing.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/GraphicsFixture.h"
#include "tests/support/ShaderTestSupport.h"

using namespace platform::gfx;

namespace {

constexpr const char* kVertex = R"(
float4x4 cv_Matrices[5];
float4 cv_AmbientColour;
struct VIn { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(VIn i) {
  VOut o;
  o.pos = mul(float4(i.pos.xyz, 1.0), cv_Matrices[4]);
  o.col = i.col + cv_AmbientColour * 0.0;
  o.uv = i.uv;
  return o;
}
)";

constexpr const char* kPixel = R"(
sampler2D cv_BaseTexture;
float4 colour;
float4 _tint;
float4 tint;
float2 offsets[3];
float4x4 single;
float4 after;
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {
  return colour * col + (_tint + tint + float4(offsets[1], 0, 0) + mul(after, single)) * 0.0
         + tex2D(cv_BaseTexture, uv) * 0.0;
}
)";

ShaderRecordData Record(const char* name, const char* vertex, const char* pixel) {
  ShaderRecordData data;
  data.name = name;
  data.source[4] = vertex;
  data.source[5] = pixel;
  return data;
}

class ShaderRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Graphics_Begin(&device, 640, 480);
    Shader_FreeAll();
  }
  void TearDown() override {
    Shader_FreeAll();
    test::Graphics_End();
  }
  // A register of the pixel stage.
  std::vector<float> PixelRegister(int32_t reg) const {
    const float* r = device.State().constantsF[1].data() + 4 * reg;
    return {r[0], r[1], r[2], r[3]};
  }
  int32_t Uniform(const char* name) {
    return static_cast<int32_t>(calls.Call("shader_get_uniform", {test::Real(0), test::Text(name)}));
  }
  int32_t Register(const char* name) {
    return Shader_Get(0)->native->uniforms[static_cast<size_t>(Uniform(name))].registerIndex;
  }
  RecordingDevice device;
  test::ScriptBuiltins calls;
};

TEST_F(ShaderRunner, LookupPrefersTheUnderscoredNameAndFindsSamplers) {
  ASSERT_TRUE(Shader_Load(Record("sh_plain", kVertex, kPixel))->native != nullptr);
  EXPECT_EQ(calls.Call("shader_is_compiled", {test::Real(0)}), 1.0);
  const auto& uniforms = Shader_Get(0)->native->uniforms;
  const int32_t tint = Uniform("tint");
  ASSERT_GE(tint, 0);
  EXPECT_EQ(uniforms[static_cast<size_t>(tint)].name, "_tint");
  EXPECT_EQ(uniforms[static_cast<size_t>(Uniform("colour"))].name, "colour");
  EXPECT_FALSE(uniforms[static_cast<size_t>(Uniform("colour"))].vertexStage);
  EXPECT_TRUE(uniforms[static_cast<size_t>(Uniform("cv_Matrices"))].vertexStage);
  EXPECT_EQ(calls.Call("shader_get_sampler_index", {test::Real(0), test::Text("cv_BaseTexture")}), 0.0);
  EXPECT_EQ(Shader_Get(0)->baseTextureSampler, 0);
  EXPECT_EQ(Uniform("missing"), -1);
  // Names far past any fixed key buffer match nothing and harm nothing.
  const std::string longName(5000, 'x');
  EXPECT_EQ(Uniform(longName.c_str()), -1);
  EXPECT_EQ(calls.Call("shader_get_uniform", {test::Real(7), test::Text("tint")}), -1.0);
  EXPECT_TRUE(test::Has(calls.LastError(), "Illegal shader handle")) << calls.LastError();
}

TEST_F(ShaderRunner, UploadsFillRegistersAsTheEntryIsShaped) {
  Shader_Load(Record("sh_plain", kVertex, kPixel));
  ASSERT_EQ(calls.Call("shader_set", {test::Real(0)}), -1.0);
  ASSERT_EQ(Shader_GetActive(), Shader_Get(0));

  calls.Call("shader_set_uniform_f", {test::Real(Uniform("colour")), test::Real(1)});
  EXPECT_EQ(PixelRegister(Register("colour")), (std::vector<float>{1, 0, 0, 0}));

  const int32_t offsets = Register("offsets");
  SValue six = test::RealArray({1, 2, 3, 4, 5, 6});
  calls.Call("shader_set_uniform_f_array", {test::Real(Uniform("offsets")), six});
  EXPECT_EQ(PixelRegister(offsets), (std::vector<float>{1, 2, 0, 0}));
  EXPECT_EQ(PixelRegister(offsets + 1), (std::vector<float>{3, 4, 0, 0}));
  EXPECT_EQ(PixelRegister(offsets + 2), (std::vector<float>{5, 6, 0, 0}));

  // Far more values than the entry holds: only its own register is written.
  const int32_t tint = Register("tint"), next = tint + 1;
  const float marker[4] = {9, 9, 9, 9};
  device.SetPixelShaderConstantF(static_cast<uint32_t>(next), marker, 1);
  SValue many = test::RealArray(std::vector<double>(10000, 0.5));
  calls.Call("shader_set_uniform_f_array", {test::Real(Uniform("tint")), many});
  EXPECT_EQ(PixelRegister(tint), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(PixelRegister(next), (std::vector<float>{9, 9, 9, 9}));
}

TEST_F(ShaderRunner, MatrixArraysSendEveryWholeMatrixGiven) {
  Shader_Load(Record("sh_plain", kVertex, kPixel));
  calls.Call("shader_set", {test::Real(0)});
  const int32_t single = Register("single"), after = Register("after");
  ASSERT_EQ(after, single + 4);
  const float marker[4] = {7, 7, 7, 7};
  device.SetPixelShaderConstantF(static_cast<uint32_t>(after), marker, 1);
  std::vector<double> values(48);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  SValue three = test::RealArray(values);
  calls.Call("shader_set_uniform_matrix_array", {test::Real(Uniform("single")), three});
  // Sent transposed (the shader's matrices are column-major), all three: the second reaches the
  // registers of the uniform after the single one.
  EXPECT_EQ(PixelRegister(single), (std::vector<float>{0, 4, 8, 12}));
  EXPECT_EQ(PixelRegister(single + 3), (std::vector<float>{3, 7, 11, 15}));
  EXPECT_EQ(PixelRegister(after), (std::vector<float>{16, 20, 24, 28}));

  values.assign(20, 1.0);
  SValue twenty = test::RealArray(values);
  calls.Call("shader_set_uniform_matrix_array", {test::Real(Uniform("single")), twenty});
  EXPECT_EQ(PixelRegister(single + 3), (std::vector<float>{1, 1, 1, 1}));
  calls.ClearErrors();
  values.assign(15, 1.0);
  SValue fifteen = test::RealArray(values);
  calls.Call("shader_set_uniform_matrix_array", {test::Real(Uniform("single")), fifteen});
  EXPECT_TRUE(test::Has(calls.LastError(), "Illegal array count")) << calls.LastError();
}

TEST_F(ShaderRunner, ApplySendsTheTransformsAndSwitchingIsTwoPhase) {
  Shader_Load(Record("sh_plain", kVertex, kPixel));
  device.ClearLog();
  calls.Call("shader_set", {test::Real(-1)});
  EXPECT_EQ(device.Count(RecOp::SetShader), 0u);  // nothing was active: nothing to apply
  calls.Call("shader_set", {test::Real(0)});
  EXPECT_EQ(device.Count(RecOp::SetShader), 2u);
  Matrix wvp;
  GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &wvp);
  const float* regs = device.State().constantsF[0].data() + 4 * 16;  // cv_Matrices[4]
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(regs[4 * r + c], wvp.m[4 * c + r]) << r << "," << c;
  }
  device.ClearLog();
  calls.Call("shader_set", {test::Real(0)});
  EXPECT_EQ(device.Count(RecOp::SetShader), 0u);  // already active
  calls.Call("shader_reset");
  EXPECT_EQ(Shader_GetActive(), nullptr);
  EXPECT_EQ(device.State().vertexShader.id, 0u);
}

TEST_F(ShaderRunner, FailuresKeepTheirTexts) {
  test::ScopedConsoleCapture console;
  Shader_Load(Record("sh_empty", "", kPixel));
  EXPECT_EQ(Shader_Get(0)->errorText, "Invalid shader");
  EXPECT_TRUE(test::Has(console.text,
                        "Invalid shader (is it marked as incompatible type for this target?) "
                        "\"sh_empty\":\n"));
  EXPECT_FALSE(calls.Fatal());
  EXPECT_EQ(calls.Call("shader_is_compiled", {test::Real(0)}), 0.0);

  Shader_Load(Record("sh_badvertex", "float4 main() : POSITION { return nothing_here; }", kPixel));
  const ShaderRecord* bad = Shader_Get(1);
  EXPECT_TRUE(bad->hasError);
  EXPECT_FALSE(bad->failedStage);
  EXPECT_TRUE(test::Has(bad->errorText, "nothing_here")) << bad->errorText;
  EXPECT_TRUE(test::Has(console.text, "Error in vertex shader \"sh_badvertex\":\n\n ")) << console.text;
  EXPECT_FALSE(calls.Fatal());

  // Selecting a failed shader ends the game, naming the shader and the stage.
  calls.Call("shader_set", {test::Real(0)});
  EXPECT_TRUE(calls.Fatal());
  EXPECT_TRUE(test::Has(calls.LastError(), "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_empty"))
      << calls.LastError();
  calls.ClearErrors();

  // A fragment source that does not compile ends the game at load.
  Shader_Load(Record("sh_badpixel", kVertex, "float4 main() : COLOR0 { return oops; }"));
  EXPECT_TRUE(calls.Fatal());
  EXPECT_TRUE(test::Has(calls.LastError(), "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_badpixel"))
      << calls.LastError();
  EXPECT_TRUE(test::Has(calls.LastError(), "oops"));
  EXPECT_TRUE(Shader_Get(2)->failedStage);
  EXPECT_TRUE(test::Has(console.text, "Error in fragment shader \"sh_badpixel\"\n\n "));
  calls.ClearErrors();

  // Text nested past the compiler's bound is an error like any other, kept and logged.
  const std::string deep =
      "float4 main() : POSITION { return " + std::string(10000, '(') + "0" + std::string(10000, ')') + "; }";
  Shader_Load(Record("sh_deep", deep.c_str(), kPixel));
  EXPECT_TRUE(Shader_Get(3)->hasError);
  EXPECT_TRUE(test::Has(Shader_Get(3)->errorText, "nest deeper")) << Shader_Get(3)->errorText;
  EXPECT_TRUE(test::Has(console.text, "Error in vertex shader \"sh_deep\""));
  EXPECT_FALSE(calls.Fatal());
}

// A compile that succeeds with a warning about the text fails its stage as an error would: the vertex
// stage quietly (shader_is_compiled answers 0), the fragment stage with the fatal error at load.
TEST_F(ShaderRunner, AWarningOfTheCompilerFailsTheStage) {
  const std::string warned = "#extension GL_cv_none : enable\n";
  const std::string vertex = warned + kVertex, pixel = warned + kPixel;
  struct Row {
    const char* name;
    const char* vertex;
    const char* pixel;
    bool fragment;
    const char* console;
  };
  const Row rows[] = {
      {"sh_warnvertex", vertex.c_str(), kPixel, false, "Error in vertex shader \"sh_warnvertex\":\n\n WARNING"},
      {"sh_warnpixel", kVertex, pixel.c_str(), true, "Error in fragment shader \"sh_warnpixel\"\n\n WARNING"},
  };
  for (const Row& row : rows) {
    Shader_FreeAll();
    calls.ClearErrors();
    test::ScopedConsoleCapture console;
    const ShaderRecord* record = Shader_Load(Record(row.name, row.vertex, row.pixel));
    EXPECT_TRUE(record->hasError) << row.name;
    EXPECT_EQ(record->native, nullptr) << row.name;
    EXPECT_EQ(record->failedStage, row.fragment) << row.name;
    EXPECT_TRUE(test::Has(record->errorText, "GL_cv_none")) << row.name << ": " << record->errorText;
    EXPECT_TRUE(test::Has(console.text, row.console)) << console.text;
    EXPECT_EQ(calls.Fatal(), row.fragment) << row.name;
    if (row.fragment) {
      EXPECT_TRUE(
          test::Has(calls.LastError(), "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_warnpixel"))
          << calls.LastError();
    }
    calls.ClearErrors();
    EXPECT_EQ(calls.Call("shader_is_compiled", {test::Real(0)}), 0.0) << row.name;
  }
}

// A refused call reports its text and leaves the result the interpreter passed (0), except where
// the call sets its result before checking (-1).
TEST_F(ShaderRunner, RefusedCallsReportAndKeepTheirResult) {
  Shader_Load(Record("sh_plain", kVertex, kPixel));
  struct Row {
    const char* name;
    std::vector<SValue> args;
    const char* error;
    double result;
  };
  std::vector<Row> rows;
  rows.push_back({"shader_is_compiled", {test::Real(5)}, "Illegal shader handle", 0.0});
  rows.push_back({"shader_is_compiled", {test::Text("a")}, "Illegal argument type", 0.0});
  rows.push_back({"shader_is_compiled", {}, "shader_set: Illegal argument count", 0.0});
  rows.push_back({"shaders_are_supported", {test::Real(1)}, "shaders_are_supported: Illegal argument count", 0.0});
  rows.push_back({"shader_get_uniform", {test::Real(-1), test::Text("tint")}, "Illegal shader handle", -1.0});
  rows.push_back({"shader_set", {test::Real(3)}, "Illegal shader handle", -1.0});
  for (Row& row : rows) {
    calls.ClearErrors();
    EXPECT_EQ(calls.Call(row.name, std::move(row.args)), row.result) << row.name << " / " << row.error;
    EXPECT_TRUE(test::Has(calls.LastError(), row.error)) << row.name << ": " << calls.LastError();
    EXPECT_FALSE(calls.Fatal());
  }
}

// A SHDR chunk built in memory: a 0 offset adds no shader; an extended record of version 1 has its
// four sized blobs and no others.
TEST_F(ShaderRunner, ChunkRecordsAndBlobs) {
  std::vector<uint8_t> file(1024, 0);
  auto put = [&](uint32_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
  auto text = [&](uint32_t at, const char* s) {
    std::memcpy(file.data() + at, s, std::strlen(s) + 1);
    return at;
  };
  const uint32_t chunk = 8;
  put(chunk, 3);
  put(chunk + 4, 100);
  put(chunk + 8, 0);
  put(chunk + 12, 300);
  // Record 1: plain, no sources (becomes "Invalid shader"), one attribute.
  put(100, text(600, "first"));
  put(104, 1);
  put(140, 1);
  put(144, text(620, "in_Position"));
  // Record 2: extended, version 1.
  put(300, text(640, "second"));
  put(304, 0x80000000u | 1);
  put(340, 0);
  put(344, 1);
  for (uint32_t i = 0; i < 4; ++i) {
    put(348 + 8 * i, 700 + 16 * i);
    put(352 + 8 * i, 10 + i);
  }
  test::ScopedConsoleCapture console;
  ASSERT_TRUE(Shader_LoadChunk(gamedata::View(file.data(), file.size()), chunk, 16));
  ASSERT_EQ(Shader_Count(), 2);
  EXPECT_STREQ(Shader_Get(0)->name, "first");
  ASSERT_EQ(Shader_Get(0)->attributes.size(), 1u);
  EXPECT_STREQ(Shader_Get(0)->attributes[0], "in_Position");
  const ShaderRecord* second = Shader_Get(1);
  EXPECT_STREQ(second->name, "second");
  EXPECT_EQ(second->index, 1);
  EXPECT_EQ(second->type, 1);
  EXPECT_EQ(second->blob[0], file.data() + 700);
  EXPECT_EQ(second->blob[3], file.data() + 748);
  EXPECT_EQ(second->blobSize[2], 12u);
  EXPECT_EQ(second->blob[4], nullptr);
  EXPECT_EQ(second->blob[5], nullptr);
  EXPECT_EQ(second->errorText, "Invalid shader");

  // A count far past the chunk reads only what the chunk holds.
  put(chunk, 0x7FFFFFFF);
  ASSERT_TRUE(Shader_LoadChunk(gamedata::View(file.data(), file.size()), chunk, 16));
  EXPECT_EQ(Shader_Count(), 2);
}

class ShaderGl : public ::testing::Test {
 protected:
  void SetUp() override {
    device = test::GlTest_Device();
    ASSERT_NE(device, nullptr) << test::GlTest_Context().error;
    test::Graphics_Begin(device, kW, kH);
    Shader_FreeAll();
  }
  void TearDown() override {
    Shader_FreeAll();
    test::Graphics_End();
  }
  static constexpr int32_t kW = static_cast<int32_t>(test::kGlTestWidth);
  static constexpr int32_t kH = static_cast<int32_t>(test::kGlTestHeight);
  IDevice* device = nullptr;
  test::ScriptBuiltins calls;
};

TEST_F(ShaderGl, QuadTakesTheUniformColourOnExactlyItsPixels) {
  ASSERT_EQ(Shader_Load(Record("sh_colour", kVertex, kPixel))->hasError, false) << Shader_Get(0)->errorText;
  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  calls.Call("shader_set", {test::Real(0)});
  const int32_t colour = static_cast<int32_t>(calls.Call("shader_get_uniform", {test::Real(0), test::Text("colour")}));
  calls.Call("shader_set_uniform_f", {test::Real(colour), test::Real(0), test::Real(1), test::Real(0), test::Real(1)});
  auto* v = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_trianglelist, nullptr, 16, 6));
  const float corners[6][2] = {{4, 5}, {20, 5}, {20, 9}, {20, 9}, {4, 9}, {4, 5}};
  for (int i = 0; i < 6; ++i) v[i] = SVertexPosColour{corners[i][0], corners[i][1], 0, 0xFFFFFFFFu};
  GR_Batch_Flush();
  const auto pixels = test::GlTest_Read(device, 0, 0, kW, kH);
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const uint32_t expected = x >= 4 && x < 20 && y >= 5 && y < 9 ? 0xFF00FF00u : 0x00000000u;
      ASSERT_EQ(pixels[static_cast<size_t>(y * kW + x)], expected) << x << "," << y;
    }
  }
  calls.Call("shader_reset");
}

// A manual clear draws its quad without the selected shader (which would colour it) and puts the shader
// back for what is drawn next.
TEST_F(ShaderGl, ManualClearsDrawWithoutTheShaderAndPutItBack) {
  ASSERT_FALSE(Shader_Load(Record("sh_colour", kVertex, kPixel))->hasError) << Shader_Get(0)->errorText;
  calls.Call("shader_set", {test::Real(0)});
  const int32_t colour = static_cast<int32_t>(calls.Call("shader_get_uniform", {test::Real(0), test::Text("colour")}));
  calls.Call("shader_set_uniform_f", {test::Real(colour), test::Real(0), test::Real(1), test::Real(0), test::Real(1)});
  Graphics_SetManualClear(true);
  GR_D3D_Clear(static_cast<int32_t>(0xFF0000FFu), 1.0f, 0, 7);
  EXPECT_EQ(test::GlTest_Pixel(device, 30, 30), 0xFFFF0000u);
  EXPECT_EQ(Shader_GetActive(), Shader_Get(0));
  auto* v = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_trianglelist, nullptr, 16, 6));
  const float corners[6][2] = {{4, 5}, {20, 5}, {20, 9}, {20, 9}, {4, 9}, {4, 5}};
  for (int i = 0; i < 6; ++i) v[i] = SVertexPosColour{corners[i][0], corners[i][1], 0, 0xFFFFFFFFu};
  GR_Batch_Flush();
  EXPECT_EQ(test::GlTest_Pixel(device, 10, 6), 0xFF00FF00u);
  EXPECT_EQ(test::GlTest_Pixel(device, 30, 30), 0xFFFF0000u);
  Graphics_SetManualClear(false);
  calls.Call("shader_reset");
}

// A second sampler on a stage of its own and an integer uniform choosing between the two.
TEST_F(ShaderGl, SecondStageSamplerAndIntegerUniform) {
  constexpr const char* kTwoSamplers = R"(
sampler2D cv_BaseTexture;
sampler2D detail : register(s2);
int pick;
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {
  return pick == 1 ? tex2D(detail, uv) : tex2D(cv_BaseTexture, uv);
}
)";
  ASSERT_FALSE(Shader_Load(Record("sh_two", kVertex, kTwoSamplers))->hasError) << Shader_Get(0)->errorText;
  const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
  uint32_t wide[8] = {};
  std::fill(std::begin(wide), std::end(wide), blue);
  const int32_t base = Texture_CreateFromPixels(1, 1, &red, 4);
  const int32_t detail = Texture_CreateFromPixels(4, 2, wide, sizeof wide);
  EXPECT_EQ(calls.Call("texture_get_texel_width", {test::Real(detail)}), 0.25);
  EXPECT_EQ(calls.Call("texture_get_texel_height", {test::Real(detail)}), 0.5);
  EXPECT_EQ(calls.Call("texture_get_texel_width", {test::Real(9999)}), 1.0);

  calls.Call("shader_set", {test::Real(0)});
  const double stage = calls.Call("shader_get_sampler_index", {test::Real(0), test::Text("detail")});
  ASSERT_EQ(stage, 2.0);
  calls.Call("texture_set_stage", {test::Real(stage), test::Real(detail)});
  const double pick = calls.Call("shader_get_uniform", {test::Real(0), test::Text("pick")});
  auto quad = [&](float x) {
    auto* v =
        static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, Texture_GetDeviceTexture(base), 24, 6));
    const float c[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
      v[i] = SVertexPosColourUV{x + c[i][0] * 8, c[i][1] * 8, 0, 0xFFFFFFFFu, c[i][0], c[i][1]};
    }
    GR_Batch_Flush();
  };
  GR_D3D_Clear(0x000000, 1.0f, 0, 7);
  calls.Call("shader_set_uniform_i", {test::Real(pick), test::Real(0)});
  quad(0);
  calls.Call("shader_set_uniform_i", {test::Real(pick), test::Real(1)});
  quad(16);
  EXPECT_EQ(test::GlTest_Pixel(device, 4, 4), red);
  EXPECT_EQ(test::GlTest_Pixel(device, 20, 4), blue);
  EXPECT_EQ(test::GlTest_Pixel(device, 40, 4), 0x00000000u);
  // A stage outside 0..8 is left alone, without a report.
  calls.Call("texture_set_stage", {test::Real(9), test::Real(detail)});
  EXPECT_EQ(calls.LastError(), "");
  calls.Call("texture_set_stage", {test::Real(stage), test::Real(-1)});
  calls.Call("shader_reset");
}

}  // namespace
