// Programs started with posix_spawnp. Children that nobody waits for are reaped at the next start, so
// none lingers as a zombie for long.
#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/Process.h"

namespace platform {

class PosixProcessLauncher final : public IProcessLauncher {
 public:
  int64_t Start(const std::vector<std::string>& argv, const std::string& folder) override;
  bool Running(int64_t id) override;

 private:
  void ReapEnded();
  std::vector<pid_t> m_children;
};

}  // namespace platform
