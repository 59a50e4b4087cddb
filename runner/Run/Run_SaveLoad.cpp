#include "runner/Run/Run_SaveLoad.h"

#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Base/Base_UTF8.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/File/File_IO.h"
#include "runner/File/File_Resolve.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_GameState.h"
#include "runner/Run/Run_Loop.h"
#include "runner/Run/Run_Score.h"
#include "runner/Run/Run_State.h"
#include "runner/Variable/Variable_Main.h"

// Defined below, used before.
bool Game_Load(const char* fileName);
bool Game_ProcessPendingLoad();

namespace {

constexpr int32_t kSaveBufferSize = 131072;
// Larger files are refused: the buffer sizes are 32-bit, and no real save comes near this.
constexpr size_t kMaxSaveFileBytes = 256u * 1024 * 1024;

// ---- Fields ----------------------------------------------------------------------------------------------

void SavePutS32(IBuffer* b, int32_t v) { b->WriteRaw(&v, 1, 4); }
void SaveLoadPutU32(IBuffer* b, uint32_t v) { b->WriteRaw(&v, 1, 4); }
void PutF32(IBuffer* b, float v) { b->WriteRaw(&v, 1, 4); }

// Reads that fail once the bytes run out, and stay failed.
class SaveReader {
 public:
  explicit SaveReader(IBuffer* buffer) : m_b(buffer) {}
  int32_t S32() { return Get<int32_t>(); }
  uint32_t U32() { return Get<uint32_t>(); }
  float F32() { return Get<float>(); }
  double F64() { return Get<double>(); }
  uint8_t Flag() { return S32() != 0 ? 1 : 0; }
  // A count of records of at least `minBytes` each that the bytes left can hold.
  int32_t Count(int32_t minBytes) {
    const int32_t n = S32();
    if (!m_ok) return 0;
    if (n < 0 || static_cast<int64_t>(n) * minBytes > Remaining()) {
      m_ok = false;
      return 0;
    }
    return n;
  }
  // A NUL-terminated text that lies wholly inside the bytes (a caller-owned copy; null for the
  // missing-text marker or a failure).
  char* Text() {
    if (!m_ok) return nullptr;
    const int32_t at = m_b->Position();
    const int32_t used = m_b->GetUsedSize();
    if (at < 0 || at >= used || std::memchr(m_b->GetDataPtr() + at, 0, static_cast<size_t>(used - at)) == nullptr) {
      m_ok = false;
      return nullptr;
    }
    return m_b->ReadString();
  }
  void SkipText() { MEM_FREE(Text()); }
  int64_t Remaining() const { return static_cast<int64_t>(m_b->GetUsedSize()) - static_cast<int64_t>(m_b->Position()); }
  bool Ok() const { return m_ok; }
  void Fail() { m_ok = false; }

 private:
  template <typename T>
  T Get() {
    T v{};
    Raw(&v, sizeof v);
    return v;
  }
  void Raw(void* out, int32_t n) {
    if (!m_ok) return;
    if (Remaining() < n || m_b->ReadRaw(out, 1, n) != n) m_ok = false;
  }
  IBuffer* m_b;
  bool m_ok = true;
};

// The smallest encodings, used to bound counts before anything is allocated.
constexpr int32_t kTileRecordBytes = 14 * 4;
constexpr int32_t kInstanceRecordMinBytes = 4;
constexpr int32_t kRoomSlotMinBytes = 4;

// ---- Room records -----------------------------------------------------------------------------------------

void WriteBackground(IBuffer* b, const SRoomBackground& g) {
  SavePutS32(b, g.visible);
  SavePutS32(b, g.foreground);
  SavePutS32(b, g.index);
  PutF32(b, g.x);
  PutF32(b, g.y);
  SavePutS32(b, g.htiled);
  SavePutS32(b, g.vtiled);
  for (float f : {g.xscale, g.yscale, g.hspeed, g.vspeed}) PutF32(b, f);
  SavePutS32(b, static_cast<int32_t>(g.blend));
  PutF32(b, g.alpha);
}

void ReadBackground(SaveReader& in, SRoomBackground* g) {
  g->visible = in.Flag();
  g->foreground = in.Flag();
  g->index = in.S32();
  g->x = in.F32();
  g->y = in.F32();
  g->htiled = in.Flag();
  g->vtiled = in.Flag();
  for (float* f : {&g->xscale, &g->yscale, &g->hspeed, &g->vspeed}) *f = in.F32();
  g->blend = static_cast<uint32_t>(in.S32());
  g->alpha = in.F32();
}

// View positions and sizes are stored as whole numbers.
void WriteView(IBuffer* b, const SRoomView& v) {
  SavePutS32(b, v.visible);
  for (float f : {v.viewX, v.viewY, v.viewW, v.viewH}) SavePutS32(b, Base_TruncToInt32(f));
  for (int32_t i : {v.portX, v.portY, v.portW, v.portH}) SavePutS32(b, i);
  PutF32(b, v.angle);
  for (int32_t i : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.follow, v.surface}) SavePutS32(b, i);
}

