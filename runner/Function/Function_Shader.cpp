// The shader built-ins: selecting a shader, finding and setting its uniforms, sampler stages and
// texel sizes.
#include <cmath>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Code/Value.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Shader/Shader_Main.h"

namespace {

bool IsReal(const SValue& v) { return Value_Kind(&v) == VALUE_REAL; }

bool IsNumberOrPointer(const SValue& v) {
  const uint32_t kind = Value_Kind(&v);
  return kind == VALUE_REAL || kind == VALUE_INT64 || kind == VALUE_INT32 || kind == VALUE_PTR;
}

void Error(const char* text) { Code_Error_Report(text, false); }

// An array element as a number (elements of other kinds count as 0).
double ElementNumber(const SValue& v) {
  switch (Value_Kind(&v)) {
    case VALUE_REAL:
      return v.val;
    case VALUE_INT32:
      return v.v32;
    case VALUE_INT64:
      return static_cast<double>(v.v64);
    default:
      return 0.0;
  }
}

// Row 0 of an array argument as numbers; false when it is not an array or the row is empty.
bool ArrayRow0(const SValue& v, std::vector<double>* out) {
  if (Value_Kind(&v) != VALUE_ARRAY || v.arr == nullptr || v.arr->rowCount < 1 || v.arr->rows == nullptr) {
    return false;
  }
  const SValueArrayRow& row = v.arr->rows[0];
  if (row.length <= 0 || row.items == nullptr) return false;
  out->resize(static_cast<size_t>(row.length));
  for (int32_t i = 0; i < row.length; ++i) (*out)[static_cast<size_t>(i)] = ElementNumber(row.items[i]);
  return true;
}

// Uploads go to the shader the script selected: the batch is drawn and a pending shader applied.
void PrepareUpload() {
  GR_Batch_Flush();
  if (Shader_Changed()) Shader_Apply();
}

void F_ShaderSet(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 1) return Error("shader_set: Illegal argument count");
  if (!IsReal(args[0])) return Error("Illegal argument type");
  const int32_t handle = static_cast<int32_t>(args[0].val);
  if (handle == -1) {
    Shader_SetPending(nullptr);
  } else if (ShaderRecord* record = Shader_Get(handle)) {
    Shader_SetPending(record);
  } else {
    return Error("Illegal shader handle");
  }
  if (Shader_Changed()) Shader_Apply();
}

void F_ShaderReset(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  Value_SetReal(result, -1.0);
  if (argc != 0) return Error("shader_set: Illegal argument count");
  GR_Batch_Flush();
  Shader_SetPending(nullptr);
  if (Shader_Changed()) Shader_Apply();
}

void FindBuiltin(SValue* result, int32_t argc, SValue* args, const char* countError, bool sampler) {
  Value_SetReal(result, -1.0);
  if (argc != 2) return Error(countError);
  if (!IsReal(args[0]) || Value_Kind(&args[1]) != VALUE_STRING) return Error("Illegal argument type");
  const ShaderRecord* record = Shader_Get(static_cast<int32_t>(args[0].val));
  if (record == nullptr) return Error("Illegal shader handle");
  const char* name = args[1].str != nullptr ? args[1].str : "";
  Value_SetReal(result, sampler ? Shader_FindSampler(record, name) : Shader_FindUniform(record, name));
}

void F_ShaderGetUniform(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  FindBuiltin(result, argc, args, "shader_get_uniform: Illegal argument count", false);
}

void F_ShaderGetSamplerIndex(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  FindBuiltin(result, argc, args, "shader_get_sampler_index: Illegal argument count", true);
}

// shader_set_uniform_i / _f: (uniform, 1 to 4 reals).
void SetUniformValues(SValue* result, int32_t argc, SValue* args, const char* countError, bool integer) {
  Value_SetReal(result, -1.0);
  if (argc < 2 || argc > 5) return Error(countError);
  for (int32_t i = 0; i < argc; ++i) {
    if (!IsReal(args[i])) return Error("Illegal argument type");
  }
  double values[4] = {0, 0, 0, 0};
  for (int32_t i = 1; i < argc; ++i) values[i - 1] = args[i].val;
  PrepareUpload();
  const int32_t position = static_cast<int32_t>(args[0].val);
  if (integer) {
    Shader_SetUniformI(position, argc - 1, values);
  } else {
    Shader_SetUniformF(position, argc - 1, values);
  }
}

void F_ShaderSetUniformI(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  SetUniformValues(result, argc, args, "shader_set_uniform_i: Illegal argument count", true);
}

void F_ShaderSetUniformF(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  SetUniformValues(result, argc, args, "shader_set_uniform_f: Illegal argument count", false);
}

void SetUniformArray(SValue* result, int32_t argc, SValue* args, const char* countError, bool integer) {
  Value_SetReal(result, -1.0);
  if (argc != 2) return Error(countError);
  if (!IsReal(args[0]) || Value_Kind(&args[1]) != VALUE_ARRAY) return Error("Illegal argument type");
  std::vector<double> values;
  if (!ArrayRow0(args[1], &values)) return Error("Illegal array count");
  PrepareUpload();
  const int32_t position = static_cast<int32_t>(args[0].val);
  const int32_t n = static_cast<int32_t>(values.size());
  if (integer) {
    Shader_SetUniformIArray(position, n, values.data());
  } else {
    Shader_SetUniformFArray(position, n, values.data());
  }
}

