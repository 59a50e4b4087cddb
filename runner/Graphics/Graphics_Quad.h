// Textured quads: a texture (by id) or a texture page entry written into the batch as one quad or as a
// field of tiles. Sprites, backgrounds, tiles, fonts and surfaces are drawn through these.
//
// Every member returns false for an invalid texture id, a null entry or an entry naming an invalid
// texture, and true once its vertices are written. Colours are 0xBBGGRR with alpha 0..1; angles are
// in radians (counter-clockwise on screen). Quads are six 24-byte vertices (a triangle list).
#pragma once

#include <cstdint>

struct DeviceTexture;
struct TexturePageEntry;

// z of every quad (the draw depth); 0 outside 3-D mode.
void Graphics_SetDrawDepth(float depth);
float Graphics_GetDrawDepth();

// The corner-id switch (shader_enable_corner_id): while on, the page-entry quads and Texture_Draw put
// the corner's id (0-3) in the low bits of red (id / 2) and blue (id % 2) of each vertex colour.
void Graphics_SetCornerIds(bool on);
bool Graphics_GetCornerIds();

// One quad straight from corner positions A B C D (clockwise from top-left) and four device ARGB
// colours; written A, B, C, C, D, A.
bool Texture_DrawQuad(DeviceTexture* texture, float ax, float ay, float bx, float by, float cx, float cy, float dx,
                      float dy, float ua, float va, float ub, float vb, uint32_t argbA, uint32_t argbB, uint32_t argbC,
                      uint32_t argbD);

// --- By texture id ---

// The whole texture about its origin, scaled and rotated. A record of size 0 is drawn as 8 x 8.
bool Texture_DrawExt(int32_t id, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha);
// The texture pixels (left, top, width, height) with their top-left corner at (x, y).
bool Texture_DrawPartExt(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha);
// As Texture_DrawPartExt with one colour per corner (TL, TR, BR, BL).
bool Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colourTL, uint32_t colourTR, uint32_t colourBR,
                         uint32_t colourBL, float alpha);
// Tiles the texture over the area (areaLeft, areaTop, areaWidth, areaHeight) in the tiled directions,
// from the tile grid through round(x), round(y); false for tiles smaller than a pixel.
bool Texture_DrawTiled(int32_t id, float xOrigin, float yOrigin, float x, float y, float xscale, float yscale,
                       bool htiled, bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                       uint32_t colour, float alpha);

// --- By texture page entry ---

// The frame at (x, y), white with the current draw alpha.
bool TexturePage_Draw(TexturePageEntry* entry, float x, float y);
// The frame at (x, y), white with the given alpha.
bool TexturePage_Draw(TexturePageEntry* entry, float x, float y, float alpha);
// The frame stretched over the four points (TL, TR, BR, BL); the entry's crop offsets are ignored.
bool TexturePage_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4, uint32_t colour, float alpha);
bool TexturePage_DrawExt(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha);
// The frame scaled to width x height at (x, y) (the stretched built-ins); the crop is kept in place.
bool GraphicsTexturePage_DrawStretched(TexturePageEntry* entry, float x, float y, float width, float height,
                                       uint32_t colour, float alpha);
// Part of a frame: left, top, width, height are in the coordinates of the whole (uncropped) frame.
bool TexturePage_DrawPartExt(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                             float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
// As TexturePage_DrawPartExt with one colour per corner (TL, TR, BR, BL).
bool TexturePage_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                             float y, float xscale, float yscale, float angle, uint32_t colourTL, uint32_t colourTR,
                             uint32_t colourBR, uint32_t colourBL, float alpha);
// Tiles the entry over the current view area in the tiled directions.
bool TexturePage_DrawTiled(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, uint32_t colour, float alpha);
// The same; the area arguments are accepted for callers that have one, but the view area is used.
bool TexturePage_DrawTiled(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y, float xscale,
                           float yscale, bool htiled, bool vtiled, float areaLeft, float areaTop, float areaWidth,
                           float areaHeight, uint32_t colour, float alpha);
