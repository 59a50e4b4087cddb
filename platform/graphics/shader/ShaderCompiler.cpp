#include "platform/graphics/shader/ShaderCompiler.h"

#include <cstring>
#include <sstream>

#include "platform/SharedLibrary.h"
#include "platform/graphics/shader/ShaderModule.h"

namespace platform::gfx {

namespace {

ShaderModuleCompileFn g_compile = nullptr;
const LibrarySymbol kModuleSymbols[] = {SharedLibrary_Symbol(kShaderModuleEntry, &g_compile)};

SharedLibrary& Module() {
  static const std::string path = SharedLibrary_BesideProgram(kShaderModuleFile);
  static SharedLibrary module(path.c_str(), kModuleSymbols, 1);
  return module;
}

}  // namespace

ShaderCompileResult ShaderCompiler_Compile(const char* source, bool pixel) {
  ShaderCompileResult result;
  if (source == nullptr) {
    result.messages = "no source";
    return result;
  }
  if (!Module().Ready(&result.messages)) return result;
  g_compile(source, pixel, &result);
  return result;
}

bool ProgramText_Parse(const char* text, size_t size, ProgramText* out) {
  if (text == nullptr || out == nullptr) return false;
  *out = ProgramText{};
  const std::string all(text, strnlen(text, size));
  size_t at = 0;
  bool started = false;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) return false;
    std::istringstream line(all.substr(at, end - at));
    at = end + 1;
    std::string word;
    line >> word;
    if (word == "#cv-end") {
      out->glsl = all.substr(at);
      return started && !out->glsl.empty();
    }
    if (word == "#cv-program") {
      line >> word;
      if (word != "vertex" && word != "pixel") return false;
      out->pixel = word == "pixel";
      started = true;
    } else if (word == "#cv-position") {
      line >> out->position;
    } else if (word == "#cv-uniform") {
      ProgramUniform u;
      int rowMajor = 0;
      line >> u.glslName >> u.bank >> u.registerIndex >> u.registersPerElement >> u.elements >> u.kind >>
          u.vectorSize >> u.columns >> rowMajor;
      if (line.fail() || u.vectorSize < 1 || u.vectorSize > 4 || u.columns < 1 || u.columns > 4 || u.elements == 0 ||
          u.elements > 4096) {
        return false;
      }
      u.rowMajor = rowMajor != 0;
      out->uniforms.push_back(u);
    } else if (word == "#cv-sampler") {
      ProgramSampler s;
      line >> s.glslName >> s.registerIndex;
      if (line.fail() || s.registerIndex >= 16) return false;
      out->samplers.push_back(s);
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace platform::gfx
