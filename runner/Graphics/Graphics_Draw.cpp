#include "runner/Graphics/Graphics_Draw.h"

#include <algorithm>
#include <cmath>

#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_Host.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"

namespace {

// 0xBBGGRR <-> 0x..RRGGBB; the top byte is left alone.
uint32_t SwapRB(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

void BuildTable() {
  SDrawState& draw = Graphics_State().draw;
  const int32_t n = draw.precision;
  for (int32_t i = 0; i <= n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    draw.cosines[i] = static_cast<float>(std::cos(a));
    draw.sines[i] = static_cast<float>(std::sin(a));
  }
  draw.tableBuilt = true;
}

void EnsureTable() {
  if (!Graphics_State().draw.tableBuilt) BuildTable();
}

SVertexPosColour* Reserve16(int32_t kind, uint32_t n) {
  return static_cast<SVertexPosColour*>(GR_Batch_Reserve(kind, nullptr, 16, n));
}

SVertexPosColourUV* Reserve24(int32_t kind, uint32_t n) {
  return static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(kind, nullptr, 24, n));
}

SVertexPosColour V16(float x, float y, uint32_t argb) { return {x, y, Graphics_State().drawDepth, argb}; }
SVertexPosColourUV V24(float x, float y, uint32_t argb) { return {x, y, Graphics_State().drawDepth, argb, 0, 0}; }

// Right and bottom edges on whole numbers are pushed just inside the next pixel.
float NudgeWhole(float v) { return v == std::floor(v) ? v + 0.01f : v; }

void SortPair(float* a, float* b) {
  if (*a > *b) std::swap(*a, *b);
}

void LineWidthBuild(float x1, float y1, float x2, float y2, float width, uint32_t start, uint32_t end) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0.0f)) return;
  const float t = dy * (width / 2.0f) / len, u = dx * (width / 2.0f) / len;
  x1 += 1.0f, y1 += 1.0f, x2 += 1.0f, y2 += 1.0f;
  // The fan's two triangles as a list, so that consecutive lines share one draw.
  SVertexPosColour* v = Reserve16(pr_trianglelist, 6);
  if (v == nullptr) return;
  v[0] = V16(x1 - t, y1 + u, start);
  v[1] = V16(x2 - t, y2 + u, end);
  v[2] = V16(x2 + t, y2 - u, end);
  v[3] = v[0];
  v[4] = v[2];
  v[5] = V16(x1 + t, y1 - u, start);
}

void TriangleBuild(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
                   bool outline) {
  SVertexPosColourUV* v = Reserve24(outline ? pr_linestrip : pr_trianglelist, outline ? 4 : 3);
  if (v == nullptr) return;
  v[0] = V24(x1, y1, c1);
  v[1] = V24(x2, y2, c2);
  v[2] = V24(x3, y3, c3);
  if (outline) v[3] = v[0];
}

// The health bar's fill colour: low to middle over 0..50, middle to high over 50..100.
uint32_t HealthColour(float amount, uint32_t low, uint32_t middle, uint32_t high) {
  const uint32_t first = amount <= 50.0f ? low : middle, second = amount <= 50.0f ? middle : high;
  const float f = amount <= 50.0f ? amount / 50.0f : (amount - 50.0f) / 50.0f;
  uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float mixed = ((second >> shift) & 0xFF) * f + ((first >> shift) & 0xFF) * (1.0f - f);
    result |= (static_cast<uint32_t>(std::nearbyint(mixed)) & 0xFFu) << shift;
  }
  return result;
}

void PrimitiveAdd(float x, float y, uint32_t argb, float u, float v) {
  SGraphicsState& gs = Graphics_State();
  UserPrimitive& prim = gs.draw.primitive;
  if (prim.count >= kDrawPrimitiveMax) return;
  if (const TexturePageEntry* e = prim.entry >= 0 ? GraphicsTexturePage_FromHandle(prim.entry) : nullptr) {
    u = (e->targetWidth * u + e->sourceX) / prim.pageWidth;
    v = (e->targetHeight * v + e->sourceY) / prim.pageHeight;
  }
  prim.vertices[prim.count++] = SVertexPosColourUV{x, y, gs.drawDepth, argb, u, v};
}

uint32_t ArgbOf(uint32_t colour, float alpha) {
  return SwapRB(colour & 0xFFFFFFu) | GraphicsDraw_AlphaByte(alpha) << 24;
}

}  // namespace

