// The frame-time overlay: coloured markers timed over each frame and drawn as bars, the frame rate
// with its minimum, maximum and running average, the small bitmap font and pixel-space drawing
// state that the overlay, the virtual keys and the audio overlays share, and the debug panel that a
// tap sequence opens.
#pragma once

#include <cstdint>

struct DeviceTexture;

// Overlay flag bits (Core_State().launch.debugOverlayFlags).
enum : int32_t {
  OVERLAY_PANEL = 1,
  OVERLAY_FPS = 2,
  OVERLAY_PANEL_SETTINGS = 8,
  OVERLAY_AUDIO = 0x10,
  OVERLAY_AUDIO_SYNC = 0x20,
};

inline constexpr int32_t kOverlayMaxMarkers = 1024;
inline constexpr int32_t kOverlayMaxOpen = 58;
inline constexpr float kOverlayBarScale = 66666.664f;  // microseconds across the overlay width
// The font has glyphs for the codes 32 to 136: rectangles (u, v, width, height) in pixels of the
// 256 x 128 font texture; a glyph's advance is its width.
inline constexpr int32_t kOverlayFirstGlyph = 32;
inline constexpr int32_t kOverlayLastGlyph = 136;
inline constexpr float kOverlayFontWidth = 256.0f, kOverlayFontHeight = 128.0f;

// What the overlay asks of the layers around it. Every entry is optional.
struct SOverlayHooks {
  // Makes the font texture (the built-in glyph sheet); called once, by the first text drawn. The
  // overlay owns what it returns.
  DeviceTexture* (*createFont)() = nullptr;
  // The glyph rectangle of a character; read for 32..136 by DebugOverlay_Init. Without it no text
  // is laid out or drawn.
  bool (*glyphRect)(int32_t character, int32_t* u, int32_t* v, int32_t* width, int32_t* height) = nullptr;
  // The window's default client size (the bars' width and the tap grid); null: the back buffer's.
  void (*defaultSize)(int32_t* width, int32_t* height) = nullptr;
  // The window's client size (the pixel space); null: the back buffer's.
  void (*clientSize)(int32_t* width, int32_t* height) = nullptr;
  void (*audioOverlay)() = nullptr;
  void (*audioSyncOverlay)() = nullptr;
};
void DebugOverlay_SetHooks(const SOverlayHooks& hooks);
// The sizes the hooks give (or the back buffer's).
void DebugOverlay_GetDefaultSize(int32_t* width, int32_t* height);
void DebugOverlay_GetClientSize(int32_t* width, int32_t* height);

// Sets or clears the frame-time overlay's bit (OVERLAY_FPS), keeping the others.
void DebugOverlay_ShowFrameTime(bool on);

void DebugOverlay_Init();
// Releases the font texture (before the device goes).
void DebugOverlay_Shutdown();
void DebugOverlay_BeginFrame();
// `name` must outlive the frame (the marker keeps the pointer); colour as for text.
void DebugOverlay_PushMarker(uint32_t colour, const char* name);
void DebugOverlay_PopMarker();
// Closes the frame's "Total" marker and draws what the flags ask for.
void DebugOverlay_EndFrame();

// Brackets a scope with a marker, closed on every way out of it.
class DebugOverlayMarker {
 public:
  DebugOverlayMarker(uint32_t colour, const char* name) { DebugOverlay_PushMarker(colour, name); }
  ~DebugOverlayMarker() { DebugOverlay_PopMarker(); }
  DebugOverlayMarker(const DebugOverlayMarker&) = delete;
  DebugOverlayMarker& operator=(const DebugOverlayMarker&) = delete;
};

void DebugOverlay_BeginDraw();
void DebugOverlay_EndDraw();
// An untextured rectangle; colour is a device colour (0xAARRGGBB).
void DebugOverlay_FillRect(float x, float y, float w, float h, uint32_t colour);
// Text and marker colours are 0xAABBGGRR (the runner's order with alpha on top); maxChars below 0
// means no limit. Returns the width drawn.
int32_t DebugOverlay_DrawText(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                              int32_t maxChars);
int32_t DebugOverlay_PrintText(float x, float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t DebugOverlay_PrintCentred(float y, int32_t width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t DebugOverlay_TextWidth(const char* text, int32_t n);
// The overlay font's line height (the glyph of 'B'); 0 without a font.
int32_t DebugOverlay_LineHeight();

void DebugOverlay_PrintFPSSummary();

// This frame's rate (fps_real, and the debugger's status).
float DebugOverlay_GetFPS();
struct SOverlayStats {
  int32_t minimum, maximum, average, framesCounted;
  int32_t markerCount, openDepth;
  int32_t textureSwitches, drawCalls;
  int32_t tapProgress;
};
// Marker i of this frame (null outside the ones used): start and end in microseconds.
struct SOverlayMarker {
  int64_t start;
  int64_t end;
  uint32_t colour;
  const char* name;
};

// The tap sequences that open the panel and its settings: {cell x, cell y, tolerance} on a 10 x 10
// grid over the window.
struct SOverlayTap {
  int8_t x, y, tolerance;
};
inline constexpr SOverlayTap kOverlayPanelTaps[7] = {{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1},
                                                     {0, 0, 1}, {9, 9, 1}, {0, 0, 1}};
inline constexpr SOverlayTap kOverlaySettingsTaps[8] = {{0, 9, 1}, {9, 9, 1}, {0, 9, 1}, {9, 9, 1},
                                                        {5, 5, 1}, {5, 5, 1}, {0, 9, 1}, {9, 9, 1}};
