// Runs a Python program as the reference for byte-level results: the program gets the files written
// by the test and prints lines that the test compares with its own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bytes_test {

inline bool HavePython() { return std::system("python3 -c 'import zlib, hashlib, base64' >/dev/null 2>&1") == 0; }

// Standard output of `python3 -c program args...`; the exit status in `status`.
inline std::string RunPython(const std::string& program, const std::vector<std::string>& args, int* status) {
  std::string cmd = "python3 -c '" + program + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  if (p == nullptr) {
    *status = -1;
    return out;
  }
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  *status = pclose(p);
  return out;
}

inline std::vector<unsigned char> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<unsigned char> v(n);
  for (auto& b : v) b = static_cast<unsigned char>(gen());
  return v;
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::vector<unsigned char> v;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return v;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, f)) v.insert(v.end(), buf, buf + n);
  std::fclose(f);
  return v;
}

}  // namespace bytes_test