uint32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue) {
  return (static_cast<uint32_t>(red) & 0xFF) | (static_cast<uint32_t>(green) & 0xFF) << 8 |
         (static_cast<uint32_t>(blue) & 0xFF) << 16;
}

void Draw_SetColour(uint32_t colour) {
  SDrawState& draw = Graphics_State().draw;
  draw.colour = SwapRB(colour & 0xFFFFFFu) | draw.alphaByte << 24;
}

void Draw_SetAlpha(float alpha) {
  SDrawState& draw = Graphics_State().draw;
  if (!(alpha > 0.0f)) alpha = 0.0f;
  if (alpha > 1.0f) alpha = 1.0f;
  draw.alphaByte = static_cast<uint32_t>(alpha * 255.0f);
  draw.colour = (draw.colour & 0x00FFFFFFu) | draw.alphaByte << 24;
}

uint32_t Draw_GetColour() { return SwapRB(Graphics_State().draw.colour); }
float Draw_GetAlpha() { return static_cast<float>(Graphics_State().draw.alphaByte) / 255.0f; }
uint32_t GraphicsDraw_GetDeviceColour() { return Graphics_State().draw.colour; }
uint32_t GraphicsDraw_ToDevice(uint32_t colour) {
  return SwapRB(colour & 0xFFFFFFu) | Graphics_State().draw.alphaByte << 24;
}

uint32_t GraphicsDraw_AlphaByte(float alpha) {
  if (alpha > 1.0f) return 255;
  if (!(alpha >= 0.0f)) return 0;
  return static_cast<uint32_t>(alpha * 255.0f);
}

void GraphicsDraw_ResetState() {
  SDrawState& draw = Graphics_State().draw;
  draw.colour = 0xFF000000u;
  draw.alphaByte = 255;
  draw.primitive.count = 0;
  draw.primitive.texture = -1;
  draw.primitive.entry = -1;
  Draw_InitCircleTable();
}

void GraphicsDraw_SetSwfAntiAlias(bool on) { Graphics_State().draw.swfAntiAlias = on; }
bool GraphicsDraw_GetSwfAntiAlias() { return Graphics_State().draw.swfAntiAlias; }
void GraphicsDraw_SetSwfAALevel(float level) {
  Graphics_State().draw.swfLevel = level >= 0.0f ? std::min(level, 1.0f) : 0.0f;
}
float GraphicsDraw_GetSwfAALevel() { return Graphics_State().draw.swfLevel; }

void Draw_Clear(uint32_t colour) { GR_D3D_Clear(static_cast<int32_t>((colour & 0xFFFFFFu) | 0xFF000000u), 1.0f, 0, 7); }

void Draw_ClearAlpha(uint32_t colour, float alpha) {
  GR_D3D_Clear(static_cast<int32_t>((colour & 0xFFFFFFu) | GraphicsDraw_AlphaByte(alpha) << 24), 1.0f, 0, 7);
}

void Draw_SetCirclePrecision(int32_t n) {
  n = std::clamp(n, 4, kMaxPrecision);
  Graphics_State().draw.precision = n - n % 4;
  BuildTable();
}

int32_t GraphicsDraw_GetCirclePrecision() { return Graphics_State().draw.precision; }
void Draw_InitCircleTable() { Draw_SetCirclePrecision(24); }

void Draw_Point(float x, float y) {
  SVertexPosColour* v = Reserve16(pr_pointlist, 1);
  if (v != nullptr) v[0] = V16(x + 1.0f, y + 1.0f, Graphics_State().draw.colour);
}

void Draw_PointColour(float x, float y, uint32_t colour) {
  SVertexPosColour* v = Reserve16(pr_pointlist, 1);
  if (v != nullptr) v[0] = V16(x + 1.0f, y + 1.0f, GraphicsDraw_ToDevice(colour));
}

void Draw_Line(float x1, float y1, float x2, float y2) {
  Draw_LineColour(x1, y1, x2, y2, Draw_GetColour() & 0xFFFFFF, Draw_GetColour() & 0xFFFFFF);
}

void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  SVertexPosColour* v = Reserve16(pr_linelist, 2);
  if (v == nullptr) return;
  v[0] = V16(x1 + 1.0f, y1 + 1.0f, GraphicsDraw_ToDevice(colour1));
  v[1] = V16(x2 + 1.0f, y2 + 1.0f, GraphicsDraw_ToDevice(colour2));
}

void Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
  SDrawState& draw = Graphics_State().draw;
  LineWidthBuild(x1, y1, x2, y2, width, draw.colour, draw.colour);
}

void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2) {
  LineWidthBuild(x1, y1, x2, y2, width, GraphicsDraw_ToDevice(colour1), GraphicsDraw_ToDevice(colour2));
}

void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  SDrawState& draw = Graphics_State().draw;
  TriangleBuild(x1, y1, x2, y2, x3, y3, draw.colour, draw.colour, draw.colour, outline);
}

void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1, uint32_t colour2,
                         uint32_t colour3, bool outline) {
  TriangleBuild(x1, y1, x2, y2, x3, y3, GraphicsDraw_ToDevice(colour1), GraphicsDraw_ToDevice(colour2),
                GraphicsDraw_ToDevice(colour3), outline);
}

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
  SortPair(&x1, &x2);
  SortPair(&y1, &y2);
  const uint32_t c = Graphics_State().draw.colour;
  if (outline) {
    SVertexPosColourUV* v = Reserve24(pr_linestrip, 5);
    if (v == nullptr) return;
    v[0] = V24(x1 + 1.0f, y1 + 1.0f, c);
    v[1] = V24(x2 + 1.0f, y1 + 1.0f, c);
    v[2] = V24(x2 + 1.0f, y2 + 1.0f, c);
    v[3] = V24(x1 + 1.0f, y2 + 1.0f, c);
    v[4] = v[0];
    // The strip leaves its end pixels to the rasteriser's rules; the points make the corners sure.
    SVertexPosColourUV* p = Reserve24(pr_pointlist, 4);
    if (p == nullptr) return;
    p[0] = V24(x1 + 1.0f, y1 + 1.0f, c);
    p[1] = V24(x2 + 1.0f, y1 + 1.0f, c);
    p[2] = V24(x2 + 1.0f, y2 + 1.0f, c);
    p[3] = V24(x1 + 1.0f, y2 + 1.0f, c);
    return;
  }
  SVertexPosColourUV* v = Reserve24(pr_trianglelist, 6);
  if (v == nullptr) return;
  v[0] = V24(x1, y1, c);
  v[1] = V24(x2 + 1.0f, y1, c);
  v[2] = V24(x2 + 1.0f, y2 + 1.0f, c);
  v[3] = v[2];
  v[4] = V24(x1, y2 + 1.0f, c);
  v[5] = v[0];
}

void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, uint32_t colour3,
                          uint32_t colour4, bool outline) {
  x2 += 1.0f, y2 += 1.0f;
  SortPair(&x1, &x2);
  SortPair(&y1, &y2);
  x2 = NudgeWhole(x2), y2 = NudgeWhole(y2);
  const SVertexPosColourUV a = V24(x1, y1, GraphicsDraw_ToDevice(colour1)),
                           b = V24(x2, y1, GraphicsDraw_ToDevice(colour2));
  const SVertexPosColourUV c = V24(x2, y2, GraphicsDraw_ToDevice(colour3)),
                           d = V24(x1, y2, GraphicsDraw_ToDevice(colour4));
  if (outline) {
    SVertexPosColourUV* v = Reserve24(pr_linestrip, 5);
    if (v == nullptr) return;
    v[0] = a, v[1] = b, v[2] = c, v[3] = d, v[4] = a;
    return;
  }
  // The fan a b c d a as its two triangles in a list: the same pixels, and health bars and the like
  // share one draw instead of one each.
  SVertexPosColourUV* v = Reserve24(pr_trianglelist, 6);
  if (v == nullptr) return;
  v[0] = a, v[1] = b, v[2] = c, v[3] = a, v[4] = c, v[5] = d;
}

