#include "runner/Run/Score.h"

#include <cstring>
#include <vector>

#include "runner/Code/IBuffer.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_IO.h"
#include "runner/Memory/MemoryManager.h"
#include "runner/Room/Room_Main.h"
#include "runner/Core/Core_RunState.h"

namespace {

struct SScoreRow {
  char* name = nullptr;
  int32_t value = 0;
};

SScoreRow g_rows[kScoreRows];
bool g_changed = false;

char* Duplicate(const char* text, size_t length) {
  char* copy = static_cast<char*>(MemoryManager_Alloc(length + 1, "Run_Score", __LINE__, false));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* Duplicate(const char* text) { return text != nullptr ? Duplicate(text, std::strlen(text)) : nullptr; }

void SetRow(SScoreRow& row, char* name, int32_t value) {
  MEM_FREE(row.name);
  row.name = name;
  row.value = value;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void ReplaceText(char** slot, const char* text) {
  MEM_FREE(*slot);
  *slot = Duplicate(text);
}

}  // namespace

void Score_Init() {
  for (SScoreRow& row : g_rows) SetRow(row, Duplicate("<nobody>"), 0);
}

void Score_Clear() { Score_Init(); }

void Score_SetEntry(int32_t n, const char* name, int32_t value) {
  if (n < 1 || n > kScoreRows) return;
  SetRow(g_rows[n - 1], Duplicate(name != nullptr ? name : ""), value);
}

int32_t Score_GetValue(int32_t n) { return n >= 1 && n <= kScoreRows ? g_rows[n - 1].value : 0; }

const char* Score_GetName(int32_t n) { return n >= 1 && n <= kScoreRows ? g_rows[n - 1].name : nullptr; }

void Score_Add(const char* name, int32_t value) {
  int32_t at = 0;
  while (at < kScoreRows && g_rows[at].value >= value) ++at;
  if (at == kScoreRows) return;
  MEM_FREE(g_rows[kScoreRows - 1].name);
  for (int32_t i = kScoreRows - 1; i > at; --i) g_rows[i] = g_rows[i - 1];
  g_rows[at].name = Duplicate(name);
  g_rows[at].value = value;
  g_changed = true;
}

bool Score_Changed() { return g_changed; }

// No high-score dialog on this platform.
void Score_Show() {}
bool Splash_ShowVideo(const char*, bool) { return true; }
bool Splash_ShowImage(const char*, int32_t) { return true; }
bool Splash_ShowText(const char*, int32_t) { return true; }

std::string Score_Serialise() {
  std::string out;
  PutU32(out, kScoreFileMagic);
  PutU32(out, 0);
  for (const SScoreRow& row : g_rows) {
    const size_t length = row.name != nullptr ? std::strlen(row.name) : 0;
    PutU32(out, static_cast<uint32_t>(length));
    if (length > 0) {
      out.append(row.name, length);
      while (out.size() % 4 != 0) out.push_back(static_cast<char>(0xF0));
    }
    PutU32(out, static_cast<uint32_t>(row.value));
  }
  const uint32_t size = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return out;
}

bool Score_Parse(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 8 || GetU32(data) != kScoreFileMagic) return false;
  const size_t declared = GetU32(data + 4);
  if (declared > size) return false;
  // The rows lie within the declared size; nothing past it is read.
  size_t at = 8;
  for (SScoreRow& row : g_rows) {
    if (declared - at < 4) break;
    const uint32_t length = GetU32(data + at);
    if (length > kScoreMaxNameLength) break;
    size_t next = at + 4 + length;
    if (length > 0) next = (next + 3) & ~static_cast<size_t>(3);
    if (next > declared || declared - next < 4) break;
    char* name = length > 0 ? Duplicate(reinterpret_cast<const char*>(data + at + 4), length) : nullptr;
    SetRow(row, name, static_cast<int32_t>(GetU32(data + next)));
    at = next + 4;
  }
  return true;
}

bool Score_LoadFile(const char* path) {
  g_changed = false;
  size_t size = 0;
  // The table is small; a file far larger than any table is no high-score file.
  uint8_t* data = path != nullptr ? File_ReadWholeAt(path, kScoreFileLimit, &size) : nullptr;
  if (data == nullptr) return false;
  const bool parsed = Score_Parse(data, size);
  MEM_FREE(data);
  return parsed;
}

bool Score_SaveFile(const char* path) {
  g_changed = false;
  if (path == nullptr) return false;
  const std::string bytes = Score_Serialise();
  // Through a temporary renamed over the old table: a failed write keeps the old one.
  return File_WriteWholeAt(path, bytes.data(), bytes.size(), /*makeFolders=*/false);
}

std::string Score_FilePath() {
  const std::string& folder = File_SaveArea();
  return folder.empty() ? std::string() : folder + "hiscore.dat";
}

void Score_SaveIfChanged() {
  if (!g_changed) return;
  const std::string path = Score_FilePath();
  if (path.empty() || !File_EnsureFolders(path)) {
    g_changed = false;
    return;
  }
  Score_SaveFile(path.c_str());
}

void Score_Free() {
  for (SScoreRow& row : g_rows) SetRow(row, nullptr, 0);
  g_changed = false;
}

// ---- Run globals -------------------------------------------------------------------------------------

char* g_CaptionScore = nullptr;
char* g_CaptionLives = nullptr;
char* g_CaptionHealth = nullptr;
int32_t g_RunScore = 0;
int32_t g_RunLives = -1;
double g_RunHealth = 100.0;
bool g_ShowScore = true;
bool g_ShowLives = false;
bool g_ShowHealth = false;
bool g_CaptionChanged = false;
int32_t g_CursorSprite = -1;
int32_t g_TransitionKind = 0;
int32_t g_GameId = 0;
int32_t g_CurrentView = 0;
int32_t g_StepCounter = 0;
bool g_DrawEventEnabled = true;
CRoom* g_RunRoom = nullptr;
int32_t g_ApplicationSurface = kApplicationSurfaceNone;
int32_t g_ApplicationSurfaceWidth = -1;
int32_t g_ApplicationSurfaceHeight = -1;
bool g_ApplicationSurfaceEnabled = true;
bool g_ApplicationSurfaceResizePending = false;
int32_t g_ApplicationSurfaceNewWidth = -1;
int32_t g_ApplicationSurfaceNewHeight = -1;

namespace {

void ResetApplicationSurface() {
  g_ApplicationSurface = kApplicationSurfaceNone;
  g_ApplicationSurfaceWidth = -1;
  g_ApplicationSurfaceHeight = -1;
  g_ApplicationSurfaceEnabled = true;
  g_ApplicationSurfaceResizePending = false;
  g_ApplicationSurfaceNewWidth = -1;
  g_ApplicationSurfaceNewHeight = -1;
}

}  // namespace

void Run_ResetGlobals() {
  ReplaceText(&g_CaptionScore, "Score: ");
  ReplaceText(&g_CaptionLives, "Lives: ");
  ReplaceText(&g_CaptionHealth, "Health: ");
  g_RunScore = 0;
  g_RunLives = -1;
  g_RunHealth = 100.0;
  g_ShowScore = true;
  g_ShowLives = false;
  g_ShowHealth = false;
  g_CaptionChanged = false;
  g_CursorSprite = -1;
  g_TransitionKind = 0;
  g_GameId = 0;
  g_CurrentView = 0;
  g_StepCounter = 0;
  g_Running = false;
  g_DebuggerPaused = false;
  g_DrawEventEnabled = true;
  g_RunRoom = nullptr;
  ResetApplicationSurface();
}

void Run_SetCurrentRoom(CRoom* room) { g_RunRoom = room; }

void Run_FreeGlobals() {
  ReplaceText(&g_CaptionScore, nullptr);
  ReplaceText(&g_CaptionLives, nullptr);
  ReplaceText(&g_CaptionHealth, nullptr);
  g_GameId = 0;
  g_RunRoom = nullptr;
  ResetApplicationSurface();
}

namespace {

void PutS32(IBuffer* buffer, int32_t value) { buffer->WriteRaw(&value, 1, 4); }

bool GetS32(IBuffer* buffer, int32_t* value) { return buffer->ReadRaw(value, 1, 4) == 4; }

struct SGlobalsBlock {
  int32_t gameId, room, pendingRoom, transition, score, showScore, captionFlag;
  int32_t lives, showLives, showHealth, cursor, step, drawEvent;
  double health;
  char* captions[3] = {nullptr, nullptr, nullptr};
  ~SGlobalsBlock() {
    for (char* text : captions) MEM_FREE(text);
  }
};

}  // namespace

void Run_SaveGlobals(IBuffer* buffer) {
  PutS32(buffer, kRunGlobalsMarker);
  PutS32(buffer, g_GameId);
  PutS32(buffer, Room_CurrentIndex());
  PutS32(buffer, g_NewRoom);
  PutS32(buffer, g_TransitionKind);
  PutS32(buffer, g_RunScore);
  PutS32(buffer, g_ShowScore ? 1 : 0);
  PutS32(buffer, g_CaptionChanged ? 1 : 0);
  buffer->WriteString(g_CaptionScore);
  PutS32(buffer, g_RunLives);
  PutS32(buffer, g_ShowLives ? 1 : 0);
  buffer->WriteString(g_CaptionLives);
  buffer->WriteRaw(&g_RunHealth, 1, 8);
  PutS32(buffer, g_ShowHealth ? 1 : 0);
  buffer->WriteString(g_CaptionHealth);
  PutS32(buffer, g_CursorSprite);
  PutS32(buffer, g_StepCounter);
  PutS32(buffer, g_DrawEventEnabled ? 1 : 0);
}

bool Run_LoadGlobals(IBuffer* buffer, int32_t* roomIndex, int32_t* pendingRoom) {
  int32_t marker = 0;
  if (!GetS32(buffer, &marker) || marker != kRunGlobalsMarker) return false;
  SGlobalsBlock b;
  const bool ok = GetS32(buffer, &b.gameId) && GetS32(buffer, &b.room) && GetS32(buffer, &b.pendingRoom) &&
                  GetS32(buffer, &b.transition) && GetS32(buffer, &b.score) && GetS32(buffer, &b.showScore) &&
                  GetS32(buffer, &b.captionFlag) && (b.captions[0] = buffer->ReadString(), true) &&
                  GetS32(buffer, &b.lives) && GetS32(buffer, &b.showLives) &&
                  (b.captions[1] = buffer->ReadString(), true) && buffer->ReadRaw(&b.health, 1, 8) == 8 &&
                  GetS32(buffer, &b.showHealth) && (b.captions[2] = buffer->ReadString(), true) &&
                  GetS32(buffer, &b.cursor) && GetS32(buffer, &b.step) && GetS32(buffer, &b.drawEvent);
  if (!ok) return false;
  g_GameId = b.gameId;
  g_TransitionKind = b.transition;
  g_RunScore = b.score;
  g_ShowScore = b.showScore != 0;
  g_CaptionChanged = b.captionFlag != 0;
  g_RunLives = b.lives;
  g_ShowLives = b.showLives != 0;
  g_RunHealth = b.health;
  g_ShowHealth = b.showHealth != 0;
  g_CursorSprite = b.cursor;
  g_StepCounter = b.step;
  g_DrawEventEnabled = b.drawEvent != 0;
  char** slots[3] = {&g_CaptionScore, &g_CaptionLives, &g_CaptionHealth};
  for (int i = 0; i < 3; ++i) {
    MEM_FREE(*slots[i]);
    *slots[i] = b.captions[i];
    b.captions[i] = nullptr;
  }
  if (roomIndex != nullptr) *roomIndex = b.room;
  if (pendingRoom != nullptr) *pendingRoom = b.pendingRoom;
  return true;
}
