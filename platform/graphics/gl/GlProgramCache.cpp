#include "platform/graphics/gl/GlProgramCache.h"

#include <SDL.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/SharedLibrary.h"
#include "platform/graphics/gl/GlDevice_Internal.h"

namespace platform::gfx {

namespace {

// OpenSSL's keyed digest and random bytes, bound when a cache is opened (a device without one never
// maps libcrypto). Without the library nothing is kept.
struct SCryptoApi {
  decltype(&::HMAC) HMAC;
  decltype(&::EVP_sha256) EVP_sha256;
  decltype(&::RAND_bytes) RAND_bytes;
  decltype(&::CRYPTO_memcmp) CRYPTO_memcmp;
};
SCryptoApi g_crypto{};
#define CRYPTO_SYMBOL(member) SHARED_LIBRARY_SYMBOL(g_crypto, "", member)
const LibrarySymbol kCryptoSymbols[] = {CRYPTO_SYMBOL(HMAC), CRYPTO_SYMBOL(EVP_sha256), CRYPTO_SYMBOL(RAND_bytes),
                                        CRYPTO_SYMBOL(CRYPTO_memcmp)};
#undef CRYPTO_SYMBOL
static_assert(OPENSSL_VERSION_MAJOR == 3, "the library's file name follows its major version");
constinit SharedLibrary g_cryptoLibrary("libcrypto.so.3", kCryptoSymbols, std::size(kCryptoSymbols));

constexpr char kBinaryMagic[4] = {'C', 'V', 'P', '2'};
constexpr const char* kKeyList = "fixed.keys";
constexpr int64_t kKeyListLimit = 4096;  // far more than the bound of keys takes
constexpr size_t kMacSize = 32;
constexpr size_t kHeader = sizeof kBinaryMagic + sizeof(GLenum) + kMacSize;

// FNV-1a, 64 bits: a name for the file, not a check of its contents (the keyed digest checks those).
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

// A regular file of at most `limit` bytes (with `prefix`, its first `limit` bytes), never through a
// link and never waiting on a pipe.
bool ReadCapped(const std::string& path, int64_t limit, std::vector<uint8_t>* bytes, bool prefix = false) {
  auto file = FileSystem().Open(path.c_str(), FileMode::Read, true);
  if (file == nullptr) return false;
  int64_t size = file->Size();
  if (size < 0 || (size > limit && !prefix)) return false;
  size = std::min(size, limit);
  bytes->resize(static_cast<size_t>(size));
  return size == 0 || file->Read(bytes->data(), bytes->size()) == size;
}

// Written under a fresh name that nothing else can be waiting at, then renamed over the real one, so
// a run cut short never leaves half a file and a planted link is never written through.
bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  uint8_t salt[8];
  if (g_crypto.RAND_bytes(salt, sizeof salt) != 1) return false;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%02x%02x%02x%02x%02x%02x%02x%02x", salt[0], salt[1], salt[2], salt[3], salt[4],
                salt[5], salt[6], salt[7]);
  const std::string partial = path + suffix + ".part";
  auto file = FileSystem().Open(partial.c_str(), FileMode::CreateNew, true);
  if (file == nullptr) return false;
  const bool ok = file->Write(bytes.data(), bytes.size()) && file->Flush(false);
  file.reset();
  if (ok && FileSystem().Rename(partial.c_str(), path.c_str())) return true;
  FileSystem().RemoveFile(partial.c_str());
  return false;
}

// Makes the folder and any missing parent; false when it is not a real folder afterwards, or it or its
// parent is a link (whatever was written there would land elsewhere).
bool MakeOwnFolder(const std::string& folder) {
  for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
    FileSystem().MakeFolder(folder.substr(0, at).c_str());
  }
  if (!FileSystem().MakeFolder(folder.c_str()) || FileSystem().IsLink(folder.c_str())) return false;
  const size_t slash = folder.find_last_of('/');
  return slash == std::string::npos || slash == 0 || !FileSystem().IsLink(folder.substr(0, slash).c_str());
}

// The key of the files' digests, made on first use. A key that is there but unreadable keeps nothing:
// every binary would be refused anyway.
bool ReadOrMakeKey(const std::string& path, std::array<uint8_t, 32>* key) {
  std::vector<uint8_t> bytes;
  if (ReadCapped(path, static_cast<int64_t>(key->size()), &bytes)) {
    if (bytes.size() != key->size()) return false;
    std::copy(bytes.begin(), bytes.end(), key->begin());
    return true;
  }
  if (FileSystem().IsLink(path.c_str()) || FileSystem().Kind(path.c_str()) != FileKind::None) return false;
  bytes.resize(key->size());
  if (g_crypto.RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1 || !WriteAtomic(path, bytes)) return false;
  std::copy(bytes.begin(), bytes.end(), key->begin());
  return true;
}

std::vector<uint32_t> ParseKeys(const std::vector<uint8_t>& text) {
  std::vector<uint32_t> keys;
  const std::string list(text.begin(), text.end());
  size_t at = 0;
  while (keys.size() < GlProgramCache::kRememberedLimit) {
    at = list.find_first_of("0123456789abcdef", at);
    if (at == std::string::npos) break;
    const size_t end = std::min(list.find_first_not_of("0123456789abcdef", at), list.size());
    if (end - at <= 8) {
      const auto key = static_cast<uint32_t>(std::stoul(list.substr(at, end - at), nullptr, 16));
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    at = end;
  }
  return keys;
}

}  // namespace

