// Writes a small game to look at: a room of coloured squares over a tiled background, seen through
// two views side by side. `gamedata_demo out.win`, then `corvalen -game out.win`.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/gamedata/Writer.h"

namespace {

gamedata::Writer DemoGame() {
  using namespace gamedata;
  Writer w;
  HeaderDef header;
  header.displayName = "Corvalen demo";
  w.SetHeader(header);
  // Page: a red 32x32 square, a checker of two blues for the background.
  constexpr uint32_t kSize = 32;
  std::vector<uint32_t> pixels(2 * kSize * kSize);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < 2 * kSize; ++x) {
      const bool checker = ((x / 8) + (y / 8)) % 2 == 0;
      pixels[y * 2 * kSize + x] = x < kSize ? 0xFFE03030u : (checker ? 0xFF203070u : 0xFF304090u);
    }
  }
  TexturePageDef page;
  page.image = RawPageImage(2 * kSize, kSize, pixels);
  w.AddTexturePage(page);
  for (int16_t sx : {int16_t{0}, int16_t{kSize}}) {
    TexturePageEntryDef e;
    e.sourceX = sx, e.sourceW = e.sourceH = e.targetW = e.targetH = e.boundingW = e.boundingH = kSize;
    w.AddTexturePageEntry(e);
  }
  SpriteDef sprite;
  sprite.name = "spr_square";
  sprite.width = sprite.height = kSize;
  sprite.frames = {0};
  w.AddSprite(sprite);
  BackgroundDef background;
  background.name = "bg_checker";
  background.texturePageEntry = 1;
  w.AddBackground(background);
  ObjectDef square;
  square.name = "obj_square";
  square.sprite = 0;
  w.AddObject(square);

  RoomDef room;
  room.name = "rm_demo";
  room.width = 640;
  room.height = 480;
  room.colour = 0x202020;
  RoomBackgroundDef layer;
  layer.visible = true;
  layer.background = 0;
  room.backgrounds.push_back(layer);
  room.viewsEnabled = true;
  RoomViewDef left, right;
  left.visible = right.visible = true;
  left.viewW = right.viewW = 320;
  left.portW = right.portW = 320;
  right.viewX = 160;
  right.portX = 320;
  room.views = {left, right};
  int32_t id = 100001;
  for (int32_t i = 0; i < 8; ++i) {
    RoomInstanceDef instance;
    instance.x = 40 + 64 * i;
    instance.y = 60 + 40 * (i % 4);
    instance.id = id++;
    instance.rotation = 11.25f * static_cast<float>(i);
    room.instances.push_back(instance);
  }
  w.AddRoom(room);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s out.win\n", argv[0]);
    return 2;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!DemoGame().TryBuild(&bytes, &error)) {
    std::fprintf(stderr, "cannot build the demo game: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("wrote %s (%zu bytes)\n", argv[1], bytes.size());
  return 0;
}
