// Room tiles: the per-frame sort on an already sorted array (the common case) and after a layer's depth
// changed, and the id lookup that tile_* built-ins make.
#include <benchmark/benchmark.h>

#include "runner/Room/Room_Main.h"

namespace {

void FillTiles(CRoom* room, int count) {
  for (int i = 0; i < count; ++i) {
    STile t;
    t.depth = static_cast<float>((i * 7919) % 50) * 10.0f;
    t.width = t.height = 16;
    room->AddTile(t);
  }
}

void BM_Room_SortTilesSorted(benchmark::State& state) {
  CRoom room;
  FillTiles(&room, static_cast<int>(state.range(0)));
  room.SortTiles();
  for (auto _ : state) {
    room.SortTiles();
    benchmark::DoNotOptimize(room.tiles.data());
  }
}
BENCHMARK(BM_Room_SortTilesSorted)->Arg(1000)->Arg(10000);

void BM_Room_SortTilesAfterLayerMove(benchmark::State& state) {
  CRoom room;
  FillTiles(&room, static_cast<int>(state.range(0)));
  room.SortTiles();
  float from = 0.0f, to = 495.0f;
  for (auto _ : state) {
    room.SetTileLayerDepth(from, to);
    room.SortTiles();
    std::swap(from, to);
  }
}
BENCHMARK(BM_Room_SortTilesAfterLayerMove)->Arg(1000)->Arg(10000);

void BM_Room_FindTileUncached(benchmark::State& state) {
  CRoom room;
  FillTiles(&room, static_cast<int>(state.range(0)));
  const int32_t first = room.tiles.front().id;
  const int32_t last = room.tiles.back().id;
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(room.FindTile(flip ? first : last));
    flip = !flip;
  }
}
BENCHMARK(BM_Room_FindTileUncached)->Arg(1000);

}  // namespace
