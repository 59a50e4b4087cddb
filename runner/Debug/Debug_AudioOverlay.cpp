#include "runner/Debug/Debug_AudioOverlay.h"

#include "runner/Audio/Audio_Engine.h"
#include "runner/Debug/Debug_Overlay.h"

namespace {

constexpr uint32_t kText = 0xFFFFFFFFu;
constexpr uint32_t kBox = 0xFF808080u;
constexpr uint32_t kMarker = 0xFF0000FFu;

int32_t Width(const char* text) { return DebugOverlay_TextWidth(text, -1); }

}  // namespace

void Audio_DrawDebugOverlay() {
  const std::vector<SAudioSourceRow> rows = Audio_SourceOverlayRows();
  float y = 100.0f;
  for (const SAudioSourceRow& r : rows) {
    float x = 10.0f;
    DebugOverlay_PrintText(x, y, kText, "%d", static_cast<int32_t>(r.source));
    x += static_cast<float>(Width("MMMMMMMM"));
    DebugOverlay_PrintText(x, y, kText, "%d", r.buffer);
    x += static_cast<float>(Width("MMMMMMMM"));
    DebugOverlay_PrintText(x, y, kText, "%d", r.processed);
    x += static_cast<float>(Width("MMM"));
    DebugOverlay_PrintText(x, y, kText, "%d", r.queued);
    x += static_cast<float>(Width("MMM"));
    DebugOverlay_PrintText(x, y, kText, "%d", r.gain65536);
    x += static_cast<float>(Width("MMMMM"));
    DebugOverlay_PrintText(x, y, kText, "%08x", static_cast<uint32_t>(r.sampleOffset));
    x += static_cast<float>(Width("MMMMMMMM"));
    const float h = static_cast<float>(DebugOverlay_LineHeight());
    for (int32_t b = 0; b < r.queued; ++b) {
      const float bx = x + 105.0f * static_cast<float>(b);
      DebugOverlay_FillRect(bx, y, 100.0f, h, kBox);
      DebugOverlay_PrintText(bx + 40.0f, y, kText, "%d", b);
      if (b == 0 && r.bufferBytes > 0) {
        const float at = static_cast<float>(r.sampleOffset) * 100.0f * static_cast<float>(r.bytesPerFrame) /
                         static_cast<float>(r.bufferBytes);
        DebugOverlay_FillRect(bx + at, y, 1.0f, h, kMarker);
      }
    }
    y += h;
  }
}

void Audio_DrawSyncDebug() {}
