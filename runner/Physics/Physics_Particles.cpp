#include "runner/Physics/Physics_Particles.h"

#include <algorithm>
#include <cmath>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"

namespace {

// A grid cell key: row in the high word, column in the low, each offset so the order is numeric.
uint64_t CellKey(int32_t cx, int32_t cy) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(cy) ^ 0x80000000u) << 32) |
         (static_cast<uint32_t>(cx) ^ 0x80000000u);
}

// The cell of a coordinate; NaN and far-off values land in a cell at the edge instead of overflowing.
int32_t ParticlesCell(float v, float inverseSize) {
  const float c = std::floor(v * inverseSize);
  if (!(c > -1e9f)) return -1000000000;
  if (!(c < 1e9f)) return 1000000000;
  return static_cast<int32_t>(c);
}

b2Vec2 ClosestOnSegment(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
  const b2Vec2 e = b - a;
  const float len2 = b2Dot(e, e);
  float t = len2 > 0.0f ? b2Dot(p - a, e) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return a + t * e;
}

// Distance from a local point to the shape's surface (negative inside) and the outward normal there.
bool SurfaceDistance(const b2Shape* shape, int32_t child, b2Vec2 p, float* distance, b2Vec2* normal) {
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 d = p - circle->m_p;
      const float len = d.Length();
      *normal = len > b2_epsilon ? (1.0f / len) * d : b2Vec2(0.0f, -1.0f);
      *distance = len - circle->m_radius;
      return true;
    }
    case b2Shape::e_polygon: {
      const auto* polygon = static_cast<const b2PolygonShape*>(shape);
      const int32_t n = polygon->m_count;
      if (n < 3) return false;
      float best = -b2_maxFloat;
      int32_t face = 0;
      for (int32_t i = 0; i < n; ++i) {
        const float s = b2Dot(polygon->m_normals[i], p - polygon->m_vertices[i]);
        if (s > best) {
          best = s;
          face = i;
        }
      }
      if (best <= 0.0f) {
        *normal = polygon->m_normals[face];
        *distance = best - polygon->m_radius;
        return true;
      }
      float bestD2 = b2_maxFloat;
      b2Vec2 closest = p;
      for (int32_t i = 0; i < n; ++i) {
        const b2Vec2 c = ClosestOnSegment(p, polygon->m_vertices[i], polygon->m_vertices[(i + 1) % n]);
        const float d2 = b2DistanceSquared(p, c);
        if (d2 < bestD2) {
          bestD2 = d2;
          closest = c;
        }
      }
      const float len = std::sqrt(bestD2);
      *normal = len > b2_epsilon ? (1.0f / len) * (p - closest) : polygon->m_normals[face];
      *distance = len - polygon->m_radius;
      return true;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
      b2EdgeShape edge;
      if (shape->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
      } else {
        edge = *static_cast<const b2EdgeShape*>(shape);
      }
      const b2Vec2 c = ClosestOnSegment(p, edge.m_vertex1, edge.m_vertex2);
      const float len = b2Distance(p, c);
      if (len > b2_epsilon) {
        *normal = (1.0f / len) * (p - c);
      } else {
        const b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
        *normal = b2Vec2(e.y, -e.x);
        normal->Normalize();
      }
      *distance = len - edge.m_radius;
      return true;
    }
    default: return false;
  }
}

void WriteNumber(IBuffer* buffer, int32_t type, double v) {
  SValue value;
  CodeValue_SetReal(&value, v);
  buffer->Write(type, &value);
}

}  // namespace

CPhysicsParticles::CPhysicsParticles() = default;
CPhysicsParticles::~CPhysicsParticles() = default;

bool CPhysicsParticles::Room(int32_t wanted) {
  const int32_t count = Count();
  if (maxCount > 0 && count + wanted > maxCount) return false;
  if (count + wanted > kParticleHardLimit) {
    if (!m_limitReported) {
      m_limitReported = true;
      Code_Error_Report("Physics: no more than 1000000 particles can exist; the rest are not made", false);
    }
    return false;
  }
  return true;
}

