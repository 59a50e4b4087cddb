#include "runner/Debug/Debug_Overlay.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "runner/Base/Base_UTF8.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"
#include "runner/Core/Core_Timing.h"
#include "runner/Debug/Debug_Panel.h"
#include "runner/Debug/Debug_State.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"

// Defined below, used before.
SOverlayStats DebugOverlay_GetStats();
int32_t DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

namespace {


constexpr uint32_t kWhite = 0xFFFFFFFFu;

uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

using SGlyph = SOverlayState::SGlyph;

// Codes outside the font (above 136) take the space's place.
const SGlyph& Glyph(uint32_t code) {
  if (code < kOverlayFirstGlyph || code > kOverlayLastGlyph) code = ' ';
  return Debug_State().overlay.glyphs[code - kOverlayFirstGlyph];
}

void ReadGlyphs() {
  SOverlayState& o = Debug_State().overlay;
  o.haveGlyphs = o.hooks.glyphRect != nullptr;
  for (int32_t code = kOverlayFirstGlyph; code <= kOverlayLastGlyph; ++code) {
    int32_t u = 0, v = 0, w = 0, h = 0;
    if (o.hooks.glyphRect == nullptr || !o.hooks.glyphRect(code, &u, &v, &w, &h)) u = v = w = h = 0;
    o.glyphs[code - kOverlayFirstGlyph] =
        SGlyph{static_cast<int16_t>(u), static_cast<int16_t>(v), static_cast<int16_t>(w), static_cast<int16_t>(h)};
  }
}

// The font's texture, made by the first text drawn: most runs never draw overlay text, and making it
// (the embedded image table) was a visible share of the start before the first frame.
DeviceTexture* OverlayFont() {
  SOverlayState& o = Debug_State().overlay;
  if (!o.fontTried && o.hooks.createFont != nullptr) {
    o.fontTried = true;
    o.font = o.hooks.createFont();
  }
  return o.font;
}

void BackBufferSize(int32_t* width, int32_t* height) { Graphics_GetWindowSize(width, height); }

void OverlayQuad(SVertexPosColour* v, float x1, float y1, float x2, float y2, float z, uint32_t colour) {
  v[0] = {x1, y1, z, colour};
  v[1] = {x2, y1, z, colour};
  v[2] = {x1, y2, z, colour};
  v[3] = {x2, y1, z, colour};
  v[4] = {x2, y2, z, colour};
  v[5] = {x1, y2, z, colour};
}

void DrawBars(int32_t width) {
  SOverlayState& o = Debug_State().overlay;
  const float w = static_cast<float>(width);
  auto X = [&](int64_t t) { return static_cast<float>(t - o.frameStart) / kOverlayBarScale * w; };
  const int32_t quads = 1 + o.used;
  auto* v = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_trianglelist, nullptr, 16, 6 * quads));
  const float present = static_cast<float>(Graphics_GetLastPresentTime()) / kOverlayBarScale * w;
  OverlayQuad(v, 0, 10, present, 20, 0.5f, kWhite);
  for (int32_t i = 0; i < o.used; ++i) {
    const SOverlayMarker& m = o.markers[i];
    OverlayQuad(v + 6 * (i + 1), X(m.start), 10, X(m.end), 20, 0.5f, SwapRedBlue(m.colour));
  }
  auto* line = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_linelist, nullptr, 16, 10));
  for (int32_t k = 0; k <= 4; ++k) {
    const auto x = static_cast<float>(width / 4 * k);
    line[2 * k] = {x, 8, 0.4f, kWhite};
    line[2 * k + 1] = {x, 20, 0.4f, kWhite};
  }
}

int32_t FormatAndDraw(float x, float y, uint32_t colour, const char* format, va_list args) {
  char text[2048];
  std::vsnprintf(text, sizeof(text), format, args);
  return DebugOverlay_DrawText(x, y, 1, 1, colour, text, -1);
}

}  // namespace

void DebugOverlay_GetDefaultSize(int32_t* width, int32_t* height) {
  SOverlayState& o = Debug_State().overlay;
  (o.hooks.defaultSize != nullptr ? o.hooks.defaultSize : BackBufferSize)(width, height);
}

void DebugOverlay_GetClientSize(int32_t* width, int32_t* height) {
  SOverlayState& o = Debug_State().overlay;
  (o.hooks.clientSize != nullptr ? o.hooks.clientSize : BackBufferSize)(width, height);
}

