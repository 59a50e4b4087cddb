#include "platform/graphics/shader/ShaderCompiler.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <sstream>
#include <string>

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

// The compiler's front end and its passes recurse once for every level of nesting, and for each term
// of a long expression or each unbraced `if`: text is bounded in length and bracket depth, and compiled
// on a thread whose stack holds the deepest recursion that length allows.
bool WithinBounds(const char* source, std::string* why) {
  const size_t length = strnlen(source, kShaderSourceLimit + 1);
  if (length > kShaderSourceLimit) {
    *why = "the shader's text is longer than " + std::to_string(kShaderSourceLimit) + " bytes";
    return false;
  }
  int depth = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = source[i];
    if (c == '(' || c == '[' || c == '{') {
      if (++depth > kShaderNestingLimit) {
        *why = "the shader's brackets nest deeper than " + std::to_string(kShaderNestingLimit);
        return false;
      }
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

struct CompileCall {
  const char* source;
  bool pixel;
  ShaderCompileResult* result;
};

void* CompileOnThread(void* data) {
  const auto* call = static_cast<CompileCall*>(data);
  g_compile(call->source, call->pixel, call->result);
  return nullptr;
}

constexpr size_t kCompileStack = 256u << 20;  // reserved, not committed: only what the compile touches

}  // namespace

ShaderCompileResult ShaderCompiler_Compile(const char* source, bool pixel) {
  ShaderCompileResult result;
  if (source == nullptr) {
    result.messages = "no source";
    return result;
  }
  if (!WithinBounds(source, &result.messages)) {
    result.aboutSource = true;
    return result;
  }
  if (!Module().Ready(&result.messages)) return result;
  CompileCall call{source, pixel, &result};
  // Programs may be translated ahead on a worker while the main thread loads the game's own: one
  // compile at a time, as the module was written for.
  static std::mutex one;
  const std::lock_guard<std::mutex> hold(one);
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = pthread_attr_init(&attributes) == 0 && pthread_attr_setstacksize(&attributes, kCompileStack) == 0 &&
                 pthread_create(&thread, &attributes, CompileOnThread, &call) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    result.messages = "no thread to compile the shader on";
    return result;
  }
  pthread_join(thread, nullptr);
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
