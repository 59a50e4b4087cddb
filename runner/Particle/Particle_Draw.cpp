#include "runner/Particle/Particle_Draw.h"

#include <cmath>
#include <vector>

#include "runner/Core/Core_Console.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Embedded.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Particle/Particle_State.h"
#include "runner/Skeleton/Skeleton_Main.h"
#include "runner/Sprite/Sprite_Cull.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

constexpr int32_t kWhiteTexture = kParticleShapeCount;
constexpr int32_t kShapeSide = 64;

// (age + k x seed) mod 16 as a quarter step, folded: the draw wiggles' period is 16 steps. The folds of
// every remainder (-15 .. 15) are made once.
struct DrawWiggles {
  float fold[31];
  constexpr DrawWiggles() : fold() {
    for (int m = -15; m <= 15; ++m) fold[m + 15] = Particle_Fold(static_cast<float>(m) * 0.25f);
  }
};
constexpr DrawWiggles kDrawWiggles;

float DrawWiggle(int32_t age, int32_t seed, int32_t k) {
  return kDrawWiggles.fold[(age + k * static_cast<int64_t>(seed)) % 16 + 15];
}

// What drawing a particle needs from its type, looked up once for a run of particles of one type: nothing
// a draw does changes the type or sprite tables or the draw depth.
struct TypeLook {
  int32_t index = -1;
  const CParticleType* type = nullptr;  // null: the type was destroyed
  CSprite* sprite = nullptr;
  DeviceTexture* texture = nullptr;
  bool stops = false;                // the drawing of the system stops at a particle of this type
  float halfX = 0.0f, halfY = 0.0f;  // the shape's half sides at size 1
};

// The shape textures, made on the first call with a graphics device: building the built-in images they
// come from was a visible share of the start before the first frame, and most rooms draw no shapes.
DeviceTexture* const* ShapeTextures() {
  SParticleState& state = Particle_State();
  if (!state.shapeTexturesMade && Graphics_GetDevice() != nullptr) {
    state.shapeTexturesMade = true;
    for (int32_t i = 0; i < kParticleShapeCount; ++i) state.shapeTextures[i] = GR_CreateEmbeddedTexture(i + 1);
    const std::vector<uint32_t> white(static_cast<size_t>(kShapeSide) * kShapeSide, 0xFFFFFFFFu);
    ImageInfo info{};
    state.shapeTextures[kWhiteTexture] = GR_D3D_CreateTextureFromPixels(white.data(), kShapeSide, kShapeSide, &info);
  }
  return state.shapeTextures;
}

void LookUp(int32_t index, TypeLook* look) {
  *look = TypeLook{};
  look->index = index;
  const CParticleType* t = ParticleType_Get(index);
  look->type = t;
  if (t == nullptr) return;
  look->sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
  if (look->sprite != nullptr) {
    look->stops = look->sprite->frames <= 0;
  } else if (t->shape < 0 || t->shape >= kParticleShapeCount) {
    look->stops = true;
  } else {
    look->texture = ShapeTextures()[t->shape];
  }
  look->halfX = 32.0f * t->xScale;
  look->halfY = 32.0f * t->yScale;
}

// Quads reserved ahead for a run of shape particles of one type: one reservation for the run in place of
// one for each particle. What is left goes back before anything else reaches the batch or its state.
struct QuadWindow {
  SVertexPosColourUV* next = nullptr;
  uint32_t left = 0;
  void Release() {
    if (left != 0) GR_Batch_Unreserve(6 * left);
    left = 0;
  }
};

void DrawShape(const TypeLook& look, const CParticle& p, float sx, float sy, float angle, float size, float z,
               QuadWindow* window, uint32_t remaining) {
  if (window->left == 0) {
    uint32_t granted = 0;
    window->next = static_cast<SVertexPosColourUV*>(
        GraphicsBatch_ReserveGroups(pr_trianglelist, look.texture, 24, 6, remaining, &granted));
    if (window->next == nullptr) return;
    window->left = granted;
  }
  SVertexPosColourUV* v = window->next;
  window->next += 6;
  --window->left;
  // Shapes sit on whole pixels (truncated toward zero); sprites keep their fraction.
  const float cx = std::trunc(p.x + sx), cy = std::trunc(p.y + sy);
  const float hx = look.halfX * size, hy = look.halfY * size;
  float px[4], py[4];
  if (std::fabs(angle) < 0.01f) {
    px[0] = px[3] = cx - hx, px[1] = px[2] = cx + hx;
    py[0] = py[1] = cy - hy, py[2] = py[3] = cy + hy;
  } else {
    const float a = angle * 0.017453292f, c = std::cos(a), s = std::sin(a);
    const float dx[4] = {-hx, hx, hx, -hx}, dy[4] = {-hy, -hy, hy, hy};
    for (int k = 0; k < 4; ++k) px[k] = cx + dx[k] * c + dy[k] * s, py[k] = cy - dx[k] * s + dy[k] * c;
  }
  const uint32_t colour = Colour_MakeARGB(static_cast<uint32_t>(p.colour), p.alpha);
  // Top left, top right, bottom right; bottom right, bottom left, top left.
  v[0] = SVertexPosColourUV{px[0], py[0], z, colour, 0.0f, 0.0f};
  v[1] = SVertexPosColourUV{px[1], py[1], z, colour, 1.0f, 0.0f};
  v[2] = SVertexPosColourUV{px[2], py[2], z, colour, 1.0f, 1.0f};
  v[3] = v[2];
  v[4] = SVertexPosColourUV{px[3], py[3], z, colour, 0.0f, 1.0f};
  v[5] = v[0];
}

