// The HLSL compiler stand-in: program text and the constant table it rebuilds from reflection.
#include "platform/graphics/shader/ShaderCompiler.h"

#include <gtest/gtest.h>

namespace gfx = platform::gfx;

namespace {

const gfx::ShaderConstant* Find(const gfx::ShaderCompileResult& r, const std::string& name) {
  for (const auto& c : r.constants) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

constexpr const char* kVertex = R"(
float4x4 cv_Matrices[5];
float4 tint;
bool lit;
float scale;
float2 offsets[3];
int count;
struct VIn { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(VIn i) {
  VOut o;
  o.pos = mul(i.pos, cv_Matrices[4]) * (lit ? scale : 1.0) + float4(offsets[count], 0, 0);
  o.col = i.col * tint;
  o.uv = i.uv;
  return o;
}
)";

constexpr const char* kPixel = R"(
sampler2D cv_BaseTexture;
sampler2D detail : register(s3);
float4 colour;
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0 {
  return tex2D(cv_BaseTexture, uv) * tex2D(detail, uv) * col * colour;
}
)";

TEST(ShaderCompiler, VertexConstantsTakeRegistersOfTheirOwn) {
  const auto r = gfx::ShaderCompiler_Compile(kVertex, false);
  ASSERT_TRUE(r.ok) << r.messages;
  struct Row {
    const char* name;
    uint32_t set, index, count, cls, type, rows, columns, elements;
  };
  const Row rows[] = {
      {"cv_Matrices", gfx::RS_FLOAT4, 0, 20, gfx::PC_MATRIX_COLUMNS, gfx::PT_FLOAT, 4, 4, 5},
      {"tint", gfx::RS_FLOAT4, 20, 1, gfx::PC_VECTOR, gfx::PT_FLOAT, 1, 4, 1},
      {"lit", gfx::RS_BOOL, 0, 1, gfx::PC_SCALAR, gfx::PT_BOOL, 1, 1, 1},
      // Packed with `lit` in the source's block layout, but given its own register.
      {"scale", gfx::RS_FLOAT4, 21, 1, gfx::PC_SCALAR, gfx::PT_FLOAT, 1, 1, 1},
      {"offsets", gfx::RS_FLOAT4, 22, 3, gfx::PC_VECTOR, gfx::PT_FLOAT, 1, 2, 3},
      {"count", gfx::RS_INT4, 0, 1, gfx::PC_SCALAR, gfx::PT_INT, 1, 1, 1},
  };
  ASSERT_EQ(r.constants.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& c = r.constants[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(c.name, rows[i].name);
    EXPECT_EQ(c.registerSet, rows[i].set);
    EXPECT_EQ(c.registerIndex, rows[i].index);
    EXPECT_EQ(c.registerCount, rows[i].count);
    EXPECT_EQ(c.parameterClass, rows[i].cls);
    EXPECT_EQ(c.parameterType, rows[i].type);
    EXPECT_EQ(c.rows, rows[i].rows);
    EXPECT_EQ(c.columns, rows[i].columns);
    EXPECT_EQ(c.elements, rows[i].elements);
  }
  gfx::ProgramText text;
  ASSERT_TRUE(gfx::ProgramText_Parse(r.program.data(), r.program.size(), &text)) << r.program;
  EXPECT_FALSE(text.pixel);
  EXPECT_EQ(text.position, "cv_POSITION0");
  EXPECT_EQ(text.uniforms.size(), 6u);
  EXPECT_NE(text.glsl.find("void cv_main()"), std::string::npos) << text.glsl;
}

TEST(ShaderCompiler, PixelSamplersKeepExplicitRegisters) {
  const auto r = gfx::ShaderCompiler_Compile(kPixel, true);
  ASSERT_TRUE(r.ok) << r.messages;
  const auto* base = Find(r, "cv_BaseTexture");
  const auto* detail = Find(r, "detail");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(base->registerSet, gfx::RS_SAMPLER);
  EXPECT_EQ(base->parameterType, gfx::PT_SAMPLER2D);
  EXPECT_EQ(detail->registerIndex, 3u);
  EXPECT_EQ(base->registerIndex, 0u);
  ASSERT_NE(Find(r, "colour"), nullptr);
  EXPECT_EQ(Find(r, "colour")->registerIndex, 0u);
}

// Matrices take a register per column (the default packing) or per row (row_major), as the
// register layout of the emulated compiler has them.
TEST(ShaderCompiler, MatrixShapesAndPacking) {
  const auto r = gfx::ShaderCompiler_Compile(R"(
float4x3 m43;
float3x4 m34;
row_major float4x3 r43;
float4 main(float4 pos : POSITION) : SV_Position {
  return float4(mul(pos, m43), 1) + mul(pos.xyz, m34) + float4(mul(pos, r43), 0);
})",
                                             false);
  ASSERT_TRUE(r.ok) << r.messages;
  struct Row {
    const char* name;
    uint32_t index, count, cls, rows, columns;
  };
  const Row rows[] = {{"m43", 0, 3, gfx::PC_MATRIX_COLUMNS, 4, 3},
                      {"m34", 3, 4, gfx::PC_MATRIX_COLUMNS, 3, 4},
                      {"r43", 7, 4, gfx::PC_MATRIX_ROWS, 4, 3}};
  for (const Row& row : rows) {
    const auto* c = Find(r, row.name);
    ASSERT_NE(c, nullptr) << row.name;
    EXPECT_EQ(c->registerIndex, row.index) << row.name;
    EXPECT_EQ(c->registerCount, row.count) << row.name;
    EXPECT_EQ(c->parameterClass, row.cls) << row.name;
    EXPECT_EQ(c->rows, row.rows) << row.name;
    EXPECT_EQ(c->columns, row.columns) << row.name;
  }
  gfx::ProgramText text;
  ASSERT_TRUE(gfx::ProgramText_Parse(r.program.data(), r.program.size(), &text));
  // Written to the built-in position output, which the device reads back.
  EXPECT_EQ(text.position, "gl_Position");
}

TEST(ShaderCompiler, ErrorsComeBackAsText) {
  const auto r = gfx::ShaderCompiler_Compile("float4 main() : COLOR0 { return undefinedThing; }", true);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.messages.find("undefinedThing"), std::string::npos) << r.messages;
  EXPECT_TRUE(r.program.empty());
}