void ReadView(SaveReader& in, SRoomView* v) {
  v->visible = in.Flag();
  for (float* f : {&v->viewX, &v->viewY, &v->viewW, &v->viewH}) *f = static_cast<float>(in.S32());
  for (int32_t* i : {&v->portX, &v->portY, &v->portW, &v->portH}) *i = in.S32();
  v->angle = in.F32();
  for (int32_t* i : {&v->hborder, &v->vborder, &v->hspeed, &v->vspeed, &v->follow, &v->surface}) {
    *i = in.S32();
  }
}

void WriteTile(IBuffer* b, const STile& t) {
  PutF32(b, t.x);
  PutF32(b, t.y);
  for (int32_t i : {t.background, t.left, t.top, t.width, t.height}) SavePutS32(b, i);
  PutF32(b, t.depth);
  SavePutS32(b, t.id);
  PutF32(b, t.xscale);
  PutF32(b, t.yscale);
  SavePutS32(b, static_cast<int32_t>(t.blend));
  PutF32(b, t.alpha);
  SavePutS32(b, t.visible);
}

void ReadTile(SaveReader& in, STile* t) {
  t->x = in.F32();
  t->y = in.F32();
  for (int32_t* i : {&t->background, &t->left, &t->top, &t->width, &t->height}) *i = in.S32();
  t->depth = in.F32();
  t->id = in.S32();
  t->xscale = in.F32();
  t->yscale = in.F32();
  t->blend = static_cast<uint32_t>(in.S32());
  t->alpha = in.F32();
  t->visible = in.Flag();
}

void SaveLoadWriteInstances(IBuffer* b, const CInstanceList& list) {
  SavePutS32(b, list.count);
  for (CInstance* instance = list.head; instance != nullptr; instance = instance->next) {
    instance->WriteToBuffer(b);
  }
}

// The instances join the room's list only: they reach their objects and the id table when the room
// becomes the current one.
bool ReadInstances(SaveReader& in, IBuffer* b, CRoom* room, bool activeList) {
  const int32_t count = in.Count(kInstanceRecordMinBytes);
  if (!in.Ok()) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto* instance = new CInstance(0.0f, 0.0f, 0, -1, false);
    if (!instance->ReadFromBuffer(b, false)) {
      instance->Free();
      delete instance;
      return false;
    }
    if (activeList) {
      room->active.InsertByDepth(instance);
    } else {
      room->deactivated.Append(instance);
    }
  }
  return true;
}

// The creation-code text read back, kept for the life of the process (SRunSaveLoadState::keptTexts).
const char* KeepText(const char* text) { return Run_State().saveLoad.keptTexts.insert(text).first->c_str(); }

// ---- Files ------------------------------------------------------------------------------------------

// Where game_load finds a file: the save area's when a file is there, else the bundle's. The player's
// own save comes first, so a file shipped with the game never hides it. False when neither resolver
// takes the name.
bool SaveLoadResolveLoad(const char* name, std::string* path) {
  if (File_ResolveSave(name, path) && File_ExistsAt(path->c_str())) return true;
  return File_ResolveBundle(name, path);
}

// ---- Loading ------------------------------------------------------------------------------------------