void GlProgramCache::Open(const std::string& folder) {
  m_folder.clear();
  m_remembered.clear();
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (folder.empty() || formats <= 0 || !g_cryptoLibrary.Ready()) return;
  std::string own = folder;
  while (own.size() > 1 && own.back() == '/') own.pop_back();
  if (!MakeOwnFolder(own) || !ReadOrMakeKey(own + ".key", &m_key)) {
    SDL_Log("GL program cache: %s cannot be used", own.c_str());
    return;
  }
  m_folder = own;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  m_driver = std::string(renderer != nullptr ? renderer : "") + "\n" + (version != nullptr ? version : "") + "\n" +
             std::to_string(UsableProcessors());
  std::vector<uint8_t> text;
  if (ReadCapped(m_folder + "/" + kKeyList, kKeyListLimit, &text, true)) m_remembered = ParseKeys(text);
}

void GlProgramCache::Remember(uint32_t key) {
  if (m_folder.empty() || m_remembered.size() >= kRememberedLimit ||
      std::find(m_remembered.begin(), m_remembered.end(), key) != m_remembered.end()) {
    return;
  }
  m_remembered.push_back(key);
  std::string text;
  char line[16];
  for (const uint32_t k : m_remembered) {
    std::snprintf(line, sizeof line, "%x\n", k);
    text += line;
  }
  WriteAtomic(m_folder + "/" + kKeyList, std::vector<uint8_t>(text.begin(), text.end()));
}

GLuint GlProgramCache::Link(const std::string& vertex, const std::string& fragment, std::string* log,
                            GLuint vertexShader, GLuint fragmentShader) {
  std::string name;
  uint64_t digest = 0;
  if (!m_folder.empty()) {
    digest = ProgramDigest(m_driver, vertex, fragment);
    char file[32];
    std::snprintf(file, sizeof file, "/%016llx.bin", static_cast<unsigned long long>(digest));
    name = m_folder + file;
    const GLuint program = glCreateProgram();
    if (Load(program, name, digest)) {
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
  if (!name.empty()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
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
  if (!name.empty()) Save(program, name, digest);
  return program;
}

std::array<uint8_t, 32> GlProgramCache::Mac(uint64_t digest, GLenum format, const uint8_t* binary, size_t size) const {
  std::vector<uint8_t> message(m_driver.begin(), m_driver.end());
  const auto* d = reinterpret_cast<const uint8_t*>(&digest);
  message.insert(message.end(), d, d + sizeof digest);
  const auto* f = reinterpret_cast<const uint8_t*>(&format);
  message.insert(message.end(), f, f + sizeof format);
  message.insert(message.end(), binary, binary + size);
  std::array<uint8_t, 32> mac{};
  unsigned length = 0;
  g_crypto.HMAC(g_crypto.EVP_sha256(), m_key.data(), static_cast<int>(m_key.size()), message.data(), message.size(),
                mac.data(), &length);
  return mac;
}

bool GlProgramCache::Load(GLuint program, const std::string& name, uint64_t digest) {
  std::vector<uint8_t> bytes;
  if (!ReadCapped(name, kBinaryLimit, &bytes)) {
    if (FileSystem().IsLink(name.c_str()) || FileSystem().Kind(name.c_str()) != FileKind::None) ++refused;
    return false;
  }
  GLenum format = 0;
  if (bytes.size() > kHeader) std::memcpy(&format, bytes.data() + sizeof kBinaryMagic, sizeof format);
  if (bytes.size() <= kHeader || std::memcmp(bytes.data(), kBinaryMagic, sizeof kBinaryMagic) != 0 ||
      g_crypto.CRYPTO_memcmp(Mac(digest, format, bytes.data() + kHeader, bytes.size() - kHeader).data(),
                             bytes.data() + sizeof kBinaryMagic + sizeof format, kMacSize) != 0) {
    ++refused;
    return false;
  }
  glProgramBinary(program, format, bytes.data() + kHeader, static_cast<GLsizei>(bytes.size() - kHeader));
  const bool ok = LinkStatus(program);
  glGetError();  // a refused binary may leave an error behind
  return ok;
}

void GlProgramCache::Save(GLuint program, const std::string& name, uint64_t digest) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || length > kBinaryLimit - static_cast<int64_t>(kHeader)) return;
  std::vector<uint8_t> bytes(kHeader + static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + kHeader);
  if (written <= 0) return;
  bytes.resize(kHeader + static_cast<size_t>(written));
  std::memcpy(bytes.data(), kBinaryMagic, sizeof kBinaryMagic);
  std::memcpy(bytes.data() + sizeof kBinaryMagic, &format, sizeof format);
  const auto mac = Mac(digest, format, bytes.data() + kHeader, bytes.size() - kHeader);
  std::memcpy(bytes.data() + sizeof kBinaryMagic + sizeof format, mac.data(), mac.size());
  if (!WriteAtomic(name, bytes)) SDL_Log("GL program cache: %s cannot be written", name.c_str());
}

}  // namespace platform::gfx
