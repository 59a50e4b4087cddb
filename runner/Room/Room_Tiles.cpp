#include "runner/Room/Room_Tiles.h"

#include <algorithm>

#include "runner/Room/Room_Main.h"

bool STile::Contains(float px, float py) const {
  return x <= px && px < x + static_cast<float>(width) * xscale && y <= py &&
         py < y + static_cast<float>(height) * yscale;
}

STile Room_TileFromDef(const STileDef& def) {
  STile tile;
  tile.x = static_cast<float>(def.x);
  tile.y = static_cast<float>(def.y);
  tile.background = def.background;
  tile.left = def.left;
  tile.top = def.top;
  tile.width = def.width;
  tile.height = def.height;
  tile.depth = static_cast<float>(def.depth);
  tile.id = def.id;
  tile.xscale = def.xscale;
  tile.yscale = def.yscale;
  tile.blend = def.colour & 0xFFFFFF;
  tile.alpha = static_cast<float>(def.colour >> 24) / 255.0f;
  tile.visible = 1;
  return tile;
}

void CRoom::ReleaseTiles() {
  std::vector<STile>().swap(tiles);
  tileCapacity = 0;
  cachedTile = -1;
}

int32_t CRoom::AddTile(const STile& tile) {
  if (static_cast<int32_t>(tiles.size()) >= kRoomTileLimit) return -1;
  if (static_cast<int32_t>(tiles.size()) >= tileCapacity) {
    // Doubling from 10: growing by 10 made a save of many tiles take quadratic time to load.
    tileCapacity = tileCapacity == 0 ? 10 : std::min(tileCapacity * 2, kRoomTileLimit);
    tiles.reserve(static_cast<size_t>(tileCapacity));
  }
  tiles.push_back(tile);
  tiles.back().id = Room_NextTileId();
  cachedTile = static_cast<int32_t>(tiles.size()) - 1;
  return cachedTile;
}

void CRoom::DeleteTile(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(tiles.size())) return;
  tiles.erase(tiles.begin() + index);
  // The cached index may now name another tile; FindTile checks the id before trusting it.
  if (tiles.empty()) ReleaseTiles();
}

int32_t CRoom::FindTile(int32_t id) {
  const int32_t count = static_cast<int32_t>(tiles.size());
  if (cachedTile >= 0 && cachedTile < count && tiles[static_cast<size_t>(cachedTile)].id == id) return cachedTile;
  for (int32_t i = 0; i < count; ++i) {
    if (tiles[static_cast<size_t>(i)].id == id) {
      cachedTile = i;
      return i;
    }
  }
  return -1;
}

void CRoom::SortTiles() {
  const auto deeper = [](const STile& a, const STile& b) { return a.depth > b.depth; };
  if (std::is_sorted(tiles.begin(), tiles.end(), deeper)) return;
  // Stable: tiles of equal depth keep their order.
  std::stable_sort(tiles.begin(), tiles.end(), deeper);
}

void CRoom::HideTileLayer(float depth) {
  for (STile& tile : tiles) {
    if (tile.depth == depth) tile.visible = 0;
  }
}

void CRoom::ShowTileLayer(float depth) {
  for (STile& tile : tiles) {
    if (tile.depth == depth) tile.visible = 1;
  }
}

void CRoom::ShiftTileLayer(float depth, float dx, float dy) {
  for (STile& tile : tiles) {
    if (tile.depth == depth) {
      tile.x += dx;
      tile.y += dy;
    }
  }
}

void CRoom::SetTileLayerDepth(float depth, float newDepth) {
  for (STile& tile : tiles) {
    if (tile.depth == depth) tile.depth = newDepth;
  }
}

int32_t CRoom::FindTileInLayer(float depth, float x, float y) const {
  int32_t best = -1;
  float bestDistance = 0.0f;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const STile& tile = tiles[i];
    if (tile.depth != depth || !tile.Contains(x, y)) continue;
    const float cx = tile.x + static_cast<float>(tile.width) * tile.xscale * 0.5f;
    const float cy = tile.y + static_cast<float>(tile.height) * tile.yscale * 0.5f;
    const float distance = (cx - x) * (cx - x) + (cy - y) * (cy - y);
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<int32_t> CRoom::TileIds() const {
  std::vector<int32_t> ids;
  ids.reserve(tiles.size());
  for (const STile& tile : tiles) ids.push_back(tile.id);
  return ids;
}

std::vector<int32_t> CRoom::TileIdsAtDepth(float depth) const {
  std::vector<int32_t> ids;
  for (const STile& tile : tiles) {
    if (tile.depth == depth) ids.push_back(tile.id);
  }
  return ids;
}

void CRoom::DeleteTileLayer(float depth) {
  std::erase_if(tiles, [depth](const STile& tile) { return tile.depth == depth; });
  if (tiles.empty()) ReleaseTiles();
}

void CRoom::DeleteTileLayerAt(float depth, float x, float y) {
  std::erase_if(tiles, [depth, x, y](const STile& tile) { return tile.depth == depth && tile.Contains(x, y); });
  if (tiles.empty()) ReleaseTiles();
}

int32_t CRoom::AddTileDef(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height, int32_t x,
                          int32_t y, int32_t depth, float xscale, float yscale, uint32_t colour) {
  STileDef def;
  def.x = x;
  def.y = y;
  def.background = background;
  def.left = left;
  def.top = top;
  def.width = width;
  def.height = height;
  def.depth = depth;
  def.id = Room_NextTileId();
  def.xscale = xscale;
  def.yscale = yscale;
  def.colour = colour;
  tileDefs.push_back(def);
  return def.id;
}

void CRoom::ClearTileDefs() { tileDefs.clear(); }