// The rooms a load would install, owned until they are.
struct SStagedRooms {
  std::vector<CRoom*> rooms;
  int32_t instanceCounter = 0;
  int32_t tileCounter = 0;
  ~SStagedRooms() {
    for (CRoom* room : rooms) delete room;
  }
};

// The run-globals block, checked field by field; the block itself is applied later by Run_LoadGlobals,
// game id included (a saved game's id is taken as it stands). Gives 0 when good, 1 for another format,
// 3 when cut short.
int32_t CheckGlobals(SaveReader& in, int32_t* roomIndex) {
  if (in.S32() != kSavedGameFormat || !in.Ok()) return 1;
  in.S32();  // the game id
  *roomIndex = in.S32();
  for (int i = 0; i < 5; ++i) in.S32();  // pending room, transition, score, show score, caption flag
  in.SkipText();
  in.S32();
  in.S32();
  in.SkipText();
  in.F64();
  in.S32();
  in.SkipText();
  for (int i = 0; i < 3; ++i) in.S32();  // cursor, step counter, draw-event flag
  return in.Ok() ? 0 : 3;
}

bool CheckVariables(SaveReader& in, IBuffer* b) {
  CVariableList scratch;
  if (!scratch.Load(b)) return false;
  const int32_t declared = in.Count(4);
  for (int32_t i = 0; i < declared && in.Ok(); ++i) in.S32();
  return in.Ok();
}

bool ReadRooms(SaveReader& in, IBuffer* b, int32_t currentIndex, SStagedRooms* staged) {
  const int32_t count = in.Count(kRoomSlotMinBytes);
  staged->instanceCounter = in.S32();
  staged->tileCounter = in.S32();
  if (!in.Ok()) return false;
  if (currentIndex < -1 || currentIndex >= count) return false;
  staged->rooms.assign(static_cast<size_t>(count), nullptr);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t present = in.S32();
    if (!in.Ok()) return false;
    if (present == 0) continue;
    CRoom* room = new CRoom();
    staged->rooms[static_cast<size_t>(i)] = room;
    if (!Run_LoadRoomRecord(room, b)) return false;
    // What the record does not carry comes from the room's definition.
    if (const CRoom* definition = Room_Get(i)) {
      room->SetName(definition->name);
      room->creationCode = definition->creationCode;
      room->usesPhysics = definition->usesPhysics;
      room->gravityX = definition->gravityX;
      room->gravityY = definition->gravityY;
      room->pixelsToMetres = definition->pixelsToMetres;
      room->clearViewBackground = definition->clearViewBackground;
      room->clearDisplayBuffer = definition->clearDisplayBuffer;
    }
  }
  // A current room must be one of the saved rooms.
  return currentIndex == -1 || staged->rooms[static_cast<size_t>(currentIndex)] != nullptr;
}

// Reads the whole buffer into new state first, and replaces the running game only when every block
// was good, so a damaged file never leaves a half-loaded game.
bool ApplyLoad(IBuffer* b) {
  const int32_t start = b->Position();
  SaveReader in(b);
  int32_t roomIndex = -1;
  switch (CheckGlobals(in, &roomIndex)) {
    case 0: break;
    case 1: DebugConsole.Output("WARNING: Game load failed, not a saved game of this version\n"); return false;
    default: DebugConsole.Output("WARNING: Game load failed, the saved game is damaged\n"); return false;
  }
  const int32_t variablesAt = b->Position();
  SStagedRooms staged;
  const int32_t tileCounter = Room_TileIdCounter();
  bool ok = CheckVariables(in, b);
  ok = ok && ReadRooms(in, b, roomIndex, &staged);
  // Reading tiles hands out tile ids; the counter is the saved one on success, the old one otherwise.
  Room_SetTileIdCounter(tileCounter);
  // The virtual keys go last and either load whole or change nothing.
  ok = ok && IO_LoadVirtualKeys(b);
  if (!ok) {
    DebugConsole.Output("WARNING: Game load failed, the saved game is damaged\n");
    return false;
  }
  const int32_t end = b->Position();
  // Both blocks were read once already, so these cannot fail now.
  b->Seek(0, start);
  int32_t pendingRoom = ROOM_CODE_NONE;
  Run_LoadGlobals(b, &roomIndex, &pendingRoom);
  b->Seek(0, variablesAt);
  Variable_LoadGlobals(b);
  b->Seek(0, end);
  Core_State().newRoom = pendingRoom;

  Room_ReplaceRunning(&staged.rooms, roomIndex);
  Room_SetInstanceIdCounter(staged.instanceCounter);
  Room_SetTileIdCounter(staged.tileCounter);
  return true;
}

