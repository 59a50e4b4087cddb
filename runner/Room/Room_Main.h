// Rooms: the definitions read from the ROOM chunk (or made by room_add, room_duplicate, room_assign),
// the room order, and the running copy of the current room that holds the live instances in depth
// order. Starting a room creates its placed instances and runs the create, game-start, creation-code
// and room-start steps; ending one carries persistent instances over and keeps persistent rooms.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/GameData/GameData_Format.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Room/Room_Tiles.h"

class CCode;
class CInstance;
class CPhysicsWorld;

inline constexpr int32_t ROOM_LAYER_COUNT = gamedata::rec::kRoomLayerCount;

struct SRoomBackground {
  uint8_t visible = 0;
  uint8_t foreground = 0;
  int32_t index = -1;
  float x = 0.0f;
  float y = 0.0f;
  uint8_t htiled = 1;
  uint8_t vtiled = 1;
  float xscale = 1.0f;
  float yscale = 1.0f;
  float hspeed = 0.0f;
  float vspeed = 0.0f;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1.0f;
};

struct SRoomView {
  uint8_t visible = 0;
  float viewX = 0.0f, viewY = 0.0f, viewW = 640.0f, viewH = 480.0f;
  int32_t portX = 0, portY = 0, portW = 640, portH = 480;
  float angle = 0.0f;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t follow = -1;
  int32_t surface = -1;  // -1: draw to the screen
};

// A placed instance as a room definition stores it (the ROOM instance record). `creationCode` is the
// position of its code object in the code table (-1 none), not the file's code index.
struct SRoomInstanceDef {
  int32_t x = 0;
  int32_t y = 0;
  int32_t object = 0;
  int32_t id = 0;
  int32_t creationCode = -1;
  float xscale = 1.0f;
  float yscale = 1.0f;
  uint32_t colour = 0xFFFFFFFF;  // low 24 bits blend, high 8 bits alpha 0-255
  float rotation = 0.0f;
};

// The most tiles one room holds, however they are added (tile_add, a saved game).
inline constexpr int32_t kRoomTileLimit = 1 << 20;

class CRoom {
 public:
  CRoom();
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;

  // Back to the room defaults (size 640 x 480, speed 30, grey colour, no instances or tiles...).
  void Clear();
  // Frees everything the room owns, its instances included, and clears it.
  void Free();
  // Reads a ROOM record; false when any part of it lies outside the file.
  bool LoadDefinition(const gamedata::View& file, uint32_t record, int32_t headerVersion);
  // Makes this room a copy of `source`; with `createInstances` its placed instances and tiles are made
  // from the stored lists (their ids go to the creation list), else the source's tiles are copied. The
  // source's live instances are copied in either case.
  void CopyFrom(const CRoom& source, bool createInstances);
  void SetName(const char* text);
  // A fresh empty definition: speed 30, no stored instances or tiles.
  void NewDefinition();

  // room_instance_add: appends a stored instance with a new id; returns the id.
  int32_t AddInstanceDef(float x, float y, int32_t object);
  // A new instance with a new id, in the active list by depth and in the id table.
  CInstance* CreateInstance(float x, float y, int32_t object);
  // Unlinks the instance from this room's lists and the id table and frees it.
  void RemoveInstance(CInstance* instance);
  // Removes every active instance marked for removal.
  void RemoveDestroyed();
  // Moves instances between the active and deactivated lists after their flags changed.
  void ApplyActivation();
  void ClearActiveInstances();
  void ClearDeactivatedInstances();
  void ClearInstances(CInstanceList& list);
  void ScrollBackgrounds();

  // Tiles (Room_Tiles.cpp). AddTile answers the new tile's index, or -1 when the room already holds
  // kRoomTileLimit tiles.
  int32_t AddTile(const STile& tile);
  void DeleteTile(int32_t index);
  int32_t FindTile(int32_t id);
  void SortTiles();
  void HideTileLayer(float depth);
  void ShowTileLayer(float depth);
  void ShiftTileLayer(float depth, float dx, float dy);
  void SetTileLayerDepth(float depth, float newDepth);
  int32_t FindTileInLayer(float depth, float x, float y) const;
  // The ids of every tile, and of the tiles at one depth, in the array's order.
  std::vector<int32_t> TileIds() const;
  std::vector<int32_t> TileIdsAtDepth(float depth) const;
  void DeleteTileLayer(float depth);
  void DeleteTileLayerAt(float depth, float x, float y);
  int32_t AddTileDef(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height, int32_t x, int32_t y,
                     int32_t depth, float xscale, float yscale, uint32_t colour);
  void ClearTileDefs();
  int32_t TileCapacity() const { return tileCapacity; }

