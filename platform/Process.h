// Starting other programs. A program is started from an argument vector, never through a shell, so
// no text a game hands over is read as shell syntax. Tests install a backend that only records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // Starts argv[0] (looked up on PATH when it has no '/') with the arguments, in `folder` (the
  // current folder when empty), with the parent's environment. An id for Running, or -1 when it could
  // not be started.
  virtual int64_t Start(const std::vector<std::string>& argv, const std::string& folder) = 0;
  // True while the program runs; false once it has ended (or for an unknown id).
  virtual bool Running(int64_t id) = 0;
};

// The launcher in force: the real one until something installs another.
IProcessLauncher& ProcessLauncher();
// Installs a launcher and returns the previous one; null restores the real one.
IProcessLauncher* ProcessLauncher_Set(IProcessLauncher* launcher);

}  // namespace platform