void DropPending() {
  SRunSaveLoadState& s = Run_State().saveLoad;
  if (s.pendingOwned) delete s.pending;
  s.pending = nullptr;
  s.pendingOwned = false;
}

}  // namespace

void RunGame_QueueRequestedLoad() {
  SRunSaveLoadState& s = Run_State().saveLoad;
  if (!s.haveRequest) return;
  s.haveRequest = false;
  const std::string name = s.requestedName;
  Game_Load(name.c_str());
}

void RunGame_LoadQueued() { Game_ProcessPendingLoad(); }

// ---- Rooms ----------------------------------------------------------------------------------------------

void Run_SaveRoomRecord(const CRoom* room, IBuffer* b) {
  if (room->physicsWorld != nullptr) {
    Code_Error_Show("ERROR: game_save unavailable for rooms using physics", true);
  }
  b->WriteString(room->caption);
  SavePutS32(b, room->width);
  SavePutS32(b, room->height);
  SavePutS32(b, room->speed);
  SavePutS32(b, room->persistent);
  SaveLoadPutU32(b, room->colour);
  SavePutS32(b, room->showColour);
  b->WriteString(room->creationCodeText);
  for (const SRoomBackground* background : room->backgrounds) WriteBackground(b, *background);
  SavePutS32(b, room->viewsEnabled);
  for (const SRoomView* view : room->views) WriteView(b, *view);
  SavePutS32(b, static_cast<int32_t>(room->tiles.size()));
  for (const STile& tile : room->tiles) WriteTile(b, tile);
  SaveLoadWriteInstances(b, room->active);
  SaveLoadWriteInstances(b, room->deactivated);
}

bool Run_LoadRoomRecord(CRoom* room, IBuffer* b) {
  SaveReader in(b);
  char* caption = in.Text();
  room->width = in.S32();
  room->height = in.S32();
  room->speed = in.S32();
  room->persistent = in.Flag();
  room->colour = in.U32();
  room->showColour = in.Flag();
  char* code = in.Text();
  if (in.Ok()) {
    RoomText_Free(room->caption);
    room->caption = caption != nullptr ? RoomText_Dup(caption) : nullptr;
    room->creationCodeText = code != nullptr ? KeepText(code) : "";
  }
  MEM_FREE(caption);
  MEM_FREE(code);
  for (SRoomBackground* background : room->backgrounds) ReadBackground(in, background);
  room->viewsEnabled = in.Flag();
  for (SRoomView* view : room->views) ReadView(in, view);
  const int32_t tiles = in.Count(kTileRecordBytes);
  if (!in.Ok() || tiles > kRoomTileLimit) return false;
  for (int32_t i = 0; i < tiles; ++i) {
    STile tile;
    ReadTile(in, &tile);
    const int32_t savedId = tile.id;
    const int32_t index = room->AddTile(tile);
    if (index < 0) return false;
    room->tiles[static_cast<size_t>(index)].id = savedId;
  }
  return in.Ok() && ReadInstances(in, b, room, true) && ReadInstances(in, b, room, false);
}

void Rooms_Write(IBuffer* b) {
  const int32_t count = Room_RunningCount();
  SavePutS32(b, count);
  SavePutS32(b, Room_InstanceIdCounter());
  SavePutS32(b, Room_TileIdCounter());
  for (int32_t i = 0; i < count; ++i) {
    const CRoom* room = Room_Running(i);
    SavePutS32(b, room != nullptr ? 1 : 0);
    if (room != nullptr) Run_SaveRoomRecord(room, b);
  }
}

// ---- The game -----------------------------------------------------------------------------------------

