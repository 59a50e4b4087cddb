// Linked programs kept on disk between runs where the driver hands out program binaries, so a run
// after the first links nothing it linked before. A file is named by a digest of both sources, the
// driver's renderer and version strings and the number of usable processors; one the driver refuses is
// compiled again and rewritten.
//
// The folder is the runner's own cache, never a place scripts or saved games reach; still, nothing in
// it is trusted: files are opened only as regular files and never through a link, sizes and the list of
// remembered programs are capped, and a binary reaches the driver only when its keyed digest (the key
// kept in "<folder>.key", beside the folder) matches. A program that cannot be restored is compiled.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx {

class GlProgramCache {
 public:
  static constexpr size_t kRememberedLimit = 64;       // fixed-function programs linked at start
  static constexpr int64_t kBinaryLimit = 16ll << 20;  // bytes of one saved program

  // An empty folder, a folder or key that is a link, or a driver without binary formats keeps nothing.
  // Needs the current context.
  void Open(const std::string& folder);
  // A linked program of the two sources, 0 with the compiler's or linker's log in `log`. Shaders
  // already compiled from them may be given (they stay the caller's); otherwise they are compiled here.
  GLuint Link(const std::string& vertex, const std::string& fragment, std::string* log, GLuint vertexShader = 0,
              GLuint fragmentShader = 0);

  // Keys of the fixed-function programs linked in earlier runs, read at Open (distinct, at most
  // kRememberedLimit); Remember adds one while there is room.
  const std::vector<uint32_t>& Remembered() const { return m_remembered; }
  void Remember(uint32_t key);

  uint32_t compiled = 0;  // programs compiled and linked from their sources
  uint32_t loaded = 0;    // programs taken from a saved binary
  uint32_t refused = 0;   // saved binaries never offered to the driver: unreadable, too large or not ours

 private:
  bool Load(GLuint program, const std::string& name, uint64_t digest);
  void Save(GLuint program, const std::string& name, uint64_t digest);
  std::array<uint8_t, 32> Mac(uint64_t digest, GLenum format, const uint8_t* binary, size_t size) const;

  std::string m_folder;
  std::string m_driver;  // part of every name: a binary from another driver or processor count is never offered
  std::array<uint8_t, 32> m_key{};
  std::vector<uint32_t> m_remembered;
};

}  // namespace platform::gfx
