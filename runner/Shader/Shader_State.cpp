#include "runner/Shader/Shader_State.h"

#include "runner/Shader/Shader_Main.h"

namespace {
SShaderState g_state;
}  // namespace

SShaderState& Shader_State() { return g_state; }

void Shader_ResetState() {
  Shader_FreeAll();
  g_state = SShaderState{};
}

ShaderCompileState Shader_GetCompileState() { return g_state.compile; }

void Shader_SetCompileState(const char* name, ShaderStage stage) {
  g_state.compile.name = name;
  g_state.compile.stage = stage;
}
