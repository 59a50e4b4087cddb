// The shader built-ins: selecting a shader, finding and setting its uniforms, sampler stages and
// texel sizes.
#include <vector>

#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Shader/Shader_Main.h"

namespace {

void Error(const char* text) { Code_ReportError("%s", text); }

// Uploads go to the shader the script selected: the batch is drawn and a pending shader applied.
void PrepareUpload() {
  GR_Batch_Flush();
  if (Shader_Changed()) Shader_Apply();
}

// Every argument's kind is checked first; handles and positions are then truncated reals.
BUILTIN(F_ShaderSet) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 1) return Error("shader_set: Illegal argument count");
  if (!a.IsReal(0)) return Error("Illegal argument type");
  const int32_t handle = a.Raw(0).Trunc();
  if (handle == -1) {
    Shader_SetPending(nullptr);
  } else if (ShaderRecord* record = Shader_Get(handle)) {
    Shader_SetPending(record);
  } else {
    return Error("Illegal shader handle");
  }
  if (Shader_Changed()) Shader_Apply();
}

BUILTIN(F_ShaderReset) {
  CodeValue_SetReal(result, -1.0);
  if (argc != 0) return Error("shader_set: Illegal argument count");
  GR_Batch_Flush();
  Shader_SetPending(nullptr);
  if (Shader_Changed()) Shader_Apply();
}

void FindBuiltin(SValue* result, const BuiltinArgs& a, const char* countError, bool sampler) {
  CodeValue_SetReal(result, -1.0);
  if (a.Count() != 2) return Error(countError);
  if (!a.IsReal(0) || !a.IsString(1)) return Error("Illegal argument type");
  const ShaderRecord* record = Shader_Get(a.Raw(0).Trunc());
  if (record == nullptr) return Error("Illegal shader handle");
  const char* text = a.TextOrNull(1);
  const char* name = text != nullptr ? text : "";
  CodeValue_SetReal(result, sampler ? Shader_FindSampler(record, name) : Shader_FindUniform(record, name));
}

BUILTIN(F_ShaderGetUniform) {
  FindBuiltin(result, BuiltinArgs(argc, args), "shader_get_uniform: Illegal argument count", false);
}

BUILTIN(F_ShaderGetSamplerIndex) {
  FindBuiltin(result, BuiltinArgs(argc, args), "shader_get_sampler_index: Illegal argument count", true);
}

// shader_set_uniform_i / _f: (uniform, 1 to 4 reals).
void SetUniformValues(SValue* result, const BuiltinArgs& a, const char* countError, bool integer) {
  CodeValue_SetReal(result, -1.0);
  const int32_t argc = a.Count();
  if (argc < 2 || argc > 5) return Error(countError);
  for (int32_t i = 0; i < argc; ++i) {
    if (!a.IsReal(i)) return Error("Illegal argument type");
  }
  double values[4] = {0, 0, 0, 0};
  for (int32_t i = 1; i < argc; ++i) values[i - 1] = a.Raw(i).Real();
  PrepareUpload();
  const int32_t position = a.Raw(0).Trunc();
  if (integer) {
    Shader_SetUniformI(position, argc - 1, values);
  } else {
    Shader_SetUniformF(position, argc - 1, values);
  }
}

BUILTIN(F_ShaderSetUniformI) {
  SetUniformValues(result, BuiltinArgs(argc, args), "shader_set_uniform_i: Illegal argument count", true);
}

BUILTIN(F_ShaderSetUniformF) {
  SetUniformValues(result, BuiltinArgs(argc, args), "shader_set_uniform_f: Illegal argument count", false);
}

void SetUniformArray(SValue* result, const BuiltinArgs& a, const char* countError, bool integer) {
  CodeValue_SetReal(result, -1.0);
  if (a.Count() != 2) return Error(countError);
  if (!a.IsReal(0) || !a.IsArray(1)) return Error("Illegal argument type");
  std::vector<double> values;
  if (!a.NumberRow0(1, &values)) return Error("Illegal array count");
  PrepareUpload();
  const int32_t position = a.Raw(0).Trunc();
  const int32_t n = static_cast<int32_t>(values.size());
  if (integer) {
    Shader_SetUniformIArray(position, n, values.data());
  } else {
    Shader_SetUniformFArray(position, n, values.data());
  }
}

