#include "runner/Steam/Steam_UserStats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "runner/Buffer/Buffer.h"
#include "runner/Bytes/Bytes_Base64.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Core/Core_Console.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_State.h"
#include "runner/Steam/Steam_Layer.h"
#include "runner/Steam/Steam_State.h"

// Defined below, used before.
std::string SteamLeaderboard_EntriesText(const std::vector<SLeaderboardRow>& rows);

namespace {

constexpr size_t kNameBytes = 127;  // what fits a 128-byte name field with its terminator
constexpr int32_t kDetailBytes = 256;
constexpr int32_t kDownloadPending = 1;

std::string BoardName(const char* name) {
  const std::string text = name != nullptr ? name : "";
  return text.substr(0, std::min(text.size(), kNameBytes));
}

// The statistics callbacks act only for this application: the game id's low half is its id and the
// high half is 0.
bool ForThisApp(uint64_t gameId) {
  return (gameId >> 32) == 0 && static_cast<uint32_t>(gameId) == Steam_Backend().AppId();
}

// A download waiting for its result; its rows are filled when the result arrives, then it is marked
// done and the asynchronous pass delivers it.
struct DownloadRequest final : HTTP_REQ_CONTEXT {
  int32_t status = 0;  // 1 received, -1 failed
  std::string boardName;
  std::vector<SLeaderboardRow> rows;
};

int32_t DownloadEvent(HTTP_REQ_CONTEXT* request, void*, int32_t* asyncLoad) {
  auto* download = static_cast<DownloadRequest*>(request);
  IAsyncMaps* maps = Run_State().async.maps;
  const int32_t map = maps->Create();
  maps->AddText(map, "event_type", "leaderboard_download");
  maps->AddReal(map, "id", request->id);
  if (download->status < 0) {
    maps->AddReal(map, "status", -1);
    maps->AddReal(map, "lb_name", 0);
    maps->AddReal(map, "num_entries", 0);
    maps->AddReal(map, "entries", 0);
  } else {
    maps->AddReal(map, "status", 0);
    maps->AddText(map, "lb_name", download->boardName.c_str());
    maps->AddReal(map, "num_entries", static_cast<double>(download->rows.size()));
    maps->AddText(map, "entries", SteamLeaderboard_EntriesText(download->rows).c_str());
  }
  *asyncLoad = map;
  return ASYNC_SUBTYPE_STEAM;
}

DownloadRequest* FindDownload(int32_t id) {
  for (HTTP_REQ_CONTEXT* r = RunAsync_PendingHead(); r != nullptr; r = r->next) {
    if (r->id != id) continue;
    if (auto* download = dynamic_cast<DownloadRequest*>(r)) return download;
  }
  return nullptr;
}

void FailDownload(int32_t id) {
  if (DownloadRequest* download = FindDownload(id)) {
    download->status = -1;
    download->state = ASYNC_STATE_DONE;
  }
}

void PostUploadEvent(const std::string& name, bool success, bool updated, int32_t postId, int32_t score) {
  IAsyncMaps* maps = Run_State().async.maps;
  const int32_t map = maps->Create();
  maps->AddText(map, "event_type", "leaderboard_upload");
  maps->AddText(map, "lb_name", name.c_str());
  maps->AddReal(map, "success", success ? 1 : 0);
  maps->AddReal(map, "updated", updated ? 1 : 0);
  maps->AddReal(map, "post_id", postId);
  maps->AddReal(map, "score", score);
  Async_PostMapEvent(map, ASYNC_SUBTYPE_STEAM);
}

// A zero handle is a refused call: nothing will answer it.
void Bind(uint64_t call, SSteamCall record) {
  if (call != 0) Steam_State().calls[call] = std::move(record);
}

SSteamLeaderboard* FindBoard(const std::string& name) {
  for (SSteamLeaderboard& board : Steam_State().boards) {
    if (board.name == name) return &board;
  }
  return nullptr;
}

void IssueLookup(SSteamCall call) {
  ISteamBackend& b = Steam_Backend();
  const uint64_t handle = call.create ? b.FindOrCreateLeaderboard(call.name.c_str(), call.sortMethod, call.displayType)
                                      : b.FindLeaderboard(call.name.c_str());
  Bind(handle, std::move(call));
}

// The handle of a found board; otherwise none, and a lookup is started unless one is running.
std::optional<uint64_t> FindHandle(const std::string& name) {
  if (const SSteamLeaderboard* board = FindBoard(name)) {
    if (board->found) return board->handle;
    return std::nullopt;
  }
  SSteamLeaderboard board;
  board.name = name;
  Steam_State().boards.push_back(board);
  SSteamCall call;
  call.kind = ESteamCall::Find;
  call.name = name;
  IssueLookup(std::move(call));
  return std::nullopt;
}

void SendUpload(uint64_t handle, int32_t score, const std::vector<int32_t>& details, int32_t postId) {
  const uint64_t call =
      Steam_Backend().UploadLeaderboardScore(handle, 1, score, details.data(), static_cast<int32_t>(details.size()));
  SSteamCall record;
  record.kind = ESteamCall::Upload;
  record.postId = postId;
  Bind(call, std::move(record));
}

void SendDownload(uint64_t handle, int32_t kind, int32_t start, int32_t end, int32_t requestId) {
  const uint64_t call = Steam_Backend().DownloadLeaderboardEntries(handle, kind, start, end);
  SSteamCall record;
  record.kind = ESteamCall::Download;
  record.requestId = requestId;
  Bind(call, std::move(record));
}

void SendQueue() {
  auto& queue = Steam_State().queue;
  for (auto it = queue.begin(); it != queue.end();) {
    const SSteamLeaderboard* board = FindBoard(it->name);
    if (board == nullptr || !board->found) {
      ++it;
      continue;
    }
    if (it->isUpload) {
      DebugConsole.Output("Sending queued LB post: %s, %d \n", Steam_Backend().LeaderboardName(board->handle).c_str(),
                          it->score);
      SendUpload(board->handle, it->score, it->details, it->postId);
    } else {
      DebugConsole.Output("Sending queued LB get: %s, %d, %d, %d, %d \n", it->name.c_str(), it->requestId, it->kind,
                          it->rangeStart, it->rangeEnd);
      SendDownload(board->handle, it->kind, it->rangeStart, it->rangeEnd, it->requestId);
    }
    it = queue.erase(it);
  }
}

// The board does not exist: queued downloads fail, queued uploads are dropped without an event, and the
// entry goes so a later request looks it up again.
void BoardNotFound(const std::string& name) {
  SSteamState& s = Steam_State();
  DebugConsole.Output("Failed to find leaderboard \"%s\"\n", name.c_str());
  for (auto it = s.queue.begin(); it != s.queue.end();) {
    if (it->name != name) {
      ++it;
      continue;
    }
    if (!it->isUpload) FailDownload(it->requestId);
    it = s.queue.erase(it);
  }
  for (size_t i = 0; i < s.boards.size(); ++i) {
    if (s.boards[i].name != name) continue;
    s.boards[i] = s.boards.back();
    s.boards.pop_back();
    break;
  }
}

bool Ready() { return Steam_State().statsReady; }

double Changed(bool ok) {
  if (!ok) return 0;
  Steam_State().storePending = true;
  return 1;
}

bool LoggedOn(const char* message) {
  if (Steam_Backend().LoggedOn()) return true;
  DebugConsole.Output("%s", message);
  return false;
}

void AppendEscaped(std::string* out, const std::string& text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(c);
    } else if (u < 0x20 || u == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", u);
      out->append(code);
    } else {
      out->push_back(c);
    }
  }
}

}  // namespace

