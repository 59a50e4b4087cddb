// The sprite and background drawing built-ins: they resolve the resource and the frame (a negative frame
// is the calling instance's image_index), refuse what a sprite kind cannot do, and draw the frame as
// textured quads.
#include <cmath>
#include <string>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Function/Function_Scene_SpriteDraw.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Instance/Instance.h"
#include "runner/Scene/Scene_Images.h"
#include "runner/Skeleton/Skeleton_Main.h"
#include "runner/Sprite/Sprite_Cull.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

constexpr uint32_t kSpriteWhite = 0xFFFFFF;

// The console line of a frame the page drawing refused (its texture is gone). A run without a device
// (headless) has no textures and draws nothing by design: that is no failure.
void ReportDrawFailure(int32_t sprite) {
  if (Graphics_GetDevice() == nullptr) return;
  DebugConsole.Output("Error attempting to draw sprite %s\n", Sprite_GetName(sprite));
}

// The draw of draw_self, draw_sprite_ext and compiled code; vector and skeleton sprites through their
// renderers.
void DrawSpriteExt(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float degrees,
                   uint32_t colour, float alpha) {
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_SpriteDraw);
  // A skeleton's extent is its pose, not the sprite's frame size: it is never culled by it.
  if (Skeleton_DrawSprite(sprite, frame, x, y, xscale, yscale, degrees, colour, alpha)) return;
  if (Sprite_Culled(sprite, SpriteDraw::Scaled, x, y, xscale, yscale)) return;
  if (Sprite_DrawIfVector(sprite, frame, x, y, xscale, yscale, degrees, colour, alpha)) return;
  if (!Scene_DrawImageExt(Scene_SpriteImage(sprite, frame), x, y, xscale, yscale, degrees, colour, alpha)) {
    ReportDrawFailure(sprite);
  }
}

}  // namespace

void Draw_SpriteExt(CInstance* instance, int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha) {
  if (frame < 0 && instance != nullptr) frame = static_cast<int32_t>(std::trunc(instance->image_index));
  DrawSpriteExt(sprite, frame, x, y, xscale, yscale, angle, colour, alpha);
}

namespace {

// The sprite of a built-in (first argument truncated) and its frame (second argument, floor(single); a
// negative one takes the instance's image_index). False, after the report, when the sprite is missing.
bool ResolveSprite(CInstance* self, const BuiltinArgs& a, int32_t* sprite, int32_t* frame) {
  *sprite = a.Raw(0).Trunc();
  if (!Sprite_Exists(*sprite)) {
    Code_ReportError("Trying to draw non-existing sprite.");
    return false;
  }
  *frame = Scene_SubImage(a.Raw(1).FloorSingle(), self);
  return true;
}

// The part, general and pos draws work on texture-page frames only.
bool RefuseKind(int32_t sprite, const char* name) {
  const int32_t kind = Scene_SpriteKind(sprite);
  if (kind == SPRITE_KIND_VECTOR) {
    Code_ReportError("%s", (std::string(name) + ": not supported for vector sprites").c_str());
    return true;
  }
  if (kind == SPRITE_KIND_SKELETON) {
    Code_ReportError("%s", (std::string(name) + ": not supported for skeleton based sprites").c_str());
    return true;
  }
  return false;
}

// Positions, scales and alphas pass through single precision; colours keep the low 32 bits of the
// rounded value.
BUILTIN(F_DrawSelf) {
  if (self == nullptr || !Sprite_Exists(self->sprite_index)) {
    Code_ReportError("Trying to draw non-existing sprite.");
    return;
  }
  Skeleton_SetDrawingInstance(self);
  DrawSpriteExt(self->sprite_index, Scene_SubImage(-1, self), self->x, self->y, self->image_xscale, self->image_yscale,
                self->image_angle, self->image_blend, self->image_alpha);
  Skeleton_SetDrawingInstance(nullptr);
}

BUILTIN(F_DrawSprite) {
  const BuiltinArgs a(argc, args);
  int32_t sprite, frame;
  if (!ResolveSprite(self, a, &sprite, &frame)) return;
  const ProfilerMark mark(PROFILE_PHASE, PROFILE_SpriteDrawSimple);
  // A skeleton draws its pose unscaled in white, never culled by the frame size.
  if (Skeleton_DrawSprite(sprite, frame, a.Raw(2).Single(), a.Raw(3).Single(), 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 1.0f))
    return;
  if (Sprite_Culled(sprite, SpriteDraw::Plain, a.Raw(2).Single(), a.Raw(3).Single())) return;
  if (Sprite_DrawIfVector(sprite, frame, a.Raw(2).Single(), a.Raw(3).Single(), 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 1.0f))
    return;
  if (!Scene_DrawImage(Scene_SpriteImage(sprite, frame), a.Raw(2).Single(), a.Raw(3).Single())) {
    ReportDrawFailure(sprite);
  }
}

BUILTIN(F_DrawSpriteExt) {
  const BuiltinArgs a(argc, args);
  int32_t sprite, frame;
  if (!ResolveSprite(self, a, &sprite, &frame)) return;
  DrawSpriteExt(sprite, frame, a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single(),
                a.Raw(6).Single(), a.Raw(7).ColourRound(), a.Raw(8).Single());
}

// The frame is truncated and wraps: a negative one is not the instance's.
BUILTIN(F_DrawSpritePos) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = a.Raw(0).Trunc();
  if (!Sprite_Exists(sprite)) {
    Code_ReportError("Trying to draw non-existing sprite.");
    return;
  }
  if (RefuseKind(sprite, "draw_sprite_pos")) return;
  Scene_DrawImagePos(Scene_SpriteImage(sprite, a.Raw(1).Trunc()), a.Raw(2).Single(), a.Raw(3).Single(),
                     a.Raw(4).Single(), a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(),
                     a.Raw(9).Single(), kSpriteWhite, a.Raw(10).Single());
}

