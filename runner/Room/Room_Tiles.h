// Tiles: rectangles cut from a background and placed in a room at a depth. A running room keeps them in
// an array that drawing walks in decreasing depth; a room definition keeps the records the room starts
// with. The operations themselves are members of CRoom (Room_Main.h).
#pragma once

#include <cstdint>

// One tile of a running room.
struct STile {
  float x = 0.0f;
  float y = 0.0f;
  int32_t background = -1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  float depth = 0.0f;
  int32_t id = 0;
  float xscale = 1.0f;
  float yscale = 1.0f;
  uint32_t blend = 0xFFFFFF;  // 0xBBGGRR
  float alpha = 1.0f;
  uint8_t visible = 1;

  // (px, py) lies in the tile's scaled rectangle; the right and bottom edges are outside.
  bool Contains(float px, float py) const;
};

// A tile as a room definition stores it (the ROOM tile record).
struct STileDef {
  int32_t x = 0;
  int32_t y = 0;
  int32_t background = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  int32_t id = 0;
  float xscale = 1.0f;
  float yscale = 1.0f;
  uint32_t colour = 0xFFFFFFFF;  // low 24 bits blend, high 8 bits alpha 0-255
};

// The running tile a stored record makes.
STile Room_TileFromDef(const STileDef& def);
