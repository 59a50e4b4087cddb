// Linked programs kept on disk between runs where the driver hands out program binaries, so a run
// after the first links nothing it linked before. A file is named by a digest of both sources, the
// driver's renderer and version strings and the number of usable processors; one the driver refuses is
// compiled again and rewritten.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx {

class GlProgramCache {
 public:
  // An empty folder, or a driver without binary formats, keeps nothing. Needs the current context.
  void Open(const std::string& folder);
  // A linked program of the two sources, 0 with the compiler's or linker's log in `log`. Shaders
  // already compiled from them may be given (they stay the caller's); otherwise they are compiled here.
  GLuint Link(const std::string& vertex, const std::string& fragment, std::string* log, GLuint vertexShader = 0,
              GLuint fragmentShader = 0);

  // Keys of the fixed-function programs linked in earlier runs, read at Open; Remember adds one.
  const std::vector<uint32_t>& Remembered() const { return m_remembered; }
  void Remember(uint32_t key);

  uint32_t compiled = 0;  // programs compiled and linked from their sources
  uint32_t loaded = 0;    // programs taken from a saved binary

 private:
  bool Load(GLuint program, const std::string& path);
  void Save(GLuint program, const std::string& path);

  std::string m_folder;
  std::string m_driver;  // part of every name: a binary from another driver or processor count is never offered
  std::vector<uint32_t> m_remembered;
};

}  // namespace platform::gfx
