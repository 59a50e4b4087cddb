// The shader compiler proper (glslang, SPIRV-Tools and SPIRV-Cross) is a module of its own, opened on
// the first compile: its tables and static constructors would otherwise be paid by every program's
// start, most of which never compile a shader.
#pragma once

#include "platform/graphics/shader/ShaderCompiler.h"

namespace platform::gfx {

// The module's file, in the folder of the program that opens it, and its one entry point, which does
// what ShaderCompiler_Compile describes for a source that is not null.
inline constexpr const char* kShaderModuleFile = "libcorvalen_shader.so";
inline constexpr const char* kShaderModuleEntry = "corvalen_ShaderCompile";
using ShaderModuleCompileFn = void (*)(const char* source, bool pixel, ShaderCompileResult* out);

}  // namespace platform::gfx
