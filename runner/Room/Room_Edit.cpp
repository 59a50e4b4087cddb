// Changes scripts make to stored rooms: caption, creation code text, background layers and views.
#include <algorithm>

#include "runner/Room/Room_Main.h"

void CRoom::SetCaption(const char* text) {
  RoomText_Free(caption);
  caption = RoomText_Dup(text);
}

void CRoom::SetCode(const char* text) {
  RoomText_Free(ownCodeText);
  ownCodeText = text != nullptr ? RoomText_Dup(text) : nullptr;
  creationCodeText = ownCodeText != nullptr ? ownCodeText : "";
}

void CRoom::SetBackgroundLayer(int32_t layer, bool isVisible, bool isForeground, int32_t background, float x, float y,
                               bool htiled, bool vtiled, float hspeed, float vspeed, float alpha) {
  if (layer < 0 || layer >= ROOM_LAYER_COUNT || backgrounds[layer] == nullptr) return;
  SRoomBackground& b = *backgrounds[layer];
  b.visible = isVisible ? 1 : 0;
  b.foreground = isForeground ? 1 : 0;
  b.index = background;
  b.x = x;
  b.y = y;
  b.htiled = htiled ? 1 : 0;
  b.vtiled = vtiled ? 1 : 0;
  b.hspeed = hspeed;
  b.vspeed = vspeed;
  b.alpha = alpha;
  b.xscale = b.yscale = 1.0f;
}

void CRoom::SetView(int32_t view, bool isVisible, int32_t viewX, int32_t viewY, int32_t viewW, int32_t viewH,
                    int32_t portX, int32_t portY, int32_t portW, int32_t portH, int32_t hborder, int32_t vborder,
                    int32_t hspeed, int32_t vspeed, int32_t follow) {
  if (view < 0 || view >= ROOM_LAYER_COUNT || views[view] == nullptr) return;
  SRoomView& v = *views[view];
  v.visible = isVisible ? 1 : 0;
  v.viewX = static_cast<float>(viewX);
  v.viewY = static_cast<float>(viewY);
  v.viewW = static_cast<float>(viewW);
  v.viewH = static_cast<float>(viewH);
  v.portX = portX;
  v.portY = portY;
  v.portW = portW;
  v.portH = portH;
  v.hborder = hborder;
  v.vborder = vborder;
  v.hspeed = hspeed;
  v.vspeed = vspeed;
  v.follow = follow;
}

uint32_t Room_TileColourFromAlpha(double alpha) {
  // NaN clamps to 0 as well: it fails both comparisons.
  const double a = alpha > 1.0 ? 1.0 : (alpha >= 0.0 ? alpha : 0.0);
  return static_cast<uint32_t>(a * 255.0) << 24 | 0xFFFFFFu;
}
