#include "runner/Shader/Shader_State.h"

#include "runner/Shader/Shader_Main.h"

namespace detail {
constinit SShaderState shaderState;
}  // namespace detail

void Shader_ResetState() {
  Shader_FreeAll();
  detail::shaderState = SShaderState{};
}

ShaderCompileState Shader_GetCompileState() { return detail::shaderState.compile; }

void Shader_SetCompileState(const char* name, ShaderStage stage) {
  detail::shaderState.compile.name = name;
  detail::shaderState.compile.stage = stage;
}
