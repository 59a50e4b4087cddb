#include "platform/graphics/gl/GlProgramCache.h"

#include <SDL.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/graphics/gl/GlDevice_Internal.h"

namespace platform::gfx {

namespace {

constexpr char kBinaryMagic[4] = {'C', 'V', 'P', 'B'};
constexpr const char* kKeyList = "fixed.keys";

// FNV-1a, 64 bits: a name for the file, not a check of its contents (the driver checks those).
uint64_t ProgramDigest(const std::string& driver, const std::string& vertex, const std::string& fragment) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const std::string* part : {&driver, &vertex, &fragment}) {
    for (const char c : *part) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
    h = (h ^ 0xFFu) * 0x100000001b3ull;  // keeps "ab"+"c" apart from "a"+"bc"
  }
  return h;
}

// A software driver builds its programs for the processors the process may run on, and refuses a
// binary built for another count: the count is part of the name, so each keeps its own files.
int UsableProcessors() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return SDL_GetCPUCount();
}

bool LinkStatus(GLuint program) {
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  return ok != 0;
}

}  // namespace

void GlProgramCache::Open(const std::string& folder) {
  m_folder.clear();
  m_remembered.clear();
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (folder.empty() || formats <= 0) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return;
  m_folder = folder;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  m_driver = std::string(renderer != nullptr ? renderer : "") + "\n" + (version != nullptr ? version : "") + "\n" +
             std::to_string(UsableProcessors());
  if (FILE* file = std::fopen((m_folder + "/" + kKeyList).c_str(), "r")) {
    for (unsigned key; std::fscanf(file, "%x", &key) == 1;) m_remembered.push_back(key);
    std::fclose(file);
  }
}

void GlProgramCache::Remember(uint32_t key) {
  if (m_folder.empty()) return;
  if (FILE* file = std::fopen((m_folder + "/" + kKeyList).c_str(), "a")) {
    std::fprintf(file, "%x\n", key);
    std::fclose(file);
  }
}

GLuint GlProgramCache::Link(const std::string& vertex, const std::string& fragment, std::string* log,
                            GLuint vertexShader, GLuint fragmentShader) {
  std::string path;
  if (!m_folder.empty()) {
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx.bin",
                  static_cast<unsigned long long>(ProgramDigest(m_driver, vertex, fragment)));
    path = m_folder + name;
    const GLuint program = glCreateProgram();
    if (Load(program, path)) {
      ++loaded;
      return program;
    }
    glDeleteProgram(program);
  }
  const bool own = vertexShader == 0 || fragmentShader == 0;
  GLuint vs = own ? Shader_Compile(GL_VERTEX_SHADER, vertex, log) : vertexShader;
  GLuint fs = own ? (vs != 0 ? Shader_Compile(GL_FRAGMENT_SHADER, fragment, log) : 0) : fragmentShader;
  if (fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  if (!path.empty()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  if (own) {
    glDeleteShader(vs);
    glDeleteShader(fs);
  }
  if (!LinkStatus(program)) {
    char buffer[2048] = {};
    glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    *log = buffer;
    glDeleteProgram(program);
    return 0;
  }
  ++compiled;
  if (!path.empty()) Save(program, path);
  return program;
}

bool GlProgramCache::Load(GLuint program, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(file);
  constexpr size_t kHeader = sizeof kBinaryMagic + sizeof(GLenum);
  if (bytes.size() <= kHeader || std::memcmp(bytes.data(), kBinaryMagic, sizeof kBinaryMagic) != 0) return false;
  GLenum format = 0;
  std::memcpy(&format, bytes.data() + sizeof kBinaryMagic, sizeof format);
  glProgramBinary(program, format, bytes.data() + kHeader, static_cast<GLsizei>(bytes.size() - kHeader));
  const bool ok = LinkStatus(program);
  glGetError();  // a refused binary may leave an error behind
  return ok;
}

void GlProgramCache::Save(GLuint program, const std::string& path) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<uint8_t> bytes(sizeof kBinaryMagic + sizeof(GLenum) + static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof kBinaryMagic + sizeof format);
  if (written <= 0) return;
  std::memcpy(bytes.data(), kBinaryMagic, sizeof kBinaryMagic);
  std::memcpy(bytes.data() + sizeof kBinaryMagic, &format, sizeof format);
  bytes.resize(sizeof kBinaryMagic + sizeof format + static_cast<size_t>(written));
  // Written beside and renamed, so a run cut short never leaves half a file under the real name.
  const std::string partial = path + ".part";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) return;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !ok) {
    std::remove(partial.c_str());
    return;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) SDL_Log("GL program cache: %s", error.message().c_str());
}

}  // namespace platform::gfx
