// The vector renderer: shapes are transformed and batched as triangle lists; clipping instances count
// themselves into the stencil buffer, and the fringe is two triangles per edge blending to transparent.
#include <algorithm>
#include <cmath>

#include "platform/graphics/Device.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Sprite/Sprite_State.h"
#include "runner/Sprite/Sprite_Vector.h"

namespace {

namespace gfx = platform::gfx;

enum : int32_t {
  RS_ZWRITE = 4,
  RS_COLOURWRITE = 24,
  RS_STENCILENABLE = 25,
  RS_STENCILPASS = 28,
  RS_STENCILFUNC = 29,
  RS_STENCILREF = 30
};
enum : int32_t { SS_ADDRESSU = 2, SS_ADDRESSV = 3 };
constexpr uint32_t kWrap = 0, kClamp = 1;
constexpr size_t kMaxVertices = 65536;
// A multiple of three, so no triangle is split between two reservations.
constexpr uint32_t kChunk = 65535;

SVectorMatrix Then(const SVectorMatrix& A, const SVectorMatrix& B) {
  SVectorMatrix m;
  m.a = B.a * A.a + B.c * A.b;
  m.c = B.a * A.c + B.c * A.d;
  m.tx = B.a * A.tx + B.c * A.ty + B.tx;
  m.b = B.b * A.a + B.d * A.b;
  m.d = B.b * A.c + B.d * A.d;
  m.ty = B.b * A.tx + B.d * A.ty + B.ty;
  return m;
}

SVectorPoint VectorDrawApply(const SVectorMatrix& m, float x, float y) {
  return {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
}

SVectorMatrix FromMatrix(const Matrix& M) {
  SVectorMatrix m;
  m.a = M.m[0];
  m.c = M.m[4];
  m.tx = M.m[12];
  m.b = M.m[1];
  m.d = M.m[5];
  m.ty = M.m[13];
  return m;
}

// The colour transform's words are any 32-bit value in a file: its sums are taken wide.
uint8_t Clamp255(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

uint32_t Channel(uint32_t argb, int i) { return (argb >> (8 * i)) & 0xFFu; }

// Channels in B, G, R, A order, as the device colour keeps them.
uint32_t SolidColour(uint32_t style, uint32_t tint, const SVectorInstance& in) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t c = (Channel(style, i) * Channel(tint, i)) >> 8;
    out |= uint32_t{Clamp255(((c * in.multiply[i]) >> 8) + in.add[i])} << (8 * i);
  }
  return out;
}

uint32_t TexturedColour(uint32_t tint, const SVectorInstance& in) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int64_t c = Channel(tint, i);
    out |= uint32_t{Clamp255(((c * in.multiply[i]) >> 8) + in.add[i])} << (8 * i);
  }
  return out;
}

struct VectorPiece {
  const std::vector<SVectorPoint>* vertices;
  const std::vector<uint16_t>* triangles;
  const std::vector<uint16_t>* fringeEdges;
  const std::vector<SVectorPoint>* fringeOffsets;
  uint32_t inner, outer;
  DeviceTexture* texture;  // null: untextured
  bool textured;           // texture coordinates from the style
  SVectorMatrix uv;        // shape space to texture coordinates
};

struct Context {
  SVectorMatrix sprite;
  uint32_t innerTint, outerTint;
  bool fringe;
  float fringeScale;
  float depth;
  DeviceTexture* white;
  SVectorDrawStats* stats;
};

