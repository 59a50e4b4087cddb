// A launcher for tests: it starts nothing, records every argument vector and folder it was handed,
// and says a program runs for a set number of Running calls.
#pragma once

#include <string>
#include <vector>

#include "platform/Process.h"

namespace platform {

class NullProcessLauncher final : public IProcessLauncher {
 public:
  struct Started {
    std::vector<std::string> argv;
    std::string folder;
  };

  int64_t Start(const std::vector<std::string>& argv, const std::string& folder) override {
    if (fail) return -1;
    started.push_back({argv, folder});
    m_left.push_back(runningPolls);
    return static_cast<int64_t>(m_left.size()) - 1;
  }
  bool Running(int64_t id) override {
    ++polls;
    if (id < 0 || static_cast<size_t>(id) >= m_left.size() || m_left[id] <= 0) return false;
    --m_left[id];
    return true;
  }

  std::vector<Started> started;
  bool fail = false;     // every start fails
  int runningPolls = 0;  // Running answers true this many times per program
  int polls = 0;

 private:
  std::vector<int> m_left;
};

// Installs a NullProcessLauncher for its lifetime.
class ScopedNullProcessLauncher {
 public:
  ScopedNullProcessLauncher() : m_previous(ProcessLauncher_Set(&launcher)) {}
  ~ScopedNullProcessLauncher() { ProcessLauncher_Set(m_previous); }
  ScopedNullProcessLauncher(const ScopedNullProcessLauncher&) = delete;
  ScopedNullProcessLauncher& operator=(const ScopedNullProcessLauncher&) = delete;
  NullProcessLauncher launcher;

 private:
  IProcessLauncher* m_previous;
};

}  // namespace platform