bool Game_SaveBuffer(IBuffer* buffer) {
  if (buffer == nullptr) return false;
  Run_SaveGlobals(buffer);
  Variable_SaveGlobals(buffer);
  Rooms_Write(buffer);
  IO_SaveVirtualKeys(buffer);
  return true;
}

bool Game_Save(const char* fileName) {
  std::string path;
  if (!File_ResolveSave(fileName, &path)) {
    DebugConsole.Output("WARNING: Game save failed, file name refused\n");
    return false;
  }
  IBuffer buffer(kSaveBufferSize, eBuffer_Grow, 1);
  Game_SaveBuffer(&buffer);
  // The used bytes: at least the whole first block, whose unwritten tail stays zero (loading stops at
  // the last block it reads).
  const bool ok = File_WriteWholeAt(path.c_str(), buffer.GetDataPtr(), static_cast<size_t>(buffer.GetUsedSize()));
  if (!ok) DebugConsole.Output("WARNING: Game save failed, %s not written\n", BaseUTF8_Shown(path).c_str());
  return ok;
}

namespace {

bool QueueBuffer(IBuffer* buffer, int32_t id) {
  SRunSaveLoadState& s = Run_State().saveLoad;
  if (s.pending != nullptr && s.pendingOwned) {
    DebugConsole.Output("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  if (buffer == nullptr) {
    DebugConsole.Output("WARNING: No buffer available for %d\n", id);
    return false;
  }
  s.pending = buffer;
  s.pendingOwned = false;
  return true;
}

}  // namespace

bool Game_LoadBuffer(IBuffer* buffer, int32_t id) { return QueueBuffer(buffer, id); }

bool RunGame_SaveBufferId(int32_t id) { return Game_SaveBuffer(Buffer_GetByIndex(id)); }

bool RunGame_LoadBufferId(int32_t id) { return QueueBuffer(Buffer_GetByIndex(id), id); }

bool Game_Load(const char* fileName) {
  if (fileName == nullptr) {
    DebugConsole.Output("WARNING: Game load failed, null filename passed\n");
    return false;
  }
  std::string path;
  const bool resolved = SaveLoadResolveLoad(fileName, &path);
  if (!resolved) path = fileName;
  if (!resolved || !File_ExistsAt(path.c_str())) {
    DebugConsole.Output("WARNING: Game load failed, %s not found\n", BaseUTF8_Shown(path).c_str());
    return false;
  }
  size_t size = 0;
  uint8_t* bytes = File_ReadWholeAt(path.c_str(), kMaxSaveFileBytes, &size);
  if (bytes == nullptr) {
    DebugConsole.Output("WARNING: Game load failed, %s cannot be read\n", BaseUTF8_Shown(path).c_str());
    return false;
  }
  auto* buffer = new IBuffer(static_cast<int32_t>(size), eBuffer_Grow, 1);
  if (size > 0) buffer->WriteRaw(bytes, static_cast<int32_t>(size), 1);
  MEM_FREE(bytes);
  buffer->Seek(0, 0);
  if (!Game_LoadBuffer(buffer)) {
    delete buffer;
    return false;
  }
  Run_State().saveLoad.pendingOwned = true;
  return true;
}

void RunGame_RequestLoad(const char* fileName) {
  SRunSaveLoadState& s = Run_State().saveLoad;
  s.requestedName = fileName != nullptr ? fileName : "";
  s.haveRequest = fileName != nullptr;
  Core_State().newRoom = ROOM_CODE_LOAD_GAME;
}

bool Game_ProcessPendingLoad() {
  SRunSaveLoadState& s = Run_State().saveLoad;
  if (s.pending == nullptr) return false;
  IBuffer* buffer = s.pending;
  const bool owned = s.pendingOwned;
  s.pending = nullptr;
  s.pendingOwned = false;
  const bool loaded = ApplyLoad(buffer);
  if (owned) delete buffer;
  return loaded;
}

void RunGame_ForgetBuffer(IBuffer* buffer) {
  if (buffer != nullptr && buffer == Run_State().saveLoad.pending) DropPending();
}

void RunGame_ClearPendingLoad() {
  DropPending();
  SRunSaveLoadState& s = Run_State().saveLoad;
  s.requestedName.clear();
  s.haveRequest = false;
}