void VectorDrawEmit(const Context& ctx, const VectorPiece& p, const SVectorMatrix& m, bool withFringe,
                    uint32_t* fringeCount, uint32_t* triangleCount) {
  const size_t n = std::min(p.vertices->size(), kMaxVertices);
  if (n == 0) return;
  SSpriteState& st = Sprite_State();
  std::vector<SVectorPoint>& inner = st.vectorInner;
  std::vector<SVectorPoint>& outer = st.vectorOuter;
  inner.resize(n);
  const SVectorPoint* v = p.vertices->data();
  for (size_t i = 0; i < n; ++i) inner[i] = VectorDrawApply(m, v[i].x, v[i].y);

  const bool fringe = withFringe && !p.fringeEdges->empty() && p.fringeOffsets->size() >= n;
  if (fringe) {
    outer.resize(n);
    const SVectorPoint* o = p.fringeOffsets->data();
    const float s = ctx.fringeScale;
    for (size_t i = 0; i < n; ++i) {
      const float ox = o[i].x * s, oy = o[i].y * s;
      outer[i] = {inner[i].x + m.a * ox + m.c * oy, inner[i].y + m.b * ox + m.d * oy};
    }
  }

  const bool uvs = p.textured;
  DeviceTexture* texture = p.texture != nullptr ? p.texture : ctx.white;
  const bool wide = texture != nullptr;
  const float z = ctx.depth;
  auto put = [&](uint8_t*& out, const SVectorPoint& at, uint32_t colour, float sx, float sy) {
    if (wide) {
      float u = 0, w = 0;
      if (uvs) {
        const SVectorPoint t = VectorDrawApply(p.uv, sx, sy);
        u = t.x;
        w = t.y;
      }
      *reinterpret_cast<SVertexPosColourUV*>(out) = SVertexPosColourUV{at.x, at.y, z, colour, u, w};
      out += sizeof(SVertexPosColourUV);
    } else {
      *reinterpret_cast<SVertexPosColour*>(out) = SVertexPosColour{at.x, at.y, z, colour};
      out += sizeof(SVertexPosColour);
    }
  };
  auto shapeAt = [&](size_t i, bool out, float* sx, float* sy) {
    *sx = v[i].x;
    *sy = v[i].y;
    if (out) {
      *sx += (*p.fringeOffsets)[i].x * ctx.fringeScale;
      *sy += (*p.fringeOffsets)[i].y * ctx.fringeScale;
    }
  };
  // Writes `count` vertices chosen by `pick` in chunks the batch can take.
  auto emit = [&](uint32_t count, auto pick) {
    for (uint32_t done = 0; done < count;) {
      const uint32_t now = std::min(kChunk, count - done);
      auto* out = static_cast<uint8_t*>(GR_Batch_Reserve(pr_trianglelist, texture, wide ? 24 : 16, now));
      if (out == nullptr) return;
      for (uint32_t k = 0; k < now; ++k) {
        size_t index;
        bool isOuter;
        pick(done + k, &index, &isOuter);
        float sx = 0, sy = 0;
        if (uvs) shapeAt(index, isOuter, &sx, &sy);
        put(out, isOuter ? outer[index] : inner[index], isOuter ? p.outer : p.inner, sx, sy);
      }
      done += now;
    }
  };

  if (fringe) {
    const std::vector<uint16_t>& edges = *p.fringeEdges;
    // Edges whose vertices lie past the cut are left out with their triangles.
    std::vector<uint32_t> kept;
    for (size_t e = 0; e + 1 < edges.size(); e += 2) {
      if (edges[e] < n && edges[e + 1] < n) kept.push_back(static_cast<uint32_t>(e));
    }
    // (inner i, inner j, outer i) and (outer i, inner j, outer j).
    static constexpr uint8_t kWhich[6] = {0, 1, 0, 0, 1, 1};
    static constexpr bool kOuter[6] = {false, false, true, true, false, true};
    emit(static_cast<uint32_t>(kept.size() * 6), [&](uint32_t k, size_t* index, bool* isOuter) {
      const uint32_t e = kept[k / 6];
      *index = edges[e + kWhich[k % 6]];
      *isOuter = kOuter[k % 6];
    });
    *fringeCount += static_cast<uint32_t>(kept.size() * 2);
  }
  const std::vector<uint16_t>& tris = *p.triangles;
  if (n == p.vertices->size() && !uvs && wide) {
    // The common case, solid fills: one tight loop per reservation.
    const uint32_t count = static_cast<uint32_t>(tris.size());
    for (uint32_t done = 0; done < count;) {
      const uint32_t now = std::min(kChunk, count - done);
      auto* out = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(pr_trianglelist, texture, 24, now));
      if (out == nullptr) break;
      const uint16_t* index = tris.data() + done;
      for (uint32_t k = 0; k < now; ++k) {
        const SVectorPoint& at = inner[index[k]];
        out[k] = SVertexPosColourUV{at.x, at.y, z, p.inner, 0.0f, 0.0f};
      }
      done += now;
    }
    *triangleCount += count / 3;
  } else if (n == p.vertices->size()) {
    emit(static_cast<uint32_t>(tris.size()), [&](uint32_t k, size_t* index, bool* isOuter) {
      *index = tris[k];
      *isOuter = false;
    });
    *triangleCount += static_cast<uint32_t>(tris.size() / 3);
  } else {
    // Triangles reaching past the cut vertices are dropped.
    std::vector<uint32_t> kept;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      if (tris[t] < n && tris[t + 1] < n && tris[t + 2] < n) kept.push_back(static_cast<uint32_t>(t));
    }
    emit(static_cast<uint32_t>(kept.size() * 3), [&](uint32_t k, size_t* index, bool* isOuter) {
      *index = tris[kept[k / 3] + k % 3];
      *isOuter = false;
    });
    *triangleCount += static_cast<uint32_t>(kept.size());
  }
}