void SteamStats_Init() {
  SSteamState& s = Steam_State();
  s.statsReady = false;
  s.storePending = false;
  s.boards.reserve(64);
  Steam_Backend().RequestCurrentStats();
}

void SteamStats_Step() {
  SSteamState& s = Steam_State();
  if (s.statsReady && s.storePending) {
    DebugConsole.Output("StoreStats called\n");
    s.storePending = !Steam_Backend().StoreStats();
  }
}

void SteamStats_Shutdown() {
  SSteamState& s = Steam_State();
  s.boards.clear();
  s.queue.clear();
  s.calls.clear();
}

double SteamStats_SetAchievement(const char* name) {
  return Ready() ? Changed(Steam_Backend().SetAchievement(name)) : 0;
}
double SteamStats_ClearAchievement(const char* name) {
  return Ready() ? Changed(Steam_Backend().ClearAchievement(name)) : 0;
}
double SteamStats_GetAchievement(const char* name) {
  bool achieved = false;
  return Ready() && Steam_Backend().GetAchievement(name, &achieved) && achieved ? 1 : 0;
}
double SteamStats_SetStatInt(const char* name, int32_t value) {
  return Ready() ? Changed(Steam_Backend().SetStatInt(name, value)) : 0;
}
double SteamStats_SetStatFloat(const char* name, float value) {
  return Ready() ? Changed(Steam_Backend().SetStatFloat(name, value)) : 0;
}
double SteamStats_UpdateAvgRateStat(const char* name, float count, double length) {
  return Ready() ? Changed(Steam_Backend().UpdateAvgRateStat(name, count, length)) : 0;
}
double SteamStats_GetStatInt(const char* name) {
  int32_t value = 0;
  return Ready() && Steam_Backend().GetStatInt(name, &value) ? value : 0;
}
double SteamStats_GetStatFloat(const char* name) {
  float value = 0;
  return Ready() && Steam_Backend().GetStatFloat(name, &value) ? value : 0;
}
double SteamStats_ResetAll(bool achievementsToo) {
  if (!Ready()) return 0;
  Steam_Backend().ResetAllStats(achievementsToo);
  Steam_State().storePending = true;
  return 1;
}
double SteamStats_Ready() { return Ready() ? 1 : 0; }

