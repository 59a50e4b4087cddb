// Which shader is being compiled, for the error report of a failed compile.
#pragma once

enum class ShaderStage { Vertex, Fragment };

struct ShaderCompileState {
  const char* name = nullptr;  // null while no shader is compiled
  ShaderStage stage = ShaderStage::Vertex;
};

ShaderCompileState Shader_GetCompileState();
// Set by the shader compiler around each stage; a null name marks the end.
void Shader_SetCompileState(const char* name, ShaderStage stage);