// The fringe scale: how many screen pixels one unit of shape space spans, from three points taken
// through the whole pipeline.
float FringeScale(const SVectorMatrix& m, float depth) {
  Matrix world, view, projection, all, tmp;
  GR_D3D_GetMatrix(MATRIX_WORLD, &world);
  GR_D3D_GetMatrix(MATRIX_VIEW, &view);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, &projection);
  Matrix_Multiply(&tmp, world, view);
  Matrix_Multiply(&all, tmp, projection);
  const gfx::Viewport port = Graphics_GetViewport();
  int32_t sx[3], sy[3];
  const float pts[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (int i = 0; i < 3; ++i) {
    const SVectorPoint p = VectorDrawApply(m, pts[i][0], pts[i][1]);
    const float* M = all.m;
    const float x = p.x * M[0] + p.y * M[4] + depth * M[8] + M[12];
    const float y = p.x * M[1] + p.y * M[5] + depth * M[9] + M[13];
    const float w = p.x * M[3] + p.y * M[7] + depth * M[11] + M[15];
    const float iw = w != 0.0f ? 1.0f / w : 0.0f;
    sx[i] = Base_TruncToInt32(x * iw * static_cast<float>(port.width));
    sy[i] = Base_TruncToInt32(y * iw * static_cast<float>(port.height));
  }
  const double l1 = std::hypot(double(sx[1]) - sx[0], double(sy[1]) - sy[0]);
  const double l2 = std::hypot(double(sx[2]) - sx[0], double(sy[2]) - sy[0]);
  const float half = static_cast<float>(std::max(l1, l2) / 2.0);
  const float level = GraphicsDraw_GetSwfAALevel();
  return half > 0.0f ? level / half : level;
}

