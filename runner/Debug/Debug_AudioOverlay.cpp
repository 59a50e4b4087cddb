#include "runner/Debug/Debug_AudioOverlay.h"

#include "platform/audio/Device.h"
#include "runner/Audio/Audio_Engine.h"
#include "runner/Audio/Audio_Sync.h"
#include "runner/Debug/Debug_Overlay.h"

namespace au = platform::audio;

namespace {

constexpr uint32_t kText = 0xFFFFFFFFu;
constexpr uint32_t kBox = 0xFF808080u;
constexpr uint32_t kMarker = 0xFF0000FFu;

int32_t Width(const char* text) { return DebugOverlay_TextWidth(text, -1); }

// Marker colours are in the text order (red low); rectangles take the device's (red high).
uint32_t DeviceColour(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

// A part's line: green while audible, red while silent, unless the source is not playing.
uint32_t PartColour(const SAudioSyncPartRow& part, int32_t sourceState) {
  switch (sourceState) {
    case au::STATE_INITIAL: return 0xFF00FFFFu;
    case au::STATE_PAUSED: return 0xFFFF0000u;
    case au::STATE_STOPPED: return 0xFFFF00FFu;
    default: return part.gain > 0.01f ? 0xFF00FF00u : 0xFF0000FFu;
  }
}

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

void Audio_DrawSyncDebug() {
  SAudioSyncOverlay info;
  if (!Audio_SyncOverlay(&info)) return;
  const float h = static_cast<float>(DebugOverlay_LineHeight());
  float y = 100.0f;
  DebugOverlay_PrintText(10.0f, y, kText, "Audio Sync Debug %d, %d channels, %d fails", info.group, info.used,
                         info.underruns);
  y += 2.0f * h;
  for (int32_t k = 0; k < info.queued; ++k) {
    const float bx = 10.0f + 105.0f * static_cast<float>(k);
    DebugOverlay_FillRect(bx, y, 100.0f, h, kBox);
    if (k == 0) {
      const float at =
          static_cast<float>(info.sampleOffset) * 100.0f * 2.0f * static_cast<float>(info.channels) / 65536.0f;
      DebugOverlay_FillRect(bx + at, y, 1.0f, h, kMarker);
    }
  }
  DebugOverlay_PrintText(10.0f + 105.0f * static_cast<float>(info.queued), y, kText, "%d buffers queued", info.queued);
  y += 2.0f * h;
  for (size_t i = 0; i < info.parts.size(); ++i) {
    const SAudioSyncPartRow& p = info.parts[i];
    DebugOverlay_PrintText(10.0f, y, PartColour(p, info.sourceState),
                           "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)",
                           static_cast<int32_t>(i), p.name.c_str(), static_cast<long long>(p.streamSamples), p.channels,
                           p.rate, static_cast<long long>(p.totalSamples), static_cast<long long>(p.position));
    y += h;
  }
  // The last two seconds across the window, now at its right edge less 10 pixels.
  int32_t width = 0, height = 0;
  DebugOverlay_GetClientSize(&width, &height);
  const float perMicro = static_cast<float>(width) / 1000.0f / 2000.0f;
  const int64_t now = Audio_SyncClock();
  const float barY = static_cast<float>(height) - 50.0f;
  for (const SAudioSyncMarker& m : Audio_SyncMarkers(now)) {
    const float x = static_cast<float>(width) - 10.0f - perMicro * static_cast<float>(now - m.start);
    DebugOverlay_FillRect(x, barY, perMicro * static_cast<float>(m.end - m.start), h, DeviceColour(m.colour));
  }
}
