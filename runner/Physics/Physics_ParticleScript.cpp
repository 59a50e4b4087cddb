// The particle built-ins' work over the current room's world: units, slots and checks.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_ParticleDraw.h"
#include "runner/Physics/Physics_Script.h"

namespace {

constexpr float kDegrees = 180.0f / kPhysicsPi;

// The world's particles, or null after the built-in's no-world message.
CPhysicsWorld* World(const char* name) { return PhysicsScript_HasWorld(name) ? Physics_CurrentWorld() : nullptr; }

// The runner's colour (red low byte) and an alpha 0..1 as the particle's bytes.
uint32_t ParticleScriptColour(int32_t colour, double alpha) {
  // Truncated to an integer and kept to its low byte.
  const uint32_t alphaByte = static_cast<uint32_t>(Base_TruncToInt32(alpha * 255.0)) & 0xFFu;
  return (static_cast<uint32_t>(colour) & 0xFFFFFFu) | (alphaByte << 24);
}

double ListNumber(const SValue* v) {
  switch (v->kind & 0xFFFFFFu) {
    case VALUE_REAL: return v->val;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return 0.0;
  }
}

void DeleteInShape(CPhysicsWorld* w, const b2Shape& shape, b2Vec2 at) {
  w->particles.DeleteParticlesInShape(shape, b2Transform(at, b2Rot(0.0f)));
}

// A polygon from up to 8 points as the library would make it; fewer than 3, or points it would refuse,
// give its 2 x 2 metre box instead of its assertion.
void SetPolygon(b2PolygonShape* polygon, const std::vector<b2Vec2>& points) {
  if (points.size() >= 3 && Physics_PolygonUsable(points)) {
    polygon->Set(points.data(), static_cast<int32_t>(points.size()));
  } else {
    polygon->SetAsBox(1.0f, 1.0f);
  }
}

}  // namespace

void PhysicsScript_ParticleCreate(SValue* result, uint32_t flags, float x, float y, float vx, float vy, int32_t colour,
                                  double alpha, int32_t category) {
  CPhysicsWorld* w = World("physics_particle_create");
  if (w == nullptr) return;
  const float s = w->scale;
  CodeValue_SetReal(result, w->particles.CreateParticle(flags, b2Vec2(x * s, y * s), b2Vec2(vx * s, vy * s),
                                                        ParticleScriptColour(colour, alpha), category));
}

void PhysicsScript_ParticleDelete(int32_t index) {
  if (CPhysicsWorld* w = World("physics_particle_delete")) w->particles.DeleteParticle(index);
}

void PhysicsScript_ParticleDeleteCircle(float x, float y, float r) {
  CPhysicsWorld* w = World("physics_particle_delete_region_circle");
  if (w == nullptr) return;
  b2CircleShape circle;
  circle.m_radius = r * w->scale;
  DeleteInShape(w, circle, b2Vec2(x * w->scale, y * w->scale));
}

void PhysicsScript_ParticleDeleteBox(float x, float y, float halfWidth, float halfHeight) {
  CPhysicsWorld* w = World("physics_particle_delete_region_box");
  if (w == nullptr) return;
  b2PolygonShape box;
  const float hw = halfWidth * w->scale;
  const float hh = halfHeight * w->scale;
  // The library's box asserts on what is not a positive finite extent; such a box holds no particle.
  if (!(hw > 0.0f && hh > 0.0f && std::isfinite(hw) && std::isfinite(hh))) return;
  box.SetAsBox(hw, hh);
  DeleteInShape(w, box, b2Vec2(x * w->scale, y * w->scale));
}

void PhysicsScript_ParticleDeletePolygon(int32_t list) {
  CPhysicsWorld* w = World("physics_particle_delete_region_poly");
  if (w == nullptr) return;
  CDS_List* l = DS_Lookup(DS_State().lists, list);
  if (l == nullptr || l->Size() <= 0) return;
  std::vector<b2Vec2> points;
  for (int32_t i = 0; i + 1 < l->Size() && points.size() < kPhysicsMaxPolygonPoints; i += 2) {
    points.emplace_back(static_cast<float>(ListNumber(l->GetItem(i))) * w->scale,
                        static_cast<float>(ListNumber(l->GetItem(i + 1))) * w->scale);
  }
  b2PolygonShape polygon;
  SetPolygon(&polygon, points);
  DeleteInShape(w, polygon, b2Vec2(0.0f, 0.0f));
}

void PhysicsScript_ParticleSetFlags(int32_t index, uint32_t flags) {
  CPhysicsWorld* w = World("physics_particle_set_flags");
  if (w != nullptr && index >= 0 && index < w->particles.Count()) w->particles.flags[index] = flags;
}