void DebugOverlay_SetHooks(const SOverlayHooks& hooks) { Debug_State().overlay.hooks = hooks; }

void DebugOverlay_ShowFrameTime(bool on) {
  int32_t& flags = Core_State().launch.debugOverlayFlags;
  flags = on ? flags | OVERLAY_FPS : flags & ~OVERLAY_FPS;
}

void DebugOverlay_Init() {
  SOverlayState& o = Debug_State().overlay;
  o.depth = 0;
  o.begun = false;
  ReadGlyphs();
  o.lineHeight = Glyph('B').height;
}

void DebugOverlay_Shutdown() {
  SOverlayState& o = Debug_State().overlay;
  if (o.font != nullptr) {
    GraphicsBatch_ForgetTexture(o.font);
    GR_D3D_ReleaseTexture(o.font);
  }
  o.font = nullptr;
  o.fontTried = false;
  o.begun = false;
  o.depth = 0;
}

void DebugOverlay_BeginFrame() {
  SOverlayState& o = Debug_State().overlay;
  o.depth = 0;
  o.begun = true;
  o.frameStart = Timing_GetTime();
  o.used = 0;
  o.switchesAtStart = GraphicsD3D_TextureSwitches();
  o.drawCallsAtStart = GraphicsBatch_DrawCalls();
  DebugOverlay_PushMarker(0xFF000080u, "Total");
}

void DebugOverlay_PushMarker(uint32_t colour, const char* name) {
  SOverlayState& o = Debug_State().overlay;
  if (!o.begun) DebugOverlay_BeginFrame();
  if (o.used >= kOverlayMaxMarkers || o.depth >= kOverlayMaxOpen) return;
  o.markers[o.used] = SOverlayMarker{Timing_GetTime(), 0, colour, name};
  o.open[o.depth++] = o.used++;
}

void DebugOverlay_PopMarker() {
  SOverlayState& o = Debug_State().overlay;
  if (o.depth == 0) return;
  o.markers[o.open[--o.depth]].end = Timing_GetTime();
}

void DebugOverlay_EndFrame() {
  SOverlayState& o = Debug_State().overlay;
  if (!o.begun) DebugOverlay_BeginFrame();
  // "Total" is closed even under a marker left open (a step that ended early), which keeps end 0.
  if (o.depth > 0) {
    o.markers[o.open[0]].end = Timing_GetTime();
    o.depth = 0;
  }
  // A frame measured as taking no time (a coarse clock) counts as one microsecond, not as infinitely fast.
  int64_t frameTime = Graphics_GetLastPresentTime() + o.markers[0].end - o.markers[0].start;
  if (frameTime < 1) frameTime = 1;
  const float rate = 1000000.0f / static_cast<float>(frameTime);
  const auto r = static_cast<int32_t>(rate);
  if (o.framesCounted > 100) {
    if (r < o.minimum) o.minimum = r;
    if (r > o.maximum) o.maximum = r;
    o.average = (o.average + r) / 2;
  }
  o.framesCounted += 1;
  DebugPanel_HandleTaps();
  o.fps = rate;

  // Every frame ends in the drawing state, whatever is shown: the world transform the game leaves is
  // identity afterwards and blending is on.
  const int32_t flags = Core_State().launch.debugOverlayFlags;
  if (Graphics_GetDevice() != nullptr) {
    DebugOverlay_BeginDraw();
    int32_t width = 0, height = 0;
    DebugOverlay_GetDefaultSize(&width, &height);
    if (flags & OVERLAY_FPS) {
      DrawBars(width);
      const SOverlayStats stats = DebugOverlay_GetStats();
      DebugOverlay_PrintOutlined(0, 0, 0xFF000000u, kWhite, "%dfps\t\t(%d)(%d)", r, stats.textureSwitches,
                                 stats.drawCalls);
    }
    if (flags & OVERLAY_PANEL) DebugPanel_Draw(width);
    if ((flags & OVERLAY_AUDIO) && o.hooks.audioOverlay != nullptr) o.hooks.audioOverlay();
    if ((flags & OVERLAY_AUDIO_SYNC) && o.hooks.audioSyncOverlay != nullptr) o.hooks.audioSyncOverlay();
    DebugOverlay_EndDraw();
  }
  o.begun = false;
}

