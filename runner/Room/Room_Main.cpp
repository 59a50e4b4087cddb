#include "runner/Room/Room_Main.h"

#include <cstdio>
#include <cstring>

#include "runner/Background/Background_Main.h"
#include "runner/Base/Base_Hook.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_Value.h"
#include "runner/GameData/GameData.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_State.h"

namespace {

char* DupOrNull(const char* text) { return RoomText_Dup(text); }

void FreeText(char** text) {
  RoomText_Free(*text);
  *text = nullptr;
}

}  // namespace

char* RoomText_Dup(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

void RoomText_Free(char* text) { delete[] text; }

// ---- CRoom -------------------------------------------------------------------------------------------

CRoom::CRoom() {
  for (int i = 0; i < ROOM_LAYER_COUNT; ++i) {
    backgrounds[i] = new SRoomBackground();
    views[i] = new SRoomView();
  }
  Clear();
}

CRoom::~CRoom() {
  Free();
  for (int i = 0; i < ROOM_LAYER_COUNT; ++i) {
    delete backgrounds[i];
    delete views[i];
  }
  FreeText(&name);
}

void CRoom::Clear() {
  width = 640;
  height = 480;
  speed = 30;
  persistent = 0;
  colour = 0xC0C0C0;
  showColour = 1;
  FreeText(&caption);
  FreeText(&ownCodeText);
  creationCodeText = "";
  creationCode = nullptr;
  usesPhysics = 0;
  gravityX = 0;
  gravityY = 0;
  pixelsToMetres = 0.1f;
  for (int i = 0; i < ROOM_LAYER_COUNT; ++i) {
    *backgrounds[i] = SRoomBackground{};
    *views[i] = SRoomView{};
  }
  viewsEnabled = 0;
  clearViewBackground = 0;
  clearDisplayBuffer = 0;
  cachedTile = -1;
}

void Room_SetHooks(const Room_Hooks& hooks) { Room_State().hooks = hooks; }

void CRoom::Free() {
  // The world goes first: it detaches the physics objects of every instance bound to it.
  const Room_Hooks& hooks = Room_State().hooks;
  if (physicsWorld != nullptr && CORVALEN_HOOK(Room, hooks, freeWorld)) hooks.freeWorld(this);
  physicsWorld = nullptr;
  if (isCopy != 0) {
    instanceDefs.clear();
    tileDefs.clear();
    hasDefinition = false;
  }
  Clear();
  ReleaseTiles();
  ClearDeactivatedInstances();
  ClearActiveInstances();
  creationList.clear();
}

void CRoom::SetName(const char* text) {
  FreeText(&name);
  name = DupOrNull(text);
}

void CRoom::NewDefinition() {
  hasDefinition = true;
  speed = 30;
  instanceDefs.clear();
  tileDefs.clear();
}

bool CRoom::LoadDefinition(const gamedata::View& file, uint32_t record, int32_t headerVersion) {
  namespace rec = gamedata::rec;
  Clear();
  const int words = headerVersion > 5 ? rec::kRoomWords : 14;
  if (!file.Contains(record, static_cast<uint64_t>(words) * 4)) return false;
  const auto word = [&](int i) {
    uint32_t value = 0;
    file.U32(record + static_cast<uint64_t>(i) * 4, &value);
    return value;
  };
  const auto sword = [&](int i) { return static_cast<int32_t>(word(i)); };
  const auto fword = [&](int i) {
    float value = 0.0f;
    file.F32(record + static_cast<uint64_t>(i) * 4, &value);
    return value;
  };
  const char* roomName = nullptr;
  const char* roomCaption = nullptr;
  if (!file.Name(word(0), &roomName) || !file.String(word(1), &roomCaption)) return false;
  SetName(roomName);
  caption = DupOrNull(roomCaption);
  width = sword(2);
  height = sword(3);
  speed = sword(4);
  persistent = word(5) != 0;
  colour = word(6);
  showColour = word(7) != 0;
  creationCodeText = "";
  creationCode = sword(8) != -1 ? Code_GetByIndex(Code_Add(sword(8), false)) : nullptr;
  const uint32_t flags = word(9);
  viewsEnabled = (flags & rec::kRoomFlagViewsEnabled) != 0;
  clearViewBackground = (flags & rec::kRoomFlagClearViewBackground) != 0;
  clearDisplayBuffer = (flags & rec::kRoomFlagNoClearDisplayBuffer) == 0;
  if (headerVersion > 5) {
    usesPhysics = word(14) != 0;
    gravityX = Base_TruncToInt32(fword(19));
    gravityY = Base_TruncToInt32(fword(20));
    pixelsToMetres = fword(21);
  }

  // The four sub-lists: {count, record offsets}; empty slots are skipped.
  const auto walk = [&](int listWord, int recordWords, uint32_t limit, auto&& read) {
    const uint32_t list = word(listWord);
    if (list == 0) return true;
    uint32_t count = 0;
    if (!file.ListCount(list, &count)) return false;
    for (uint32_t i = 0; i < count && i < limit; ++i) {
      const uint32_t entry = file.ListEntry(list, i);
      if (entry == 0) continue;
      if (!file.Contains(entry, static_cast<uint64_t>(recordWords) * 4)) return false;
      const auto at = [&](int w) {
        uint32_t value = 0;
        file.U32(entry + static_cast<uint64_t>(w) * 4, &value);
        return value;
      };
      read(i, at);
    }
    return true;
  };
  const auto asFloat = [](uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  };
  const bool ok = walk(10, rec::kRoomBackgroundWords, ROOM_LAYER_COUNT,
                       [&](uint32_t i, auto&& at) {
                         SRoomBackground& b = *backgrounds[i];
                         b.visible = at(0) != 0;
                         b.foreground = at(1) != 0;
                         b.index = static_cast<int32_t>(at(2));
                         b.x = static_cast<float>(static_cast<int32_t>(at(3)));
                         b.y = static_cast<float>(static_cast<int32_t>(at(4)));
                         b.htiled = at(5) != 0;
                         b.vtiled = at(6) != 0;
                         b.hspeed = static_cast<float>(static_cast<int32_t>(at(7)));
                         b.vspeed = static_cast<float>(static_cast<int32_t>(at(8)));
                         b.blend = 0xFFFFFF;
                         b.alpha = 1.0f;
                         int32_t bw = 0, bh = 0;
                         if (at(9) != 0 && Background_GetSize(b.index, &bw, &bh)) {
                           if (bw > 0) b.xscale = static_cast<float>(width) / static_cast<float>(bw);
                           if (bh > 0) b.yscale = static_cast<float>(height) / static_cast<float>(bh);
                         }
                       }) &&
                  walk(11, rec::kRoomViewWords, ROOM_LAYER_COUNT,
                       [&](uint32_t i, auto&& at) {
                         SRoomView& v = *views[i];
                         v.visible = at(0) != 0;
                         v.viewX = static_cast<float>(static_cast<int32_t>(at(1)));
                         v.viewY = static_cast<float>(static_cast<int32_t>(at(2)));
                         v.viewW = static_cast<float>(static_cast<int32_t>(at(3)));
                         v.viewH = static_cast<float>(static_cast<int32_t>(at(4)));
                         v.portX = static_cast<int32_t>(at(5));
                         v.portY = static_cast<int32_t>(at(6));
                         v.portW = static_cast<int32_t>(at(7));
                         v.portH = static_cast<int32_t>(at(8));
                         v.hborder = static_cast<int32_t>(at(9));
                         v.vborder = static_cast<int32_t>(at(10));
                         v.hspeed = static_cast<int32_t>(at(11));
                         v.vspeed = static_cast<int32_t>(at(12));
                         v.follow = static_cast<int32_t>(at(13));
                         v.angle = 0.0f;
                       }) &&
                  walk(12, rec::kRoomInstanceWords, UINT32_MAX,
                       [&](uint32_t, auto&& at) {
                         SRoomInstanceDef d;
                         d.x = static_cast<int32_t>(at(0));
                         d.y = static_cast<int32_t>(at(1));
                         d.object = static_cast<int32_t>(at(2));
                         d.id = static_cast<int32_t>(at(3));
                         const int32_t code = static_cast<int32_t>(at(4));
                         d.creationCode = code != -1 ? Code_Add(code, false) : -1;
                         d.xscale = asFloat(at(5));
                         d.yscale = asFloat(at(6));
                         d.colour = at(7);
                         d.rotation = asFloat(at(8));
                         instanceDefs.push_back(d);
                       }) &&
                  walk(13, rec::kRoomTileWords, UINT32_MAX, [&](uint32_t, auto&& at) {
                    STileDef d;
                    d.x = static_cast<int32_t>(at(0));
                    d.y = static_cast<int32_t>(at(1));
                    d.background = static_cast<int32_t>(at(2));
                    d.left = static_cast<int32_t>(at(3));
                    d.top = static_cast<int32_t>(at(4));
                    d.width = static_cast<int32_t>(at(5));
                    d.height = static_cast<int32_t>(at(6));
                    d.depth = static_cast<int32_t>(at(7));
                    d.id = static_cast<int32_t>(at(8));
                    d.xscale = asFloat(at(9));
                    d.yscale = asFloat(at(10));
                    d.colour = at(11);
                    tileDefs.push_back(d);
                  });
  hasDefinition = true;
  return ok;
}

int32_t CRoom::AddInstanceDef(float x, float y, int32_t object) {
  SRoomInstanceDef d;
  d.x = static_cast<int32_t>(x);
  d.y = static_cast<int32_t>(y);
  d.object = object;
  d.id = Room_NextInstanceId();
  d.creationCode = -1;
  d.colour = 0xFFFFFFFF;
  instanceDefs.push_back(d);
  return d.id;
}

// ---- Tables ------------------------------------------------------------------------------------------

void Room_SetInstanceIdCounter(int32_t n) { Room_State().instanceIdCounter = n; }
void Room_SetTileIdCounter(int32_t n) { Room_State().tileIdCounter = n; }
int32_t Room_InstanceIdCounter() { return Room_State().instanceIdCounter; }
int32_t Room_TileIdCounter() { return Room_State().tileIdCounter; }
int32_t Room_NextInstanceId() { return ++Room_State().instanceIdCounter; }
int32_t Room_NextTileId() { return ++Room_State().tileIdCounter; }
bool Room_Prepare() { return true; }

static void FreeDefinitions() {
  SRoomState& s = Room_State();
  for (CRoom* room : s.definitions) delete room;
  for (char* text : s.names) RoomText_Free(text);
  s.definitions.clear();
  s.names.clear();
  s.order.clear();
}

void Room_InitTables() {
  Room_FreeRunning();
  FreeDefinitions();
}

void Room_InitTable() { Room_InitTables(); }

void RoomOrder_Read(const int32_t* order, int32_t count) {
  Room_State().order.assign(order, order + (count > 0 && order != nullptr ? count : 0));
}

bool Room_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t) {
  SRoomState& s = Room_State();
  const SGameHeader& header = GameData_Header();
  uint32_t count = 0;
  if (!file.ListCount(dataOffset, &count)) return false;
  Room_InitTables();
  // The header (read first) holds the order and where the id counters start.
  RoomOrder_Read(header.roomOrder, header.roomOrderCount);
  Room_SetInstanceIdCounter(header.lastInstanceId);
  Room_SetTileIdCounter(header.lastTileId);
  s.definitions.assign(count, nullptr);
  s.names.assign(count, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = file.ListEntry(dataOffset, i);
    if (record == 0) continue;
    CRoom* room = new CRoom();
    s.definitions[i] = room;
    if (!room->LoadDefinition(file, record, header.version)) {
      FreeDefinitions();
      return false;
    }
    s.names[i] = DupOrNull(room->name);
  }
  return true;
}

