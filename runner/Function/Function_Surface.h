// The surface operations behind the surface built-ins that the surface core does not hold: partial,
// general and tiled drawing, copies between surfaces.
#pragma once

#include <cstdint>

class TBitmap;

// Each draws nothing and answers false for an unknown id.
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                      float xscale, float yscale, uint32_t colour, float alpha);
bool Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float degrees, uint32_t colour1, uint32_t colour2,
                         uint32_t colour3, uint32_t colour4, float alpha);
bool Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                       float alpha);
// Copies (left, top, width, height) of the source texture to (x, y) of the destination, clipped to
// both textures; texture ids.
void Surface_Copy(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t left, int32_t top,
                  int32_t width, int32_t height);
