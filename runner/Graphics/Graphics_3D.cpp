#include "runner/Graphics/Graphics_3D.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"

// Defined below, used before.
void GR_Primitive3DOverflow();

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Triangle lists stop a vertex short so that no triangle is split.
int32_t Capacity(int32_t kind) { return kind == pr_trianglelist ? kPrimitive3DMax - 1 : kPrimitive3DMax; }

// Always inlined: the shapes append every vertex through it, and the call cost as much as the store.
inline __attribute__((always_inline)) void Append(float x, float y, float z, float nx, float ny, float nz, float u,
                                                  float v, uint32_t colour) {
  SPrimitive3DState& prim = Graphics_State().primitive3D;
  if (prim.count >= Capacity(prim.kind)) GR_Primitive3DOverflow();
  if (prim.entry != nullptr) {
    const TexturePageEntry& e = *prim.entry;
    u = (static_cast<float>(e.targetWidth) * u + static_cast<float>(e.sourceX)) / prim.textureWidth;
    v = (static_cast<float>(e.targetHeight) * v + static_cast<float>(e.sourceY)) / prim.textureHeight;
  }
  prim.vertices[prim.count++] = SVertexPosNormalColourUV{x, y, z, nx, ny, nz, colour, u, v};
}

// Runs `body` with the sink for a shape's `n` vertices. With room for all of them and no page to map
// them into they go straight into the primitive, as Append would store them, without its checks for
// each one.
template <typename Body>
inline __attribute__((always_inline)) void Vertices(int32_t n, Body&& body) {
  SPrimitive3DState& prim = Graphics_State().primitive3D;
  if (prim.entry == nullptr && prim.count + n <= Capacity(prim.kind)) {
    SVertexPosNormalColourUV* out = prim.vertices + prim.count;
    prim.count += n;
    body([&out](float x, float y, float z, float nx, float ny, float nz, float u, float v, uint32_t colour) {
      *out++ = SVertexPosNormalColourUV{x, y, z, nx, ny, nz, colour, u, v};
    });
  } else {
    body(Append);
  }
}

// Shapes draw at once with texture repeat on for every stage; afterwards every stage takes stage 0's
// setting from before.
class ShapeScope {
 public:
  ShapeScope() : m_repeat(GR_GetTextureRepeat()) {
    GR_Batch_Flush();
    GR_SetTextureRepeat(true);
  }
  ~ShapeScope() {
    GR_Batch_Flush();
    GR_SetTextureRepeat(m_repeat);
  }
  ShapeScope(const ShapeScope&) = delete;
  ShapeScope& operator=(const ShapeScope&) = delete;

 private:
  bool m_repeat;
};

int32_t ClampSteps(int32_t steps) { return steps < 3 ? 3 : steps > 128 ? 128 : steps; }

// The unit circle of a step count, made on its first use: a shape reads each point's cosine and sine up to
// four times, and the props draw the same few counts every frame.
struct UnitCircle {
  float cos[129], sin[129];  // points 0 .. steps
};

const UnitCircle& CircleOf(int32_t steps) {
  static std::unique_ptr<UnitCircle> circles[129];
  std::unique_ptr<UnitCircle>& circle = circles[steps];
  if (circle == nullptr) {
    circle = std::make_unique<UnitCircle>();
    for (int32_t i = 0; i <= steps; ++i) {
      circle->cos[i] = static_cast<float>(std::cos(kTwoPi * i / steps));
      circle->sin[i] = static_cast<float>(std::sin(kTwoPi * i / steps));
    }
  }
  return *circle;
}

struct Rim {
  float cx, cy, rx, ry;
  int32_t steps;
  const UnitCircle* circle;
  float Cos(int32_t i) const { return circle->cos[i]; }
  float Sin(int32_t i) const { return circle->sin[i]; }
  float X(int32_t i) const { return cx + Cos(i) * rx; }
  float Y(int32_t i) const { return cy + Sin(i) * ry; }
};

Rim MakeRim(float x1, float y1, float x2, float y2, int32_t steps) {
  const int32_t clamped = ClampSteps(steps);
  return Rim{(x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, (y2 - y1) / 2, clamped, &CircleOf(clamped)};
}

void BottomCap(const Rim& r, float z1, int64_t texture, uint32_t c) {
  GR_Primitive3DBegin(pr_trianglefan, texture);
  Vertices(r.steps + 2, [&](auto&& put) {
    put(r.cx, r.cy, z1, 0, 0, -1, 0, 0, c);
    for (int32_t i = r.steps; i >= 0; --i) put(r.X(i), r.Y(i), z1, 0, 0, -1, 0, 0, c);
  });
  GR_Primitive3DEmit();
}

}  // namespace

