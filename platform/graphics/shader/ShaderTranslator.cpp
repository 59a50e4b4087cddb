// The shader compiler's module: HLSL through glslang to SPIR-V, and SPIR-V through SPIRV-Cross to GLSL.
#define ENABLE_HLSL 1
#include "platform/graphics/shader/ShaderCompiler.h"
#include "platform/graphics/shader/ShaderModule.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

namespace platform::gfx {

namespace {

void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

// Splits a semantic such as "TEXCOORD3" into its name and index; "COLOR" is "COLOR0".
void SplitSemantic(const char* semantic, std::string* name, uint32_t* index) {
  std::string s;
  for (const char* p = semantic; *p; ++p) s += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (s.compare(0, 3, "SV_") == 0) s.erase(0, 3);
  size_t digits = s.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
  *index = digits < s.size() && s.size() - digits < 4 ? static_cast<uint32_t>(std::stoul(s.substr(digits))) : 0;
  *name = s.substr(0, digits);
}

int32_t SemanticUsage(const std::string& name) {
  static const std::map<std::string, int32_t> usages = {
      {"POSITION", 0}, {"BLENDWEIGHT", 1}, {"BLENDINDICES", 2}, {"NORMAL", 3},     {"PSIZE", 4},
      {"TEXCOORD", 5}, {"TANGENT", 6},     {"BINORMAL", 7},     {"TESSFACTOR", 8}, {"POSITIONT", 9},
      {"COLOR", 10},   {"FOG", 11},        {"DEPTH", 12},       {"SAMPLE", 13}};
  auto it = usages.find(name);
  return it == usages.end() ? -1 : it->second;
}

std::string VaryingName(const char* semantic) {
  std::string name;
  uint32_t index = 0;
  SplitSemantic(semantic, &name, &index);
  return "cv_" + name + std::to_string(index);
}

struct Spvc {
  spvc_context context = nullptr;
  ~Spvc() {
    if (context) spvc_context_destroy(context);
  }
};

const spvc_reflected_resource* Resources(spvc_resources res, spvc_resource_type type, size_t* count) {
  const spvc_reflected_resource* list = nullptr;
  *count = 0;
  if (spvc_resources_get_resource_list_for_type(res, type, &list, count) != SPVC_SUCCESS) *count = 0;
  return list;
}

// A uniform block member before and after naming: its description and where its registers go.
struct Member {
  spvc_type_id blockType;
  unsigned index;
  ShaderConstant constant;
  ProgramUniform uniform;
};

bool DescribeMember(spvc_compiler compiler, spvc_type_id blockType, unsigned index, uint32_t nextRegister[3],
                    Member* out, std::string* error) {
  spvc_type block = spvc_compiler_get_type_handle(compiler, blockType);
  spvc_type_id typeId = spvc_type_get_member_type(block, index);
  spvc_type type = spvc_compiler_get_type_handle(compiler, typeId);
  const char* name = spvc_compiler_get_member_name(compiler, blockType, index);
  ShaderConstant& c = out->constant;
  ProgramUniform& u = out->uniform;
  c.name = name ? name : "";
  const spvc_basetype base = spvc_type_get_basetype(type);
  if (base == SPVC_BASETYPE_STRUCT) {
    *error = "structure uniforms are not supported: " + c.name;
    return false;
  }
  uint32_t elements = 1;
  for (unsigned d = 0; d < spvc_type_get_num_array_dimensions(type); ++d) {
    elements *= std::max<uint32_t>(spvc_type_get_array_dimension(type, d), 1);
  }
  const uint32_t vectorSize = spvc_type_get_vector_size(type), columns = spvc_type_get_columns(type);
  const bool rowMajor =
      spvc_compiler_has_member_decoration(compiler, blockType, index, SpvDecorationRowMajor) != SPVC_FALSE;
  u.elements = c.elements = elements;
  u.vectorSize = vectorSize;
  u.columns = columns;
  u.rowMajor = rowMajor;
  uint32_t bank = 2;
  if (base == SPVC_BASETYPE_FP32) {
    u.bank = 'f';
    u.kind = 'f';
    c.registerSet = RS_FLOAT4;
    c.parameterType = PT_FLOAT;
    // A matrix takes one register per row or column, whichever its memory order keeps together.
    u.registersPerElement = columns > 1 ? (rowMajor ? vectorSize : columns) : 1;
  } else if (base == SPVC_BASETYPE_INT32) {
    bank = 1;
    u.bank = 'i';
    u.kind = 'i';
    c.registerSet = RS_INT4;
    c.parameterType = PT_INT;
    u.registersPerElement = 1;
  } else if (base == SPVC_BASETYPE_UINT32 || base == SPVC_BASETYPE_BOOLEAN) {
    // Uniform blocks hold bools as 32-bit words; the source language has no unsigned uniforms.
    bank = 0;
    u.bank = 'b';
    u.kind = 'u';
    c.registerSet = RS_BOOL;
    c.parameterType = PT_BOOL;
    u.registersPerElement = vectorSize;
  } else {
    *error = "unsupported uniform type: " + c.name;
    return false;
  }
  if (columns > 1) {
    c.parameterClass = rowMajor ? PC_MATRIX_COLUMNS : PC_MATRIX_ROWS;
    c.rows = columns;
    c.columns = vectorSize;
  } else {
    c.parameterClass = vectorSize > 1 ? PC_VECTOR : PC_SCALAR;
    c.rows = 1;
    c.columns = vectorSize;
  }
  c.bytes = c.rows * c.columns * elements * 4;
  // Every constant starts on a register of its own; a block offset past the next free register (an
  // explicit register in the source) is kept.
  uint32_t reg = nextRegister[bank];
  if (bank == 2) {
    unsigned offset = 0;
    if (spvc_compiler_type_struct_member_offset(compiler, block, index, &offset) == SPVC_SUCCESS) {
      reg = std::max(reg, offset / 16);
    }
  }
  u.registerIndex = c.registerIndex = reg;
  c.registerCount = u.registersPerElement * elements;
  nextRegister[bank] = reg + c.registerCount;
  return true;
}

uint32_t SamplerType(spvc_compiler compiler, spvc_type_id typeId) {
  spvc_type type = spvc_compiler_get_type_handle(compiler, typeId);
  switch (spvc_type_get_image_dimension(type)) {
    case SpvDim1D: return PT_SAMPLER1D;
    case SpvDim3D: return PT_SAMPLER3D;
    case SpvDimCube: return PT_SAMPLERCUBE;
    default: return PT_SAMPLER2D;
  }
}

bool ToGlsl(const std::vector<unsigned>& spirv, bool pixel, ShaderCompileResult* result) {
  Spvc spvc;
  spvc_parsed_ir ir = nullptr;
  spvc_compiler compiler = nullptr;
  spvc_resources res = nullptr;
  if (spvc_context_create(&spvc.context) != SPVC_SUCCESS ||
      spvc_context_parse_spirv(spvc.context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
      spvc_context_create_compiler(spvc.context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
          SPVC_SUCCESS ||
      spvc_compiler_create_shader_resources(compiler, &res) != SPVC_SUCCESS) {
    result->messages = spvc.context ? spvc_context_get_last_error_string(spvc.context) : "SPIR-V failed";
    return false;
  }
  const std::string prefix = pixel ? "cv_PS" : "cv_VS";
  std::vector<Member> members;
  uint32_t nextRegister[3] = {0, 0, 0};
  size_t n = 0;
  const spvc_reflected_resource* list = Resources(res, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &n);
  std::vector<spvc_variable_id> blocks;
  for (size_t i = 0; i < n; ++i) {
    const std::string instance = prefix + (i == 0 ? "" : std::to_string(i));
    spvc_compiler_set_name(compiler, list[i].id, instance.c_str());
    spvc_compiler_set_name(compiler, list[i].base_type_id, (instance + "_Globals").c_str());
    spvc_type block = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
    for (unsigned m = 0; m < spvc_type_get_num_member_types(block); ++m) {
      Member member{list[i].base_type_id, m, {}, {}};
      std::string error;
      if (!DescribeMember(compiler, list[i].base_type_id, m, nextRegister, &member, &error)) {
        result->messages = error;
        result->aboutSource = true;
        return false;
      }
      member.uniform.glslName = instance;
      members.push_back(member);
    }
  }
  // Samplers: explicit registers first, then the lowest free ones in declaration order.
  list = Resources(res, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &n);
  std::vector<ShaderConstant> samplers(n);
  std::vector<ProgramSampler> samplerSlots(n);
  uint32_t usedRegisters = 0;
  for (size_t i = 0; i < n; ++i) {
    samplers[i].registerIndex = UINT32_MAX;
    if (spvc_compiler_has_decoration(compiler, list[i].id, SpvDecorationBinding)) {
      const uint32_t binding = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationBinding);
      if (binding < 16 && !(usedRegisters & (1u << binding))) {
        samplers[i].registerIndex = binding;
        usedRegisters |= 1u << binding;
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    ShaderConstant& c = samplers[i];
    if (c.registerIndex == UINT32_MAX) {
      uint32_t r = 0;
      while (r < 16 && (usedRegisters & (1u << r))) ++r;
      if (r == 16) {
        result->messages = "too many samplers";
        result->aboutSource = true;
        return false;
      }
      c.registerIndex = r;
      usedRegisters |= 1u << r;
    }
    c.name = list[i].name;
    c.registerSet = RS_SAMPLER;
    c.registerCount = 1;
    c.parameterClass = PC_OBJECT;
    c.parameterType = SamplerType(compiler, list[i].type_id);
    c.bytes = 4;
    samplerSlots[i].registerIndex = c.registerIndex;
    spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationBinding);
  }
  const spvc_reflected_resource* samplerList = list;
  const size_t samplerCount = n;

  // Inputs and outputs meet by semantic: vertex inputs on the attribute slots, varyings by name.
  std::string position = "gl_Position";
  list = Resources(res, SPVC_RESOURCE_TYPE_STAGE_INPUT, &n);
  for (size_t i = 0; i < n; ++i) {
    const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
    if (semantic == nullptr || *semantic == 0) continue;
    if (pixel) {
      spvc_compiler_set_name(compiler, list[i].id, VaryingName(semantic).c_str());
    } else {
      std::string name;
      uint32_t index = 0;
      SplitSemantic(semantic, &name, &index);
      const int32_t usage = SemanticUsage(name);
      const int32_t slot = usage < 0 ? -1 : ShaderCompiler_AttributeSlot(static_cast<uint32_t>(usage), index);
      if (slot < 0) {
        result->messages = std::string("unsupported vertex input semantic: ") + semantic;
        result->aboutSource = true;
        return false;
      }
      spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, static_cast<unsigned>(slot));
    }
  }
  if (!pixel) {
    list = Resources(res, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &n);
    for (size_t i = 0; i < n; ++i) {
      const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic);
      if (semantic == nullptr || *semantic == 0) continue;
      const std::string name = VaryingName(semantic);
      spvc_compiler_set_name(compiler, list[i].id, name.c_str());
      if (name == "cv_POSITION0") position = name;
      spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationLocation);
    }
  }

