// Where the tests find their data and the build's own programs.
#pragma once

#include <string>
#include <string_view>

namespace test {

// Both are compiled into one generated file: a path on every test file's compile line would enter each
// file's cache key, and a clone in another folder would then compile every test anew.
extern const char* const kSourceDir;  // the tests' source folder
extern const char* const kBuildDir;   // the build folder

inline std::string SourcePath(std::string_view relative) {
  return std::string(kSourceDir) + "/" + std::string(relative);
}
inline std::string BuildPath(std::string_view relative) { return std::string(kBuildDir) + "/" + std::string(relative); }

}  // namespace test
