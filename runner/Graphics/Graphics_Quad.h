// Textured quads: a texture (by id) or a texture page entry written into the batch as one quad or as a
// field of tiles. Sprites, backgrounds, tiles and surfaces are drawn through these.
#pragma once

#include <cstdint>

struct TexturePageEntry;

// z of every quad (the draw depth); 0 outside 3-D mode.
void GR_SetDrawDepth(float depth);
float GR_GetDrawDepth();

// Colours are 0xBBGGRR with alpha 0..1. Angles are in radians (counter-clockwise on screen).
bool Texture_DrawExt(int32_t id, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha);
bool TexturePage_Draw(TexturePageEntry* entry, float x, float y, float alpha);
bool TexturePage_DrawExt(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha);
// Part of a frame: left, top, width, height are in the coordinates of the whole (uncropped) frame.
bool TexturePage_DrawPartExt(TexturePageEntry* entry, float left, float top, float width, float height,
                             float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                             float alpha);
// Tiles the entry over the current view area in the tiled directions.
bool TexturePage_DrawTiled(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y,
                           float xscale, float yscale, bool htiled, bool vtiled, uint32_t colour,
                           float alpha);