void F_ShaderSetUniformIArray(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  SetUniformArray(result, argc, args, "shader_set_uniform_i: Illegal argument count", true);
}

void F_ShaderSetUniformFArray(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  SetUniformArray(result, argc, args, "shader_set_uniform_f: Illegal argument count", false);
}

void F_ShaderSetUniformMatrix(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 1) return Error("shader_set_uniform_matrix: Illegal argument count");
  if (!IsReal(args[0])) return Error("Illegal argument type");
  PrepareUpload();
  Matrix world;
  GR_D3D_GetMatrix(MATRIX_WORLD, &world);
  Shader_SetUniformMatrices(static_cast<int32_t>(args[0].val), 1, world.m);
}

void F_ShaderSetUniformMatrixArray(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 2) return Error("shader_set_uniform_matrix: Illegal argument count");
  if (!IsReal(args[0]) || Value_Kind(&args[1]) != VALUE_ARRAY) return Error("Illegal argument type");
  std::vector<double> values;
  if (!ArrayRow0(args[1], &values) || values.size() < 16) return Error("Illegal array count");
  PrepareUpload();
  const size_t matrices = values.size() / 16;
  std::vector<float> floats(matrices * 16);
  for (size_t i = 0; i < floats.size(); ++i) floats[i] = static_cast<float>(values[i]);
  Shader_SetUniformMatrices(static_cast<int32_t>(args[0].val), static_cast<int32_t>(matrices), floats.data());
}

void F_ShaderIsCompiled(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 1) return Error("shader_set: Illegal argument count");
  if (!IsReal(args[0])) return Error("Illegal argument type");
  const ShaderRecord* record = Shader_Get(static_cast<int32_t>(args[0].val));
  if (record == nullptr) return Error("Illegal shader handle");
  Value_SetReal(result, record->hasError ? 0.0 : 1.0);
}

void F_ShadersAreSupported(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  Value_SetReal(result, -1.0);
  if (argc != 0) return Error("shaders_are_supported: Illegal argument count");
  gfx::IDevice* device = GR_Device();
  bool supported = false;
  if (device != nullptr) {
    const gfx::Caps caps = device->GetCaps();
    supported = caps.vertexShaderVersion >= 0x200 && caps.pixelShaderVersion >= 0x200;
  }
  Value_SetReal(result, supported ? 1.0 : 0.0);
}

void F_TextureSetStage(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 2) return Error("texture_set_stage: Illegal argument count");
  if (!IsReal(args[0]) || !IsNumberOrPointer(args[1])) return Error("Illegal argument type");
  const double stage = args[0].val;
  if (!(stage >= 0.0 && stage <= 8.0)) return;
  GR_Batch_Flush();
  const int64_t handle = Code_GetArgNumberOrPointer(args, 1);
  const int32_t id = Texture_ResolveHandle(handle);
  // An entry of a page that is not loaded leaves the stage as it was.
  if (id < 0 && handle != -1 && TexturePage_FromHandle(handle) != nullptr) return;
  GR_D3D_SetTexture(static_cast<int32_t>(stage), id >= 0 ? Texture_GetDeviceTexture(id) : nullptr);
}

void TexelSize(SValue* result, SValue* args, bool width) {
  Value_SetReal(result, 1.0);
  const int32_t id = Texture_ResolveHandle(Code_GetArgNumberOrPointer(args, 0));
  const DeviceTexture* texture = id >= 0 ? Texture_GetDeviceTexture(id) : nullptr;
  if (texture == nullptr) return;
  Value_SetReal(result, 1.0 / (width ? DeviceTexture_Width(texture) : DeviceTexture_Height(texture)));
}

void F_TextureGetTexelWidth(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  if (argc < 1) return Value_SetReal(result, 1.0);
  TexelSize(result, args, true);
}

void F_TextureGetTexelHeight(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  if (argc < 1) return Value_SetReal(result, 1.0);
  TexelSize(result, args, false);
}

}  // namespace

void Shader_RegisterFunctions() {
  Function_Add("shader_set", F_ShaderSet, 1);
  Function_Add("shader_reset", F_ShaderReset, 0);
  Function_Add("shader_get_uniform", F_ShaderGetUniform, 2);
  Function_Add("shader_get_sampler_index", F_ShaderGetSamplerIndex, 2);
  Function_Add("shader_set_uniform_i", F_ShaderSetUniformI, -1);
  Function_Add("shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2);
  Function_Add("shader_set_uniform_f", F_ShaderSetUniformF, -1);
  Function_Add("shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2);
  Function_Add("shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1);
  Function_Add("shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2);
  Function_Add("shader_is_compiled", F_ShaderIsCompiled, 1);
  Function_Add("shaders_are_supported", F_ShadersAreSupported, 0);
  Function_Add("texture_set_stage", F_TextureSetStage, 2);
  Function_Add("texture_get_texel_width", F_TextureGetTexelWidth, 1);
  Function_Add("texture_get_texel_height", F_TextureGetTexelHeight, 1);
}