std::string Repeat(const std::string& part, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

// Text that nests or runs long as a hostile data file's would: each is a reported error or a program,
// never a crash of the compiling thread, up to the length bound and beyond it.
TEST(ShaderCompiler, DeepAndLongTextIsBoundedAndReported) {
  const size_t room = gfx::kShaderSourceLimit - 200;
  struct Case {
    const char* what;
    std::string source;
    bool ok;
    const char* message;
  } const cases[] = {
      {"10,000 parentheses", "float4 main() : COLOR0 { return " + Repeat("(", 10000) + "1" + Repeat(")", 10000) + "; }",
       false, "nest deeper"},
      {"100,000 nested blocks", "float4 main() : COLOR0 { " + Repeat("{", 100000) + Repeat("}", 100000) + " }", false,
       "longer than"},
      {"brackets just within the bound",
       "float4 main() : COLOR0 { return " + Repeat("(", 60) + "1" + Repeat(")", 60) + "; }", true, ""},
      {"a sum as long as the bound allows",
       "float4 main(float4 c : COLOR0) : COLOR0 { return c" + Repeat("+c", room / 2) + "; }", true, ""},
      {"unbraced ifs as deep as the bound allows",
       "float4 main(float4 c : COLOR0) : COLOR0 { float4 r = c; " + Repeat("if(c.x>0)", room / 9) +
           " r = r * 2; return r; }",
       true, ""},
      {"a sum past the bound", "float4 main(float4 c : COLOR0) : COLOR0 { return c" + Repeat("+c", 100000) + "; }",
       false, "longer than"},
  };
  for (const Case& c : cases) {
    const auto r = gfx::ShaderCompiler_Compile(c.source.c_str(), true);
    EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.messages.substr(0, 200);
    EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.what << ": " << r.messages.substr(0, 200);
  }
}

}  // namespace
