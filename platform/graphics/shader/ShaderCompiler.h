// Compiles the game's HLSL shader sources (Direct3D 9 style: global uniforms, sampler2D and tex2D,
// entry point "main") into program text for the GL device, and describes their constants the way a
// Direct3D 9 constant table does: register set, register index and count, class, type, rows,
// columns and elements. HLSL goes through glslang to SPIR-V and SPIRV-Cross to GLSL 3.30.
//
// Program text: a small header of "#cv-..." lines, then "#cv-end" and the GLSL. The header maps the
// constant registers to GLSL uniforms, so the device can keep Direct3D 9 register banks and copy
// them into the uniforms before each draw:
//   #cv-program <vertex|pixel>
//   #cv-position <expression>          vertex only: what holds the clip-space position
//   #cv-uniform <glsl name> <bank f|i|b> <register> <registers per element> <elements>
//               <kind f|i|u> <vector size> <columns> <row-major 0|1>
//   #cv-sampler <glsl name> <register>
//   #cv-end
// The vertex program's own main is renamed cv_main; the device appends the main that calls it and
// converts the position to GL's conventions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx {

// Register sets, parameter classes and types, numbered as the Direct3D 9 constant table numbers them.
enum ShaderRegisterSet : uint32_t { RS_BOOL = 0, RS_INT4 = 1, RS_FLOAT4 = 2, RS_SAMPLER = 3 };
enum ShaderParameterClass : uint32_t {
  PC_SCALAR = 0,
  PC_VECTOR = 1,
  PC_MATRIX_ROWS = 2,
  PC_MATRIX_COLUMNS = 3,
  PC_OBJECT = 4,
  PC_STRUCT = 5,
};
enum ShaderParameterType : uint32_t {
  PT_VOID = 0,
  PT_BOOL = 1,
  PT_INT = 2,
  PT_FLOAT = 3,
  PT_SAMPLER = 10,
  PT_SAMPLER1D = 11,
  PT_SAMPLER2D = 12,
  PT_SAMPLER3D = 13,
  PT_SAMPLERCUBE = 14,
};

struct ShaderConstant {
  std::string name;
  uint32_t registerSet = RS_FLOAT4;
  uint32_t registerIndex = 0, registerCount = 0;
  uint32_t parameterClass = PC_SCALAR, parameterType = PT_FLOAT;
  uint32_t rows = 1, columns = 1, elements = 1, bytes = 0;
};

struct ShaderCompileResult {
  bool ok = false;
  std::string messages;                   // the compiler's errors, or its warnings when it succeeded
  std::string program;                    // for CreateVertexShader / CreatePixelShader
  std::vector<ShaderConstant> constants;  // top-level constants in declaration order, samplers last
  // The messages are about the source text (the compiler's errors and warnings, and what the text asks
  // that the translation cannot give); false for a step of the translation that failed on its own.
  bool aboutSource = false;
};

constexpr size_t kShaderSourceLimit = 32u << 10;  // bytes of one source: far beyond what shader model 3 runs
constexpr int kShaderNestingLimit = 64;           // brackets of any kind open at once

// `source` is NUL-terminated HLSL; `pixel` picks the pixel stage over the vertex stage. A source beyond
// the bounds above is refused with the reason in `messages`, not compiled.
ShaderCompileResult ShaderCompiler_Compile(const char* source, bool pixel);

// Program text read back by the device.
struct ProgramUniform {
  std::string glslName;
  char bank = 'f';  // register bank: f float4, i int4, b bool
  uint32_t registerIndex = 0, registersPerElement = 1, elements = 1;
  char kind = 'f';  // GLSL base type: f float, i int, u uint (bools)
  uint32_t vectorSize = 4, columns = 1;
  bool rowMajor = false;
};
struct ProgramSampler {
  std::string glslName;
  uint32_t registerIndex = 0;
};
struct ProgramText {
  bool pixel = false;
  std::string position;  // vertex programs: the clip-space position's expression
  std::vector<ProgramUniform> uniforms;
  std::vector<ProgramSampler> samplers;
  std::string glsl;
};
// False when the text is not a program of this compiler.
bool ProgramText_Parse(const char* text, size_t size, ProgramText* out);

// The GL attribute slot a declaration element (usage and usage index by the device's numbering) feeds,
// shared by compiled vertex programs and the device's declarations; -1 when it has none.
int32_t ShaderCompiler_AttributeSlot(uint32_t usage, uint32_t usageIndex);
// Attribute slots in use go below this.
constexpr uint32_t kShaderAttributeSlots = 16;

}  // namespace platform::gfx