int32_t CPhysicsParticles::CreateParticle(uint32_t particleFlags, b2Vec2 p, b2Vec2 v, uint32_t rgba, int32_t category) {
  if (!Room(1)) return -1;
  flags.push_back(particleFlags);
  position.push_back(p);
  velocity.push_back(v);
  colour.push_back(rgba);
  userData.push_back(category);
  group.push_back(nullptr);
  doomed.push_back(0);
  return Count() - 1;
}

void CPhysicsParticles::DeleteParticle(int32_t index) {
  if (index < 0 || index >= Count()) return;
  doomed[index] = 1;
  anyDoomed = true;
}

void CPhysicsParticles::DeleteParticlesInShape(const b2Shape& shape, const b2Transform& xf) {
  for (int32_t c = 0; c < shape.GetChildCount(); ++c) {
    for (int32_t i = 0; i < Count(); ++i) {
      if (!doomed[i] && shape.TestPoint(xf, position[i])) {
        doomed[i] = 1;
        anyDoomed = true;
      }
    }
  }
}

SParticleGroup* CPhysicsParticles::CreateGroup(const SParticleGroupDef& def) {
  if (def.shape == nullptr) return nullptr;
  auto made = std::make_unique<SParticleGroup>();
  SParticleGroup* g = made.get();
  g->groupFlags = def.groupFlags;
  g->strength = def.strength;
  g->destroyAutomatically = def.destroyAutomatically;
  g->position = def.position;
  g->angle = def.angle;
  g->first = Count();
  groups.push_back(std::move(made));

  const b2Transform xf(def.position, b2Rot(def.angle));
  b2Transform identity;
  identity.SetIdentity();
  const float stride = Stride();
  if (!(stride > 0.0f) || !std::isfinite(stride)) return g;
  for (int32_t child = 0; child < def.shape->GetChildCount(); ++child) {
    b2AABB box;
    def.shape->ComputeAABB(&box, identity, child);
    // Counted steps rather than summed strides, so the lattice does not drift over a large shape.
    const float y0 = std::floor(box.lowerBound.y / stride);
    const float x0 = std::floor(box.lowerBound.x / stride);
    const float rows = std::ceil(box.upperBound.y / stride) - y0;
    const float columns = std::ceil(box.upperBound.x / stride) - x0;
    if (!std::isfinite(rows * columns)) continue;
    // A lattice far past the bound would only be walked to be refused.
    if (rows * columns > static_cast<float>(kParticleHardLimit) * 4.0f) {
      Room(kParticleHardLimit + 1);  // reports the bound
      continue;
    }
    for (int32_t ky = 0; ky < static_cast<int32_t>(rows); ++ky) {
      const float y = (y0 + static_cast<float>(ky)) * stride;
      if (!(y < box.upperBound.y)) break;
      for (int32_t kx = 0; kx < static_cast<int32_t>(columns); ++kx) {
        const float x = (x0 + static_cast<float>(kx)) * stride;
        if (!(x < box.upperBound.x)) break;
        const b2Vec2 local(x, y);
        if (!def.shape->TestPoint(identity, local)) continue;
        const b2Vec2 p = b2Mul(xf, local);
        const b2Vec2 v = def.linearVelocity + b2Cross(def.angularVelocity, p - def.position);
        if (CreateParticle(def.flags, p, v, def.colour, def.category) < 0) return g;
        group.back() = g;
        ++g->count;
      }
    }
  }
  return g;
}

void CPhysicsParticles::Reorder(const std::vector<int32_t>& order) {
  auto apply = [&order](auto& v) {
    std::remove_reference_t<decltype(v)> out;
    out.reserve(order.size());
    for (int32_t i : order) out.push_back(v[i]);
    v.swap(out);
  };
  apply(flags);
  apply(position);
  apply(velocity);
  apply(colour);
  apply(userData);
  apply(group);
  apply(doomed);
}