  // Changes to a stored room (Room_Edit.cpp). The texts are copied; a null code text leaves none.
  void SetCaption(const char* text);
  void SetCode(const char* text);
  // Layer `layer` 0..7 (others: nothing): the given fields, scales back to 1, the blend kept.
  void SetBackgroundLayer(int32_t layer, bool visible, bool foreground, int32_t background, float x, float y,
                          bool htiled, bool vtiled, float hspeed, float vspeed, float alpha);
  // View `view` 0..7 (others: nothing): every field but the angle and the surface.
  void SetView(int32_t view, bool visible, int32_t viewX, int32_t viewY, int32_t viewW, int32_t viewH, int32_t portX,
               int32_t portY, int32_t portW, int32_t portH, int32_t hborder, int32_t vborder, int32_t hspeed,
               int32_t vspeed, int32_t follow);

  int32_t cachedTile = -1;
  char* caption = nullptr;
  int32_t speed = 30;
  int32_t width = 640;
  int32_t height = 480;
  uint8_t persistent = 0;
  uint32_t colour = 0xC0C0C0;
  uint8_t showColour = 1;
  SRoomBackground* backgrounds[ROOM_LAYER_COUNT] = {};
  uint8_t viewsEnabled = 0;
  uint8_t clearViewBackground = 0;
  uint8_t clearDisplayBuffer = 0;
  SRoomView* views[ROOM_LAYER_COUNT] = {};
  const char* creationCodeText = "";  // ownCodeText once a script set it
  char* ownCodeText = nullptr;
  CCode* creationCode = nullptr;  // owned by the code table
  uint8_t usesPhysics = 0;
  int32_t gravityX = 0;
  int32_t gravityY = 0;
  float pixelsToMetres = 0.1f;
  CInstanceList active;
  CInstanceList deactivated;
  std::vector<int32_t> creationList;      // ids of the placed instances, used once by Room_Start
  bool hasDefinition = false;             // a stored definition (read, or made by NewDefinition)
  CPhysicsWorld* physicsWorld = nullptr;  // owned; made, copied and freed through the physics hooks
  std::vector<STile> tiles;
  std::vector<SRoomInstanceDef> instanceDefs;
  std::vector<STileDef> tileDefs;
  char* name = nullptr;
  uint8_t isCopy = 0;

 private:
  int32_t tileCapacity = 0;
  void ReleaseTiles();
};

// ---- The room tables ---------------------------------------------------------------------------------
// Empties the definitions, names and order (and frees any running room). Room_InitTable, which the
// loader calls, is the same. The ROOM reader Room_Load (Load_ChunkReaders.h) makes one definition per
// record, keeps empty slots, and takes the room order and the id counters from the header read before.
void Room_InitTables();
void Room_SetInstanceIdCounter(int32_t n);
void Room_SetTileIdCounter(int32_t n);
int32_t Room_InstanceIdCounter();
int32_t Room_TileIdCounter();
// The next instance and tile ids (++counter).
int32_t Room_NextInstanceId();
int32_t Room_NextTileId();
bool Room_Prepare();

int32_t Room_Count();
bool Room_Exists(int32_t index);
CRoom* Room_Get(int32_t index);
const char* Room_GetName(int32_t index);
int32_t Room_Find(const char* name);
int32_t Room_OrderCount();
int32_t Room_OrderEntry(int32_t position);
int32_t Room_First();
int32_t Room_Last();
int32_t Room_Previous(int32_t room);
int32_t Room_Next(int32_t room);
int32_t Room_Add();
int32_t Room_Duplicate(int32_t index);
bool Room_Assign(int32_t target, int32_t source);

// ---- The running room --------------------------------------------------------------------------------
int32_t Room_CurrentIndex();
CRoom* Room_Current();
// Every instance of the current room (active or deactivated) showing `sprite` gets its box recomputed
// before its next use: the sprite's size, origin or box changed.
void Room_MarkInstancesOfSprite(int32_t sprite);
// The running room kept in a slot (the current room, or a persistent room that was left); null if none.
CRoom* Room_Running(int32_t index);
void Room_Start(int32_t index, bool gameStart);
void Room_End(bool gameEnd);
void Room_Change(int32_t index);
void CarriedList_Free();
// Frees every running room (at the end of the game).
void Room_FreeRunning();
// The size of the running-room table.
int32_t Room_RunningCount();
// A loaded saved game: frees every running room, takes `rooms` as the table (leaving it empty) and makes
// slot `current` the current room, its instances joining the id table and their objects' lists.
void Room_ReplaceRunning(std::vector<CRoom*>* rooms, int32_t current);
// Shut-down: no current room; every definition, the order and the names go; the running rooms too.
void Room_FreeAll();

// room_tile_add_ext's tile colour: white with the alpha (clamped to 0..1, times 255, truncated) on top.
uint32_t Room_TileColourFromAlpha(double alpha);

// The rooms' names and captions: plain heap copies, as the room tables outlive a game data unload.
char* RoomText_Dup(const char* text);
void RoomText_Free(char* text);

// ROOM: room definitions.
bool Room_Load(const gamedata::View& file, uint32_t dataOffset, uint32_t dataLength);
// Before the chunks are read: the room table is made.
void Room_InitTable();