void DebugOverlay_BeginDraw() {
  SOverlayState& o = Debug_State().overlay;
  GR_Batch_Flush();
  o.savedZ = RenderStateCache::GetRenderState(1);
  o.savedCull = RenderStateCache::GetRenderState(8);
  o.savedLighting = RenderStateCache::GetRenderState(21);
  o.savedFog = RenderStateCache::GetRenderState(13);
  GR_D3D_GetMatrix(MATRIX_VIEW, &o.savedView);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, &o.savedProjection);
  int32_t w = 0, h = 0;
  DebugOverlay_GetClientSize(&w, &h);
  if (w <= 0) w = 1;
  if (h <= 0) h = 1;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  Matrix view, projection, identity;
  GraphicsMatrix_BuildTranslation(&view, -static_cast<float>(w / 2) - 1.0f / fw, 1.0f / fh - static_cast<float>(h / 2),
                                  16000.0f);
  Matrix_BuildOrtho(&projection, fw, -fh, 1.0f, 32000.0f);
  GraphicsMatrix_Identity(&identity);
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
  GR_D3D_SetMatrix(MATRIX_WORLD, identity);
  RenderStateCache::SetRenderState(1, 0);
  RenderStateCache::SetRenderState(8, 0);
  RenderStateCache::SetRenderState(21, 0);
  RenderStateCache::SetRenderState(13, 0);
  RenderStateCache::SetRenderState(12, 1);
}

void DebugOverlay_EndDraw() {
  SOverlayState& o = Debug_State().overlay;
  GR_Batch_Flush();
  RenderStateCache::SetRenderState(12, 1);
  RenderStateCache::SetRenderState(1, o.savedZ);
  RenderStateCache::SetRenderState(8, o.savedCull);
  RenderStateCache::SetRenderState(21, o.savedLighting);
  RenderStateCache::SetRenderState(13, o.savedFog);
  // The saved projection already carries the half-pixel offset: it must not get it twice.
  const bool halfPixel = Graphics_GetHalfPixelOffset();
  Graphics_SetHalfPixelOffset(false);
  GR_D3D_SetMatrix(MATRIX_VIEW, o.savedView);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, o.savedProjection);
  Graphics_SetHalfPixelOffset(halfPixel);
  RenderStateCache::ResendAll();
}

void DebugOverlay_FillRect(float x, float y, float w, float h, uint32_t colour) {
  auto* v = static_cast<SVertexPosColour*>(GR_Batch_Reserve(pr_trianglestrip, nullptr, 16, 4));
  v[0] = {x, y + h, 0, colour};
  v[1] = {x, y, 0, colour};
  v[2] = {x + w, y + h, 0, colour};
  v[3] = {x + w, y, 0, colour};
}

int32_t DebugOverlay_DrawText(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                              int32_t maxChars) {
  SOverlayState& o = Debug_State().overlay;
  if (text == nullptr || !o.haveGlyphs) return 0;
  DeviceTexture* font = OverlayFont();
  const float startX = static_cast<float>(static_cast<int32_t>(x));
  const float top = static_cast<float>(static_cast<int32_t>(y));
  const uint32_t vertexColour = SwapRedBlue(colour);
  float cx = startX;
  // Reserved a chunk of characters at a time: a batch holds at most 65536 vertices.
  constexpr int32_t kChunk = 1024;
  SVertexPosColourUV* v = nullptr;
  int32_t reserved = 0, written = 0, count = 0;
  const char* cursor = text;
  while (*cursor != '\0' && (maxChars < 0 || count < maxChars)) {
    const uint32_t code = UTF8_Decode(&cursor);
    ++count;
    if (code == '\t') {
      cx = static_cast<float>(static_cast<int32_t>((cx + 63) / 64) * 64);
      continue;
    }
    if (code < 32) continue;
    const SGlyph& g = Glyph(code);
    const float gw = static_cast<float>(g.width) * xScale;
    if (code == ' ' || code > kOverlayLastGlyph || font == nullptr) {
      cx += gw;
      continue;
    }
    if (written == reserved) {
      // Room for this character and those after it (up to the limit), at most a chunk.
      int32_t wanted = 1;
      for (const char* c = cursor; *c != '\0' && wanted < kChunk; ++c) {
        if ((static_cast<uint8_t>(*c) & 0xC0) != 0x80) ++wanted;
      }
      if (maxChars >= 0 && wanted > maxChars - count + 1) wanted = maxChars - count + 1;
      v = static_cast<SVertexPosColourUV*>(
          GR_Batch_Reserve(pr_trianglelist, font, 24, static_cast<uint32_t>(6 * wanted)));
      reserved = wanted;
      written = 0;
    }
    const float x2 = cx + gw, y2 = top + static_cast<float>(g.height) * yScale;
    const float u1 = g.u / kOverlayFontWidth, v1 = g.v / kOverlayFontHeight;
    const float u2 = (g.u + g.width) / kOverlayFontWidth, v2 = (g.v + g.height) / kOverlayFontHeight;
    SVertexPosColourUV* q = v + 6 * written;
    q[0] = {cx, top, 0.7f, vertexColour, u1, v1};
    q[1] = {x2, top, 0.7f, vertexColour, u2, v1};
    q[2] = {cx, y2, 0.7f, vertexColour, u1, v2};
    q[3] = {x2, top, 0.7f, vertexColour, u2, v1};
    q[4] = {x2, y2, 0.7f, vertexColour, u2, v2};
    q[5] = {cx, y2, 0.7f, vertexColour, u1, v2};
    ++written;
    cx = x2;
  }
  if (reserved > written) GR_Batch_Unreserve(static_cast<uint32_t>(6 * (reserved - written)));
  return static_cast<int32_t>(cx - startX);
}

