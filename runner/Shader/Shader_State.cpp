#include "runner/Shader/Shader_State.h"

namespace {
ShaderCompileState g_state;
}  // namespace

ShaderCompileState Shader_GetCompileState() { return g_state; }

void Shader_SetCompileState(const char* name, ShaderStage stage) {
  g_state.name = name;
  g_state.stage = stage;
}
