// The sprite and background drawing built-ins: they resolve the resource and the frame (a negative frame
// is the calling instance's image_index), refuse what a sprite kind cannot do, and draw the frame as
// textured quads.
#include <cmath>
#include <string>

#include "runner/Background/Background_Main.h"
#include "runner/Base/Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Value.h"
#include "runner/Core/Console.h"
#include "runner/Core/Profiler.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Instance/Instance.h"
#include "runner/GameData/GameData.h"
#include "runner/Room/Room_Main.h"
#include "runner/Skeleton/Skeleton_Main.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr uint32_t kWhite = 0xFFFFFF;
enum SpriteKind : int32_t { SPRITE_BITMAP = 0, SPRITE_VECTOR = 1, SPRITE_SKELETON = 2 };

using drawargs::F;
using drawargs::FloorSingle;
using drawargs::Round;
using drawargs::Trunc;

// A sprite record whose frame count is -1 is extended: its kind follows.
int32_t SpriteKindOf(const CSprite* sprite) {
  const gamedata::View file = GameData_View();
  int32_t count = 0, kind = SPRITE_BITMAP;
  if (!file.S32(sprite->record + 56, &count) || count != -1) return SPRITE_BITMAP;
  return file.S32(sprite->record + 64, &kind) ? kind : SPRITE_BITMAP;
}

struct Frame {
  TexturePageEntry* entry = nullptr;
  float xOrigin = 0.0f, yOrigin = 0.0f;
};

Frame SpriteFrame(int32_t sprite, int32_t frame) {
  Frame f;
  int32_t xo = 0, yo = 0;
  f.entry = Scene_SpriteFrame(sprite, frame, &xo, &yo);
  f.xOrigin = static_cast<float>(xo);
  f.yOrigin = static_cast<float>(yo);
  return f;
}

// The sprite of a built-in (first argument truncated) and its frame (second argument, floor(single); a
// negative one takes the instance's image_index). False, after the report, when the sprite is missing.
bool ResolveSprite(CInstance* self, const SValue* args, int32_t* sprite, int32_t* frame, int32_t* kind) {
  *sprite = Trunc(args, 0);
  const CSprite* s = Sprite_Get(*sprite);
  if (s == nullptr) {
    Code_Error_Report("Trying to draw non-existing sprite.", false);
    return false;
  }
  *frame = FloorSingle(args, 1);
  if (*frame < 0) *frame = self != nullptr ? Numeric_TruncToInt32(std::floor(self->image_index)) : 0;
  *kind = SpriteKindOf(s);
  return true;
}

// The part, general and pos draws work on texture-page frames only.
bool RefuseKind(int32_t kind, const char* name) {
  if (kind == SPRITE_VECTOR) {
    Code_Error_Report((std::string(name) + ": not supported for vector sprites").c_str(), false);
    return true;
  }
  if (kind == SPRITE_SKELETON) {
    Code_Error_Report((std::string(name) + ": not supported for skeleton based sprites").c_str(), false);
    return true;
  }
  return false;
}

// The console line of a frame the page drawing refused (its texture is gone).
void ReportDrawFailure(bool drawn, int32_t sprite) {
  if (!drawn) DebugConsole.Output("Error attempting to draw sprite %s\n", Sprite_GetName(sprite));
}

float RoomWidth() {
  const CRoom* room = Room_Current();
  return room != nullptr ? static_cast<float>(room->width) : 0.0f;
}
float RoomHeight() {
  const CRoom* room = Room_Current();
  return room != nullptr ? static_cast<float>(room->height) : 0.0f;
}

// The sprite operations the built-ins draw through; vector and skeleton sprites have no renderer here
// yet and draw nothing.
void Sprite_DrawExt(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                    uint32_t colour, float alpha) {
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_SpriteDraw);
  const Frame f = SpriteFrame(sprite, frame);
  if (f.entry == nullptr) return;
  ReportDrawFailure(TexturePage_DrawExt(f.entry, f.xOrigin, f.yOrigin, x, y, xscale, yscale,
                                        angle * kDegToRad, colour, alpha),
                    sprite);
}

}  // namespace

void Draw_SpriteExt(CInstance* instance, int32_t sprite, int32_t frame, float x, float y, float xscale,
                    float yscale, float angle, uint32_t colour, float alpha) {
  if (frame < 0 && instance != nullptr) frame = static_cast<int32_t>(std::trunc(instance->image_index));
  Sprite_DrawExt(sprite, frame, x, y, xscale, yscale, angle, colour, alpha);
}

