// Fixture definitions: shapes built from script values in metres, and the checks that keep the library
// from asserting on what a script can hand it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Instance/Instance.h"
#include "runner/Object/Object_Main.h"
#include "runner/Physics/Physics_Internal.h"
#include "runner/Physics/Physics_Main.h"
#include "runner/Physics/Physics_State.h"

namespace {

const char* FixtureObjectName(const CInstance* instance) {
  const char* name = instance != nullptr ? Object_GetName(instance->object_index) : nullptr;
  return name != nullptr ? name : "<undefined>";
}

float FixtureCross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The library welds points closer than half a linear slop and needs a hull of 3 points with a positive
// area; anything less makes it assert.
bool PolygonUsable(const std::vector<b2Vec2>& in) {
  std::vector<b2Vec2> unique;
  const float weld = 0.25f * b2_linearSlop * b2_linearSlop;
  for (const b2Vec2& p : in) {
    if (!p.IsValid()) return false;
    bool close = false;
    for (const b2Vec2& q : unique) close = close || b2DistanceSquared(p, q) < weld;
    if (!close) unique.push_back(p);
  }
  if (unique.size() < 3) return false;
  // The hull's area, summed about its first point as the library sums it, must be clearly positive,
  // also against the rounding of products as large as the points' extent squared (a sliver is refused);
  // coordinates past a million metres lose the precision that takes.
  float extent = 0.0f;
  for (const b2Vec2& p : unique) {
    if (std::fabs(p.x) > 1e6f || std::fabs(p.y) > 1e6f) return false;
    extent = std::fmax(extent, std::fmax(std::fabs(p.x), std::fabs(p.y)));
  }
  std::sort(unique.begin(), unique.end(),
            [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<b2Vec2> hull(2 * unique.size());
  size_t k = 0;
  for (size_t i = 0; i < unique.size(); ++i) {
    while (k >= 2 && FixtureCross(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) --k;
    hull[k++] = unique[i];
  }
  for (size_t i = unique.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && FixtureCross(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) --k;
    hull[k++] = unique[i];
  }
  hull.resize(k - 1);
  if (hull.size() < 3) return false;
  float twiceArea = 0.0f;
  for (size_t i = 0; i < hull.size(); ++i) twiceArea += FixtureCross(hull[0], hull[i], hull[(i + 1) % hull.size()]);
  return std::isfinite(twiceArea) && twiceArea > 1e-5f && twiceArea > 1e-5f * extent * extent;
}

bool ChainUsable(const std::vector<b2Vec2>& p, bool closed) {
  const size_t need = closed ? 3 : 2;
  if (p.size() < need) return false;
  for (const b2Vec2& v : p) {
    if (!v.IsValid()) return false;
  }
  const float slop2 = b2_linearSlop * b2_linearSlop;
  for (size_t i = 1; i < p.size(); ++i) {
    if (b2DistanceSquared(p[i - 1], p[i]) <= slop2) return false;
  }
  return !closed || b2DistanceSquared(p.back(), p.front()) > slop2;
}

// Sizes a script can give that the library asserts on, or turns into a NaN mass: non-finite numbers
// anywhere, and a polygon (a box) without area, whose mass the library cannot compute.
bool ShapeUsable(const b2Shape& shape) {
  if (!std::isfinite(shape.m_radius)) return false;
  switch (shape.GetType()) {
    case b2Shape::e_circle: return static_cast<const b2CircleShape&>(shape).m_p.IsValid();
    case b2Shape::e_edge: {
      const auto& edge = static_cast<const b2EdgeShape&>(shape);
      return edge.m_vertex1.IsValid() && edge.m_vertex2.IsValid();
    }
    case b2Shape::e_polygon: {
      const auto& polygon = static_cast<const b2PolygonShape&>(shape);
      if (polygon.m_count < 3) return false;
      // The area as the library sums it (about the first vertex), which must come out positive: a box
      // with a negative half size winds the wrong way.
      const b2Vec2 s = polygon.m_vertices[0];
      float twiceArea = 0.0f;
      for (int32 i = 0; i < polygon.m_count; ++i) {
        if (!polygon.m_vertices[i].IsValid()) return false;
        const b2Vec2 e1 = polygon.m_vertices[i] - s;
        const b2Vec2 e2 = polygon.m_vertices[(i + 1) % polygon.m_count] - s;
        twiceArea += b2Cross(e1, e2);
      }
      return std::isfinite(twiceArea) && twiceArea > 1e-5f;
    }
    default: return true;
  }
}

}  // namespace

CPhysicsFixture::CPhysicsFixture(int32_t fixtureId) : id(fixtureId) {
  def.friction = 0.2f;
  def.restitution = 0.0f;
  def.density = 0.0f;
  def.isSensor = false;
  def.filter.categoryBits = 1;
  def.filter.maskBits = 0xFFFF;
  def.filter.groupIndex = 0;
}

void CPhysicsFixture::ClearShape() {
  shape.reset();
  def.shape = nullptr;
  points.clear();
  points.shrink_to_fit();
  pointCapacity = 0;
}

void CPhysicsFixture::SetCircleShape(float radius) {
  ClearShape();
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_radius = radius;
  shape = std::move(circle);
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
  ClearShape();
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox(halfWidth, halfHeight);
  shape = std::move(box);
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
  ClearShape();
  points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
  pointCapacity = 2;
  auto edge = std::make_unique<b2EdgeShape>();
  edge->SetTwoSided(points[0], points[1]);
  shape = std::move(edge);
}

void CPhysicsFixture::SetPolygonShape() {
  ClearShape();
  auto polygon = std::make_unique<b2PolygonShape>();
  polygon->m_count = 0;
  shape = std::move(polygon);
  points.reserve(kPhysicsMaxPolygonPoints);
  pointCapacity = kPhysicsMaxPolygonPoints;
}

void CPhysicsFixture::SetChainShape(bool closed) {
  ClearShape();
  closedChain = closed;
  shape = std::make_unique<b2ChainShape>();
  pointCapacity = 8;
  points.reserve(8);
}

bool CPhysicsFixture::AddPoint(float x, float y) {
  const int32_t type = ShapeType();
  if (type == b2Shape::e_polygon) {
    if (static_cast<int32_t>(points.size()) >= kPhysicsMaxPolygonPoints) return false;
    points.emplace_back(x, y);
    return CheckPolygon();
  }
  if (type == b2Shape::e_chain) {
    if (static_cast<int32_t>(points.size()) >= pointCapacity) {
      pointCapacity = static_cast<int32_t>(points.size()) * 3 / 2;
      points.reserve(static_cast<size_t>(pointCapacity));
    }
    points.emplace_back(x, y);
    return true;
  }
  return false;
}

bool CPhysicsFixture::CheckPolygon() const {
  const size_t count = points.size();
  if (count <= 2) return true;
  for (size_t i = 0; i < count; ++i) {
    const size_t n = (i + 1) % count;
    const float ex = points[n].x - points[i].x;
    const float ey = points[n].y - points[i].y;
    for (size_t j = 0; j < count; ++j) {
      if (j == i || j == n) continue;
      const float rx = points[j].x - points[i].x;
      const float ry = points[j].y - points[i].y;
      const float a = ry * ex;
      const float b = rx * ey;
      if (!(a - b > 0.0f)) {
        char text[160];
        std::snprintf(text, sizeof text, "ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise",
                      id);
        Code_ReportError("%s", text);
        return false;
      }
    }
  }
  return true;
}

bool CPhysicsFixture::FinishShape(const CInstance* instance) {
  char text[1024];
  const int32_t type = ShapeType();
  if (type == b2Shape::e_polygon && !points.empty()) {
    if (points.size() < 3) {
      std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", FixtureObjectName(instance));
      Code_Error_Report(text, true);
      return false;
    }
    if (!PolygonUsable(points)) {
      std::snprintf(text, sizeof text, "Degenerate polygon shape fixture for %s", FixtureObjectName(instance));
      Code_ReportError("%s", text);
      return false;
    }
    static_cast<b2PolygonShape*>(shape.get())->Set(points.data(), static_cast<int32_t>(points.size()));
  } else if (type == b2Shape::e_polygon && static_cast<b2PolygonShape*>(shape.get())->m_count < 3) {
    std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", FixtureObjectName(instance));
    Code_Error_Report(text, true);
    return false;
  } else if (type == b2Shape::e_chain) {
    // A chain the library cannot make (too few points, coincident neighbours) is refused here: the
    // library would assert or build a chain with a negative child count.
    if (!ChainUsable(points, closedChain)) {
      std::snprintf(text, sizeof text, "Too few or coincident vertices in chain shape fixture for %s",
                    FixtureObjectName(instance));
      Code_ReportError("%s", text);
      return false;
    }
    auto chain = std::make_unique<b2ChainShape>();
    const int32_t n = static_cast<int32_t>(points.size());
    if (closedChain) {
      chain->CreateLoop(points.data(), n);
    } else {
      chain->CreateChain(points.data(), n, points.front(), points.back());
    }
    shape = std::move(chain);
  }
  if (shape != nullptr && !ShapeUsable(*shape)) {
    std::snprintf(text, sizeof text, "Degenerate fixture shape for %s", FixtureObjectName(instance));
    Code_ReportError("%s", text);
    return false;
  }
  def.shape = shape.get();
  return true;
}

// ---- The table ----------------------------------------------------------------------------------------

CPhysicsFixture* PhysicsFixture_Create() {
  SPhysicsState& s = Physics_State();
  const int32_t id = ++s.fixtureCounter;
  auto fixture = std::make_unique<CPhysicsFixture>(id);
  CPhysicsFixture* raw = fixture.get();
  s.fixtures[id] = std::move(fixture);
  return raw;
}

CPhysicsFixture* PhysicsFixture_Find(int32_t id) {
  auto& table = Physics_State().fixtures;
  const auto it = table.find(id);
  return it != table.end() ? it->second.get() : nullptr;
}

bool PhysicsFixture_Delete(int32_t id) { return Physics_State().fixtures.erase(id) != 0; }

bool Physics_PolygonUsable(const std::vector<b2Vec2>& points) { return PolygonUsable(points); }
