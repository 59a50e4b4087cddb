// The store layer's mutable state: the backend in use, start-up flags, the statistics flags, the
// leaderboard table, the queue of requests waiting for a lookup and the calls waiting for results.
// Main thread only: results arrive inside the per-step pump.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class ISteamBackend;

struct SSteamLeaderboard {
  uint64_t handle = 0;
  std::string name;  // at most 127 bytes: names compare on what fits a 128-byte field
  bool found = false;
  bool createRequested = false;
};

struct SSteamLeaderboardRequest {
  std::string name;
  bool isUpload = false;
  int32_t kind = 0;
  int32_t score = 0;
  int32_t rangeStart = 0, rangeEnd = 0;
  int32_t requestId = -1;  // download: the pending asynchronous request's id
  int32_t postId = 0;      // upload: the id the script was given
  std::vector<int32_t> details;
};

enum class ESteamCall { Find, Upload, Download, Share, PublishShare, Publish };

// A call waiting for its result, or a failed lookup waiting to be tried again.
struct SSteamCall {
  ESteamCall kind = ESteamCall::Find;
  std::string name;
  bool create = false;
  int32_t sortMethod = 0, displayType = 0;
  int32_t postId = 0;
  int32_t requestId = -1;
};

enum class ESteamItemCall { Create, Submit, Subscribe, Unsubscribe, Details, Query, Download };

// A workshop item call waiting for its result: the request id its event carries, and for a download
// the name the script gave.
struct SSteamItemCall {
  ESteamItemCall kind = ESteamItemCall::Create;
  int32_t requestId = 0;
  std::string destination;
};

struct SSteamState {
  ISteamBackend* backend = nullptr;  // null: the none backend
  bool initialised = false;
  bool failed = false;
  const char* failureReason = nullptr;
  // Statistics.
  bool statsReady = false;
  bool storePending = false;
  // Leaderboards.
  std::vector<SSteamLeaderboard> boards;
  std::list<SSteamLeaderboardRequest> queue;  // newest first
  std::unordered_map<uint64_t, SSteamCall> calls;
  int32_t nextPostId = 1;
  // Publishing: the shares still outstanding, whether one failed, and the four texts of the publish.
  bool publishInProgress = false;
  bool publishFailed = false;
  int32_t publishOutstanding = 0;
  std::string publishFile, publishPreview, publishTitle, publishDescription;
  // Workshop item calls by call handle.
  std::unordered_map<uint64_t, SSteamItemCall> itemCalls;
  // Overlay and screenshots.
  bool overlayActive = false;
  bool screenshotRequested = false;
};

namespace detail {
extern SSteamState steamState;
}  // namespace detail
inline SSteamState& Steam_State() { return detail::steamState; }
// Everything dropped, the backend back to none; the layer off.
void Steam_ResetState();