void PhysicsScript_ParticleSetCategoryFlags(int32_t category, uint32_t flags) {
  CPhysicsWorld* w = World("physics_particle_set_category_flags");
  if (w == nullptr) return;
  CPhysicsParticles& p = w->particles;
  for (int32_t i = 0; i < p.Count(); ++i) {
    if (category == 0 || p.userData[i] == category) p.flags[i] = flags;
  }
}

void PhysicsScript_ParticleCount(SValue* result) {
  if (CPhysicsWorld* w = World("physics_particle_count")) CodeValue_SetReal(result, w->particles.Count());
}

void PhysicsScript_ParticleGetData(int32_t which, int32_t index, int32_t buffer, uint32_t flags) {
  static const char* const kNames[] = {"physics_particle_data", "physics_particle_get_data_particle",
                                       "physics_particle_group_get_data"};
  CPhysicsWorld* w = World(kNames[std::clamp(which, 0, 2)]);
  if (w == nullptr) return;
  IBuffer* target = Buffer_GetByIndex(buffer);
  if (target == nullptr) {
    Code_ReportError("Illegal Buffer Index");
    return;
  }
  CPhysicsParticles& p = w->particles;
  if (which == 0) {
    p.WriteData(target, flags, 0, p.Count(), w->scale);
  } else if (which == 1) {
    if (index < 0 || index >= p.Count()) return;
    p.WriteData(target, flags, index, index + 1, w->scale);
  } else if (const SParticleGroup* g = p.GroupInSlot(index)) {
    p.WriteData(target, flags, g->first, g->first + g->count, w->scale);
  }
}

void PhysicsScript_ParticleGroupBegin(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                      float vy, float angularVelocity, int32_t colour, double alpha, float strength,
                                      int32_t category) {
  CPhysicsWorld* w = World("physics_particle_group_begin");
  if (w == nullptr) return;
  SParticleGroupDef& d = w->particles.pending;
  const float s = w->scale;
  d.flags = flags;
  d.groupFlags = groupFlags;
  d.position = b2Vec2(x * s, y * s);
  d.angle = -angle * kPhysicsPi / 180.0f;
  d.linearVelocity = b2Vec2(vx * s, vy * s);
  d.angularVelocity = angularVelocity * kPhysicsPi / 180.0f;
  d.colour = ParticleScriptColour(colour, alpha);
  d.strength = strength;
  d.destroyAutomatically = true;
  d.category = category;
}

void PhysicsScript_ParticleGroupCircle(float r) {
  CPhysicsWorld* w = World("physics_particle_group_circle");
  if (w == nullptr) return;
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_radius = std::fabs(r * w->scale);
  w->particles.pending.shape = std::move(circle);
  w->particles.pending.collectingPolygon = false;
}

void PhysicsScript_ParticleGroupBox(float halfWidth, float halfHeight) {
  CPhysicsWorld* w = World("physics_particle_group_box");
  if (w == nullptr) return;
  const float hw = (halfWidth == 0.0f ? 1.0f : halfWidth) * w->scale;
  const float hh = (halfHeight == 0.0f ? 1.0f : halfHeight) * w->scale;
  auto box = std::make_unique<b2PolygonShape>();
  // The library's box is the four corners whatever their signs; a non-finite extent would poison the
  // fill, so it gives the library's default box.
  if (std::isfinite(hw) && std::isfinite(hh)) {
    box->SetAsBox(std::fabs(hw), std::fabs(hh));
  } else {
    box->SetAsBox(1.0f, 1.0f);
  }
  w->particles.pending.shape = std::move(box);
  w->particles.pending.collectingPolygon = false;
}

void PhysicsScript_ParticleGroupPolygon() {
  CPhysicsWorld* w = World("physics_particle_group_polygon");
  if (w == nullptr) return;
  w->particles.pending.shape = std::make_unique<b2PolygonShape>();
  w->particles.pending.polygonPoints.clear();
  w->particles.pending.collectingPolygon = true;
}

void PhysicsScript_ParticleGroupAddPoint(float x, float y) {
  CPhysicsWorld* w = World("physics_particle_group_add_point");
  if (w == nullptr) return;
  SParticleGroupDef& d = w->particles.pending;
  if (d.collectingPolygon && d.polygonPoints.size() < kPhysicsMaxPolygonPoints) {
    d.polygonPoints.emplace_back(x * w->scale, y * w->scale);
  }
}