void VectorDrawDrawInstance(const Context& ctx, const SVectorData& data, const SVectorInstance& in, bool asMask) {
  const SVectorItem& item = data.items[static_cast<size_t>(in.item)];
  if (item.type != VECTOR_ITEM_SHAPE) return;
  Context c = ctx;
  const SVectorMatrix m = Then(in.matrix, ctx.sprite);
  c.fringe = ctx.fringe && !asMask;
  if (c.fringe) c.fringeScale = FringeScale(m, ctx.depth);
  uint32_t fringeTris = 0, fillTris = 0, lineTris = 0;
  for (const SVectorGroup& g : item.groups) {
    for (const SVectorMesh& mesh : g.meshes) {
      if (mesh.fillStyle >= 0 && !mesh.fillTriangles.empty()) {
        const SVectorFill& style = g.fills[static_cast<size_t>(mesh.fillStyle)];
        VectorPiece p{&mesh.fillVertices,
                      &mesh.fillTriangles,
                      &mesh.fillFringeEdges,
                      &mesh.fillFringeOffsets,
                      0,
                      0,
                      nullptr,
                      false,
                      {}};
        bool draw = true;
        if (style.type == VECTOR_FILL_SOLID) {
          p.inner = SolidColour(style.colour, ctx.innerTint, in);
          p.outer = SolidColour(style.colour, ctx.outerTint, in);
        } else if (style.type == VECTOR_FILL_GRADIENT || style.type == VECTOR_FILL_BITMAP) {
          p.inner = TexturedColour(ctx.innerTint, in);
          p.outer = TexturedColour(ctx.outerTint, in);
          p.textured = true;
          int32_t texture = style.texture;
          SVectorMatrix space;
          if (style.type == VECTOR_FILL_GRADIENT) {
            space.a = space.d = 1.0f / 32768.0f;
            space.tx = space.ty = 0.5f;
            RenderStateCache::SetSamplerState(0, SS_ADDRESSU, kClamp);
            RenderStateCache::SetSamplerState(0, SS_ADDRESSV, kClamp);
          } else {
            texture = style.bitmapItem >= 0 ? data.items[static_cast<size_t>(style.bitmapItem)].texture : -1;
            float tw = 0, th = 0;
            if (texture >= 0) GraphicsTexture_GetTexelSize(texture, &tw, &th);
            space.a = tw;
            space.d = th;
            const uint32_t mode = style.kind == 0 || style.kind == 2 ? kWrap : kClamp;
            RenderStateCache::SetSamplerState(0, SS_ADDRESSU, mode);
            RenderStateCache::SetSamplerState(0, SS_ADDRESSV, mode);
          }
          p.texture = texture >= 0 ? Texture_GetDeviceTexture(texture) : nullptr;
          draw = p.texture != nullptr;
          p.uv = Then(style.matrix, space);
        } else {
          draw = false;
        }
        if (draw) VectorDrawEmit(c, p, m, c.fringe, &fringeTris, &fillTris);
      }
      if (mesh.lineStyle >= 0 && !mesh.lineTriangles.empty() && !mesh.lineVertices.empty()) {
        const uint32_t colour = g.lineColours[static_cast<size_t>(mesh.lineStyle)];
        VectorPiece p{&mesh.lineVertices,
                      &mesh.lineTriangles,
                      &mesh.lineFringeEdges,
                      &mesh.lineFringeOffsets,
                      SolidColour(colour, ctx.innerTint, in),
                      SolidColour(colour, ctx.outerTint, in),
                      nullptr,
                      false,
                      {}};
        VectorDrawEmit(c, p, m, c.fringe, &fringeTris, &lineTris);
      }
    }
  }
  if (ctx.stats != nullptr) {
    ctx.stats->fillTriangles += fillTris;
    ctx.stats->lineTriangles += lineTris;
    ctx.stats->fringeTriangles += fringeTris;
    if (asMask) ++ctx.stats->maskDraws;
  }
}

}  // namespace

