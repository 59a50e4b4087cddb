// Particle types: the templates particles are made from (look, motion, life, the particles they
// spawn), kept in one global table independent of the systems. A particle keeps only its type's index,
// so changing a type changes its live particles from the next step or drawing on.
#pragma once

#include <cstdint>

constexpr int32_t kParticleShapeCount = 14;  // pt_shape_pixel 0 .. pt_shape_snow 13

struct CParticleType {
  int32_t sprite;
  uint8_t animate;
  uint8_t stretch;
  uint8_t randomFrame;
  int32_t shape;
  float sizeMin, sizeMax, sizeIncrement, sizeWiggle;
  float xScale, yScale;
  int32_t lifeMin, lifeMax;
  int32_t deathType, deathNumber;
  int32_t stepType, stepNumber;
  float speedMin, speedMax, speedIncrement, speedWiggle;
  float directionMin, directionMax, directionIncrement, directionWiggle;
  float gravityAmount, gravityDirection;
  float orientationMin, orientationMax, orientationIncrement, orientationWiggle;
  uint8_t orientationRelative;
  int32_t colourMode;  // 0 one, 1 two over the life, 2 three over the life, 3 RGB ranges, 4 HSV ranges, 5 mix
  int32_t colour[6];
  float alpha1, alpha2, alpha3;
  uint8_t additive;
};

// Null unless the index names a live type.
CParticleType* ParticleType_Get(int32_t type);

// The lowest empty slot, else the table grows by one slot; the new type's index.
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
// Every default again except the additive flag and the last three colour slots.
void ParticleType_Clear(int32_t type);
// Every setter does nothing for an invalid index and stores its values unchecked.
void ParticleType_Shape(int32_t type, int32_t shape);
void ParticleType_Sprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_Size(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_Scale(int32_t type, float xScale, float yScale);
void ParticleType_Life(int32_t type, int32_t min, int32_t max);
void ParticleType_Step(int32_t type, int32_t number, int32_t stepType);
void ParticleType_Death(int32_t type, int32_t number, int32_t deathType);
void ParticleType_Speed(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_Direction(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_Orientation(int32_t type, float min, float max, float increment, float wiggle, bool relative);
void ParticleType_Gravity(int32_t type, float amount, float direction);
void ParticleType_Colour1(int32_t type, int32_t colour);
void ParticleType_Colour2(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_Colour3(int32_t type, int32_t colour1, int32_t colour2, int32_t colour3);
void ParticleType_ColourMix(int32_t type, int32_t colour1, int32_t colour2);
void ParticleType_ColourRGB(int32_t type, int32_t rMin, int32_t rMax, int32_t gMin, int32_t gMax, int32_t bMin,
                            int32_t bMax);
void ParticleType_ColourHSV(int32_t type, int32_t hMin, int32_t hMax, int32_t sMin, int32_t sMax, int32_t vMin,
                            int32_t vMax);
void ParticleType_Alpha1(int32_t type, float alpha);
void ParticleType_Alpha2(int32_t type, float a, float b);
void ParticleType_Alpha3(int32_t type, float a, float b, float c);
void ParticleType_Blend(int32_t type, bool additive);
// Frees every type and the table; the effects' types are then no longer made.
void ParticleType_ClearAll();
