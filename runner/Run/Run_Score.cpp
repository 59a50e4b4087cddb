#include "runner/Run/Run_Score.h"

#include <cstring>
#include <vector>

#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_RunState.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_State.h"

namespace {

char* ScoreDuplicate(const char* text, size_t length) {
  char* copy = static_cast<char*>(MemoryManager_Alloc(length + 1, "Run_Score", __LINE__, false));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* ScoreDuplicate(const char* text) { return text != nullptr ? ScoreDuplicate(text, std::strlen(text)) : nullptr; }

void SetRow(SScoreRow& row, char* name, int32_t value) {
  MEM_FREE(row.name);
  row.name = name;
  row.value = value;
}

void ScorePutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t ScoreGetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void Score_Init() {
  SRunScoreState& s = Run_State().score;
  for (SScoreRow& row : s.rows) SetRow(row, s.emptyNameMissing ? nullptr : ScoreDuplicate(s.emptyName.c_str()), 0);
}

void Score_Clear() { Score_Init(); }

void RunScore_SetEmptyName(const char* name) {
  Run_State().score.emptyName = name != nullptr ? name : "";
  Run_State().score.emptyNameMissing = name == nullptr;
}

void Score_SetEntry(int32_t n, const char* name, int32_t value) {
  if (n < 1 || n > kScoreRows) return;
  SetRow(Run_State().score.rows[n - 1], ScoreDuplicate(name != nullptr ? name : ""), value);
}

int32_t Score_GetValue(int32_t n) { return n >= 1 && n <= kScoreRows ? Run_State().score.rows[n - 1].value : 0; }

const char* Score_GetName(int32_t n) {
  return n >= 1 && n <= kScoreRows ? Run_State().score.rows[n - 1].name : nullptr;
}

void Score_Add(const char* name, int32_t value) {
  SRunScoreState& score = Run_State().score;
  int32_t at = 0;
  while (at < kScoreRows && score.rows[at].value >= value) ++at;
  if (at == kScoreRows) return;
  MEM_FREE(score.rows[kScoreRows - 1].name);
  for (int32_t i = kScoreRows - 1; i > at; --i) score.rows[i] = score.rows[i - 1];
  score.rows[at].name = ScoreDuplicate(name);
  score.rows[at].value = value;
  score.changed = true;
}

bool RunScore_Changed() { return Run_State().score.changed; }

// No high-score dialog on this platform.
void Score_Show() {}
bool Splash_ShowVideo(const char*, bool) { return true; }
bool Splash_ShowImage(const char*, int32_t) { return true; }
bool Splash_ShowText(const char*, int32_t) { return true; }

std::string RunScore_Serialise() {
  std::string out;
  ScorePutU32(out, kScoreFileMagic);
  ScorePutU32(out, 0);
  for (const SScoreRow& row : Run_State().score.rows) {
    const size_t length = row.name != nullptr ? std::strlen(row.name) : 0;
    ScorePutU32(out, static_cast<uint32_t>(length));
    if (length > 0) {
      out.append(row.name, length);
      while (out.size() % 4 != 0) out.push_back(static_cast<char>(0xF0));
    }
    ScorePutU32(out, static_cast<uint32_t>(row.value));
  }
  const uint32_t size = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return out;
}

bool RunScore_Parse(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 8 || ScoreGetU32(data) != kScoreFileMagic) return false;
  const size_t declared = ScoreGetU32(data + 4);
  if (declared > size) return false;
  // The rows lie within the declared size; nothing past it is read.
  size_t at = 8;
  for (SScoreRow& row : Run_State().score.rows) {
    if (declared - at < 4) break;
    const uint32_t length = ScoreGetU32(data + at);
    if (length > kScoreMaxNameLength) break;
    size_t next = at + 4 + length;
    if (length > 0) next = (next + 3) & ~static_cast<size_t>(3);
    if (next > declared || declared - next < 4) break;
    char* name = length > 0 ? ScoreDuplicate(reinterpret_cast<const char*>(data + at + 4), length) : nullptr;
    SetRow(row, name, static_cast<int32_t>(ScoreGetU32(data + next)));
    at = next + 4;
  }
  return true;
}

bool RunScore_LoadFile(const char* path) {
  SRunScoreState& score = Run_State().score;
  score.changed = false;
  score.held = false;
  size_t size = 0;
  // The table is small; a file far larger than any table is no high-score file.
  uint8_t* data = path != nullptr ? File_ReadWholeAt(path, kScoreFileLimit, &size) : nullptr;
  if (data == nullptr) {
    const std::string why = path != nullptr ? File_WhyUnread(path, kScoreFileLimit) : std::string();
    if (!why.empty()) {
      score.held = true;
      DebugConsole.Output("High scores %s are not read: %s; the table is not saved over them\n",
                          BaseUTF8_Shown(path).c_str(), why.c_str());
    }
    return false;
  }
  const bool parsed = RunScore_Parse(data, size);
  MEM_FREE(data);
  return parsed;
}

bool RunScore_SaveFile(const char* path) {
  Run_State().score.changed = false;
  if (path == nullptr) return false;
  const std::string bytes = RunScore_Serialise();
  // Through a temporary renamed over the old table: a failed write keeps the old one.
  return File_WriteWholeAt(path, bytes.data(), bytes.size(), /*makeFolders=*/false);
}

std::string RunScore_FilePath() {
  const std::string& folder = File_SaveArea();
  return folder.empty() ? std::string() : folder + "hiscore.dat";
}

void RunScore_SaveIfChanged() {
  SRunScoreState& score = Run_State().score;
  if (!score.changed || score.held) return;
  const std::string path = RunScore_FilePath();
  if (path.empty() || !File_EnsureFolders(path)) {
    score.changed = false;
    return;
  }
  RunScore_SaveFile(path.c_str());
}

void RunScore_Free() {
  SRunScoreState& score = Run_State().score;
  for (SScoreRow& row : score.rows) SetRow(row, nullptr, 0);
  score.changed = false;
}