// One particle; false when the drawing of the system stops at it. `remaining` counts it and the particles
// still to come. Always inlined into the system's loops: it runs for every particle drawn.
inline __attribute__((always_inline)) bool DrawParticle(const CParticle& p, float sx, float sy, float z, TypeLook* look,
                                                        bool* additive, QuadWindow* window, uint32_t remaining) {
  if (p.life <= 0) return false;
  if (p.type != look->index) {
    window->Release();
    LookUp(p.type, look);
  }
  const CParticleType* t = look->type;
  if (t == nullptr) return true;  // its type was destroyed: it dies in the next update
  if (look->stops) return false;
  CSprite* sprite = look->sprite;
  float angle = p.orientation;
  if (t->orientationRelative != 0) angle += p.direction;
  angle += t->orientationWiggle * DrawWiggle(p.age, p.seed, 2);
  const float size = p.size + t->sizeWiggle * DrawWiggle(p.age, p.seed, 1);
  if (t->additive != 0 && !*additive) {
    window->Release();
    GR_SetBlendMode(1);
    *additive = true;
  } else if (t->additive == 0 && *additive) {
    window->Release();
    GR_SetBlendMode(0);
    *additive = false;
  }
  if (sprite == nullptr) {
    // Without its texture (no device at start-up) a shape has nothing to show.
    if (look->texture != nullptr) DrawShape(*look, p, sx, sy, angle, size, z, window, remaining);
    return true;
  }
  window->Release();
  int32_t frame = p.frame;
  if (t->animate != 0) {
    frame = t->stretch != 0 && p.life > 0
                ? static_cast<int32_t>(static_cast<int64_t>(sprite->frames) * p.age / p.life) + p.frame
                : p.frame + p.age;
  }
  const float x = p.x + sx, y = p.y + sy, xs = t->xScale * size, ys = t->yScale * size;
  // A skeleton's extent is its pose, not the sprite's frame size: it is never culled by it.
  if (Skeleton_DrawSprite(t->sprite, frame, x, y, xs, ys, angle, static_cast<uint32_t>(p.colour), p.alpha)) return true;
  if (Sprite_Culled(t->sprite, SpriteDraw::Scaled, x, y, xs, ys)) return true;
  // A vector sprite is drawn by its own renderer, as any scaled draw of it is.
  if (Sprite_DrawIfVector(t->sprite, frame, x, y, xs, ys, angle, static_cast<uint32_t>(p.colour), p.alpha)) return true;
  TexturePageEntry* entry = sprite->Entry(sprite->WrapFrame(frame));
  const bool drawn =
      entry != nullptr &&
      TexturePage_DrawExt(entry, static_cast<float>(sprite->originX), static_cast<float>(sprite->originY), x, y, xs, ys,
                          angle * 0.017453292f, static_cast<uint32_t>(p.colour), p.alpha);
  // Without a device (headless) nothing is drawn by design: that is no failure.
  if (!drawn && Graphics_GetDevice() != nullptr) {
    DebugConsole.Output("Error attempting to draw sprite %s\n", Sprite_GetName(t->sprite));
  }
  return true;
}

bool DrawnByRoom(const std::unique_ptr<CParticleSystem>& s) { return s != nullptr && s->automaticDraw != 0; }

}  // namespace

void Particle_InitShapeTextures() { Particle_FreeShapeTextures(); }

void Particle_FreeShapeTextures() {
  for (DeviceTexture*& texture : Particle_State().shapeTextures) {
    if (texture == nullptr) continue;
    GraphicsBatch_ForgetTexture(texture);
    if (Graphics_GetDevice() != nullptr) GR_D3D_ReleaseTexture(texture);
    texture = nullptr;
  }
  Particle_State().shapeTexturesMade = false;
}

DeviceTexture* Particle_ShapeTexture(int32_t index) {
  if (index < 0 || index > kWhiteTexture) return nullptr;
  return ShapeTextures()[index];
}

void ParticleSystem_Draw(int32_t system) {
  const CParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return;
  const bool interpolation = GR_GetTextureInterpolation();
  bool additive = false;
  const float z = Graphics_GetDrawDepth();
  TypeLook look;
  QuadWindow window;
  if (s->drawOldToNew != 0) {
    for (int32_t i = 0; i < s->count; ++i) {
      const auto remaining = static_cast<uint32_t>(s->count - i);
      if (!DrawParticle(s->particles[static_cast<size_t>(i)], s->x, s->y, z, &look, &additive, &window, remaining)) {
        break;
      }
    }
  } else {
    for (int32_t i = s->count - 1; i >= 0; --i) {
      const auto remaining = static_cast<uint32_t>(i + 1);
      if (!DrawParticle(s->particles[static_cast<size_t>(i)], s->x, s->y, z, &look, &additive, &window, remaining)) {
        break;
      }
    }
  }
  window.Release();
  GR_SetBlendMode(0);
  GR_SetTextureInterpolation(interpolation);
}

float ParticleSystem_MaxDrawDepth() {
  float best = kParticleNoDepth;
  for (const auto& s : Particle_State().systems) {
    if (DrawnByRoom(s) && (best == kParticleNoDepth || s->depth > best)) best = s->depth;
  }
  return best;
}

float ParticleSystem_NextDrawDepth(float depth) {
  float best = kParticleNoDepth;
  for (const auto& s : Particle_State().systems) {
    if (DrawnByRoom(s) && s->depth < depth && (best == kParticleNoDepth || s->depth > best)) best = s->depth;
  }
  return best;
}

void ParticleSystem_DrawAtDepth(float depth) {
  auto& systems = Particle_State().systems;
  for (size_t i = 0; i < systems.size(); ++i) {
    if (DrawnByRoom(systems[i]) && std::fabs(systems[i]->depth - depth) < 0.01f) {
      ParticleSystem_Draw(static_cast<int32_t>(i));
    }
  }
}
