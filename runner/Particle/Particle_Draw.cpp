#include "runner/Particle/Particle_Draw.h"

#include <cmath>
#include <vector>

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Embedded.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Particle/Particle_State.h"
#include "runner/Sprite/Sprite_Cull.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

constexpr int32_t kWhiteTexture = kParticleShapeCount;
constexpr int32_t kShapeSide = 64;

// (age + k x seed) mod 16 as a quarter step, folded: the draw wiggles' period is 16 steps.
float DrawWiggle(int32_t age, int32_t seed, int32_t k) {
  return Particle_Fold(static_cast<float>((age + k * static_cast<int64_t>(seed)) % 16) * 0.25f);
}

void DrawShape(DeviceTexture* texture, const CParticle& p, const CParticleType& t, float sx, float sy, float angle,
               float size) {
  auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, 6));
  if (v == nullptr) return;
  // Shapes sit on whole pixels (truncated toward zero); sprites keep their fraction.
  const float cx = std::trunc(p.x + sx), cy = std::trunc(p.y + sy);
  const float hx = 32.0f * t.xScale * size, hy = 32.0f * t.yScale * size;
  const float dx[4] = {-hx, hx, hx, -hx}, dy[4] = {-hy, -hy, hy, hy};
  float px[4], py[4];
  if (std::fabs(angle) < 0.01f) {
    for (int k = 0; k < 4; ++k) px[k] = cx + dx[k], py[k] = cy + dy[k];
  } else {
    const float a = angle * 0.017453292f, c = std::cos(a), s = std::sin(a);
    for (int k = 0; k < 4; ++k) px[k] = cx + dx[k] * c + dy[k] * s, py[k] = cy - dx[k] * s + dy[k] * c;
  }
  const float z = GR_GetDrawDepth();
  const uint32_t colour = Colour_MakeARGB(static_cast<uint32_t>(p.colour), p.alpha);
  // Top left, top right, bottom right; bottom right, bottom left, top left.
  static constexpr int kCorner[6] = {0, 1, 2, 2, 3, 0};
  static constexpr float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f}, kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int k = 0; k < 6; ++k) {
    const int c = kCorner[k];
    v[k] = SVertexPosColourUV{px[c], py[c], z, colour, kU[c], kV[c]};
  }
}

// One particle; false when the drawing of the system stops at it.
bool DrawParticle(const CParticle& p, float sx, float sy, bool* additive) {
  if (p.life <= 0) return false;
  const CParticleType* t = ParticleType_Get(p.type);
  if (t == nullptr) return true;  // its type was destroyed: it dies in the next update
  CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Get(t->sprite) : nullptr;
  DeviceTexture* texture = nullptr;
  if (sprite != nullptr) {
    if (sprite->frames <= 0) return false;
  } else {
    if (t->shape < 0 || t->shape >= kParticleShapeCount) return false;
    texture = Particle_State().shapeTextures[t->shape];
  }
  float angle = p.orientation;
  if (t->orientationRelative != 0) angle += p.direction;
  angle += t->orientationWiggle * DrawWiggle(p.age, p.seed, 2);
  const float size = p.size + t->sizeWiggle * DrawWiggle(p.age, p.seed, 1);
  if (t->additive != 0 && !*additive) {
    GR_SetBlendMode(1);
    *additive = true;
  } else if (t->additive == 0 && *additive) {
    GR_SetBlendMode(0);
    *additive = false;
  }
  if (sprite == nullptr) {
    // Without its texture (no device at start-up) a shape has nothing to show.
    if (texture != nullptr) DrawShape(texture, p, *t, sx, sy, angle, size);
    return true;
  }
  int32_t frame = p.frame;
  if (t->animate != 0) {
    frame = t->stretch != 0 && p.life > 0
                ? static_cast<int32_t>(static_cast<int64_t>(sprite->frames) * p.age / p.life) + p.frame
                : p.frame + p.age;
  }
  const float x = p.x + sx, y = p.y + sy, xs = t->xScale * size, ys = t->yScale * size;
  if (Sprite_Culled(t->sprite, SpriteDraw::Scaled, x, y, xs, ys)) return true;
  TexturePageEntry* entry = sprite->Entry(sprite->WrapFrame(frame));
  if (entry != nullptr) {
    TexturePage_DrawExt(entry, static_cast<float>(sprite->originX), static_cast<float>(sprite->originY), x, y, xs,
                        ys, angle * 0.017453292f, static_cast<uint32_t>(p.colour), p.alpha);
  }
  return true;
}

bool DrawnByRoom(const std::unique_ptr<CParticleSystem>& s) { return s != nullptr && s->automaticDraw != 0; }

}  // namespace

void Particle_InitShapeTextures() {
  Particle_FreeShapeTextures();
  if (GR_Device() == nullptr) return;
  SParticleState& state = Particle_State();
  for (int32_t i = 0; i < kParticleShapeCount; ++i) state.shapeTextures[i] = GR_CreateEmbeddedTexture(i + 1);
  const std::vector<uint32_t> white(static_cast<size_t>(kShapeSide) * kShapeSide, 0xFFFFFFFFu);
  ImageInfo info{};
  state.shapeTextures[kWhiteTexture] = GR_D3D_CreateTextureFromPixels(white.data(), kShapeSide, kShapeSide, &info);
}

void Particle_FreeShapeTextures() {
  for (DeviceTexture*& texture : Particle_State().shapeTextures) {
    if (texture == nullptr) continue;
    GR_Batch_ForgetTexture(texture);
    if (GR_Device() != nullptr) GR_D3D_ReleaseTexture(texture);
    texture = nullptr;
  }
}

DeviceTexture* Particle_ShapeTexture(int32_t index) {
  if (index < 0 || index > kWhiteTexture) return nullptr;
  return Particle_State().shapeTextures[index];
}

void ParticleSystem_Draw(int32_t system) {
  const CParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return;
  const bool interpolation = GR_GetTextureInterpolation();
  bool additive = false;
  if (s->drawOldToNew != 0) {
    for (int32_t i = 0; i < s->count; ++i) {
      if (!DrawParticle(s->particles[static_cast<size_t>(i)], s->x, s->y, &additive)) break;
    }
  } else {
    for (int32_t i = s->count - 1; i >= 0; --i) {
      if (!DrawParticle(s->particles[static_cast<size_t>(i)], s->x, s->y, &additive)) break;
    }
  }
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