int32_t Room_Count() { return static_cast<int32_t>(Room_State().definitions.size()); }

bool Room_Exists(int32_t index) { return Room_Get(index) != nullptr; }

CRoom* Room_Get(int32_t index) {
  if (index < 0 || index >= Room_Count()) return nullptr;
  return Room_State().definitions[static_cast<size_t>(index)];
}

const char* Room_GetName(int32_t index) {
  SRoomState& s = Room_State();
  if (index < 0 || index >= static_cast<int32_t>(s.names.size()) || s.names[static_cast<size_t>(index)] == nullptr)
    return "<undefined>";
  return s.names[static_cast<size_t>(index)];
}

int32_t Room_Find(const char* name) {
  SRoomState& s = Room_State();
  if (name == nullptr) return -1;
  for (size_t i = 0; i < s.names.size(); ++i) {
    if (s.names[i] != nullptr && std::strcmp(s.names[i], name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Room_OrderCount() { return static_cast<int32_t>(Room_State().order.size()); }

int32_t Room_OrderEntry(int32_t position) {
  return position >= 0 && position < Room_OrderCount() ? Room_State().order[static_cast<size_t>(position)] : -1;
}

int32_t Room_First() { return Room_OrderEntry(0); }
int32_t Room_Last() { return Room_OrderEntry(Room_OrderCount() - 1); }

int32_t Room_Previous(int32_t room) {
  SRoomState& s = Room_State();
  const int32_t count = Room_OrderCount();
  if (count < 2) return -1;
  for (int32_t i = 1; i < count; ++i) {
    if (s.order[static_cast<size_t>(i)] == room) return s.order[static_cast<size_t>(i - 1)];
  }
  return s.order[static_cast<size_t>(count - 2)];
}

int32_t Room_Next(int32_t room) {
  SRoomState& s = Room_State();
  const int32_t count = Room_OrderCount();
  if (count < 2) return -1;
  for (int32_t i = count - 2; i >= 0; --i) {
    if (s.order[static_cast<size_t>(i)] == room) return s.order[static_cast<size_t>(i + 1)];
  }
  return s.order[1];
}

static int32_t InsertNewRoom(CRoom* room) {
  SRoomState& s = Room_State();
  const int32_t index = static_cast<int32_t>(s.names.size());
  char text[32];
  std::snprintf(text, sizeof text, "__newroom%d", index);
  room->SetName(text);
  if (s.definitions.size() < s.names.size() + 1) s.definitions.resize(s.names.size() + 1, nullptr);
  delete s.definitions[static_cast<size_t>(index)];
  s.definitions[static_cast<size_t>(index)] = room;
  s.names.push_back(RoomText_Dup(text));
  return index;
}

int32_t Room_Add() {
  CRoom* room = new CRoom();
  room->NewDefinition();
  return InsertNewRoom(room);
}

int32_t Room_Duplicate(int32_t index) {
  const CRoom* source = Room_Get(index);
  if (source == nullptr) return -1;
  CRoom* room = new CRoom();
  room->isCopy = 1;
  room->CopyFrom(*source, false);
  return InsertNewRoom(room);
}

bool Room_Assign(int32_t target, int32_t source) {
  CRoom* from = Room_Get(source);
  CRoom* to = Room_Get(target);
  if (from == nullptr || to == nullptr) return false;
  if (from == to) return true;
  CRoom* room = new CRoom();
  room->isCopy = 1;
  room->CopyFrom(*from, false);
  room->SetName(to->name);
  delete to;
  Room_State().definitions[static_cast<size_t>(target)] = room;
  return true;
}

void Room_FreeAll() {
  Room_FreeRunning();
  FreeDefinitions();
}


void Room_MarkInstancesOfSprite(int32_t sprite) {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  for (CInstanceList* list : {&room->active, &room->deactivated}) {
    for (CInstance* i = list->head; i != nullptr; i = i->next) {
      if (i->sprite_index == sprite) i->bbox_dirty = 1;
    }
  }
}
