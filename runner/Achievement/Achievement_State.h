// The achievement cache's mutable state: requests waiting for a platform achievement service, oldest
// first, kept in the save area so they survive until delivered. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SAchievementRequest {
  int32_t kind = 0;
  std::string name;
  uint32_t value = 0;  // carried bit for bit
};

struct SAchievementState {
  std::vector<SAchievementRequest> entries;
  bool dirty = false;      // the list differs from the file
  bool damaged = false;    // the file read had bytes past its last whole entry, or could not be read: kept
                           // aside at the next save
  bool loading = false;    // entries read from the file are not written back one by one
  bool available = false;  // no achievement service on this platform
};

namespace detail {
extern SAchievementState achievementState;
}  // namespace detail
inline SAchievementState& Achievement_State() { return detail::achievementState; }
void Achievement_ResetState();