uint32_t Graphics_Colour3DFromDraw() { return GraphicsDraw_GetDeviceColour() & ~1u; }

// Marked in red's low bit, and in blue's too: a model's key (a draw colour, blue's low bit clear) can
// never equal an explicit colour, which recolouring would otherwise take for the draw colour.
uint32_t Graphics_Colour3DExplicit(uint32_t colour, float alpha) {
  const uint32_t marked = colour | 1u;
  const uint32_t rgb = ((marked & 0xFF) << 16) | (marked & 0xFF00) | ((marked >> 16) & 0xFF);
  return (GraphicsDraw_AlphaByte(alpha) << 24) | rgb | 1u;
}

void GR_Primitive3DBegin(int32_t kind, int64_t texture) {
  SPrimitive3DState& prim = Graphics_State().primitive3D;
  prim.count = 0;
  prim.kind = kind;
  prim.texture = -1;
  prim.entry = nullptr;
  prim.textureWidth = prim.textureHeight = 1.0f;
  if (texture >= 0 && texture < kPageEntryHandleBase && Texture_Exists(static_cast<int32_t>(texture))) {
    prim.texture = static_cast<int32_t>(texture);
    return;
  }
  // Anything that names no page entry draws untextured rather than being read as an address.
  const TexturePageEntry* entry = GraphicsTexturePage_FromHandle(texture);
  const DeviceTexture* device = entry != nullptr ? Texture_GetDeviceTexture(entry->texture) : nullptr;
  if (device == nullptr) return;
  prim.texture = entry->texture;
  prim.entry = entry;
  prim.textureWidth = static_cast<float>(Graphics_DeviceTextureWidth(device));
  prim.textureHeight = static_cast<float>(Graphics_DeviceTextureHeight(device));
}

void Graphics_Vertex3D(float x, float y, float z) { Append(x, y, z, 0, 0, 0, 0, 0, Graphics_Colour3DFromDraw()); }
void Graphics_Vertex3DColour(float x, float y, float z, uint32_t colour, float alpha) {
  Append(x, y, z, 0, 0, 0, 0, 0, Graphics_Colour3DExplicit(colour, alpha));
}
void Graphics_Vertex3DTexture(float x, float y, float z, float u, float v) {
  Append(x, y, z, 0, 0, 0, u, v, Graphics_Colour3DFromDraw());
}
void Graphics_Vertex3DTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha) {
  Append(x, y, z, 0, 0, 0, u, v, Graphics_Colour3DExplicit(colour, alpha));
}
void Graphics_Vertex3DNormal(float x, float y, float z, float nx, float ny, float nz) {
  Append(x, y, z, nx, ny, nz, 0, 0, Graphics_Colour3DFromDraw());
}
void Graphics_Vertex3DNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                   float alpha) {
  Append(x, y, z, nx, ny, nz, 0, 0, Graphics_Colour3DExplicit(colour, alpha));
}
void Graphics_Vertex3DNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  Append(x, y, z, nx, ny, nz, u, v, Graphics_Colour3DFromDraw());
}
void Graphics_Vertex3DNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                          uint32_t colour, float alpha) {
  Append(x, y, z, nx, ny, nz, u, v, Graphics_Colour3DExplicit(colour, alpha));
}

void GR_Primitive3DEmit() {
  SPrimitive3DState& prim = Graphics_State().primitive3D;
  const int32_t kind = prim.kind, n = prim.count;
  if (kind < pr_pointlist || kind > pr_trianglefan || n <= 0) return;
  if (RecordedBatch* target = GraphicsModel3D_RecordingTarget()) {
    target->Record(kind, static_cast<uint32_t>(n), prim.vertices);
    return;
  }
  void* out = GR_Batch_Reserve(kind, Texture_GetDeviceTexture(prim.texture), 36, static_cast<uint32_t>(n));
  std::memcpy(out, prim.vertices, static_cast<size_t>(n) * sizeof(SVertexPosNormalColourUV));
}

void GR_Primitive3DOverflow() {
  SPrimitive3DState& prim = Graphics_State().primitive3D;
  const int32_t emitted = prim.count;
  GR_Primitive3DEmit();
  SVertexPosNormalColourUV* v = prim.vertices;
  // Too few vertices to continue from: start empty.
  const int32_t needed = prim.kind == pr_linestrip ? 1 : prim.kind == pr_trianglestrip ? 2 : 1;
  if (emitted < needed) {
    prim.count = 0;
    return;
  }
  switch (prim.kind) {
    case pr_linestrip:
      v[0] = v[emitted - 1];
      prim.count = 1;
      break;
    case pr_trianglefan:
      v[1] = v[emitted - 1];
      prim.count = 2;
      break;
    case pr_trianglestrip: {
      const SVertexPosNormalColourUV a = v[emitted - 2], b = v[emitted - 1];
      // An odd count would start the next part on the other winding: a degenerate triangle evens it.
      if (emitted % 2 == 1) {
        v[0] = a, v[1] = a, v[2] = b;
        prim.count = 3;
      } else {
        v[0] = a, v[1] = b;
        prim.count = 2;
      }
      break;
    }
    default: prim.count = 0; break;
  }
}

