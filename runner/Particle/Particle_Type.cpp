#include "runner/Particle/Particle_Type.h"

#include <memory>

#include "runner/Particle/Particle_State.h"

namespace {

void SetDefaults(CParticleType* t, bool keepBlendAndLastSlots) {
  const uint8_t additive = t->additive;
  const int32_t c3 = t->colour[3], c4 = t->colour[4], c5 = t->colour[5];
  *t = CParticleType{};
  t->sprite = -1;
  t->animate = 1;
  t->sizeMin = t->sizeMax = 1.0f;
  t->xScale = t->yScale = 1.0f;
  t->lifeMin = t->lifeMax = 100;
  t->gravityDirection = 270.0f;
  t->colour[0] = t->colour[1] = t->colour[2] = 0xFFFFFF;
  t->alpha1 = t->alpha2 = t->alpha3 = 1.0f;
  if (keepBlendAndLastSlots) {
    t->additive = additive;
    t->colour[3] = c3, t->colour[4] = c4, t->colour[5] = c5;
  }
}

template <typename F>
void With(int32_t type, F&& f) {
  if (CParticleType* t = ParticleType_Get(type)) f(*t);
}

}  // namespace

CParticleType* ParticleType_Get(int32_t type) {
  auto& types = Particle_State().types;
  if (type < 0 || static_cast<size_t>(type) >= types.size()) return nullptr;
  return types[static_cast<size_t>(type)].get();
}

int32_t ParticleType_Create() {
  auto& types = Particle_State().types;
  size_t slot = 0;
  while (slot < types.size() && types[slot] != nullptr) ++slot;
  if (slot == types.size()) types.emplace_back();
  types[slot] = std::make_unique<CParticleType>();
  SetDefaults(types[slot].get(), false);
  return static_cast<int32_t>(slot);
}

void ParticleType_Destroy(int32_t type) {
  if (ParticleType_Get(type) != nullptr) Particle_State().types[static_cast<size_t>(type)].reset();
}

bool ParticleType_Exists(int32_t type) { return ParticleType_Get(type) != nullptr; }

void ParticleType_Clear(int32_t type) {
  With(type, [](CParticleType& t) { SetDefaults(&t, true); });
}

void ParticleType_Shape(int32_t type, int32_t shape) {
  With(type, [&](CParticleType& t) { t.shape = shape, t.sprite = -1; });
}
void ParticleType_Sprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random) {
  With(type,
       [&](CParticleType& t) { t.sprite = sprite, t.animate = animate, t.stretch = stretch, t.randomFrame = random; });
}
void ParticleType_Size(int32_t type, float min, float max, float increment, float wiggle) {
  With(type,
       [&](CParticleType& t) { t.sizeMin = min, t.sizeMax = max, t.sizeIncrement = increment, t.sizeWiggle = wiggle; });
}
void ParticleType_Scale(int32_t type, float xScale, float yScale) {
  With(type, [&](CParticleType& t) { t.xScale = xScale, t.yScale = yScale; });
}
void ParticleType_Life(int32_t type, int32_t min, int32_t max) {
  With(type, [&](CParticleType& t) { t.lifeMin = min, t.lifeMax = max; });
}
void ParticleType_Step(int32_t type, int32_t number, int32_t stepType) {
  With(type, [&](CParticleType& t) { t.stepNumber = number, t.stepType = stepType; });
}
void ParticleType_Death(int32_t type, int32_t number, int32_t deathType) {
  With(type, [&](CParticleType& t) { t.deathNumber = number, t.deathType = deathType; });
}
void ParticleType_Speed(int32_t type, float min, float max, float increment, float wiggle) {
  With(type, [&](CParticleType& t) {
    t.speedMin = min, t.speedMax = max, t.speedIncrement = increment, t.speedWiggle = wiggle;
  });
}
void ParticleType_Direction(int32_t type, float min, float max, float increment, float wiggle) {
  With(type, [&](CParticleType& t) {
    t.directionMin = min, t.directionMax = max, t.directionIncrement = increment, t.directionWiggle = wiggle;
  });
}
void ParticleType_Orientation(int32_t type, float min, float max, float increment, float wiggle, bool relative) {
  With(type, [&](CParticleType& t) {
    t.orientationMin = min, t.orientationMax = max, t.orientationIncrement = increment;
    t.orientationWiggle = wiggle, t.orientationRelative = relative;
  });
}
void ParticleType_Gravity(int32_t type, float amount, float direction) {
  With(type, [&](CParticleType& t) { t.gravityAmount = amount, t.gravityDirection = direction; });
}
void ParticleType_Colour1(int32_t type, int32_t colour) {
  With(type, [&](CParticleType& t) { t.colourMode = 0, t.colour[0] = colour; });
}
void ParticleType_Colour2(int32_t type, int32_t colour1, int32_t colour2) {
  With(type, [&](CParticleType& t) { t.colourMode = 1, t.colour[0] = colour1, t.colour[1] = colour2; });
}
void ParticleType_Colour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3) {
  With(type, [&](CParticleType& t) {
    t.colourMode = 2, t.colour[0] = colour1, t.colour[1] = colour2, t.colour[2] = colour3;
  });
}
void ParticleType_ColourMix(int32_t type, int32_t colour1, int32_t colour2) {
  With(type, [&](CParticleType& t) { t.colourMode = 5, t.colour[0] = colour1, t.colour[1] = colour2; });
}
void ParticleType_ColourRGB(int32_t type, int32_t rMin, int32_t rMax, int32_t gMin, int32_t gMax, int32_t bMin,
                            int32_t bMax) {
  With(type, [&](CParticleType& t) {
    t.colourMode = 3;
    const int32_t slots[6] = {rMin, rMax, gMin, gMax, bMin, bMax};
    for (int i = 0; i < 6; ++i) t.colour[i] = slots[i];
  });
}
void ParticleType_ColourHSV(int32_t type, int32_t hMin, int32_t hMax, int32_t sMin, int32_t sMax, int32_t vMin,
                            int32_t vMax) {
  With(type, [&](CParticleType& t) {
    t.colourMode = 4;
    const int32_t slots[6] = {hMin, hMax, sMin, sMax, vMin, vMax};
    for (int i = 0; i < 6; ++i) t.colour[i] = slots[i];
  });
}
void ParticleType_Alpha1(int32_t type, float alpha) {
  With(type, [&](CParticleType& t) { t.alpha1 = t.alpha2 = t.alpha3 = alpha; });
}
void ParticleType_Alpha2(int32_t type, float a, float b) {
  With(type, [&](CParticleType& t) { t.alpha1 = a, t.alpha2 = (a + b) / 2.0f, t.alpha3 = b; });
}
void ParticleType_Alpha3(int32_t type, float a, float b, float c) {
  With(type, [&](CParticleType& t) { t.alpha1 = a, t.alpha2 = b, t.alpha3 = c; });
}
void ParticleType_Blend(int32_t type, bool additive) {
  With(type, [&](CParticleType& t) { t.additive = additive; });
}

void ParticleType_ClearAll() {
  Particle_State().types.clear();
  Particle_State().effects.typesMade = false;
}
