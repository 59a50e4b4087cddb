// The particle and effect built-ins: every argument's payload read as a real; indices, counts, colours,
// shapes, distributions, lives and spawn numbers rounded (halves to even), flags true from 0.5, every
// other value a single-precision real.
#include <algorithm>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Particle/Particle_Action.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Particle/Particle_Effect.h"
#include "runner/Particle/Particle_System.h"
#include "runner/Particle/Particle_Type.h"

namespace {

int32_t Colour(const BuiltinArgs& a, int32_t i) { return static_cast<int32_t>(a.Raw(i).ColourRound()); }
void ReturnBool(SValue* result, bool b) { CodeValue_SetReal(result, b ? 1.0 : 0.0); }

// ---- Types -------------------------------------------------------------------------------------------

BUILTIN(F_PartTypeCreate) { CodeValue_SetReal(result, ParticleType_Create()); }
BUILTIN(F_PartTypeDestroy) { ParticleType_Destroy(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PartTypeExists) { ReturnBool(result, ParticleType_Exists(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_PartTypeClear) { ParticleType_Clear(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PartTypeShape) {
  const BuiltinArgs a(argc, args);
  ParticleType_Shape(a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_PartTypeSprite) {
  const BuiltinArgs a(argc, args);
  ParticleType_Sprite(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).FlagFromHalf(), a.Raw(3).FlagFromHalf(),
                      a.Raw(4).FlagFromHalf());
}
BUILTIN(F_PartTypeSize) {
  const BuiltinArgs a(argc, args);
  ParticleType_Size(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
BUILTIN(F_PartTypeScale) {
  const BuiltinArgs a(argc, args);
  ParticleType_Scale(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_PartTypeLife) {
  const BuiltinArgs a(argc, args);
  ParticleType_Life(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_PartTypeStep) {
  const BuiltinArgs a(argc, args);
  ParticleType_Step(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_PartTypeDeath) {
  const BuiltinArgs a(argc, args);
  ParticleType_Death(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_PartTypeSpeed) {
  const BuiltinArgs a(argc, args);
  ParticleType_Speed(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
BUILTIN(F_PartTypeDirection) {
  const BuiltinArgs a(argc, args);
  ParticleType_Direction(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single());
}
BUILTIN(F_PartTypeOrientation) {
  const BuiltinArgs a(argc, args);
  ParticleType_Orientation(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                           a.Raw(5).FlagFromHalf());
}
BUILTIN(F_PartTypeGravity) {
  const BuiltinArgs a(argc, args);
  ParticleType_Gravity(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_PartTypeColourMix) {
  const BuiltinArgs a(argc, args);
  ParticleType_ColourMix(a.Raw(0).Round(), Colour(a, 1), Colour(a, 2));
}
BUILTIN(F_PartTypeColourRGB) {
  const BuiltinArgs a(argc, args);
  ParticleType_ColourRGB(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(),
                         a.Raw(5).Round(), a.Raw(6).Round());
}
BUILTIN(F_PartTypeColourHSV) {
  const BuiltinArgs a(argc, args);
  ParticleType_ColourHSV(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(),
                         a.Raw(5).Round(), a.Raw(6).Round());
}
BUILTIN(F_PartTypeColour1) {
  const BuiltinArgs a(argc, args);
  ParticleType_Colour1(a.Raw(0).Round(), Colour(a, 1));
}
BUILTIN(F_PartTypeColour2) {
  const BuiltinArgs a(argc, args);
  ParticleType_Colour2(a.Raw(0).Round(), Colour(a, 1), Colour(a, 2));
}
BUILTIN(F_PartTypeColour3) {
  const BuiltinArgs a(argc, args);
  ParticleType_Colour3(a.Raw(0).Round(), Colour(a, 1), Colour(a, 2), Colour(a, 3));
}
BUILTIN(F_PartTypeAlpha1) {
  const BuiltinArgs a(argc, args);
  ParticleType_Alpha1(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_PartTypeAlpha2) {
  const BuiltinArgs a(argc, args);
  ParticleType_Alpha2(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_PartTypeAlpha3) {
  const BuiltinArgs a(argc, args);
  ParticleType_Alpha3(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single());
}
BUILTIN(F_PartTypeBlend) {
  const BuiltinArgs a(argc, args);
  ParticleType_Blend(a.Raw(0).Round(), a.Raw(1).FlagFromHalf());
}

// ---- Systems and particles ---------------------------------------------------------------------------

BUILTIN(F_PartSystemCreate) { CodeValue_SetReal(result, ParticleSystem_Create()); }
BUILTIN(F_PartSystemDestroy) { ParticleSystem_Destroy(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PartSystemExists) { ReturnBool(result, ParticleSystem_Exists(BuiltinArgs(argc, args).Raw(0).Round())); }
BUILTIN(F_PartSystemClear) { ParticleSystem_Clear(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PartSystemDrawOrder) {
  const BuiltinArgs a(argc, args);
  ParticleSystem_DrawOrder(a.Raw(0).Round(), a.Raw(1).FlagFromHalf());
}
BUILTIN(F_PartSystemDepth) {
  const BuiltinArgs a(argc, args);
  ParticleSystem_Depth(a.Raw(0).Round(), a.Raw(1).Single());
}
BUILTIN(F_PartSystemPosition) {
  const BuiltinArgs a(argc, args);
  ParticleSystem_Position(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_PartSystemAutomaticUpdate) {
  const BuiltinArgs a(argc, args);
  ParticleSystem_AutomaticUpdate(a.Raw(0).Round(), a.Raw(1).FlagFromHalf());
}
BUILTIN(F_PartSystemAutomaticDraw) {
  const BuiltinArgs a(argc, args);
  ParticleSystem_AutomaticDraw(a.Raw(0).Round(), a.Raw(1).FlagFromHalf());
}
BUILTIN(F_PartSystemUpdate) { ParticleSystem_Update(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PartSystemDrawit) { ParticleSystem_Draw(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PartParticlesCreate) {
  const BuiltinArgs a(argc, args);
  Particles_Create(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Round(), a.Raw(4).Round());
}
BUILTIN(F_PartParticlesCreateColour) {
  const BuiltinArgs a(argc, args);
  Particles_CreateColour(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Round(), Colour(a, 4),
                         a.Raw(5).Round());
}
BUILTIN(F_PartParticlesClear) { Particles_Clear(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PartParticlesCount) { CodeValue_SetReal(result, Particles_Count(BuiltinArgs(argc, args).Raw(0).Round())); }

// ---- Emitters ----------------------------------------------------------------------------------------

BUILTIN(F_PartEmitterCreate) {
  CodeValue_SetReal(result, ParticleEmitter_Create(BuiltinArgs(argc, args).Raw(0).Round()));
}
BUILTIN(F_PartEmitterDestroy) {
  const BuiltinArgs a(argc, args);
  ParticleEmitter_Destroy(a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_PartEmitterDestroyAll) { ParticleEmitter_RemoveAll(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_PartEmitterExists) {
  const BuiltinArgs a(argc, args);
  ReturnBool(result, ParticleEmitter_Exists(a.Raw(0).Round(), a.Raw(1).Round()));
}
BUILTIN(F_PartEmitterClear) {
  const BuiltinArgs a(argc, args);
  ParticleEmitter_Clear(a.Raw(0).Round(), a.Raw(1).Round());
}
BUILTIN(F_PartEmitterRegion) {
  const BuiltinArgs a(argc, args);
  ParticleEmitter_Region(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                         a.Raw(5).Single(), a.Raw(6).Round(), a.Raw(7).Round());
}
BUILTIN(F_PartEmitterBurst) {
  const BuiltinArgs a(argc, args);
  ParticleEmitter_Burst(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round());
}
BUILTIN(F_PartEmitterStream) {
  const BuiltinArgs a(argc, args);
  ParticleEmitter_Stream(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round());
}

// ---- Effects -----------------------------------------------------------------------------------------

void CreateEffect(const BuiltinArgs& a, bool below) {
  Effect_Create(below, a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Round(), Colour(a, 4));
}
BUILTIN(F_EffectCreateBelow) { CreateEffect(BuiltinArgs(argc, args), true); }
BUILTIN(F_EffectCreateAbove) { CreateEffect(BuiltinArgs(argc, args), false); }
BUILTIN(F_EffectClear) { Effect_Clear(); }

constexpr SBuiltinEntry kParticleFunctions[] = {
    {"part_type_create", F_PartTypeCreate, 0},
    {"part_type_destroy", F_PartTypeDestroy, 1},
    {"part_type_exists", F_PartTypeExists, 1},
    {"part_type_clear", F_PartTypeClear, 1},
    {"part_type_shape", F_PartTypeShape, 2},
    {"part_type_sprite", F_PartTypeSprite, 5},
    {"part_type_size", F_PartTypeSize, 5},
    {"part_type_scale", F_PartTypeScale, 3},
    {"part_type_life", F_PartTypeLife, 3},
    {"part_type_step", F_PartTypeStep, 3},
    {"part_type_death", F_PartTypeDeath, 3},
    {"part_type_speed", F_PartTypeSpeed, 5},
    {"part_type_direction", F_PartTypeDirection, 5},
    {"part_type_orientation", F_PartTypeOrientation, 6},
    {"part_type_gravity", F_PartTypeGravity, 3},
    {"part_type_color_mix", F_PartTypeColourMix, 3},
    {"part_type_color_rgb", F_PartTypeColourRGB, 7},
    {"part_type_color_hsv", F_PartTypeColourHSV, 7},
    {"part_type_color1", F_PartTypeColour1, 2},
    {"part_type_color2", F_PartTypeColour2, 3},
    {"part_type_color3", F_PartTypeColour3, 4},
    {"part_type_color", F_PartTypeColour3, 4},
    {"part_type_colour_mix", F_PartTypeColourMix, 3},
    {"part_type_colour_rgb", F_PartTypeColourRGB, 7},
    {"part_type_colour_hsv", F_PartTypeColourHSV, 7},
    {"part_type_colour1", F_PartTypeColour1, 2},
    {"part_type_colour2", F_PartTypeColour2, 3},
    {"part_type_colour3", F_PartTypeColour3, 4},
    {"part_type_colour", F_PartTypeColour3, 4},
    {"part_type_alpha1", F_PartTypeAlpha1, 2},
    {"part_type_alpha2", F_PartTypeAlpha2, 3},
    {"part_type_alpha3", F_PartTypeAlpha3, 4},
    {"part_type_alpha", F_PartTypeAlpha3, 4},
    {"part_type_blend", F_PartTypeBlend, 2},
    {"part_system_create", F_PartSystemCreate, 0},
    {"part_system_destroy", F_PartSystemDestroy, 1},
    {"part_system_exists", F_PartSystemExists, 1},
    {"part_system_clear", F_PartSystemClear, 1},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2},
    {"part_system_depth", F_PartSystemDepth, 2},
    {"part_system_position", F_PartSystemPosition, 3},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2},
    {"part_system_update", F_PartSystemUpdate, 1},
    {"part_system_drawit", F_PartSystemDrawit, 1},
    {"part_particles_create", F_PartParticlesCreate, 5},
    {"part_particles_create_color", F_PartParticlesCreateColour, 6},
    {"part_particles_create_colour", F_PartParticlesCreateColour, 6},
    {"part_particles_clear", F_PartParticlesClear, 1},
    {"part_particles_count", F_PartParticlesCount, 1},
    {"part_emitter_create", F_PartEmitterCreate, 1},
    {"part_emitter_destroy", F_PartEmitterDestroy, 2},
    {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1},
    {"part_emitter_exists", F_PartEmitterExists, 2},
    {"part_emitter_clear", F_PartEmitterClear, 2},
    {"part_emitter_region", F_PartEmitterRegion, 8},
    {"part_emitter_burst", F_PartEmitterBurst, 4},
    {"part_emitter_stream", F_PartEmitterStream, 4},
    {"effect_create_below", F_EffectCreateBelow, 5},
    {"effect_create_above", F_EffectCreateAbove, 5},
    {"effect_clear", F_EffectClear, 0},
};
static_assert(std::size(kParticleFunctions) == 61);

}  // namespace

void InitParticleFunctions() { Function_AddTable(kParticleFunctions); }

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

BUILTIN(F_ActionPartsystCreate) { ParticleAction_SystemCreate(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionPartsystDestroy) { ParticleAction_SystemDestroy(); }
BUILTIN(F_ActionPartsystClear) { ParticleAction_SystemClear(); }
BUILTIN(F_ActionParttypeCreateOld) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeCreateOld(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(), Colour(a, 4),
                               Colour(a, 5));
}
BUILTIN(F_ActionParttypeCreate) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeCreate(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Single(), a.Raw(4).Single(),
                            a.Raw(5).Single());
}
BUILTIN(F_ActionParttypeColour) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeColour(a.Raw(0).Round(), a.Raw(1).Round(), Colour(a, 2), Colour(a, 3), a.Raw(4).Single(),
                            a.Raw(5).Single());
}
BUILTIN(F_ActionParttypeLife) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeLife(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_ActionParttypeSpeed) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeSpeed(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                           a.Raw(5).Single());
}
BUILTIN(F_ActionParttypeGravity) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeGravity(a.Raw(0).Round(), a.Raw(1).Single(), a.Raw(2).Single());
}
BUILTIN(F_ActionParttypeSecondary) {
  const BuiltinArgs a(argc, args);
  ParticleAction_TypeSecondary(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(),
                               a.Raw(4).Round());
}
BUILTIN(F_ActionPartemitCreate) {
  const BuiltinArgs a(argc, args);
  ParticleAction_EmitterCreate(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Single(), a.Raw(3).Single(),
                               a.Raw(4).Single(), a.Raw(5).Single());
}
BUILTIN(F_ActionPartemitDestroy) { ParticleAction_EmitterDestroy(BuiltinArgs(argc, args).Raw(0).Round()); }
BUILTIN(F_ActionPartemitBurst) {
  const BuiltinArgs a(argc, args);
  ParticleAction_EmitterBurst(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_ActionPartemitStream) {
  const BuiltinArgs a(argc, args);
  ParticleAction_EmitterStream(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round());
}
BUILTIN(F_ActionEffect) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 1, self, &x, &y);
  Effect_Create(a.Raw(5).Single() < 0.5f, a.Raw(0).Round(), x, y, a.Raw(3).Round(), Colour(a, 4));
}