void Draw_EllipseBuild(float x1, float y1, float x2, float y2, uint32_t centreArgb, uint32_t rimArgb, bool outline) {
  SDrawState& draw = Graphics_State().draw;
  EnsureTable();
  x1 += 1.0f, y1 += 1.0f, x2 += 1.0f, y2 += 1.0f;
  const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
  const float rx = std::fabs(x1 - x2) / 2.0f, ry = std::fabs(y1 - y2) / 2.0f;
  const int32_t n = draw.precision;
  auto rim = [&](int32_t i) { return V16(draw.cosines[i] * rx + cx, draw.sines[i] * ry + cy, rimArgb); };
  if (outline) {
    SVertexPosColour* v = Reserve16(pr_linestrip, static_cast<uint32_t>(n + 1));
    if (v == nullptr) return;
    for (int32_t i = 0; i <= n; ++i) v[i] = rim(i);
    return;
  }
  SVertexPosColour* v = Reserve16(pr_trianglelist, static_cast<uint32_t>(3 * n));
  if (v == nullptr) return;
  for (int32_t i = 0; i < n; ++i, v += 3) {
    v[0] = V16(cx, cy, centreArgb);
    v[1] = rim(i);
    v[2] = rim(i + 1);
  }
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
  SDrawState& draw = Graphics_State().draw;
  Draw_EllipseBuild(x1, y1, x2, y2, draw.colour, draw.colour, outline);
}

void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t rim, bool outline) {
  Draw_EllipseBuild(x1, y1, x2, y2, GraphicsDraw_ToDevice(centre), GraphicsDraw_ToDevice(rim), outline);
}

void Draw_Circle(float x, float y, float r, bool outline) {
  SDrawState& draw = Graphics_State().draw;
  Draw_EllipseBuild(x - r, y - r, x + r, y + r, draw.colour, draw.colour, outline);
}

void Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t rim, bool outline) {
  Draw_EllipseBuild(x - r, y - r, x + r, y + r, GraphicsDraw_ToDevice(centre), GraphicsDraw_ToDevice(rim), outline);
}

void Draw_RoundRectBuild(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centreArgb,
                         uint32_t edgeArgb, bool outline) {
  SDrawState& draw = Graphics_State().draw;
  EnsureTable();
  x1 += 1.0f, y1 += 1.0f, x2 += 1.0f, y2 += 1.0f;
  const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
  const float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
  rx = std::min(rx, w), ry = std::min(ry, h);
  const float ex = (w - rx) / 2.0f, ey = (h - ry) / 2.0f;
  const int32_t n = draw.precision;
  SVertexPosColourUV* v = Reserve24(outline ? pr_linestrip : pr_trianglefan, static_cast<uint32_t>(n + 6));
  if (v == nullptr) return;
  int32_t k = 1;
  const float sx[4] = {ex, -ex, -ex, ex}, sy[4] = {ey, ey, -ey, -ey};
  for (int32_t quarter = 0; quarter < 4; ++quarter) {
    for (int32_t i = quarter * n / 4; i <= (quarter + 1) * n / 4; ++i) {
      v[k++] =
          V24(draw.cosines[i] * rx / 2.0f + cx + sx[quarter], draw.sines[i] * ry / 2.0f + cy + sy[quarter], edgeArgb);
    }
  }
  v[k] = v[1];
  v[0] = outline ? v[1] : V24(cx, cy, centreArgb);
}

void Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline) {
  Draw_RoundRectColour(x1, y1, x2, y2, rx, ry, Draw_GetColour() & 0xFFFFFF, Draw_GetColour() & 0xFFFFFF, outline);
}

void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
                          bool outline) {
  SortPair(&x1, &x2);
  SortPair(&y1, &y2);
  x2 = NudgeWhole(x2), y2 = NudgeWhole(y2);
  Draw_RoundRectBuild(x1, y1, x2, y2, rx, ry, GraphicsDraw_ToDevice(centre), GraphicsDraw_ToDevice(edge), outline);
}

void Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
  SDrawState& draw = Graphics_State().draw;
  const float dx = x2 - x1, dy = y2 - y1;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0.0f)) return;
  size = std::min(size, len);
  Draw_Line(x1, y1, x2, y2);
  const float l = size * dx / len, g = size * dy / len;
  TriangleBuild(x2 - l - g / 3.0f, y2 - g + l / 3.0f, x2, y2, x2 - l + g / 3.0f, y2 - g - l / 3.0f, draw.colour,
                draw.colour, draw.colour, false);
}

