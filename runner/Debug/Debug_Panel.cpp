#include "runner/Debug/Debug_Panel.h"

#include "runner/Core/Core_GameOptions.h"
#include "runner/Core/Core_State.h"
#include "runner/Debug/Debug_Overlay.h"
#include "runner/Debug/Debug_State.h"
#include "runner/GameData/GameData.h"
#include "runner/IO/IO_Main.h"
#include "runner/Object/Object_Main.h"
#include "runner/Room/Room_Main.h"

namespace {

constexpr uint32_t kPanelWhite = 0xFFFFFFFFu;

// One step of a sequence; true when it completed the sequence.
template <int N>
bool TapStep(const SOverlayTap (&sequence)[N], int32_t mx, int32_t my, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  const auto cx = static_cast<int32_t>(static_cast<double>(mx) / width * 10);
  const auto cy = static_cast<int32_t>(static_cast<double>(my) / height * 10);
  if (cx < 0 || cx > 9 || cy < 0 || cy > 9) return false;
  int32_t& progress = Debug_State().tapProgress;
  if (progress >= N) progress = 0;
  const SOverlayTap& target = sequence[progress];
  const int32_t dx = cx > target.x ? cx - target.x : target.x - cx;
  const int32_t dy = cy > target.y ? cy - target.y : target.y - cy;
  if (dx > target.tolerance || dy > target.tolerance) {
    progress = 0;
    return false;
  }
  if (++progress < N) return false;
  progress = 0;
  return true;
}

}  // namespace

void DebugPanel_Tap(int32_t mx, int32_t my) {
  int32_t width = 0, height = 0;
  DebugOverlay_GetDefaultSize(&width, &height);
  int32_t& flags = Core_State().launch.debugOverlayFlags;
  if (!(flags & OVERLAY_PANEL)) {
    if (TapStep(kOverlayPanelTaps, mx, my, width, height)) flags |= OVERLAY_PANEL;
    return;
  }
  // The closing tap also counts as a step of the settings sequence below.
  if (width - 80 < mx && mx < width - 16 && 81 <= my && my <= 95) flags &= ~(OVERLAY_PANEL | OVERLAY_PANEL_SETTINGS);
  if (flags & OVERLAY_PANEL_SETTINGS) {
    if (11 <= mx && mx <= 73 && 11 <= my && my <= 25) {
      flags ^= OVERLAY_FPS;
    } else if (10 < mx && mx < 74 && 30 < my && my < 46) {
      flags ^= OVERLAY_AUDIO;
    }
    return;
  }
  if (TapStep(kOverlaySettingsTaps, mx, my, width, height)) flags |= OVERLAY_PANEL_SETTINGS;
}

void DebugPanel_HandleTaps() {
  if (!IO_ButtonReleased(1, 0)) return;
  int32_t windowW = 0, windowH = 0;
  DebugOverlay_GetClientSize(&windowW, &windowH);
  if (windowW <= 0 || windowH <= 0) return;
  int32_t sizeX = windowW, sizeY = windowH;
  if (const CRoom* room = Room_Current()) {
    sizeX = room->width;
    sizeY = room->height;
    const SRoomView* view = room->views[0];
    if (room->viewsEnabled && view != nullptr && view->visible) {
      sizeX = view->portW;
      sizeY = view->portH;
    }
  }
  const auto mx = static_cast<int32_t>(static_cast<int64_t>(sizeX) * IO_GetWindowMouseX() / windowW);
  const auto my = static_cast<int32_t>(static_cast<int64_t>(sizeY) * IO_GetWindowMouseY() / windowH);
  DebugPanel_Tap(mx, my);
}

void DebugPanel_Draw(int32_t width) {
  DebugOverlay_FillRect(0, 0, static_cast<float>(width), 100, 0xC0000000u);
  DebugOverlay_PrintCentred(40, width, kPanelWhite, "Qovo Games Runner v%d.%d(%d)[%s]%c", 99999, 99998, 99997, "r99996",
                            Object_SpriteMarker() != 0 ? '*' : ' ');
  const SGameHeader& header = GameData_Header();
  if (header.present) {
    const char* name = header.displayName != nullptr   ? header.displayName
                       : header.projectName != nullptr ? header.projectName
                                                       : "";
    DebugOverlay_PrintCentred(54, width, kPanelWhite, "Game : %s v%d.%d", name, Core_State().options.versionMajor,
                              Core_State().options.versionMinor);
  }
  DebugOverlay_PrintText(static_cast<float>(width - 80), 80, kPanelWhite, "CLOSE");
  if (Core_State().launch.debugOverlayFlags & OVERLAY_PANEL_SETTINGS) {
    DebugOverlay_PrintText(10, 10, kPanelWhite, "FPS : %s",
                           (Core_State().launch.debugOverlayFlags & OVERLAY_FPS) ? "ON" : "OFF");
    DebugOverlay_PrintText(10, 30, kPanelWhite, "AUDIO : %s",
                           (Core_State().launch.debugOverlayFlags & OVERLAY_AUDIO) ? "ON" : "OFF");
  }
}

int32_t DebugPanel_TapProgress() { return Debug_State().tapProgress; }
void DebugPanel_ResetTaps() { Debug_State().tapProgress = 0; }
