// The particles of a world: a small solver of our own (the library has none). Particles sit in parallel
// arrays; a group's particles are always contiguous. Each sub-step applies gravity x gravity scale,
// repulsion of particles closer than a diameter (neighbours from a uniform grid), damping of approach
// velocity at contacts, explicit integration and push-out from the world's fixtures. There is no
// pressure, viscosity or elasticity: the particles pile like sand, they do not flow like a liquid.
// Deletions take effect at the start of the next step; the indices then close up, keeping their order.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

class IBuffer;

// Particles beyond this total are refused (reported, not fatal) whatever the maximum count says.
inline constexpr int32_t kParticleHardLimit = 1000000;

struct SParticleGroup {
  int32_t first = 0;
  int32_t count = 0;
  uint32_t groupFlags = 0;
  float strength = 1.0f;
  bool destroyAutomatically = true;
  b2Vec2 position{0.0f, 0.0f};  // the group's frame as made; no rigid groups here, so it never moves
  float angle = 0.0f;
  int32_t slot = -1;  // the script slot holding it, or -1
};

// What a group is made from; kept between groups (the shape too).
struct SParticleGroupDef {
  uint32_t flags = 0;
  uint32_t groupFlags = 0;
  b2Vec2 position{0.0f, 0.0f};
  float angle = 0.0f;
  b2Vec2 linearVelocity{0.0f, 0.0f};
  float angularVelocity = 0.0f;
  uint32_t colour = 0;  // red low byte .. alpha high byte
  float strength = 1.0f;
  bool destroyAutomatically = true;
  int32_t category = 0;
  std::unique_ptr<b2Shape> shape;
  std::vector<b2Vec2> polygonPoints;  // collected while the shape is a polygon being built
  bool collectingPolygon = false;
};

// The statistics of one group, in metres, kilograms and radians.
struct SParticleGroupStats {
  int32_t count = 0;
  float mass = 0.0f;
  float inertia = 0.0f;
  b2Vec2 centre{0.0f, 0.0f};
  b2Vec2 linearVelocity{0.0f, 0.0f};
  float angularVelocity = 0.0f;
};

class CPhysicsParticles {
 public:
  CPhysicsParticles();
  ~CPhysicsParticles();
  CPhysicsParticles(const CPhysicsParticles&) = delete;
  CPhysicsParticles& operator=(const CPhysicsParticles&) = delete;

  // The new particle's index, or -1 when the maximum count (or the hard limit, reported) is reached.
  int32_t CreateParticle(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour, int32_t category);
  // Marked now, gone at the next step.
  void DeleteParticle(int32_t index);
  // Marks every particle inside the shape placed at `xf`.
  void DeleteParticlesInShape(const b2Shape& shape, const b2Transform& xf);
  int32_t Count() const { return static_cast<int32_t>(flags.size()); }

  // Fills the definition's shape by lattice sampling; null when there is no shape. The group is made
  // even when no lattice point falls inside (it is then emptied and destroyed at the next step).
  SParticleGroup* CreateGroup(const SParticleGroupDef& def);
  // b's particles move to just after a's, keeping both runs' order; b is destroyed.
  void JoinGroups(SParticleGroup* a, SParticleGroup* b);
  // Marks the group's particles; the group goes with them at the next step.
  void DestroyGroupParticles(SParticleGroup* group);
  SParticleGroupStats GroupStats(const SParticleGroup& group) const;

  // Slots scripts name groups by. The first empty slot, growing n -> (3n + 3) / 2 when none is.
  int32_t AllocSlot();
  SParticleGroup* GroupInSlot(int32_t slot) const;
  void EmptySlot(int32_t slot);
  int32_t SlotCount() const { return static_cast<int32_t>(slots.size()); }

  // One sub-step of `dt` seconds under `gravity`; `world` gives the fixtures particles are pushed out of.
  void Step(float dt, b2Vec2 gravity, const b2World* world);
  // Removes the marked particles, closes up the indices and destroys emptied automatic groups.
  void ApplyDeletions();

  // Writes particles first .. last - 1 as the export flags select (see the .cpp), each value scaled by
  // 1 / scale where it is a length; the buffer position is kept. Nothing for a bad range.
  void WriteData(IBuffer* buffer, uint32_t exportFlags, int32_t firstIndex, int32_t lastIndex, float scale) const;

  // Whether particle i is drawn for a type mask and a category (0: any).
  bool Selected(int32_t i, uint32_t typeMask, int32_t category) const {
    return (flags[i] == 0 || (flags[i] & typeMask) != 0) && (category == 0 || userData[i] == category);
  }

  float Diameter() const { return 2.0f * radius; }
  float Stride() const { return 0.75f * Diameter(); }
  float ParticleMass() const { return density * Stride() * Stride(); }

  float radius = 1.0f;
  float density = 1.0f;
  float damping = 1.0f;
  float gravityScale = 1.0f;
  int32_t maxCount = 0;  // 0: no limit but the hard one

  std::vector<uint32_t> flags;
  std::vector<b2Vec2> position;
  std::vector<b2Vec2> velocity;
  std::vector<uint32_t> colour;  // red low byte .. alpha high byte
  std::vector<int32_t> userData;
  std::vector<SParticleGroup*> group;
  std::vector<uint8_t> doomed;
  bool anyDoomed = false;

  std::vector<std::unique_ptr<SParticleGroup>> groups;
  std::vector<SParticleGroup*> slots;
  SParticleGroupDef pending;

 private:
  bool Room(int32_t wanted);
  void Reorder(const std::vector<int32_t>& order);
  void RebuildGroupRanges();
  void Repel();
  void PushOut(const b2World* world);

  struct SProxy {
    uint64_t key;
    int32_t index;
  };
  std::vector<SProxy> m_proxies;  // kept between steps to spare allocations
  std::vector<b2Vec2> m_shift;    // how far each particle was put back this step
  bool m_limitReported = false;
};
