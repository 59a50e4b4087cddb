#include "runner/Scene/Scene_Images.h"

#include <cmath>

#include "runner/Base/Base_Numeric.h"
#include "runner/Font/Font_Main.h"
#include "runner/GameData/GameData.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Instance/Instance.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

constexpr float kImagesDegToRad = 0.017453292f;

}  // namespace

int32_t Scene_SpriteKind(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s != nullptr ? s->kind : SPRITE_KIND_BITMAP;
}

int32_t Scene_SubImage(int32_t frame, const CInstance* instance) {
  if (frame >= 0) return frame;
  return instance != nullptr ? Base_TruncToInt32(std::floor(instance->image_index)) : 0;
}

TexturePageEntry* Scene_FontEntry(int32_t font) {
  const CFontCV* f = Font_Get(font);
  if (f == nullptr || GameData_Container() == nullptr) return nullptr;
  uint32_t offset = 0;
  if (!GameData_View().U32(f->record + 28ull, &offset) || offset == 0) return nullptr;
  return GraphicsTexturePage_AtOffset(GameData_Container(), offset);
}

SceneImage Scene_SpriteImage(int32_t sprite, int32_t frame) {
  int32_t xOrigin = 0, yOrigin = 0;
  SceneImage image;
  image.entry = Scene_SpriteFrame(sprite, frame, &xOrigin, &yOrigin);
  image.xOrigin = static_cast<float>(xOrigin);
  image.yOrigin = static_cast<float>(yOrigin);
  return image;
}

SceneImage Scene_BackgroundImage(int32_t background) {
  SceneImage image;
  image.entry = Scene_BackgroundEntry(background);
  return image;
}

bool Scene_DrawImage(const SceneImage& image, float x, float y) {
  if (image.entry == nullptr) return true;
  return TexturePage_Draw(image.entry, x - image.xOrigin, y - image.yOrigin);
}

bool Scene_DrawImageExt(const SceneImage& image, float x, float y, float xscale, float yscale, float degrees,
                        uint32_t colour, float alpha) {
  if (image.entry == nullptr) return true;
  return TexturePage_DrawExt(image.entry, image.xOrigin, image.yOrigin, x, y, xscale, yscale, degrees * kImagesDegToRad,
                             colour, alpha);
}

bool Scene_DrawImagePos(const SceneImage& image, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                        float y4, uint32_t colour, float alpha) {
  if (image.entry == nullptr) return true;
  return TexturePage_DrawPos(image.entry, x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha);
}

bool Scene_DrawImageStretched(const SceneImage& image, float x, float y, float width, float height, uint32_t colour,
                              float alpha) {
  // A size of nothing, or a negative one (which would mirror the image), draws nothing.
  if (image.entry == nullptr || !(width > 0.0f) || !(height > 0.0f)) return true;
  if (image.entry->boundingWidth <= 0 || image.entry->boundingHeight <= 0) return true;
  return GraphicsTexturePage_DrawStretched(image.entry, x, y, width, height, colour, alpha);
}

bool Scene_DrawImagePart(const SceneImage& image, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, uint32_t colour, float alpha) {
  if (image.entry == nullptr) return true;
  return TexturePage_DrawPartExt(image.entry, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
}

bool Scene_DrawImageGeneral(const SceneImage& image, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float degrees, uint32_t colourTL, uint32_t colourTR,
                            uint32_t colourBR, uint32_t colourBL, float alpha) {
  if (image.entry == nullptr) return true;
  return TexturePage_DrawGeneral(image.entry, left, top, width, height, x, y, xscale, yscale, degrees * kImagesDegToRad,
                                 colourTL, colourTR, colourBR, colourBL, alpha);
}

bool Scene_DrawImageTiled(const SceneImage& image, float x, float y, float xscale, float yscale, uint32_t colour,
                          float alpha) {
  if (image.entry == nullptr) return true;
  return TexturePage_DrawTiled(image.entry, image.xOrigin, image.yOrigin, x, y, xscale, yscale, true, true, colour,
                               alpha);
}
