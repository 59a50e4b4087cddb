#include "runner/Motion/Motion_Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

float ToFloat(double d) { return static_cast<float>(d); }

// The triangle's dot products, shared by every point tested against it.
struct Triangle {
  float ox, oy, ax, ay, bx, by, aa, ab, bb, inv;
  Triangle(double x1, double y1, double x2, double y2, double x3, double y3) {
    ox = ToFloat(x1);
    oy = ToFloat(y1);
    ax = ToFloat(x2) - ox;
    ay = ToFloat(y2) - oy;
    bx = ToFloat(x3) - ox;
    by = ToFloat(y3) - oy;
    aa = ax * ax + ay * ay;
    ab = ax * bx + ay * by;
    bb = bx * bx + by * by;
    const float den = aa * bb - ab * ab;
    inv = 1.0f / den;
  }
  bool Contains(double px, double py) const {
    const float qx = ToFloat(px) - ox, qy = ToFloat(py) - oy;
    const float ap = ax * qx + ay * qy;
    const float bp = bx * qx + by * qy;
    const float u = (bb * ap - ab * bp) * inv;
    const float v = (aa * bp - ab * ap) * inv;
    return static_cast<double>(u) >= 0.0 && static_cast<double>(v) >= 0.0 && static_cast<double>(u + v) < 1.0;
  }
};

bool In(float x, float y, float minx, float miny, float maxx, float maxy) {
  return x >= minx && x <= maxx && y >= miny && y <= maxy;
}

}  // namespace

bool Motion_PointInRectangle(double px, double py, double x1, double y1, double x2, double y2) {
  return In(ToFloat(px), ToFloat(py), ToFloat(x1), ToFloat(y1), ToFloat(x2), ToFloat(y2));
}

bool Motion_PointInTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3) {
  return Triangle(x1, y1, x2, y2, x3, y3).Contains(px, py);
}

bool Motion_PointInCircle(double px, double py, double cx, double cy, double radius) {
  const float dx = ToFloat(px) - ToFloat(cx), dy = ToFloat(py) - ToFloat(cy);
  const float distance = std::sqrt(dx * dx + dy * dy);
  return static_cast<double>(ToFloat(radius)) >= static_cast<double>(distance);
}

int Motion_RectangleInRectangle(double sx1, double sy1, double sx2, double sy2, double dx1, double dy1, double dx2,
                                double dy2) {
  const float sminx = std::min(ToFloat(sx1), ToFloat(sx2)), smaxx = std::max(ToFloat(sx1), ToFloat(sx2));
  const float sminy = std::min(ToFloat(sy1), ToFloat(sy2)), smaxy = std::max(ToFloat(sy1), ToFloat(sy2));
  const float dminx = std::min(ToFloat(dx1), ToFloat(dx2)), dmaxx = std::max(ToFloat(dx1), ToFloat(dx2));
  const float dminy = std::min(ToFloat(dy1), ToFloat(dy2)), dmaxy = std::max(ToFloat(dy1), ToFloat(dy2));
  auto inD = [&](float x, float y) { return In(x, y, dminx, dminy, dmaxx, dmaxy); };
  auto inS = [&](float x, float y) { return In(x, y, sminx, sminy, smaxx, smaxy); };
  const int sourceCorners = inD(sminx, sminy) + inD(smaxx, sminy) + inD(smaxx, smaxy) + inD(sminx, smaxy);
  if (sourceCorners == 4) return 1;
  if (sourceCorners > 0) return 2;
  if (inS(dminx, dminy) || inS(dmaxx, dminy) || inS(dmaxx, dmaxy) || inS(dminx, dmaxy)) return 2;
  // Crossing without a corner inside the other: a point where their edges cross lies in both.
  const float cross[8][2] = {{dminx, sminy}, {dmaxx, sminy}, {dmaxx, smaxy}, {dminx, smaxy},
                             {sminx, dminy}, {smaxx, dminy}, {smaxx, dmaxy}, {sminx, dmaxy}};
  for (const auto& p : cross) {
    if (inD(p[0], p[1]) && inS(p[0], p[1])) return 2;
  }
  return 0;
}

int Motion_RectangleInTriangle(double sx1, double sy1, double sx2, double sy2, double x1, double y1, double x2,
                               double y2, double x3, double y3) {
  const Triangle t(x1, y1, x2, y2, x3, y3);
  const int inside = t.Contains(sx1, sy1) + t.Contains(sx2, sy1) + t.Contains(sx2, sy2) + t.Contains(sx1, sy2);
  return inside == 4 ? 1 : inside > 0 ? 2 : 0;
}

int Motion_RectangleInCircle(double sx1, double sy1, double sx2, double sy2, double cx, double cy, double radius) {
  const float x1 = ToFloat(sx1), y1 = ToFloat(sy1), x2 = ToFloat(sx2), y2 = ToFloat(sy2), fx = ToFloat(cx),
              fy = ToFloat(cy), r = ToFloat(radius);
  const float r2 = r * r;
  auto d2 = [&](float x, float y) { return (x - fx) * (x - fx) + (y - fy) * (y - fy); };
  const float nx = std::min(std::max(x1, fx), x2), ny = std::min(std::max(y1, fy), y2);
  if (r2 < d2(nx, ny)) return 0;
  const bool all = r2 >= d2(x1, y1) && r2 >= d2(x2, y1) && r2 >= d2(x2, y2) && r2 >= d2(x1, y2);
  return all ? 1 : 2;
}
