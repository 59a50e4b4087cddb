// The tile array of a running room: ids, the cached lookup, the depth sort, layer operations with
// their containment rule, and the stored tile list of a definition.
#include "runner/Room/Room_Main.h"

#include <gtest/gtest.h>

namespace {

STile Tile(float x, float y, float depth, int32_t w = 10, int32_t h = 10) {
  STile t;
  t.x = x;
  t.y = y;
  t.depth = depth;
  t.width = w;
  t.height = h;
  return t;
}

class RoomTiles : public ::testing::Test {
 protected:
  void SetUp() override { Room_SetTileIdCounter(10000000); }
  CRoom room;
};

TEST_F(RoomTiles, AddGivesNewIdsAndFindUsesTheCache) {
  EXPECT_EQ(room.AddTile(Tile(0, 0, 100)), 0);
  EXPECT_EQ(room.AddTile(Tile(0, 0, 200)), 1);
  EXPECT_EQ(room.tiles[0].id, 10000001);
  EXPECT_EQ(room.tiles[1].id, 10000002);
  EXPECT_EQ(room.cachedTile, 1);
  EXPECT_EQ(room.FindTile(10000001), 0);
  EXPECT_EQ(room.cachedTile, 0);
  EXPECT_EQ(room.FindTile(42), -1);
  // After a deletion the cached index points at another tile: the id check catches it.
  room.DeleteTile(0);
  EXPECT_EQ(room.FindTile(10000001), -1);
  EXPECT_EQ(room.FindTile(10000002), 0);
  room.DeleteTile(5);  // out of range: nothing
  room.DeleteTile(-1);
  EXPECT_EQ(room.tiles.size(), 1u);
}

TEST_F(RoomTiles, DeletingTheLastTileFreesTheArray) {
  for (int i = 0; i < 11; ++i) room.AddTile(Tile(0, 0, 0));
  EXPECT_EQ(room.TileCapacity(), 20);
  while (!room.tiles.empty()) room.DeleteTile(0);
  EXPECT_EQ(room.TileCapacity(), 0);
  room.AddTile(Tile(0, 0, 0));
  EXPECT_EQ(room.TileCapacity(), 10);
}

// The array doubles from 10 (a saved game of many tiles loads in linear time), and a room holds at most
// its bound of tiles: one more is refused.
TEST_F(RoomTiles, TheArrayDoublesUpToTheRoomsBound) {
  int32_t grown = 0, capacity = 0;
  for (int32_t i = 0; i < kRoomTileLimit; ++i) {
    ASSERT_EQ(room.AddTile(Tile(0, 0, 0)), i);
    if (room.TileCapacity() != capacity) ++grown, capacity = room.TileCapacity();
  }
  EXPECT_EQ(grown, 18);  // 10, 20, 40, ... 1,310,720 capped at 1,048,576
  EXPECT_EQ(room.TileCapacity(), kRoomTileLimit);
  const int32_t lastId = room.tiles.back().id;
  EXPECT_EQ(room.AddTile(Tile(0, 0, 0)), -1);
  EXPECT_EQ(room.tiles.size(), static_cast<size_t>(kRoomTileLimit));
  EXPECT_EQ(room.tiles.back().id, lastId);
}

TEST_F(RoomTiles, SortOrdersByDecreasingDepthKeepingEqualDepthsInOrder) {
  room.AddTile(Tile(1, 0, 100));
  room.AddTile(Tile(2, 0, 200));
  room.AddTile(Tile(3, 0, 100));
  room.AddTile(Tile(4, 0, 300));
  room.SortTiles();
  std::vector<float> xs;
  for (const STile& t : room.tiles) xs.push_back(t.x);
  EXPECT_EQ(xs, (std::vector<float>{4, 2, 1, 3}));
}

TEST_F(RoomTiles, IdListsFollowTheArrayAndMatchDepthsExactly) {
  room.AddTile(Tile(0, 0, 100));
  room.AddTile(Tile(0, 0, 100.5f));
  room.AddTile(Tile(0, 0, 100));
  EXPECT_EQ(room.TileIds(), (std::vector<int32_t>{10000001, 10000002, 10000003}));
  EXPECT_EQ(room.TileIdsAtDepth(100), (std::vector<int32_t>{10000001, 10000003}));
  EXPECT_TRUE(room.TileIdsAtDepth(100.25f).empty());
  room.DeleteTile(0);
  EXPECT_EQ(room.TileIds(), (std::vector<int32_t>{10000002, 10000003}));
  EXPECT_TRUE(CRoom().TileIds().empty());
}

TEST_F(RoomTiles, LayerOperationsTouchOnlyTheirDepth) {
  room.AddTile(Tile(0, 0, 5));
  room.AddTile(Tile(0, 0, 6));
  room.HideTileLayer(5);
  EXPECT_EQ(room.tiles[0].visible, 0);
  EXPECT_EQ(room.tiles[1].visible, 1);
  room.ShowTileLayer(5);
  EXPECT_EQ(room.tiles[0].visible, 1);
  room.ShiftTileLayer(5, 3, -4);
  EXPECT_EQ(room.tiles[0].x, 3.0f);
  EXPECT_EQ(room.tiles[0].y, -4.0f);
  EXPECT_EQ(room.tiles[1].x, 0.0f);
  room.SetTileLayerDepth(6, 7);
  EXPECT_EQ(room.tiles[1].depth, 7.0f);
  room.DeleteTileLayer(5);
  ASSERT_EQ(room.tiles.size(), 1u);
  EXPECT_EQ(room.tiles[0].depth, 7.0f);
  room.DeleteTileLayer(7);
  EXPECT_EQ(room.TileCapacity(), 0);
}

TEST_F(RoomTiles, FindAndDeleteAtUseHalfOpenRectanglesAndTheNearestCentre) {
  room.AddTile(Tile(0, 0, 1, 20, 20));  // centre (10, 10)
  room.AddTile(Tile(4, 4, 1, 10, 10));  // centre (9, 9)
  room.AddTile(Tile(0, 0, 2, 40, 40));  // other layer
  room.AddTile(Tile(8, 8, 1, 4, 4));    // centre (10, 10): ties with tile 0, comes later
  EXPECT_EQ(room.FindTileInLayer(1, 9, 9), 1);
  EXPECT_EQ(room.FindTileInLayer(1, 10, 10), 0);  // equal distance: the earlier tile
  EXPECT_EQ(room.FindTileInLayer(1, 20, 5), -1);  // right edge is outside
  EXPECT_EQ(room.FindTileInLayer(1, 5, 20), -1);  // bottom edge too
  EXPECT_EQ(room.FindTileInLayer(3, 1, 1), -1);
  room.tiles[0].xscale = 2.0f;
  EXPECT_EQ(room.FindTileInLayer(1, 39, 1), 0);  // the scale widens it
  room.DeleteTileLayerAt(1, 9, 9);               // tiles 0, 1 and 3 all contain (9, 9)
  ASSERT_EQ(room.tiles.size(), 1u);
  EXPECT_EQ(room.tiles[0].depth, 2.0f);
}

TEST_F(RoomTiles, StoredTileDefinitions) {
  const int32_t id = room.AddTileDef(3, 1, 2, 16, 8, 100, 200, -5, 2.0f, 1.0f, 0xFF00FF00);
  EXPECT_EQ(id, 10000001);
  ASSERT_EQ(room.tileDefs.size(), 1u);
  const STile made = Room_TileFromDef(room.tileDefs[0]);
  EXPECT_EQ(made.x, 100.0f);
  EXPECT_EQ(made.depth, -5.0f);
  EXPECT_EQ(made.background, 3);
  EXPECT_EQ(made.blend, 0x00FF00u);
  EXPECT_EQ(made.alpha, 1.0f);
  EXPECT_EQ(made.id, id);
  room.ClearTileDefs();
  EXPECT_TRUE(room.tileDefs.empty());
}

}  // namespace