int32_t Graphics_Primitive3DCount() { return Graphics_State().primitive3D.count; }

void GR_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  ShapeScope scope;
  const uint32_t c = Graphics_Colour3DFromDraw();
  GR_Primitive3DBegin(pr_trianglelist, texture);
  struct Face {
    float corners[4][3];
    float n[3];
    bool z2Face;
  };
  const Face faces[6] = {
      {{{x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}}, {0, 0, -1}, false},
      {{{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}, {0, 0, 1}, true},
      {{{x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}}, {0, 1, 0}, false},
      {{{x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}}, {1, 0, 0}, false},
      {{{x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}}, {0, -1, 0}, false},
      {{{x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}}, {-1, 0, 0}, false},
  };
  Vertices(36, [&](auto&& put) {
    // Corners a, b, c, c, d, a; the z2 face runs its coordinates the other way round.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (const Face& f : faces) {
      const float uv[4][2] = {
          {0, 0}, {f.z2Face ? h : 0, f.z2Face ? 0 : v}, {h, v}, {f.z2Face ? 0 : h, f.z2Face ? v : 0}};
      for (int k : kOrder) {
        put(f.corners[k][0], f.corners[k][1], f.corners[k][2], f.n[0], f.n[1], f.n[2], uv[k][0], uv[k][1], c);
      }
    }
  });
  GR_Primitive3DEmit();
}

void GR_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                     bool closed, int32_t steps) {
  ShapeScope scope;
  const uint32_t c = Graphics_Colour3DFromDraw();
  const Rim r = MakeRim(x1, y1, x2, y2, steps);
  if (closed) {
    GR_Primitive3DBegin(pr_trianglefan, texture);
    Vertices(r.steps + 2, [&](auto&& put) {
      put(r.cx, r.cy, z2, 0, 0, 1, 0, v, c);
      for (int32_t i = 0; i <= r.steps; ++i) put(r.X(i), r.Y(i), z2, 0, 0, 1, 0, v, c);
    });
    GR_Primitive3DEmit();
  }
  GR_Primitive3DBegin(pr_trianglestrip, texture);
  Vertices(2 * (r.steps + 1), [&](auto&& put) {
    for (int32_t i = 0; i <= r.steps; ++i) {
      const float u = static_cast<float>(i) * h / static_cast<float>(r.steps);
      put(r.X(i), r.Y(i), z2, r.Cos(i), r.Sin(i), 0, u, v, c);
      put(r.X(i), r.Y(i), z1, r.Cos(i), r.Sin(i), 0, u, 0, c);
    }
  });
  GR_Primitive3DEmit();
  if (closed) BottomCap(r, z1, texture, c);
}

void GR_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                 bool closed, int32_t steps) {
  ShapeScope scope;
  const uint32_t c = Graphics_Colour3DFromDraw();
  const Rim r = MakeRim(x1, y1, x2, y2, steps);
  GR_Primitive3DBegin(pr_trianglestrip, texture);
  Vertices(2 * (r.steps + 1), [&](auto&& put) {
    for (int32_t i = 0; i <= r.steps; ++i) {
      const float u = static_cast<float>(i) * h / static_cast<float>(r.steps);
      put(r.cx, r.cy, z2, 0, 0, 1, u, v, c);
      put(r.X(i), r.Y(i), z1, r.Cos(i), r.Sin(i), 0, u, 0, c);
    }
  });
  GR_Primitive3DEmit();
  if (closed) BottomCap(r, z1, texture, c);
}