namespace {

void F_DrawSelf(SValue*, CInstance* self, CInstance*, int32_t, SValue*) {
  if (self == nullptr || !Sprite_Exists(self->sprite_index)) {
    Code_Error_Report("Trying to draw non-existing sprite.", false);
    return;
  }
  Skeleton_SetDrawingInstance(self);
  Sprite_DrawExt(self->sprite_index, Numeric_TruncToInt32(std::floor(self->image_index)), self->x, self->y,
                 self->image_xscale, self->image_yscale, self->image_angle, self->image_blend,
                 self->image_alpha);
  Skeleton_SetDrawingInstance(nullptr);
}

void F_DrawSprite(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  int32_t sprite, frame, kind;
  if (!ResolveSprite(self, args, &sprite, &frame, &kind)) return;
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_SpriteDrawSimple);
  const Frame f = SpriteFrame(sprite, frame);
  if (f.entry != nullptr) {
    ReportDrawFailure(TexturePage_Draw(f.entry, F(args, 2) - f.xOrigin, F(args, 3) - f.yOrigin), sprite);
  }
}

void F_DrawSpriteExt(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  int32_t sprite, frame, kind;
  if (!ResolveSprite(self, args, &sprite, &frame, &kind)) return;
  Sprite_DrawExt(sprite, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), drawargs::ColourRound(args, 7),
                 F(args, 8));
}

void F_DrawSpritePos(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const int32_t sprite = Trunc(args, 0);
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr) {
    Code_Error_Report("Trying to draw non-existing sprite.", false);
    return;
  }
  if (RefuseKind(SpriteKindOf(s), "draw_sprite_pos")) return;
  const Frame f = SpriteFrame(sprite, Trunc(args, 1));
  if (f.entry == nullptr) return;
  TexturePage_DrawPos(f.entry, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                      F(args, 8), F(args, 9), kWhite, F(args, 10));
}

void SpriteStretched(CInstance* self, const SValue* args, uint32_t colour, float alpha) {
  int32_t sprite, frame, kind;
  if (!ResolveSprite(self, args, &sprite, &frame, &kind)) return;
  const Frame f = SpriteFrame(sprite, frame);
  if (f.entry != nullptr) {
    TexturePage_DrawStretched(f.entry, F(args, 2), F(args, 3), F(args, 4), F(args, 5), colour, alpha);
  }
}
void F_DrawSpriteStretched(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  SpriteStretched(self, args, kWhite, Draw_GetAlpha());
}
void F_DrawSpriteStretchedExt(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  SpriteStretched(self, args, drawargs::ColourRound(args, 6), F(args, 7));
}

