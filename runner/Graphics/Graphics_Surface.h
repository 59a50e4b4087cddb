// Surfaces: off-screen drawing targets known to scripts by id, each a render-target texture. Drawing
// is redirected into them through a stack of targets over the device's render-target stack. The room
// drawing keeps one of its own, the application surface.
#pragma once

#include <cstdint>

struct SurfaceRecord {
  int32_t id;
  int32_t texture;  // texture id, -1 while it has none
  int32_t width;
  int32_t height;
};

// The application surface's id while none exists.
constexpr int32_t kNoApplicationSurface = static_cast<int32_t>(0xFEEEDEADu);

int32_t Surface_Create(int32_t width, int32_t height, int32_t id);
bool Surface_Exists(int32_t id);
SurfaceRecord* Surface_Get(int32_t id);
SurfaceRecord* Surface_FreeTexture(int32_t id);
bool Surface_Free(int32_t id, bool force);
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
int32_t Surface_GetTexture(int32_t id);
// A script's resize: the application surface's new size is only recorded (the room drawing applies
// it) and succeeds; another surface is resized now.
bool GraphicsSurface_RequestResize(int32_t id, int32_t width, int32_t height);
// The texel at (x, y) as alpha << 24 | blue << 16 | green << 8 | red; 0 when it cannot be read.
uint32_t GraphicsSurface_GetPixel(int32_t id, int32_t x, int32_t y);
// Writes (x, y, width, height) of the surface as a PNG file, alpha as read; false when nothing could be
// read or written.
bool GraphicsSurface_SavePNG(int32_t id, const char* name, int32_t x, int32_t y, int32_t width, int32_t height);
bool Surface_SetTarget(int32_t slot, int32_t id);
bool Surface_ResetTarget();
// Records on the target stack (the room drawing checks it is empty after drawing).
int32_t GraphicsSurface_StackDepth();
// The surface bound to a target slot, -1 for the back buffer or none.
int32_t GraphicsSurface_GetTarget(int32_t slot);
void Surface_FreeAll();

bool Surface_Draw(int32_t id, float x, float y);
bool Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float degrees, uint32_t colour,
                     float alpha);
bool Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
// Partial, general and tiled drawing of a surface; each draws nothing and answers false for an unknown id.
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha);
bool Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float degrees, uint32_t colour1, uint32_t colour2, uint32_t colour3,
                         uint32_t colour4, float alpha);
bool Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);
// Copies (left, top, width, height) of the source texture to (x, y) of the destination, clipped to
// both textures; texture ids.
void Surface_Copy(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t left, int32_t top, int32_t width,
                  int32_t height);

// The application surface: whether the room is drawn through it, its id and stored size, and a resize
// asked for by scripts.
struct ApplicationSurface {
  bool enabled = true;
  int32_t id = kNoApplicationSurface;
  int32_t width = 0;
  int32_t height = 0;
  bool resizePending = false;
  int32_t newWidth = 0;
  int32_t newHeight = 0;
};
ApplicationSurface& Graphics_AppSurface();