void GR_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                      int32_t steps) {
  ShapeScope scope;
  const uint32_t c = Graphics_Colour3DFromDraw();
  const Rim r = MakeRim(x1, y1, x2, y2, steps);
  const float rz = (z2 - z1) / 2, cz = (z1 + z2) / 2;
  const int32_t rings = (r.steps + 1) / 2;
  const double pi = kTwoPi / 2;
  for (int32_t i = 0; i < rings; ++i) {
    const double p = i * pi / rings, q = (i + 1) * pi / rings;
    const float sp = static_cast<float>(std::sin(p)), cp = static_cast<float>(std::cos(p));
    const float sq = static_cast<float>(std::sin(q)), cq = static_cast<float>(std::cos(q));
    const float vp = static_cast<float>(i) * v / static_cast<float>(rings);
    const float vq = static_cast<float>(i + 1) * v / static_cast<float>(rings);
    GR_Primitive3DBegin(pr_trianglestrip, texture);
    Vertices(2 * (r.steps + 1), [&](auto&& put) {
      for (int32_t j = 0; j <= r.steps; ++j) {
        const float ca = r.Cos(j), sa = r.Sin(j);
        const float u = static_cast<float>(j) * h / static_cast<float>(r.steps);
        put(r.cx + ca * sp * r.rx, r.cy + sa * sp * r.ry, cz + cp * rz, ca * sp, sa * sp, cp, u, vp, c);
        put(r.cx + ca * sq * r.rx, r.cy + sa * sq * r.ry, cz + cq * rz, ca * sq, sa * sq, cq, u, vq, c);
      }
    });
    GR_Primitive3DEmit();
  }
}

void GR_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  const float len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (len == 0.0f) return;
  ShapeScope scope;
  const uint32_t c = Graphics_Colour3DFromDraw();
  const float nx = (y2 - y1) / len, ny = -(x2 - x1) / len;
  GR_Primitive3DBegin(pr_trianglefan, texture);
  Append(x1, y1, z1, nx, ny, 0, 0, 0, c);
  Append(x2, y2, z1, nx, ny, 0, h, 0, c);
  Append(x2, y2, z2, nx, ny, 0, h, v, c);
  Append(x1, y1, z2, nx, ny, 0, 0, v, c);
  GR_Primitive3DEmit();
}

void GR_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
  const float len = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
  if (len == 0.0f) return;
  ShapeScope scope;
  const uint32_t c = Graphics_Colour3DFromDraw();
  const float nx = -(z2 - z1) / len, nz = (x2 - x1) / len;
  GR_Primitive3DBegin(pr_trianglefan, texture);
  Append(x1, y1, z1, nx, 0, nz, 0, 0, c);
  Append(x1, y2, z1, nx, 0, nz, 0, v, c);
  Append(x2, y2, z2, nx, 0, nz, h, v, c);
  Append(x2, y1, z2, nx, 0, nz, h, 0, c);
  GR_Primitive3DEmit();
}

bool D3D_SetMode3D(bool on) {
  if (on != Graphics_Get3DMode()) {
    GR_Batch_Flush();
    Graphics_Set3DMode(on);
    GR_SetPerspective(on);
    GR_SetHidden(on);
  }
  return true;
}

void D3D_SetDepth(float depth) {
  Graphics_SetDrawDepth(!Graphics_Get3DMode() ? 0.0f
                        : depth < -16000.0f   ? -16000.0f
                        : depth > 16000.0f    ? 16000.0f
                                              : depth);
}

void D3D_SetProjection(const float from[3], const float to[3], const float up[3]) {
  Matrix view;
  Matrix_BuildLookAt(&view, from, to, up);
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  GR_SetWorldMatrixDirty();
}

void D3D_SetProjectionExt(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                          float zNear, float zFar) {
  // Marks the projection perspective and sprite culling on; the matrices are replaced just after.
  GR_SetProjectionPerspective(0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
  D3D_SetProjection(from, to, up);
  Matrix projection;
  Matrix_BuildPerspectiveFov(&projection, angle * 0.01745329238474369f, aspect, zNear, zFar);
  STransformState& tf = Graphics_State().transforms;
  tf.nearPlane = zNear;
  tf.farPlane = zFar;
  GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
  GR_SetWorldMatrixDirty();
}

void D3D_SetProjectionOrtho(float x, float y, float width, float height, float angle) {
  // The matrices of a 2-D view, but the view area and the view kept for the surface targets stay the
  // room drawing's.
  const float a = -angle * 3.14159265358979f / 180.0f;
  const float cx = x + width / 2, cy = y + height / 2;
  const float eye[3] = {cx, cy, -16000.0f}, target[3] = {cx, cy, 0.0f}, up[3] = {std::sin(a), std::cos(a), 0.0f};
  Matrix view;
  Matrix_BuildLookAt(&view, eye, target, up);
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  STransformState& tf = Graphics_State().transforms;
  tf.nearPlane = 1.0f;
  tf.farPlane = 32000.0f;
  tf.orthographic = true;
  Matrix projection;
  Matrix_BuildOrtho(&projection, width, -height, 1.0f, 32000.0f);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
  GR_SetWorldMatrixDirty();
  Graphics_SetSpriteCullingOff(true);
}