  spvc_compiler_options options = nullptr;
  spvc_compiler_create_compiler_options(compiler, &options);
  spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS, SPVC_TRUE);
  spvc_compiler_install_compiler_options(compiler, options);
  const char* glsl = nullptr;
  if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || glsl == nullptr) {
    result->messages = spvc_context_get_last_error_string(spvc.context);
    return false;
  }
  std::string text = glsl;
  if (!pixel) {
    const size_t at = text.find("\nvoid main()\n");
    if (at == std::string::npos) {
      result->messages = "no entry point in the translated program";
      return false;
    }
    text.replace(at, 13, "\nvoid cv_main()\n");
  }
  // Names as the generated text spells them (keywords get renamed on the way out).
  for (Member& m : members) {
    const char* glslName = spvc_compiler_get_member_name(compiler, m.blockType, m.index);
    m.uniform.glslName += std::string(".") + (glslName ? glslName : m.constant.name.c_str());
  }
  for (size_t i = 0; i < samplerCount; ++i) {
    const char* glslName = spvc_compiler_get_name(compiler, samplerList[i].id);
    samplerSlots[i].glslName = glslName && *glslName ? glslName : samplers[i].name;
  }

  std::ostringstream header;
  header << "#cv-program " << (pixel ? "pixel" : "vertex") << "\n";
  if (!pixel) header << "#cv-position " << position << "\n";
  for (const Member& m : members) {
    const ProgramUniform& u = m.uniform;
    header << "#cv-uniform " << u.glslName << ' ' << u.bank << ' ' << u.registerIndex << ' ' << u.registersPerElement
           << ' ' << u.elements << ' ' << u.kind << ' ' << u.vectorSize << ' ' << u.columns << ' '
           << (u.rowMajor ? 1 : 0) << "\n";
    result->constants.push_back(m.constant);
  }
  for (size_t i = 0; i < samplerCount; ++i) {
    header << "#cv-sampler " << samplerSlots[i].glslName << ' ' << samplerSlots[i].registerIndex << "\n";
    result->constants.push_back(samplers[i]);
  }
  header << "#cv-end\n";
  result->program = header.str() + text;
  return true;
}