int32_t DebugOverlay_PrintText(float x, float y, uint32_t colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t width = FormatAndDraw(x, y, colour, format, args);
  va_end(args);
  return width;
}

int32_t DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  const float offsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& d : offsets) DebugOverlay_DrawText(x + d[0], y + d[1], 1, 1, outline, text, -1);
  return DebugOverlay_DrawText(x, y, 1, 1, colour, text, -1) + 2;
}

int32_t DebugOverlay_PrintCentred(float y, int32_t width, uint32_t colour, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  const int32_t x = (width + 1 - DebugOverlay_TextWidth(text, -1)) / 2;
  return DebugOverlay_DrawText(static_cast<float>(x), y, 1, 1, colour, text, -1);
}

int32_t DebugOverlay_TextWidth(const char* text, int32_t n) {
  if (text == nullptr || !Debug_State().overlay.haveGlyphs) return 0;
  int32_t width = 0, count = 0;
  const char* cursor = text;
  while (*cursor != '\0' && (n < 0 || count < n)) {
    const uint32_t code = UTF8_Decode(&cursor);
    ++count;
    if (code >= 32) width += Glyph(code).width;
  }
  return width;
}

int32_t DebugOverlay_LineHeight() { return Debug_State().overlay.lineHeight; }

void DebugOverlay_PrintFPSSummary() {
  SOverlayState& o = Debug_State().overlay;
  const char* dashes = "---------------------------------------------------------------\n";
  DebugConsole.Output("%s", dashes);
  DebugConsole.Output("minFPS, maxFPS, avgFPS\n");
  DebugConsole.Output("%d, %d, %d\n", o.minimum, o.maximum, o.average);
  DebugConsole.Output("%s", dashes);
}

float DebugOverlay_GetFPS() { return Debug_State().overlay.fps; }

SOverlayStats DebugOverlay_GetStats() {
  const SOverlayState& o = Debug_State().overlay;
  return SOverlayStats{o.minimum,
                       o.maximum,
                       o.average,
                       o.framesCounted,
                       o.used,
                       o.depth,
                       static_cast<int32_t>(GraphicsD3D_TextureSwitches() - o.switchesAtStart),
                       static_cast<int32_t>(GraphicsBatch_DrawCalls() - o.drawCallsAtStart),
                       DebugPanel_TapProgress()};
}

const SOverlayMarker* DebugOverlay_GetMarker(int32_t index) {
  SOverlayState& o = Debug_State().overlay;
  return index >= 0 && index < o.used ? &o.markers[index] : nullptr;
}

int64_t DebugOverlay_FrameStart() { return Debug_State().overlay.frameStart; }

void DebugOverlay_ResetStats() {
  SOverlayState& o = Debug_State().overlay;
  o.minimum = INT_MAX;
  o.maximum = INT_MIN;
  o.average = 30;
  o.framesCounted = 0;
  o.fps = 0;
  o.used = 0;
  o.depth = 0;
  o.begun = false;
  DebugPanel_ResetTaps();
}