void CPhysicsParticles::RebuildGroupRanges() {
  for (auto& g : groups) g->count = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    SParticleGroup* g = group[i];
    if (g == nullptr) continue;
    if (g->count == 0) g->first = i;
    ++g->count;
  }
  for (auto& g : groups) {
    if (g->count == 0) g->first = Count();
  }
}

void CPhysicsParticles::JoinGroups(SParticleGroup* a, SParticleGroup* b) {
  if (a == nullptr || b == nullptr || a == b) return;
  if (a->count > 0 && b->count > 0) {
    std::vector<int32_t> order;
    order.reserve(flags.size());
    const int32_t lastOfA = a->first + a->count - 1;
    for (int32_t i = 0; i < Count(); ++i) {
      if (group[i] == b) continue;
      order.push_back(i);
      if (i == lastOfA) {
        for (int32_t j = b->first; j < b->first + b->count; ++j) order.push_back(j);
      }
    }
    Reorder(order);
  }
  for (int32_t i = 0; i < Count(); ++i) {
    if (group[i] == b) group[i] = a;
  }
  if (b->slot >= 0 && b->slot < SlotCount() && slots[b->slot] == b) slots[b->slot] = nullptr;
  groups.erase(std::find_if(groups.begin(), groups.end(), [b](const auto& g) { return g.get() == b; }));
  RebuildGroupRanges();
}

void CPhysicsParticles::DestroyGroupParticles(SParticleGroup* g) {
  if (g == nullptr) return;
  for (int32_t i = g->first; i < g->first + g->count; ++i) {
    doomed[i] = 1;
    anyDoomed = true;
  }
  // Its slot is let go by the caller; the emptied record must not outlive its particles either way.
  g->destroyAutomatically = true;
}

