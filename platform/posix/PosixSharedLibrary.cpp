#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace platform {

bool SharedLibrary_Bind(const char* file, const LibrarySymbol* symbols, size_t count, std::string* error) {
  // Local: the library's names never stand in for another's; bound now, so a missing symbol shows here.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    if (error != nullptr) *error = std::string(file) + " is not available on this machine";
    return false;
  }
  const auto slot = [&](size_t i) -> void*& { return *static_cast<void**>(symbols[i].address); };
  for (size_t i = 0; i < count; ++i) {
    slot(i) = dlsym(library, symbols[i].name);
    if (slot(i) != nullptr) continue;
    if (error != nullptr) *error = std::string(file) + " lacks " + symbols[i].name;
    for (size_t j = 0; j < count; ++j) slot(j) = nullptr;
    dlclose(library);
    return false;
  }
  return true;
}

std::string SharedLibrary_BesideProgram(const char* file) {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string folder = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  return folder + "/" + file;
}

}  // namespace platform
