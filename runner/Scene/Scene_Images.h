// The images the drawing and texture built-ins reach by resource: sprite frames, backgrounds and font
// pages as texture page entries, each with the origin it is drawn about, and the ways of drawing one.
#pragma once

#include <cstdint>

class CInstance;
struct TexturePageEntry;

// What a sprite is made of. Only bitmap sprites have frames on texture pages.
enum SceneSpriteKind : int32_t { SPRITE_KIND_BITMAP = 0, SPRITE_KIND_VECTOR = 1, SPRITE_KIND_SKELETON = 2 };
// A record whose frame count is -1 is extended and names its kind after it; a missing sprite, or any
// other record, is a bitmap sprite.
int32_t Scene_SpriteKind(int32_t sprite);
// A negative sub-image means the instance's current one: image_index floored (0 without an instance).
int32_t Scene_SubImage(int32_t frame, const CInstance* instance);
// The font's page entry; null for a missing font or one without an entry.
TexturePageEntry* Scene_FontEntry(int32_t font);

// A page entry (null when there is none) and the point of it that is placed at (x, y).
struct SceneImage {
  TexturePageEntry* entry = nullptr;
  float xOrigin = 0.0f;
  float yOrigin = 0.0f;
};
// The frame (wrapped into the sprite's frames) about the sprite's origin.
SceneImage Scene_SpriteImage(int32_t sprite, int32_t frame);
// The background about its top-left corner.
SceneImage Scene_BackgroundImage(int32_t background);

// Each draws nothing for an image without an entry, and answers false only when the page drawing
// refused the entry (its texture is gone). Angles are in degrees; colours 0xBBGGRR with alpha 0..1.
// Unscaled, white, with the current draw alpha.
bool Scene_DrawImage(const SceneImage& image, float x, float y);
bool Scene_DrawImageExt(const SceneImage& image, float x, float y, float xscale, float yscale, float degrees,
                        uint32_t colour, float alpha);
// Stretched over the four corners (TL, TR, BR, BL); the origin plays no part.
bool Scene_DrawImagePos(const SceneImage& image, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4, uint32_t colour, float alpha);
// Scaled to width x height with its top-left corner at (x, y); nothing unless both sizes and the image's
// own are above 0.
bool Scene_DrawImageStretched(const SceneImage& image, float x, float y, float width, float height, uint32_t colour,
                              float alpha);
// A part (in the whole frame's coordinates) with its top-left corner at (x, y).
bool Scene_DrawImagePart(const SceneImage& image, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, uint32_t colour, float alpha);
// As the part, rotated, with one colour per corner (TL, TR, BR, BL).
bool Scene_DrawImageGeneral(const SceneImage& image, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float degrees, uint32_t colourTL, uint32_t colourTR,
                            uint32_t colourBR, uint32_t colourBL, float alpha);
// Repeated across and down the current view through the point (x, y).
bool Scene_DrawImageTiled(const SceneImage& image, float x, float y, float xscale, float yscale, uint32_t colour,
                          float alpha);