BUILTIN(F_ShaderSetUniformIArray) {
  SetUniformArray(result, BuiltinArgs(argc, args), "shader_set_uniform_i: Illegal argument count", true);
}

BUILTIN(F_ShaderSetUniformFArray) {
  SetUniformArray(result, BuiltinArgs(argc, args), "shader_set_uniform_f: Illegal argument count", false);
}

BUILTIN(F_ShaderSetUniformMatrix) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 1) return Error("shader_set_uniform_matrix: Illegal argument count");
  if (!a.IsReal(0)) return Error("Illegal argument type");
  PrepareUpload();
  Matrix world;
  GR_D3D_GetMatrix(MATRIX_WORLD, &world);
  Shader_SetUniformMatrices(a.Raw(0).Trunc(), 1, world.m);
}

BUILTIN(F_ShaderSetUniformMatrixArray) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 2) return Error("shader_set_uniform_matrix: Illegal argument count");
  if (!a.IsReal(0) || !a.IsArray(1)) return Error("Illegal argument type");
  std::vector<double> values;
  if (!a.NumberRow0(1, &values) || values.size() < 16) return Error("Illegal array count");
  PrepareUpload();
  Shader_SetUniformMatrixArray(a.Raw(0).Trunc(), static_cast<int32_t>(values.size()), values.data());
}

// On an argument error these two leave the result as the interpreter passed it.
BUILTIN(F_ShaderIsCompiled) {
  const BuiltinArgs a(argc, args);
  if (argc != 1) return Error("shader_set: Illegal argument count");
  if (!a.IsReal(0)) return Error("Illegal argument type");
  const ShaderRecord* record = Shader_Get(a.Raw(0).Trunc());
  if (record == nullptr) return Error("Illegal shader handle");
  CodeValue_SetReal(result, record->hasError ? 0.0 : 1.0);
}

BUILTIN(F_ShadersAreSupported) {
  if (argc != 0) return Error("shaders_are_supported: Illegal argument count");
  CodeValue_SetReal(result, Shader_AreSupported() ? 1.0 : 0.0);
}

// The stage is any real from 0 to 8, truncated; the texture a number or a pointer.
BUILTIN(F_TextureSetStage) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 2) return Error("texture_set_stage: Illegal argument count");
  const int32_t textureKind = a.Kind(1);
  const bool numberOrPointer =
      textureKind == VALUE_REAL || textureKind == VALUE_INT64 || textureKind == VALUE_INT32 || textureKind == VALUE_PTR;
  if (!a.IsReal(0) || !numberOrPointer) return Error("Illegal argument type");
  const double stage = a.Raw(0).Real();
  if (!(stage >= 0.0 && stage <= 8.0)) return;
  GraphicsTexture_SetStageByHandle(a.Raw(0).Trunc(), a.CheckedNumberOrPointer(1));
}

// 1 / the device texture's size; 1 when the handle names no texture.
void TexelSize(SValue* result, const BuiltinArgs& a, bool width) {
  CodeValue_SetReal(result, 1.0);
  if (a.Count() < 1) return;
  double texelWidth, texelHeight;
  GraphicsTexture_GetHandleTexelSize(a.CheckedNumberOrPointer(0), &texelWidth, &texelHeight);
  CodeValue_SetReal(result, width ? texelWidth : texelHeight);
}

BUILTIN(F_TextureGetTexelWidth) { TexelSize(result, BuiltinArgs(argc, args), true); }
BUILTIN(F_TextureGetTexelHeight) { TexelSize(result, BuiltinArgs(argc, args), false); }

constexpr SBuiltinEntry kShaderBuiltins[] = {
    {"shader_set", F_ShaderSet, 1},
    {"shader_reset", F_ShaderReset, 0},
    {"shader_get_uniform", F_ShaderGetUniform, 2},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2},
    {"shader_is_compiled", F_ShaderIsCompiled, 1},
    {"shaders_are_supported", F_ShadersAreSupported, 0},
    {"texture_set_stage", F_TextureSetStage, 2},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1},
};

}  // namespace

void Shader_RegisterFunctions() { Function_AddTable(kShaderBuiltins); }