void CPhysicsParticles::ApplyDeletions() {
  if (anyDoomed) {
    anyDoomed = false;
    size_t out = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
      if (doomed[i]) continue;
      if (out != i) {
        flags[out] = flags[i];
        position[out] = position[i];
        velocity[out] = velocity[i];
        colour[out] = colour[i];
        userData[out] = userData[i];
        group[out] = group[i];
        doomed[out] = 0;
      }
      ++out;
    }
    flags.resize(out);
    position.resize(out);
    velocity.resize(out);
    colour.resize(out);
    userData.resize(out);
    group.resize(out);
    doomed.resize(out);
    RebuildGroupRanges();
  }
  // An emptied automatic group goes, and its slot with it, so no slot names a freed group.
  for (size_t i = 0; i < groups.size();) {
    SParticleGroup* g = groups[i].get();
    if (g->count == 0 && g->destroyAutomatically) {
      if (g->slot >= 0 && g->slot < SlotCount() && slots[g->slot] == g) slots[g->slot] = nullptr;
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

SParticleGroupStats CPhysicsParticles::GroupStats(const SParticleGroup& g) const {
  SParticleGroupStats s;
  s.count = g.count;
  const float m = ParticleMass();
  for (int32_t i = g.first; i < g.first + g.count; ++i) {
    s.mass += m;
    s.centre += m * position[i];
    s.linearVelocity += m * velocity[i];
  }
  if (s.mass > 0.0f) {
    s.centre *= 1.0f / s.mass;
    s.linearVelocity *= 1.0f / s.mass;
  }
  for (int32_t i = g.first; i < g.first + g.count; ++i) {
    const b2Vec2 p = position[i] - s.centre;
    const b2Vec2 v = velocity[i] - s.linearVelocity;
    s.inertia += m * b2Dot(p, p);
    s.angularVelocity += m * b2Cross(p, v);
  }
  if (s.inertia > 0.0f) s.angularVelocity *= 1.0f / s.inertia;
  return s;
}

int32_t CPhysicsParticles::AllocSlot() {
  for (int32_t i = 0; i < SlotCount(); ++i) {
    if (slots[i] == nullptr) return i;
  }
  const int32_t n = SlotCount();
  slots.resize(static_cast<size_t>((n * 3 + 3) / 2), nullptr);
  return n;
}

SParticleGroup* CPhysicsParticles::GroupInSlot(int32_t slot) const {
  return slot >= 0 && slot < SlotCount() ? slots[slot] : nullptr;
}

void CPhysicsParticles::EmptySlot(int32_t slot) {
  if (slot < 0 || slot >= SlotCount()) return;
  if (slots[slot] != nullptr && slots[slot]->slot == slot) slots[slot]->slot = -1;
  slots[slot] = nullptr;
}

// ---- Step -----------------------------------------------------------------------------------------------

void CPhysicsParticles::Step(float dt, b2Vec2 gravity, const b2World* world) {
  ApplyDeletions();
  if (flags.empty() || !(dt > 0.0f)) return;
  const b2Vec2 g = dt * gravityScale * gravity;
  for (size_t i = 0; i < flags.size(); ++i) {
    velocity[i] += g;
    position[i] += dt * velocity[i];
  }
  m_shift.assign(flags.size(), b2Vec2(0.0f, 0.0f));
  Repel();
  if (world != nullptr) PushOut(world);
  // A particle put back along a direction loses the speed it had the other way, up to the speed of the
  // move: a resting pile then stays at rest, while overlaps made at creation are undone without gaining
  // speed.
  const float inverseDt = 1.0f / dt;
  for (size_t i = 0; i < flags.size(); ++i) {
    const float len = m_shift[i].Length();
    if (!(len > 0.0f)) continue;
    const b2Vec2 n = (1.0f / len) * m_shift[i];
    const float along = b2Dot(velocity[i], n);
    if (along < 0.0f) velocity[i] -= std::fmax(along, -len * inverseDt) * n;
  }
}

// Pairs closer than a diameter are moved apart along their line, half each, and their approach speed
// is cut by the damping (at most all of it). Pairs come from a grid of diameter-sized cells: sorted by
// cell, each particle meets the rest of its cell and four of its neighbours, so each pair once.
void CPhysicsParticles::Repel() {
  const float d = Diameter();
  if (!(d > 0.0f) || !std::isfinite(d)) return;
  const float inv = 1.0f / d;
  const float d2 = d * d;
  const float cut = std::clamp(damping, 0.0f, 1.0f);
  const int32_t n = Count();
  m_proxies.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    m_proxies[i] = {CellKey(ParticlesCell(position[i].x, inv), ParticlesCell(position[i].y, inv)), i};
  }
  std::sort(m_proxies.begin(), m_proxies.end(),
            [](const SProxy& a, const SProxy& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); });
  auto solve = [&](int32_t i, int32_t j) {
    b2Vec2 delta = position[j] - position[i];
    const float dist2 = b2Dot(delta, delta);
    if (!(dist2 < d2)) return;
    const float dist = std::sqrt(dist2);
    const b2Vec2 normal = dist > b2_epsilon * d ? (1.0f / dist) * delta : b2Vec2(1.0f, 0.0f);
    const b2Vec2 shift = (0.5f * (d - dist)) * normal;
    position[i] -= shift;
    position[j] += shift;
    m_shift[i] -= shift;
    m_shift[j] += shift;
    const float approach = b2Dot(velocity[j] - velocity[i], normal);
    if (approach < 0.0f) {
      const b2Vec2 dv = (0.5f * cut * approach) * normal;
      velocity[i] += dv;
      velocity[j] -= dv;
    }
  };
  auto cellRange = [this](uint64_t key) {
    return std::equal_range(m_proxies.begin(), m_proxies.end(), SProxy{key, 0},
                            [](const SProxy& a, const SProxy& b) { return a.key < b.key; });
  };
  const int32_t offsets[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  // Cell by cell: the neighbouring cells are looked up once for all the particles of a cell.
  for (size_t start = 0; start < m_proxies.size();) {
    const uint64_t key = m_proxies[start].key;
    size_t end = start + 1;
    while (end < m_proxies.size() && m_proxies[end].key == key) ++end;
    const int32_t cx = static_cast<int32_t>(static_cast<uint32_t>(key) ^ 0x80000000u);
    const int32_t cy = static_cast<int32_t>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u);
    for (size_t k = start; k < end; ++k) {
      for (size_t m = k + 1; m < end; ++m) solve(m_proxies[k].index, m_proxies[m].index);
    }
    for (const auto& o : offsets) {
      const auto [begin, last] = cellRange(CellKey(cx + o[0], cy + o[1]));
      for (size_t k = start; k < end; ++k) {
        for (auto it = begin; it != last; ++it) solve(m_proxies[k].index, it->index);
      }
    }
    start = end;
  }
}