void PhysicsScript_ParticleGroupEnd(SValue* result) {
  CPhysicsWorld* w = World("physics_particle_group_end");
  if (w == nullptr) return;
  CPhysicsParticles& p = w->particles;
  SParticleGroupDef& d = p.pending;
  if (d.collectingPolygon) SetPolygon(static_cast<b2PolygonShape*>(d.shape.get()), d.polygonPoints);
  SParticleGroup* g = p.CreateGroup(d);
  if (g == nullptr) return;
  const int32_t slot = p.AllocSlot();
  p.slots[slot] = g;
  g->slot = slot;
  CodeValue_SetReal(result, slot);
}

void PhysicsScript_ParticleGroupJoin(int32_t to, int32_t from) {
  CPhysicsWorld* w = World("physics_particle_group_join");
  if (w == nullptr) return;
  CPhysicsParticles& p = w->particles;
  SParticleGroup* a = p.GroupInSlot(to);
  SParticleGroup* b = p.GroupInSlot(from);
  if (a == nullptr || b == nullptr || a == b) return;
  p.JoinGroups(a, b);
  p.EmptySlot(from);
}

void PhysicsScript_ParticleGroupDelete(int32_t slot) {
  CPhysicsWorld* w = World("physics_particle_group_delete");
  if (w == nullptr) return;
  CPhysicsParticles& p = w->particles;
  SParticleGroup* g = p.GroupInSlot(slot);
  if (g == nullptr) return;
  p.DestroyGroupParticles(g);
  p.EmptySlot(slot);
}

void PhysicsScript_ParticleGroupStat(SValue* result, const char* name, int32_t kind, int32_t slot) {
  CPhysicsWorld* w = World(name);
  if (w == nullptr) return;
  const SParticleGroup* g = w->particles.GroupInSlot(slot);
  if (g == nullptr) {
    CodeValue_SetReal(result, 0.0);
    return;
  }
  const float k = 1.0f / w->scale;
  double v = 0.0;
  if (kind == 8 || kind == 9 || kind == 10 || kind == 11) {
    v = kind == 8    ? g->position.x * k
        : kind == 9  ? g->position.y * k
        : kind == 10 ? g->angle * kDegrees
                     : g->groupFlags;
  } else {
    const SParticleGroupStats s = w->particles.GroupStats(*g);
    switch (kind) {
      case 0: v = s.count; break;
      case 1: v = s.mass; break;
      case 2: v = s.inertia; break;
      case 3: v = s.centre.x * k; break;
      case 4: v = s.centre.y * k; break;
      case 5: v = s.linearVelocity.x * k; break;
      case 6: v = s.linearVelocity.y * k; break;
      case 7: v = s.angularVelocity * kDegrees; break;
      default: break;
    }
  }
  CodeValue_SetReal(result, v);
}

void PhysicsScript_ParticleSetGroupFlags(int32_t slot, uint32_t flags) {
  CPhysicsWorld* w = World("physics_particle_set_group_flags");
  if (w == nullptr) return;
  if (SParticleGroup* g = w->particles.GroupInSlot(slot)) g->groupFlags = flags;
}

void PhysicsScript_ParticleGetParameter(SValue* result, const char* name, int32_t kind) {
  CPhysicsWorld* w = World(name);
  if (w == nullptr) return;
  const CPhysicsParticles& p = w->particles;
  const double values[] = {static_cast<double>(p.maxCount), p.radius / w->scale, p.density, p.damping, p.gravityScale};
  CodeValue_SetReal(result, values[std::clamp(kind, 0, 4)]);
}

void PhysicsScript_ParticleSetParameter(const char* name, int32_t kind, double value) {
  CPhysicsWorld* w = World(name);
  if (w == nullptr) return;
  CPhysicsParticles& p = w->particles;
  switch (kind) {
    case 0: p.maxCount = static_cast<int32_t>(value); break;
    case 1: p.radius = static_cast<float>(value) * w->scale; break;
    case 2: p.density = static_cast<float>(value); break;
    case 3: p.damping = static_cast<float>(value); break;
    default: p.gravityScale = static_cast<float>(value); break;
  }
}

void PhysicsScript_ParticleDraw(uint32_t typeMask, int32_t category, int32_t sprite, int32_t subImage) {
  if (CPhysicsWorld* w = World("physics_particles_draw")) {
    PhysicsParticles_Draw(w->particles, w->scale, typeMask, category, sprite, subImage, nullptr);
  }
}

void PhysicsScript_ParticleDrawExt(uint32_t typeMask, int32_t category, int32_t sprite, int32_t subImage, float xScale,
                                   float yScale, float degrees, int32_t colour, double alpha) {
  CPhysicsWorld* w = World("physics_particles_draw");
  if (w == nullptr) return;
  const SParticleDrawExt ext{xScale, yScale, degrees * kPhysicsPi / 180.0f, colour, alpha};
  PhysicsParticles_Draw(w->particles, w->scale, typeMask, category, sprite, subImage, &ext);
}