ShaderCompileResult Translate(const char* source, bool pixel) {
  ShaderCompileResult result;
  InitOnce();
  const EShLanguage stage = pixel ? EShLangFragment : EShLangVertex;
  glslang::TShader shader(stage);
  shader.setStrings(&source, 1);
  shader.setEntryPoint("main");
  shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Keeps each input's and output's semantic on the SPIR-V, where the stages are matched up.
  shader.setEnvTargetHlslFunctionality1();
  shader.setHlslIoMapping(true);
  shader.setAutoMapLocations(true);
  const auto messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslDX9Compatible);
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    result.messages = shader.getInfoLog();
    result.aboutSource = true;
    return result;
  }
  std::string warnings = shader.getInfoLog();
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages) || !program.mapIO()) {
    result.messages = program.getInfoLog();
    result.aboutSource = true;
    return result;
  }
  std::vector<unsigned> spirv;
  spv::SpvBuildLogger logger;
  glslang::SpvOptions spvOptions;
  glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &logger, &spvOptions);
  if (spirv.empty()) {
    result.messages = logger.getAllMessages();
    return result;
  }
  if (!ToGlsl(spirv, pixel, &result)) {
    result.constants.clear();
    result.program.clear();
    return result;
  }
  result.ok = true;
  result.messages = warnings;
  result.aboutSource = !warnings.empty();
  return result;
}

}  // namespace
}  // namespace platform::gfx

extern "C" __attribute__((visibility("default"))) void corvalen_ShaderCompile(const char* source, bool pixel,
                                                                              platform::gfx::ShaderCompileResult* out) {
  *out = platform::gfx::Translate(source, pixel);
}
