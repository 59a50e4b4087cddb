// 3-D primitives and shapes: 36-byte vertices with normals collected vertex by vertex (or built by
// the block, cylinder, cone, ellipsoid, wall and floor builders) and handed to the vertex batch, or to
// the model recorder while a model's first draw is being recorded. Colours are 0xBBGGRR.
#pragma once

#include <cstdint>

#include "runner/Graphics/Graphics_Batch.h"

// Vertices the collector holds before it draws what it has and carries on.
constexpr int32_t kPrimitive3DMax = 1000;

// texture: a texture id, -1 for none, or a page-entry handle (anything else draws untextured).
void GR_Primitive3DBegin(int32_t kind, int64_t texture);
// The vertex cores: normal (0, 0, 0), texture coordinates (0, 0) and the draw colour unless given.
void Graphics_Vertex3D(float x, float y, float z);
void Graphics_Vertex3DColour(float x, float y, float z, uint32_t colour, float alpha);
void Graphics_Vertex3DTexture(float x, float y, float z, float u, float v);
void Graphics_Vertex3DTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void Graphics_Vertex3DNormal(float x, float y, float z, float nx, float ny, float nz);
void Graphics_Vertex3DNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                   float alpha);
void Graphics_Vertex3DNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void Graphics_Vertex3DNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                          uint32_t colour, float alpha);
void GR_Primitive3DEmit();

// Device colour words of the vertices: bit 0 clear for the draw colour, set for a given colour, so a
// recorded model can tell which vertices to recolour.
uint32_t Graphics_Colour3DFromDraw();
uint32_t Graphics_Colour3DExplicit(uint32_t colour, float alpha);

// Steps of the round shapes are clamped to 3..128.
void GR_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v);
void GR_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                     bool closed, int32_t steps);
void GR_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                 bool closed, int32_t steps);
void GR_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                      int32_t steps);
void GR_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v);
void GR_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v);

// Cores of the 3-D mode and projection built-ins.
// Switching 3-D mode draws what is pending and turns perspective and hidden-surface removal with it.
bool D3D_SetMode3D(bool on);
// The depth 2-D drawing uses: 0 outside 3-D mode, else clamped to -16000..16000.
void D3D_SetDepth(float depth);
void D3D_SetProjection(const float from[3], const float to[3], const float up[3]);
void D3D_SetProjectionExt(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                          float zNear, float zFar);
void D3D_SetProjectionOrtho(float x, float y, float width, float height, float angle);
