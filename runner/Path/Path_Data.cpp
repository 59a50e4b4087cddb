// The path's points and the polyline computed from them.
#include <algorithm>
#include <cmath>

#include "runner/Path/Path_Main.h"

namespace {

constexpr double kPathPi = static_cast<double>(3.1415927f);
// A curve piece whose control point lies within this squared distance of an end is not split further.
constexpr float kSubdivideLimit = 16.0f;

SPathPoint Mid(const SPathPoint& a, const SPathPoint& b) {
  return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.speed + b.speed) / 2.0f};
}

float SquaredDistance(const SPathPoint& a, const SPathPoint& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

void CPath::Assign(const CPath* other) {
  if (other == nullptr || other == this) return;
  m_kind = other->m_kind;
  m_closed = other->m_closed;
  m_precision = other->m_precision;
  m_points = other->m_points;
  Rebuild();
}

void CPath::Clear() {
  m_points.clear();
  m_points.shrink_to_fit();
  m_computed.clear();
  m_computed.shrink_to_fit();
  m_pieceStarts.clear();
  m_pieceStarts.shrink_to_fit();
  Rebuild();
}

int32_t CPath::AddPoint(float x, float y, float speed) {
  m_points.push_back({x, y, speed});
  const int32_t before = GetNumber() - 1;
  if (m_kind == PATH_KIND_SMOOTH) {
    // The new point is the neighbour of the old last point only (and, closed, of the first): the pieces
    // rounding the points before the old last one stay as they are, lengths and all.
    if (before < 3) {
      Rebuild();
    } else {
      ComputeLengthFrom(ComputeSmoothFrom(before - 1));
    }
    return before;
  }
  // The planners add points one at a time: a straight polyline only grows at its end, which gives
  // the same table and lengths as computing it all again.
  if (m_closed && !m_computed.empty()) m_computed.pop_back();
  auto append = [&](const SPathPoint& p) {
    AddComputed(p);
    const size_t n = m_computed.size();
    if (n == 1) {
      m_computed[0].length = 0.0f;
    } else {
      const float dx = m_computed[n - 1].x - m_computed[n - 2].x;
      const float dy = m_computed[n - 1].y - m_computed[n - 2].y;
      m_computed[n - 1].length = m_computed[n - 2].length + std::sqrt(dx * dx + dy * dy);
    }
  };
  append(m_points.back());
  if (m_closed) append(m_points.front());
  m_length = m_computed.back().length;
  return GetNumber() - 1;
}

void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index > GetNumber()) return;
  m_points.insert(m_points.begin() + index, SPathPoint{x, y, speed});
  Rebuild();
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index >= GetNumber()) return;
  m_points[static_cast<size_t>(index)] = {x, y, speed};
  Rebuild();
}

void CPath::DeletePoint(int32_t index) {
  if (index < 0 || index >= GetNumber()) return;
  m_points.erase(m_points.begin() + index);
  Rebuild();
}

SPathPoint CPath::GetPoint(int32_t index) const {
  if (index < 0 || index >= GetNumber()) return {0.0f, 0.0f, 1.0f};
  return m_points[static_cast<size_t>(index)];
}

void CPath::SetKind(int32_t kind) {
  m_kind = kind == PATH_KIND_SMOOTH ? PATH_KIND_SMOOTH : PATH_KIND_STRAIGHT;
  Rebuild();
}

void CPath::SetClosed(bool closed) {
  m_closed = closed;
  Rebuild();
}

void CPath::SetPrecision(int32_t precision) {
  m_precision = std::clamp(precision, 0, PATH_MAX_PRECISION);
  Rebuild();
}

// ---- The computed polyline ---------------------------------------------------------------------------

void CPath::Rebuild() {
  if (m_kind == PATH_KIND_SMOOTH) {
    ComputeSmoothFrom(1);
  } else {
    ComputeStraight();
  }
  ComputeLengthFrom(0);
}

void CPath::AddComputed(const SPathPoint& p) { m_computed.push_back({p.x, p.y, p.speed, 0.0f}); }

void CPath::ComputeStraight() {
  m_computed.clear();
  m_pieceStarts.clear();
  for (const SPathPoint& p : m_points) AddComputed(p);
  if (m_closed && !m_points.empty()) AddComputed(m_points.front());
}

size_t CPath::ComputeSmoothFrom(int32_t first) {
  const int32_t n = GetNumber();
  auto at = [&](int32_t i) -> const SPathPoint& { return m_points[static_cast<size_t>(((i % n) + n) % n)]; };
  size_t from = 0;
  if (first <= 1 || n == 0 || m_computed.empty()) {
    m_computed.clear();
    m_pieceStarts.clear();
    if (n == 0) return 0;
    if (!m_closed) AddComputed(at(0));
    first = 1;
  } else {
    // Where piece `first` began, or, when it is new, where the closing point stood.
    const auto kept = static_cast<size_t>(first - 1);
    from = kept < m_pieceStarts.size() ? m_pieceStarts[kept] : m_computed.size() - 1;
    m_computed.resize(from);
    m_pieceStarts.resize(std::min(kept, m_pieceStarts.size()));
  }
  // A precision read from a file is stored as it stands; the curve never goes deeper than a script
  // could ask for, so a hostile value cannot make millions of points.
  const int32_t depth = std::clamp(m_precision, 0, PATH_MAX_PRECISION);
  const int32_t last = m_closed ? n : n - 2;
  for (int32_t i = first; i <= last; ++i) {
    m_pieceStarts.push_back(m_computed.size());
    SubdivideCurve(depth, Mid(at(i - 1), at(i)), at(i), Mid(at(i), at(i + 1)));
  }
  if (!m_closed) {
    AddComputed(at(n - 1));
  } else if (!m_computed.empty()) {
    const SPathComputedPoint first = m_computed.front();
    AddComputed({first.x, first.y, first.speed});
  } else {
    // Nothing was subdivided (precision 0): the path keeps its first point rather than nothing.
    AddComputed(at(0));
  }
  return from;
}