void SpriteStretched(CInstance* self, const BuiltinArgs& a, uint32_t colour, float alpha) {
  int32_t sprite, frame;
  if (!ResolveSprite(self, a, &sprite, &frame)) return;
  if (Sprite_DrawStretchedIfVector(sprite, frame, a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                                   a.Raw(5).Single(), colour, alpha))
    return;
  Scene_DrawImageStretched(Scene_SpriteImage(sprite, frame), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                           a.Raw(5).Single(), colour, alpha);
}
BUILTIN(F_DrawSpriteStretched) { SpriteStretched(self, BuiltinArgs(argc, args), kSpriteWhite, Draw_GetAlpha()); }
BUILTIN(F_DrawSpriteStretchedExt) {
  const BuiltinArgs a(argc, args);
  SpriteStretched(self, a, a.Raw(6).ColourRound(), a.Raw(7).Single());
}

void SpritePart(CInstance* self, const BuiltinArgs& a, const char* name, float xscale, float yscale, uint32_t colour,
                float alpha) {
  int32_t sprite, frame;
  if (!ResolveSprite(self, a, &sprite, &frame) || RefuseKind(sprite, name)) return;
  Scene_DrawImagePart(Scene_SpriteImage(sprite, frame), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                      a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(), xscale, yscale, colour, alpha);
}
BUILTIN(F_DrawSpritePart) {
  SpritePart(self, BuiltinArgs(argc, args), "draw_sprite_part", 1.0f, 1.0f, kSpriteWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawSpritePartExt) {
  const BuiltinArgs a(argc, args);
  SpritePart(self, a, "draw_sprite_part_ext", a.Raw(8).Single(), a.Raw(9).Single(), a.Raw(10).ColourRound(),
             a.Raw(11).Single());
}

BUILTIN(F_DrawSpriteGeneral) {
  const BuiltinArgs a(argc, args);
  int32_t sprite, frame;
  if (!ResolveSprite(self, a, &sprite, &frame) || RefuseKind(sprite, "draw_sprite_general")) return;
  if (Sprite_Culled(sprite, SpriteDraw::General, a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(),
                    a.Raw(9).Single())) {
    return;
  }
  Scene_DrawImageGeneral(Scene_SpriteImage(sprite, frame), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                         a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(), a.Raw(9).Single(),
                         a.Raw(10).Single(), a.Raw(11).ColourRound(), a.Raw(12).ColourRound(), a.Raw(13).ColourRound(),
                         a.Raw(14).ColourRound(), a.Raw(15).Single());
}

void SpriteTiled(CInstance* self, const BuiltinArgs& a, float xscale, float yscale, uint32_t colour, float alpha) {
  int32_t sprite, frame;
  if (!ResolveSprite(self, a, &sprite, &frame)) return;
  if (Sprite_DrawTiledIfVector(sprite, frame, a.Raw(2).Single(), a.Raw(3).Single(), xscale, yscale, colour, alpha))
    return;
  Scene_DrawImageTiled(Scene_SpriteImage(sprite, frame), a.Raw(2).Single(), a.Raw(3).Single(), xscale, yscale, colour,
                       alpha);
}
BUILTIN(F_DrawSpriteTiled) { SpriteTiled(self, BuiltinArgs(argc, args), 1.0f, 1.0f, kSpriteWhite, Draw_GetAlpha()); }
BUILTIN(F_DrawSpriteTiledExt) {
  const BuiltinArgs a(argc, args);
  SpriteTiled(self, a, a.Raw(4).Single(), a.Raw(5).Single(), a.Raw(6).ColourRound(), a.Raw(7).Single());
}

// The background of a built-in (first argument rounded); false, after the report, when it is missing.
bool ResolveBackground(const BuiltinArgs& a, SceneImage* image) {
  const int32_t background = a.Raw(0).Round();
  if (!Background_Exists(background)) {
    Code_ReportError("Trying to draw non-existing background.");
    return false;
  }
  *image = Scene_BackgroundImage(background);
  return true;
}

BUILTIN(F_DrawBackground) {
  const BuiltinArgs a(argc, args);
  SceneImage image;
  if (ResolveBackground(a, &image)) Scene_DrawImage(image, a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_DrawBackgroundExt) {
  const BuiltinArgs a(argc, args);
  SceneImage image;
  if (!ResolveBackground(a, &image)) return;
  Scene_DrawImageExt(image, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                     a.Raw(5).Single(), a.Raw(6).ColourRound(), a.Raw(7).Single());
}
BUILTIN(F_DrawBackgroundStretched) {
  const BuiltinArgs a(argc, args);
  SceneImage image;
  if (!ResolveBackground(a, &image)) return;
  Scene_DrawImageStretched(image, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                           kSpriteWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawBackgroundStretchedExt) {
  const BuiltinArgs a(argc, args);
  SceneImage image;
  if (!ResolveBackground(a, &image)) return;
  Scene_DrawImageStretched(image, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                           a.Raw(5).ColourRound(), a.Raw(6).Single());
}
BUILTIN(F_DrawBackgroundPart) {
  const BuiltinArgs a(argc, args);
  SceneImage image;
  if (!ResolveBackground(a, &image)) return;
  Scene_DrawImagePart(image, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                      a.Raw(5).Single(), a.Raw(6).Single(), 1.0f, 1.0f, kSpriteWhite, Draw_GetAlpha());
}
BUILTIN(F_DrawBackgroundPartExt) {
  const BuiltinArgs a(argc, args);
  SceneImage image;
  if (!ResolveBackground(a, &image)) return;
  Scene_DrawImagePart(image, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                      a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(),
                      a.Raw(9).ColourRound(), a.Raw(10).Single());
}
BUILTIN(F_DrawBackgroundGeneral) {
  const BuiltinArgs a(argc, args);
  SceneImage image;
  if (!ResolveBackground(a, &image)) return;
  Scene_DrawImageGeneral(image, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                         a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(), a.Raw(9).Single(),
                         a.Raw(10).ColourRound(), a.Raw(11).ColourRound(), a.Raw(12).ColourRound(),
                         a.Raw(13).ColourRound(), a.Raw(14).Single());
}
void BackgroundTiled(const BuiltinArgs& a, float xscale, float yscale, uint32_t colour, float alpha) {
  SceneImage image;
  if (ResolveBackground(a, &image)) {
    Scene_DrawImageTiled(image, a.Raw(1).Single(), a.Raw(2).Single(), xscale, yscale, colour, alpha);
  }
}
BUILTIN(F_DrawBackgroundTiled) { BackgroundTiled(BuiltinArgs(argc, args), 1.0f, 1.0f, kSpriteWhite, Draw_GetAlpha()); }
BUILTIN(F_DrawBackgroundTiledExt) {
  const BuiltinArgs a(argc, args);
  BackgroundTiled(a, a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).ColourRound(), a.Raw(6).Single());
}

constexpr SBuiltinEntry kSpriteDrawingBuiltins[] = {
    {"draw_self", F_DrawSelf, 0},
    {"draw_sprite", F_DrawSprite, 4},
    {"draw_sprite_ext", F_DrawSpriteExt, 9},
    {"draw_sprite_pos", F_DrawSpritePos, 11},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
    {"draw_sprite_part", F_DrawSpritePart, 8},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
    {"draw_background", F_DrawBackground, 3},
    {"draw_background_ext", F_DrawBackgroundExt, 8},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
    {"draw_background_part", F_DrawBackgroundPart, 7},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
    {"draw_background_general", F_DrawBackgroundGeneral, 15},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
};

}  // namespace

void Function_RegisterSpriteDraw() { Function_AddTable(kSpriteDrawingBuiltins); }