void Sprite_VectorDrawFrame(const SVectorData& data, int32_t frame, float xOrigin, float yOrigin, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, float alpha,
                            SVectorDrawStats* stats) {
  if (data.items.empty() || data.frames.empty()) return;
  const uint32_t savedU = RenderStateCache::GetSamplerState(0, SS_ADDRESSU);
  const uint32_t savedV = RenderStateCache::GetSamplerState(0, SS_ADDRESSV);
  const uint32_t savedRef = RenderStateCache::GetRenderState(RS_STENCILREF);
  const uint32_t savedEnable = RenderStateCache::GetRenderState(RS_STENCILENABLE);
  const uint32_t savedFunc = RenderStateCache::GetRenderState(RS_STENCILFUNC);
  const uint32_t savedPass = RenderStateCache::GetRenderState(RS_STENCILPASS);
  const uint32_t savedColour = RenderStateCache::GetRenderState(RS_COLOURWRITE);
  const uint32_t savedZ = RenderStateCache::GetRenderState(RS_ZWRITE);

  const int32_t count = static_cast<int32_t>(data.frames.size());
  int32_t f = frame % count;
  if (f < 0) f += count;
  const SVectorFrame& fr = data.frames[static_cast<size_t>(f)];

  Context ctx;
  ctx.innerTint = Colour_MakeARGB(colour, alpha);
  ctx.outerTint = ctx.innerTint & 0x00FFFFFFu;
  ctx.fringe = GraphicsDraw_GetSwfAntiAlias();
  ctx.fringeScale = 1.0f;
  ctx.depth = Graphics_GetDrawDepth();
  const int32_t white = Graphics_GetWhiteTexture();
  ctx.white = white >= 0 ? Texture_GetDeviceTexture(white) : nullptr;
  ctx.stats = stats;
  {
    Matrix t1, s, r, t2, a, b;
    GraphicsMatrix_BuildTranslation(&t1, -xOrigin / 0.05f, -yOrigin / 0.05f, 0);
    GraphicsMatrix_BuildScaling(&s, 0.05f * xscale, 0.05f * yscale, 1);
    Matrix_BuildRotationZ(&r, angle);
    GraphicsMatrix_BuildTranslation(&t2, x, y, 0);
    Matrix_Multiply(&a, t1, s);
    Matrix_Multiply(&b, a, r);
    Matrix_Multiply(&a, b, t2);
    ctx.sprite = FromMatrix(a);
  }

  auto writes = [&](bool on) {
    RenderStateCache::SetRenderState(RS_COLOURWRITE, on ? savedColour : 0);
    RenderStateCache::SetRenderState(RS_ZWRITE, on ? savedZ : 0);
  };
  auto testAgainst = [&](size_t clips) {
    RenderStateCache::SetRenderState(RS_STENCILREF, static_cast<uint32_t>(clips));
    RenderStateCache::SetRenderState(RS_STENCILFUNC, gfx::CMP_EQUAL);
    RenderStateCache::SetRenderState(RS_STENCILPASS, gfx::STENCILOP_KEEP);
    writes(true);
  };
  auto undo = [&](const SVectorInstance& clip) {
    RenderStateCache::SetRenderState(RS_STENCILFUNC, gfx::CMP_ALWAYS);
    RenderStateCache::SetRenderState(RS_STENCILPASS, gfx::STENCILOP_DECR);
    writes(false);
    VectorDrawDrawInstance(ctx, data, clip, true);
  };

  std::vector<const SVectorInstance*> clips;
  clips.reserve(fr.instances.size());
  for (const SVectorInstance& in : fr.instances) {
    while (!clips.empty()) {
      // The clip that ends first is the one with the lowest clip depth among those still active.
      auto ending =
          std::find_if(clips.begin(), clips.end(), [&](const SVectorInstance* c) { return c->clipDepth < in.depth; });
      if (ending == clips.end()) break;
      undo(**ending);
      clips.erase(ending);
      testAgainst(clips.size());
    }
    const bool mask = in.clipDepth > 0;
    if (mask) {
      clips.push_back(&in);
      RenderStateCache::SetRenderState(RS_STENCILENABLE, 1);
      RenderStateCache::SetRenderState(RS_STENCILFUNC, gfx::CMP_ALWAYS);
      RenderStateCache::SetRenderState(RS_STENCILPASS, gfx::STENCILOP_INCR);
      writes(false);
    }
    if (clips.empty()) RenderStateCache::SetRenderState(RS_STENCILENABLE, 0);
    VectorDrawDrawInstance(ctx, data, in, mask);
    if (mask) testAgainst(clips.size());
  }
  for (const SVectorInstance* clip : clips) undo(*clip);

  RenderStateCache::SetSamplerState(0, SS_ADDRESSU, savedU);
  RenderStateCache::SetSamplerState(0, SS_ADDRESSV, savedV);
  RenderStateCache::SetRenderState(RS_STENCILREF, savedRef);
  RenderStateCache::SetRenderState(RS_STENCILENABLE, savedEnable);
  RenderStateCache::SetRenderState(RS_STENCILFUNC, savedFunc);
  RenderStateCache::SetRenderState(RS_STENCILPASS, savedPass);
  RenderStateCache::SetRenderState(RS_COLOURWRITE, savedColour);
  RenderStateCache::SetRenderState(RS_ZWRITE, savedZ);
}