void CPath::SubdivideCurve(int32_t depth, const SPathPoint& a, const SPathPoint& c, const SPathPoint& b) {
  if (depth <= 0) return;
  const SPathPoint m{(a.x + 2.0f * c.x + b.x) / 4.0f, (a.y + 2.0f * c.y + b.y) / 4.0f,
                     (a.speed + 2.0f * c.speed + b.speed) / 4.0f};
  if (SquaredDistance(c, a) > kSubdivideLimit) SubdivideCurve(depth - 1, a, Mid(a, c), m);
  AddComputed(m);
  if (SquaredDistance(c, b) > kSubdivideLimit) SubdivideCurve(depth - 1, m, Mid(c, b), b);
}

void CPath::ComputeLengthFrom(size_t from) {
  m_length = 0.0f;
  if (m_computed.empty()) return;
  m_computed[0].length = 0.0f;
  // Each length adds one distance to the one before, so the kept ones are what a full pass would give.
  for (size_t i = std::max<size_t>(from, 1); i < m_computed.size(); ++i) {
    const float dx = m_computed[i].x - m_computed[i - 1].x;
    const float dy = m_computed[i].y - m_computed[i - 1].y;
    m_computed[i].length = m_computed[i - 1].length + std::sqrt(dx * dx + dy * dy);
  }
  m_length = m_computed.back().length;
}

// ---- Positions ---------------------------------------------------------------------------------------

void CPath::GetPosition(float fraction, float* x, float* y, float* speed) const {
  *x = 0.0f;
  *y = 0.0f;
  *speed = 100.0f;
  const int32_t count = ComputedCount();
  if (count == 0) return;
  const SPathComputedPoint* p = m_computed.data();
  const SPathComputedPoint* chosen = nullptr;
  if (count == 1 || m_length == 0.0f || fraction < 0.0f || fraction == 0.0f) {
    chosen = &p[0];
  } else if (fraction >= 1.0f) {
    chosen = &p[count - 1];
  } else if (!(fraction == fraction)) {
    chosen = &p[0];  // a NaN fraction names no place on the path
  }
  if (chosen != nullptr) {
    *x = chosen->x;
    *y = chosen->y;
    *speed = chosen->speed;
    return;
  }
  const float d = m_length * fraction;
  int32_t i = 0;
  while (i < count - 2 && d >= p[i + 1].length) ++i;
  const float span = p[i + 1].length - p[i].length;
  if (span == 0.0f) {
    *x = p[i].x;
    *y = p[i].y;
    *speed = p[i].speed;
    return;
  }
  const float t = (d - p[i].length) / span;
  *x = p[i].x + (p[i + 1].x - p[i].x) * t;
  *y = p[i].y + (p[i + 1].y - p[i].y) * t;
  *speed = p[i].speed + (p[i + 1].speed - p[i].speed) * t;
}

float CPath::GetX(float fraction) const {
  float x, y, s;
  GetPosition(fraction, &x, &y, &s);
  return x;
}

float CPath::GetY(float fraction) const {
  float x, y, s;
  GetPosition(fraction, &x, &y, &s);
  return y;
}

float CPath::GetSpeed(float fraction) const {
  float x, y, s;
  GetPosition(fraction, &x, &y, &s);
  return s;
}

// ---- Whole-path changes ------------------------------------------------------------------------------

void CPath::Append(const CPath* other) {
  if (other == nullptr || other->m_points.empty()) return;
  const std::vector<SPathPoint> theirs = other->m_points;  // the other may be this path
  m_points.insert(m_points.end(), theirs.begin(), theirs.end());
  Rebuild();
}

void CPath::Reverse() {
  if (m_points.size() < 2) return;
  std::reverse(m_points.begin(), m_points.end());
  Rebuild();
}

void CPath::Shift(float dx, float dy) {
  for (SPathPoint& p : m_points) {
    p.x += dx;
    p.y += dy;
  }
  Rebuild();
}

void CPath::GetCentre(float* cx, float* cy) const {
  float minX = 100000000.0f, maxX = -100000000.0f;
  float minY = 100000000.0f, maxY = -100000000.0f;
  for (const SPathPoint& p : m_points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  *cx = (minX + maxX) / 2.0f;
  *cy = (minY + maxY) / 2.0f;
}

template <typename F>
void CPath::TransformAboutCentre(F&& f) {
  float cx, cy;
  GetCentre(&cx, &cy);
  for (SPathPoint& p : m_points) {
    float x = p.x - cx;
    float y = p.y - cy;
    f(&x, &y);
    p.x = x + cx;
    p.y = y + cy;
  }
  Rebuild();
}

void CPath::Mirror() {
  TransformAboutCentre([](float* x, float*) { *x = -*x; });
}

void CPath::Flip() {
  TransformAboutCentre([](float*, float* y) { *y = -*y; });
}

void CPath::Rescale(float xscale, float yscale) {
  TransformAboutCentre([=](float* x, float* y) {
    *x *= xscale;
    *y *= yscale;
  });
}

void CPath::Rotate(float angle) {
  const double a = angle * kPathPi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  TransformAboutCentre([=](float* x, float* y) {
    const double px = *x;
    const double py = *y;
    *x = static_cast<float>(c * px + s * py);
    *y = static_cast<float>(c * py - s * px);
  });
}