// Every particle within a radius of a fixture's surface is put back on the radius and loses the speed
// it had into the fixture. The bodies do not feel the particles.
void CPhysicsParticles::PushOut(const b2World* world) {
  for (const b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
    const b2Transform& xf = body->GetTransform();
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      const b2Shape* shape = f->GetShape();
      for (int32_t child = 0; child < shape->GetChildCount(); ++child) {
        b2AABB box;
        shape->ComputeAABB(&box, xf, child);
        box.lowerBound -= b2Vec2(radius, radius);
        box.upperBound += b2Vec2(radius, radius);
        for (int32_t i = 0; i < Count(); ++i) {
          const b2Vec2 p = position[i];
          if (p.x < box.lowerBound.x || p.x > box.upperBound.x || p.y < box.lowerBound.y || p.y > box.upperBound.y) {
            continue;
          }
          float distance = 0.0f;
          b2Vec2 normal;
          if (!SurfaceDistance(shape, child, b2MulT(xf, p), &distance, &normal)) continue;
          if (!(distance < radius)) continue;
          const b2Vec2 n = b2Mul(xf.q, normal);
          position[i] += (radius - distance) * n;
          m_shift[i] += (radius - distance) * n;
          const b2Vec2 relative = velocity[i] - body->GetLinearVelocityFromWorldPoint(p);
          const float into = b2Dot(relative, n);
          if (into < 0.0f) velocity[i] -= into * n;
        }
      }
    }
  }
}

// ---- Export ---------------------------------------------------------------------------------------------

void CPhysicsParticles::WriteData(IBuffer* buffer, uint32_t exportFlags, int32_t firstIndex, int32_t lastIndex,
                                  float scale) const {
  if (buffer == nullptr || firstIndex < 0 || firstIndex >= Count() || lastIndex < firstIndex || lastIndex > Count()) {
    return;
  }
  const int32_t start = buffer->Position();
  const double k = 1.0 / static_cast<double>(scale);
  for (int32_t i = firstIndex; i < lastIndex; ++i) {
    if (exportFlags & 1u) WriteNumber(buffer, eBuffer_U32, flags[i]);
    if (exportFlags & 2u) {
      WriteNumber(buffer, eBuffer_F32, position[i].x * k);
      WriteNumber(buffer, eBuffer_F32, position[i].y * k);
    }
    if (exportFlags & 4u) {
      WriteNumber(buffer, eBuffer_F32, velocity[i].x * k);
      WriteNumber(buffer, eBuffer_F32, velocity[i].y * k);
    }
    if (exportFlags & 8u) {
      const uint32_t c = colour[i];
      const uint32_t argb = (c & 0xFF000000u) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
      WriteNumber(buffer, eBuffer_U32, argb);
    }
    if (exportFlags & 16u) WriteNumber(buffer, eBuffer_S32, userData[i]);
  }
  buffer->Seek(0, start);
}