void SpritePart(CInstance* self, const SValue* args, const char* name, float xscale, float yscale,
                uint32_t colour, float alpha) {
  int32_t sprite, frame, kind;
  if (!ResolveSprite(self, args, &sprite, &frame, &kind) || RefuseKind(kind, name)) return;
  const Frame f = SpriteFrame(sprite, frame);
  if (f.entry == nullptr) return;
  TexturePage_DrawPartExt(f.entry, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                          xscale, yscale, 0.0f, colour, alpha);
}
void F_DrawSpritePart(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  SpritePart(self, args, "draw_sprite_part", 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
void F_DrawSpritePartExt(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  SpritePart(self, args, "draw_sprite_part_ext", F(args, 8), F(args, 9), drawargs::ColourRound(args, 10), F(args, 11));
}

void F_DrawSpriteGeneral(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  int32_t sprite, frame, kind;
  if (!ResolveSprite(self, args, &sprite, &frame, &kind) || RefuseKind(kind, "draw_sprite_general")) return;
  const Frame f = SpriteFrame(sprite, frame);
  if (f.entry == nullptr) return;
  TexturePage_DrawGeneral(f.entry, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                          F(args, 8), F(args, 9), F(args, 10) * kDegToRad, drawargs::ColourRound(args, 11), drawargs::ColourRound(args, 12),
                          drawargs::ColourRound(args, 13), drawargs::ColourRound(args, 14), F(args, 15));
}

void SpriteTiled(CInstance* self, const SValue* args, float xscale, float yscale, uint32_t colour,
                 float alpha) {
  int32_t sprite, frame, kind;
  if (!ResolveSprite(self, args, &sprite, &frame, &kind)) return;
  const Frame f = SpriteFrame(sprite, frame);
  if (f.entry == nullptr) return;
  TexturePage_DrawTiled(f.entry, f.xOrigin, f.yOrigin, F(args, 2), F(args, 3), xscale, yscale, true, true,
                        0.0f, 0.0f, RoomWidth(), RoomHeight(), colour, alpha);
}
void F_DrawSpriteTiled(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  SpriteTiled(self, args, 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
void F_DrawSpriteTiledExt(SValue*, CInstance* self, CInstance*, int32_t, SValue* args) {
  SpriteTiled(self, args, F(args, 4), F(args, 5), drawargs::ColourRound(args, 6), F(args, 7));
}

// The background of a built-in (first argument rounded); null, after the report, when it is missing.
TexturePageEntry* ResolveBackground(const SValue* args) {
  const int32_t background = Round(args, 0);
  if (!Background_Exists(background)) {
    Code_Error_Report("Trying to draw non-existing background.", false);
    return nullptr;
  }
  return Scene_BackgroundEntry(background);
}

void F_DrawBackground(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (TexturePageEntry* e = ResolveBackground(args)) TexturePage_Draw(e, F(args, 1), F(args, 2));
}
void F_DrawBackgroundExt(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (TexturePageEntry* e = ResolveBackground(args)) {
    TexturePage_DrawExt(e, 0.0f, 0.0f, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5) * kDegToRad,
                        drawargs::ColourRound(args, 6), F(args, 7));
  }
}
void F_DrawBackgroundStretched(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (TexturePageEntry* e = ResolveBackground(args)) {
    TexturePage_DrawStretched(e, F(args, 1), F(args, 2), F(args, 3), F(args, 4), kWhite, Draw_GetAlpha());
  }
}
void F_DrawBackgroundStretchedExt(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (TexturePageEntry* e = ResolveBackground(args)) {
    TexturePage_DrawStretched(e, F(args, 1), F(args, 2), F(args, 3), F(args, 4), drawargs::ColourRound(args, 5), F(args, 6));
  }
}
void F_DrawBackgroundPart(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (TexturePageEntry* e = ResolveBackground(args)) {
    TexturePage_DrawPartExt(e, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), 1.0f,
                            1.0f, 0.0f, kWhite, Draw_GetAlpha());
  }
}
void F_DrawBackgroundPartExt(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (TexturePageEntry* e = ResolveBackground(args)) {
    TexturePage_DrawPartExt(e, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7), F(args, 8), 0.0f, drawargs::ColourRound(args, 9), F(args, 10));
  }
}
void F_DrawBackgroundGeneral(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  if (TexturePageEntry* e = ResolveBackground(args)) {
    TexturePage_DrawGeneral(e, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7), F(args, 8), F(args, 9) * kDegToRad, drawargs::ColourRound(args, 10),
                            drawargs::ColourRound(args, 11), drawargs::ColourRound(args, 12), drawargs::ColourRound(args, 13), F(args, 14));
  }
}
void BackgroundTiled(const SValue* args, float xscale, float yscale, uint32_t colour, float alpha) {
  if (TexturePageEntry* e = ResolveBackground(args)) {
    TexturePage_DrawTiled(e, 0.0f, 0.0f, F(args, 1), F(args, 2), xscale, yscale, true, true, 0.0f, 0.0f,
                          RoomWidth(), RoomHeight(), colour, alpha);
  }
}
void F_DrawBackgroundTiled(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  BackgroundTiled(args, 1.0f, 1.0f, kWhite, Draw_GetAlpha());
}
void F_DrawBackgroundTiledExt(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  BackgroundTiled(args, F(args, 3), F(args, 4), drawargs::ColourRound(args, 5), F(args, 6));
}

}  // namespace

void Function_RegisterSpriteDrawing() {
  Function_Add("draw_self", F_DrawSelf, 0);
  Function_Add("draw_sprite", F_DrawSprite, 4);
  Function_Add("draw_sprite_ext", F_DrawSpriteExt, 9);
  Function_Add("draw_sprite_pos", F_DrawSpritePos, 11);
  Function_Add("draw_sprite_stretched", F_DrawSpriteStretched, 6);
  Function_Add("draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8);
  Function_Add("draw_sprite_part", F_DrawSpritePart, 8);
  Function_Add("draw_sprite_part_ext", F_DrawSpritePartExt, 12);
  Function_Add("draw_sprite_general", F_DrawSpriteGeneral, 16);
  Function_Add("draw_sprite_tiled", F_DrawSpriteTiled, 4);
  Function_Add("draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8);
  Function_Add("draw_background", F_DrawBackground, 3);
  Function_Add("draw_background_ext", F_DrawBackgroundExt, 8);
  Function_Add("draw_background_stretched", F_DrawBackgroundStretched, 5);
  Function_Add("draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7);
  Function_Add("draw_background_part", F_DrawBackgroundPart, 7);
  Function_Add("draw_background_part_ext", F_DrawBackgroundPartExt, 11);
  Function_Add("draw_background_general", F_DrawBackgroundGeneral, 15);
  Function_Add("draw_background_tiled", F_DrawBackgroundTiled, 3);
  Function_Add("draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7);
}
