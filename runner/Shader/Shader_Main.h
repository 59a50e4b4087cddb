// The game's shaders: the table read from the game data, compiling each into a vertex and pixel
// program pair with its constant table, the two-phase switch between shaders (pending, then
// applied), the built-in uniforms sent on apply, and the register uploads of script uniforms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Graphics/Graphics_Device.h"

// One top-level constant of either stage's constant table.
struct ShaderUniform {
  std::string name;
  int32_t handle;  // position in its stage's table
  bool vertexStage;
  int32_t registerIndex, registerCount;
  int32_t parameterClass, parameterType;
  int32_t bytes, columns, rows, valuesPerElement, elements;
};

struct NativeShader {
  gfx::ShaderHandle vertexShader, pixelShader;
  std::vector<ShaderUniform> uniforms;  // vertex-stage constants first
};

struct ShaderRecord {
  int32_t index = -1;
  const char* name = nullptr;  // into the game data
  int32_t type = 1;
  const char* source[8] = {};
  const void* blob[6] = {};
  uint32_t blobSize[4] = {};
  bool hasError = false;
  std::string errorText;
  bool failedStage = false;  // the fragment stage failed
  std::vector<const char*> attributes;
  NativeShader* native = nullptr;
  int32_t baseTextureSampler = -1;
  int32_t matrices = -1, lightsDirection = -1, lightsPosRange = -1, lightsColour = -1, ambientColour = -1,
          lightingEnabled = -1;
};

// Fields of a record as read from the game data (blob 5 and 6 carry no size).
struct ShaderRecordData {
  const char* name = nullptr;
  int32_t type = 1;
  const char* source[8] = {};
  const void* blob[6] = {};
  uint32_t blobSize[4] = {};
  std::vector<const char*> attributes;
};

// The SHDR chunk's reader, Shader_LoadChunk (runner/Load/Load_ChunkReaders.h), frees earlier records,
// then adds and compiles each record (a 0 offset adds none).
ShaderRecord* Shader_Add(const ShaderRecordData& data);
bool Shader_Compile(ShaderRecord* record);
void Shader_CollectUniforms(ShaderRecord* record);
// Adds and compiles, as the loader does for each record.
ShaderRecord* Shader_Load(const ShaderRecordData& data);
ShaderRecord* Shader_Get(int32_t index);
// Frees every record and empties the table (and forgets the pending and active shader).
void Shader_FreeAll();

int32_t Shader_FindUniform(const ShaderRecord* record, const char* name);
int32_t Shader_FindSampler(const ShaderRecord* record, const char* name);

void Shader_SetPending(ShaderRecord* record);
bool Shader_Changed();
void Shader_Apply();
void Shader_Bind(ShaderRecord* record);
// Sends cv_Matrices again when a shader is active (the transforms changed).
void Shader_UploadMatrices();
// The screen clear draws its quad with no shader: the selected one is put aside (the result, for
// Shader_PutBack) and applied again afterwards.
void* Shader_PutAside();
void Shader_PutBack(void* selected);

// Uploads to the active shader; false (and nothing sent) for a bad position or no active shader.
bool Shader_SetUniformF(int32_t position, int32_t n, const double values[4]);
bool Shader_SetUniformI(int32_t position, int32_t n, const double values[4]);
bool Shader_SetUniformB(int32_t position, int32_t n, const double values[4]);
bool Shader_SetUniformFArray(int32_t position, int32_t n, const double* values);
bool Shader_SetUniformIArray(int32_t position, int32_t n, const double* values);
bool Shader_SetUniformMatrices(int32_t position, int32_t n, const float* values);
// Script reals as whole 4 x 4 matrices (a partial one at the end is left out), in single precision.
bool Shader_SetUniformMatrixArray(int32_t position, int32_t count, const double* values);
// The device runs vertex and pixel shaders of model 2.0 or later.
bool Shader_AreSupported();

void Shader_ReleaseNative(NativeShader* native);