void Draw_Button(float x1, float y1, float x2, float y2, bool up) {
  uint32_t light = GraphicsDraw_ToDevice(0xFFFFFF), dark = GraphicsDraw_ToDevice(0x808080);
  if (!up) std::swap(light, dark);
  SVertexPosColourUV* v = Reserve24(pr_trianglelist, 6);
  if (v == nullptr) return;
  v[0] = V24(x1, y1, light);
  v[1] = V24(x2, y1, light);
  v[2] = V24(x1, y2, light);
  v[3] = V24(x1, y2, dark);
  v[4] = V24(x2, y1, dark);
  v[5] = V24(x2, y2, dark);
  float fx1 = x1 + 2.0f, fx2 = x2 - 2.0f, fy1 = y1 + 2.0f, fy2 = y2 - 2.0f;
  SortPair(&fx1, &fx2);
  SortPair(&fy1, &fy2);
  Draw_Rectangle(fx1, fy1, fx2, fy2, false);
}

void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t low, uint32_t middle,
                    uint32_t high, int32_t direction, bool showBack, bool showBorder) {
  if (showBack) {
    Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
    if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
  }
  if (!(amount > 0.0f)) return;
  amount = std::min(amount, 100.0f);
  float left = x1, top = y1, right = x2, bottom = y2;
  switch (direction) {
    case 1: left = x2 - (x2 - x1) * amount / 100.0f; break;
    case 2: bottom = y1 + (y2 - y1) * amount / 100.0f; break;
    case 3: top = y2 - (y2 - y1) * amount / 100.0f; break;
    default: right = x1 + (x2 - x1) * amount / 100.0f; break;
  }
  const uint32_t c = HealthColour(amount, low, middle, high);
  Draw_RectangleColour(left, top, right, bottom, c, c, c, c, false);
  if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

void Draw_PrimitiveBegin(int32_t kind, int64_t texture) {
  UserPrimitive& prim = Graphics_State().draw.primitive;
  prim.count = 0;
  prim.kind = kind;
  prim.texture = -1;
  prim.entry = -1;
  if (texture == -1) return;
  if (texture >= 0 && texture <= INT32_MAX && Texture_Exists(static_cast<int32_t>(texture))) {
    prim.texture = static_cast<int32_t>(texture);
    return;
  }
  const TexturePageEntry* entry = GraphicsTexturePage_FromHandle(texture);
  const DeviceTexture* device = entry != nullptr ? Texture_GetDeviceTexture(entry->texture) : nullptr;
  if (device == nullptr) {
    Core_RuntimeError("Illegal texture supplied.");
    return;
  }
  prim.texture = entry->texture;
  prim.entry = texture;
  prim.pageWidth = static_cast<float>(Graphics_DeviceTextureWidth(device));
  prim.pageHeight = static_cast<float>(Graphics_DeviceTextureHeight(device));
}

void Draw_Vertex(float x, float y) { PrimitiveAdd(x, y, Graphics_State().draw.colour, 0.0f, 0.0f); }

void Draw_VertexColour(float x, float y, uint32_t colour, float alpha) {
  PrimitiveAdd(x, y, ArgbOf(colour, alpha), 0.0f, 0.0f);
}

void Draw_VertexTexture(float x, float y, float u, float v) { PrimitiveAdd(x, y, Graphics_State().draw.colour, u, v); }

void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
  PrimitiveAdd(x, y, ArgbOf(colour, alpha), u, v);
}

void Draw_PrimitiveEnd() {
  UserPrimitive& prim = Graphics_State().draw.primitive;
  int32_t n = prim.count;
  int32_t primitives;
  switch (prim.kind) {
    case pr_pointlist: primitives = n; break;
    case pr_linelist: primitives = n / 2; break;
    case pr_linestrip: primitives = n - 1; break;
    case pr_trianglelist: primitives = n / 3; break;
    case pr_trianglestrip:
    case pr_trianglefan: primitives = n - 2; break;
    default: return;
  }
  if (primitives < 1) return;
  // Lists join the batch: a stray vertex left over would shift every primitive drawn after it.
  if (prim.kind == pr_linelist) n = primitives * 2;
  if (prim.kind == pr_trianglelist) n = primitives * 3;
  // The texture is looked up now: it may have been freed since the primitive began.
  DeviceTexture* texture = prim.texture >= 0 ? Texture_GetDeviceTexture(prim.texture) : nullptr;
  auto* v = static_cast<SVertexPosColourUV*>(GR_Batch_Reserve(prim.kind, texture, 24, n));
  if (v == nullptr) return;
  std::copy(prim.vertices, prim.vertices + n, v);
}

int32_t GraphicsDraw_PrimitiveCount() { return Graphics_State().draw.primitive.count; }