double Leaderboard_Create(const char* name, int32_t sortMethod, int32_t displayType) {
  if (!LoggedOn("Create leaderboard failed: must be logged on\n")) return 0;
  const std::string board = BoardName(name);
  SSteamLeaderboard* entry = FindBoard(board);
  if (entry != nullptr && (entry->found || entry->createRequested)) return 1;
  if (entry == nullptr) {
    SSteamLeaderboard fresh;
    fresh.name = board;
    Steam_State().boards.push_back(fresh);
    entry = &Steam_State().boards.back();
  }
  entry->createRequested = true;
  SSteamCall call;
  call.kind = ESteamCall::Find;
  call.name = board;
  call.create = true;
  call.sortMethod = sortMethod;
  call.displayType = displayType;
  IssueLookup(std::move(call));
  return 1;
}

std::vector<int32_t> SteamLeaderboard_DetailWords(const uint8_t* data, int32_t position) {
  if (data == nullptr || position <= 0) return {};
  if (position > kDetailBytes) {
    DebugConsole.Output("steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
                        position);
    position = kDetailBytes;
  }
  uint8_t bytes[kDetailBytes] = {};
  std::memcpy(bytes, data, static_cast<size_t>(position));
  std::vector<int32_t> words(static_cast<size_t>((position + 3) / 4));
  for (size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<int32_t>(static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                                    static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                                    static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
  }
  return words;
}

double Leaderboard_Upload(const char* name, int32_t score, int32_t bufferId) {
  if (!LoggedOn("Upload score failed: must be logged on\n")) return -1;
  std::vector<int32_t> details;
  if (bufferId >= 0) {
    IBuffer* buffer = Buffer_GetByIndex(bufferId);
    if (buffer == nullptr) {
      DebugConsole.Output("buffer index %d does not exist - no data will be uploaded\n", bufferId);
    } else {
      details = SteamLeaderboard_DetailWords(buffer->GetDataPtr(), std::min(buffer->Position(), buffer->Size()));
    }
  }
  SSteamState& s = Steam_State();
  const int32_t postId = s.nextPostId;
  const std::string board = BoardName(name);
  if (const std::optional<uint64_t> handle = FindHandle(board)) {
    SendUpload(*handle, score, details, postId);
  } else {
    SSteamLeaderboardRequest request;
    request.name = board;
    request.isUpload = true;
    request.score = score;
    request.postId = postId;
    request.details = std::move(details);
    s.queue.push_front(std::move(request));
  }
  ++s.nextPostId;
  return postId;
}

double Leaderboard_Download(const char* name, int32_t kind, int32_t start, int32_t end) {
  if (!LoggedOn("Download scores failed: must be logged on\n")) return -1;
  auto* request = new DownloadRequest();
  request->ready = 1;
  request->state = kDownloadPending;
  request->onEvent = DownloadEvent;
  const int32_t id = request->id;
  const std::string board = BoardName(name);
  if (const std::optional<uint64_t> handle = FindHandle(board)) {
    SendDownload(*handle, kind, start, end, id);
  } else {
    SSteamLeaderboardRequest queued;
    queued.name = board;
    queued.kind = kind;
    queued.rangeStart = start;
    queued.rangeEnd = end;
    queued.requestId = id;
    Steam_State().queue.push_front(std::move(queued));
  }
  return id;
}

std::string SteamLeaderboard_EntriesText(const std::vector<SLeaderboardRow>& rows) {
  std::string out = "{\n\"entries\": [\n";
  char number[96];
  for (size_t i = 0; i < rows.size(); ++i) {
    const SLeaderboardRow& row = rows[i];
    out += "{ \"name\":\"";
    AppendEscaped(&out, row.name);
    std::snprintf(number, sizeof number, "\" , \"score\":%d , \"rank\":%d", row.score, row.rank);
    out += number;
    if (row.details.empty()) {
      out += " }";
    } else {
      std::vector<uint8_t> bytes(row.details.size() * 4);
      for (size_t w = 0; w < row.details.size(); ++w) {
        const auto v = static_cast<uint32_t>(row.details[w]);
        for (int k = 0; k < 4; ++k) bytes[4 * w + k] = static_cast<uint8_t>(v >> (8 * k));
      }
      std::string encoded(static_cast<size_t>(BytesBase64_EncodedSize(static_cast<int64_t>(bytes.size()))), '\0');
      Base64_Encode(bytes.data(), static_cast<int64_t>(bytes.size()), encoded.data());
      out += ", \"data\":\"";
      out += encoded.c_str();
      out += "\" }";
    }
    out += i + 1 < rows.size() ? ",\n" : "\n";
  }
  out += "]}";
  return out;
}

void SteamStats_StatsReceived(uint64_t gameId, int32_t result) {
  if (!ForThisApp(gameId)) return;
  if (result == 1) {
    DebugConsole.Output("Received stats and achievements from Steam\n");
    Steam_State().statsReady = true;
  } else {
    DebugConsole.Output("RequestStats - failed: %d\n", result);
  }
}

void SteamStats_StatsStored(uint64_t gameId, int32_t result) {
  if (!ForThisApp(gameId)) return;
  if (result == 1) {
    DebugConsole.Output("StoreStats - success\n");
  } else if (result == 8) {
    DebugConsole.Output("StoreStats - some failed to validate\n");
  } else {
    DebugConsole.Output("Error storing stats\n");
  }
}

void SteamStats_AchievementStored(uint64_t gameId) {
  if (ForThisApp(gameId)) DebugConsole.Output("achievement store SUCCESS\n");
}

void SteamStats_LeaderboardFound(uint64_t call, bool ioFailure, bool found, uint64_t board) {
  SSteamState& s = Steam_State();
  const auto it = s.calls.find(call);
  if (it == s.calls.end() || it->second.kind != ESteamCall::Find) return;
  SSteamCall record = std::move(it->second);
  s.calls.erase(it);
  SSteamLeaderboard* entry = FindBoard(record.name);
  if (entry == nullptr) {
    DebugConsole.Output("ERROR: failed to find entry for leaderboard: %s\n", record.name.c_str());
    return;
  }
  if (ioFailure) {
    DebugConsole.Output("IO Error finding leaderboard \"%s\" - retrying\n", record.name.c_str());
    IssueLookup(std::move(record));
    return;
  }
  if (!found) return BoardNotFound(record.name);
  DebugConsole.Output("found leaderboard: %s\n", record.name.c_str());
  entry->handle = board;
  entry->found = true;
  SendQueue();
}

void SteamStats_ScoreUploaded(uint64_t call, bool ioFailure, bool success, uint64_t board, int32_t score,
                              bool changed) {
  SSteamState& s = Steam_State();
  const auto it = s.calls.find(call);
  if (it == s.calls.end() || it->second.kind != ESteamCall::Upload) return;
  const int32_t postId = it->second.postId;
  s.calls.erase(it);
  const std::string name = Steam_Backend().LeaderboardName(board);
  bool ok = false;
  if (ioFailure) {
    DebugConsole.Output("IO Error uploading score %d to \"%s\"\n", score, name.c_str());
  } else if (!success) {
    DebugConsole.Output("Failed to upload score %d to \"%s\"\n", score, name.c_str());
  } else {
    ok = true;
    DebugConsole.Output(changed ? "uploaded score %d to lb %s - score was updated\n"
                                : "uploaded score %d to lb %s - score was not updated\n",
                        score, name.c_str());
  }
  PostUploadEvent(name, ok, ok && changed, postId, score);
}

void SteamStats_ScoresDownloaded(uint64_t call, bool ioFailure, uint64_t board, uint64_t entries, int32_t count) {
  SSteamState& s = Steam_State();
  const auto it = s.calls.find(call);
  if (it == s.calls.end() || it->second.kind != ESteamCall::Download) return;
  const int32_t id = it->second.requestId;
  s.calls.erase(it);
  DownloadRequest* request = FindDownload(id);
  if (request == nullptr) {
    DebugConsole.Output("ERROR: failed to identify context for leaderboard download result\n");
    return;
  }
  if (ioFailure) {
    request->status = -1;
    DebugConsole.Output("Download leaderboard scores: IO Failure\n");
  } else {
    ISteamBackend& b = Steam_Backend();
    request->status = 1;
    request->boardName = b.LeaderboardName(board);
    count = std::clamp(count, 0, kLeaderboardMaxEntries);
    DebugConsole.Output("got scores for lb:%s %d entries\n", request->boardName.c_str(), count);
    for (int32_t i = 0; i < count; ++i) {
      SSteamLeaderboardEntry entry;
      int32_t details[kLeaderboardMaxDetails] = {};
      b.GetDownloadedLeaderboardEntry(entries, i, &entry, details, kLeaderboardMaxDetails);
      SLeaderboardRow row;
      row.name = b.FriendPersonaName(entry.user);
      row.score = entry.score;
      row.rank = entry.globalRank;
      row.details.assign(details, details + std::clamp(entry.detailCount, 0, kLeaderboardMaxDetails));
      request->rows.push_back(std::move(row));
    }
  }
  request->state = ASYNC_STATE_DONE;
}
