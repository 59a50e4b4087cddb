// What the shader area keeps between calls: the game's shader table, the pending and the active
// shader, and which shader is being compiled (for the error report of a failed compile). Touched on the
// main thread only.
#pragma once

#include <vector>

struct ShaderRecord;

enum class ShaderStage { Vertex, Fragment };

struct ShaderCompileState {
  const char* name = nullptr;  // null while no shader is compiled
  ShaderStage stage = ShaderStage::Vertex;
};

ShaderCompileState Shader_GetCompileState();
// Set by the shader compiler around each stage; a null name marks the end.
void Shader_SetCompileState(const char* name, ShaderStage stage);

struct SShaderState {
  // Shader_Main: the records (owned) by index, and the two-phase switch between shaders.
  std::vector<ShaderRecord*> shaders;
  ShaderRecord* pending = nullptr;
  ShaderRecord* active = nullptr;
  bool changed = false;
  // Shader_State: the shader being compiled.
  ShaderCompileState compile;
};

namespace detail {
extern SShaderState shaderState;
}  // namespace detail
inline SShaderState& Shader_State() { return detail::shaderState; }
// Frees every record as Shader_FreeAll does and forgets the shader being compiled.
void Shader_ResetState();
