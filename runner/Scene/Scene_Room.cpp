#include "runner/Scene/Scene_Room.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_Error.h"
#include "runner/Core/Core_GameOptions.h"
#include "runner/Core/Core_Profiler.h"
#include "runner/Core/Core_State.h"
#include "runner/Display/Display_State.h"
#include "runner/Display/Display_Window.h"
#include "runner/GameData/GameData.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/IO/IO_Main.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_Event.h"
#include "runner/Instance/Instance_Table.h"
#include "runner/Object/Object_Main.h"
#include "runner/Particle/Particle_Draw.h"
#include "runner/Room/Room_Main.h"
#include "runner/Scene/Scene_Images.h"
#include "runner/Scene/Scene_State.h"
#include "runner/Skeleton/Skeleton_Main.h"
#include "runner/Sprite/Sprite_Cull.h"
#include "runner/Sprite/Sprite_Main.h"

namespace {

void DrawScreen(CRoom* room);

// The window colour clears around and between the ports.
int32_t WindowColour() { return static_cast<int32_t>(Core_State().options.windowColour & 0xFFFFFF); }

void WindowSize(int32_t* width, int32_t* height) { Graphics_GetWindowSize(width, height); }

IntRect WindowArea() {
  int32_t w, h;
  WindowSize(&w, &h);
  return IntRect{0, 0, w, h};
}

void SetWindowView() {
  int32_t w, h;
  WindowSize(&w, &h);
  GR_SetViewport(0, 0, w, h);
  GR_SetViewProjection(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f);
}

void Clear(int32_t colour, int32_t flags) { GR_D3D_Clear(colour | static_cast<int32_t>(0xFF000000u), 1.0f, 0, flags); }

void CollectDrawList(CRoom* room, std::vector<CInstance*>* list) {
  list->clear();
  // The room's list runs by increasing depth, an instance joining after those of its depth: walked
  // from its tail, the deepest is drawn first and, at equal depth, the one that joined last.
  for (CInstance* q = room->active.tail; q != nullptr; q = q->prev) list->push_back(q);
  std::stable_sort(list->begin(), list->end(),
                   [](const CInstance* a, const CInstance* b) { return a->depth > b->depth; });
}

bool Drawable(const CInstance* q) { return q->IsLiveActive() && q->visible != 0; }

// Each layer is tiled over the current view area.
void DrawLayers(CRoom* room, bool foreground) {
  for (SRoomBackground* layer : room->backgrounds) {
    if (layer == nullptr || layer->visible == 0 || (layer->foreground != 0) != foreground) continue;
    TexturePageEntry* entry = Scene_BackgroundEntry(layer->index);
    if (entry == nullptr) continue;
    TexturePage_DrawTiled(entry, 0.0f, 0.0f, layer->x, layer->y, layer->xscale, layer->yscale, layer->htiled != 0,
                          layer->vtiled != 0, layer->blend, layer->alpha);
  }
}

void DrawTile(const STile& tile, const IntRect& area) {
  D3D_SetDepth(std::min(tile.depth, 11000.0f));
  TexturePageEntry* entry = Scene_BackgroundEntry(tile.background);
  if (entry == nullptr) return;
  const float x2 = tile.x + tile.width * tile.xscale, y2 = tile.y + tile.height * tile.yscale;
  const float left = std::min(tile.x, x2), right = std::max(tile.x, x2);
  const float top = std::min(tile.y, y2), bottom = std::max(tile.y, y2);
  if (right < area.left || left > area.right || bottom < area.top || top > area.bottom) return;
  TexturePage_DrawPartExt(entry, static_cast<float>(tile.left), static_cast<float>(tile.top),
                          static_cast<float>(tile.width), static_cast<float>(tile.height), tile.x, tile.y, tile.xscale,
                          tile.yscale, 0.0f, tile.blend, tile.alpha);
}

void DrawInstance(CInstance* q, bool truncateIndex) {
  D3D_SetDepth(std::min(q->depth, 11000.0f));
  if (q->object != nullptr && q->object->HasEvent(gamedata::EV_DRAW, 0)) {
    Instance_PerformEvent(q, q, gamedata::EV_DRAW, 0);
  } else {
    Scene_DrawInstanceSprite(q, truncateIndex);
  }
}

// Particle depths at or below this end the particle walk.
constexpr float kNoParticleDepth = -1e8f;

// Instances, particle systems and tiles by decreasing depth; at equal depth the instance comes first,
// then the particles, then the tile.
void DrawByDepth(CRoom* room, const IntRect& area) {
  float particles = ParticleSystem_MaxDrawDepth();
  const bool truncateIndex = room->tiles.empty() && particles <= kNoParticleDepth;
  size_t i = 0, t = 0;
  const std::vector<CInstance*>& list = Scene_State().room.drawList;
  for (;;) {
    while (i < list.size() && !Drawable(list[i])) ++i;
    while (t < room->tiles.size() && room->tiles[t].visible == 0) ++t;
    const bool instanceLeft = i < list.size(), tileLeft = t < room->tiles.size();
    if (particles > kNoParticleDepth && (!instanceLeft || particles > list[i]->depth) &&
        (!tileLeft || particles >= room->tiles[t].depth)) {
      D3D_SetDepth(std::min(particles, 11000.0f));
      ParticleSystem_DrawAtDepth(particles);
      particles = ParticleSystem_NextDrawDepth(particles);
      continue;
    }
    if (!instanceLeft && !tileLeft) break;
    if (tileLeft && (!instanceLeft || list[i]->depth < room->tiles[t].depth)) {
      DrawTile(room->tiles[t++], area);
    } else {
      DrawInstance(list[i++], truncateIndex);
    }
  }
  GR_Batch_Flush();
}

void PrepareApplicationSurface() {
  SRoomDrawState& drawing = Scene_State().room;
  ApplicationSurface& app = Graphics_AppSurface();
  int32_t ww, wh;
  WindowSize(&ww, &wh);
  if (Graphics_AppSurface().enabled) {
    if (!drawing.appSurfaceUsedThisFrame && drawing.disabledWidth > 0) {
      app.width = drawing.disabledWidth;
      app.height = drawing.disabledHeight;
    }
    if (!Surface_Exists(app.id)) {
      if (app.width <= 0 || app.height <= 0) app.width = ww, app.height = wh;
      app.id = -1;
      const int32_t width = app.width, height = app.height;
      app.id = Surface_Create(width, height, -1);
      if (app.id < 0) app.id = kNoApplicationSurface;
      app.width = width, app.height = height;
      // A device reset then sizes the windowed back buffer to the surface.
      SWindowState& window = Display_State().window;
      window.defaultWidth = width, window.defaultHeight = height;
    }
    if (app.resizePending) {
      app.resizePending = false;
      if (Surface_Resize(app.id, app.newWidth, app.newHeight)) {
        app.width = app.newWidth, app.height = app.newHeight;
      }
    }
  } else {
    if (drawing.appSurfaceUsedThisFrame) drawing.disabledWidth = app.width, drawing.disabledHeight = app.height;
    app.width = ww, app.height = wh;
    if (Surface_Exists(app.id)) Surface_Free(app.id, true);
    app.id = kNoApplicationSurface;
  }
  drawing.appSurfaceUsedThisFrame = Graphics_AppSurface().enabled && Surface_Exists(app.id);
}

}  // namespace

void Scene_SetApplicationSurfaceEnabled(bool on) { Graphics_AppSurface().enabled = on; }
bool Scene_GetApplicationSurfaceEnabled() { return Graphics_AppSurface().enabled; }
void Scene_SetApplicationSurfaceDrawEnabled(bool on) { Scene_State().room.appSurfaceDraw = on; }
int32_t Scene_GetCurrentView() { return Scene_State().room.currentView; }
bool Scene_DrawingGUI() { return Scene_State().room.drawingGUI; }

int32_t Scene_SpriteFrameCount(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s != nullptr && s->kind == SPRITE_BITMAP && s->frames > 0 ? s->frames : 0;
}

TexturePageEntry* Scene_SpriteFrame(int32_t sprite, int32_t frame, int32_t* xOrigin, int32_t* yOrigin) {
  CSprite* s = Sprite_Get(sprite);
  if (s == nullptr || Scene_SpriteFrameCount(sprite) == 0) return nullptr;
  *xOrigin = s->originX;
  *yOrigin = s->originY;
  return s->Entry(frame);
}

TexturePageEntry* Scene_BackgroundEntry(int32_t background) {
  CBackground* b = Background_Get(background);
  return b != nullptr ? b->Entry() : nullptr;
}

void Scene_DrawInstanceSprite(CInstance* q, bool truncateIndex) {
  int32_t xo = 0, yo = 0;
  const bool plain = q->image_xscale == 1.0f && q->image_yscale == 1.0f && q->image_angle == 0.0f &&
                     (q->image_blend & 0xFFFFFF) == 0xFFFFFF && q->image_alpha == 1.0f;
  const auto frame =
      static_cast<int32_t>(plain && !truncateIndex ? std::floor(q->image_index) : std::trunc(q->image_index));
  const SpriteDraw kind = plain ? SpriteDraw::Plain : SpriteDraw::Scaled;
  const int32_t spriteKind = Scene_SpriteKind(q->sprite_index);
  if (spriteKind == SPRITE_KIND_SKELETON || spriteKind == SPRITE_KIND_VECTOR) {
    // Their own renderers draw them; a skeleton poses the instance being drawn (and is never culled
    // by the sprite's frame size).
    Skeleton_SetDrawingInstance(q);
    if (!Skeleton_DrawSprite(q->sprite_index, frame, q->x, q->y, q->image_xscale, q->image_yscale, q->image_angle,
                             q->image_blend, q->image_alpha) &&
        !Sprite_Culled(q->sprite_index, kind, q->x, q->y, q->image_xscale, q->image_yscale)) {
      Sprite_DrawIfVector(q->sprite_index, frame, q->x, q->y, q->image_xscale, q->image_yscale, q->image_angle,
                          q->image_blend, q->image_alpha);
    }
    Skeleton_SetDrawingInstance(nullptr);
    return;
  }
  TexturePageEntry* entry = Scene_SpriteFrame(q->sprite_index, frame, &xo, &yo);
  if (entry == nullptr) return;
  if (Sprite_Culled(q->sprite_index, kind, q->x, q->y, q->image_xscale, q->image_yscale)) return;
  TexturePage_DrawExt(entry, static_cast<float>(xo), static_cast<float>(yo), q->x, q->y, q->image_xscale,
                      q->image_yscale, q->image_angle * 0.017453292f, q->image_blend, q->image_alpha);
}

void Scene_PerformDrawEvent(const IntRect& area, int32_t subtype) {
  Scene_PerformDrawEventClearing(area, subtype, false);
}

bool Scene_PerformDrawEventClearing(const IntRect& area, int32_t subtype, bool clear) {
  SRoomDrawState& drawing = Scene_State().room;
  GR_ComputeViewArea(static_cast<float>(area.left), static_cast<float>(area.top),
                     static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top), 0.0f);
  GR_SetWorldMatrixDirty();
  CRoom* room = Room_Current();
  if (room == nullptr) return false;
  bool cleared = false;
  if (!drawing.inFrame) CollectDrawList(room, &drawing.eventList);
  for (CInstance* q : drawing.inFrame ? drawing.drawList : drawing.eventList) {
    if (!Drawable(q) || q->object == nullptr || !q->object->HasEvent(gamedata::EV_DRAW, subtype)) continue;
    if (clear && !cleared) {
      Draw_Clear(static_cast<uint32_t>(WindowColour()));
      cleared = true;
    }
    Instance_PerformEvent(q, q, gamedata::EV_DRAW, subtype);
  }
  return cleared;
}

void Scene_SetupRoomDisplay() {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  // Sized once per room start: what the room's instances do to its views later does not resize it.
  Scene_State().room.lastRoom = room;
  int32_t width = room->width, height = room->height;
  if (room->viewsEnabled != 0) {
    width = height = 8;
    for (const SRoomView* v : room->views) {
      if (v == nullptr || v->visible == 0) continue;
      width = std::max(width, v->portX + v->portW);
      height = std::max(height, v->portY + v->portH);
    }
  }
  // A screen whose size cannot be read (0) lowers nothing.
  const int32_t screenWidth = Display_GetWidth(), screenHeight = Display_GetHeight();
  if (screenWidth > 0) width = std::min(width, screenWidth);
  if (screenHeight > 0) height = std::min(height, screenHeight);
  const SWindowState& window = Display_State().window;
  if (width == window.defaultWidth && height == window.defaultHeight) return;
  GR_SetScreenSize(width, height);
}

void Scene_UpdateViews() {
  SRoomDrawState& drawing = Scene_State().room;
  CRoom* room = Room_Current();
  if (room == nullptr || room->viewsEnabled == 0) return;
  for (SRoomView* v : room->views) {
    if (v == nullptr || v->visible == 0 || v->follow < 0) continue;
    CInstance* target = nullptr;
    if (v->follow > 99999) {
      target = Instance_TableFind(v->follow);
    } else {
      for (CInstance* q = room->active.head; q != nullptr; q = q->next) {
        if (q->object_index == v->follow && q->IsLiveActive()) {
          target = q;
          break;
        }
      }
    }
    if (target == nullptr || !target->IsLiveActive()) continue;
    const float oldX = v->viewX, oldY = v->viewY;
    const float tx = std::floor(target->x), ty = std::floor(target->y);
    float nx = v->viewX, ny = v->viewY;
    const float w = v->viewW, h = v->viewH;
    if (2.0f * v->hborder >= w) {
      nx = tx - w / 2;
    } else if (nx > tx - v->hborder) {
      nx = tx - v->hborder;
    } else if (tx + v->hborder > nx + w) {
      nx = tx + v->hborder - w;
    }
    if (2.0f * v->vborder >= h) {
      ny = ty - h / 2;
    } else if (ny > ty - v->vborder) {
      ny = ty - v->vborder;
    } else if (ty + v->vborder > ny + h) {
      ny = ty + v->vborder - h;
    }
    if (nx < 0) nx = 0;
    if (nx + w > room->width) nx = room->width - w;
    if (ny < 0) ny = 0;
    if (ny + h > room->height) ny = room->height - h;
    if (v->hspeed > -1) {
      if (nx < oldX - v->hspeed) nx = oldX - v->hspeed;
      if (nx > oldX + v->hspeed) nx = oldX + v->hspeed;
    }
    if (v->vspeed > -1) {
      if (ny < oldY - v->vspeed) ny = oldY - v->vspeed;
      if (ny > oldY + v->vspeed) ny = oldY + v->vspeed;
    }
    v->viewX = nx;
    v->viewY = ny;
  }
  int32_t left = 0x7FFFFFFF, top = 0x7FFFFFFF, right = -0x7FFFFFFF, bottom = -0x7FFFFFFF;
  for (const SRoomView* v : room->views) {
    if (v == nullptr || v->visible == 0) continue;
    left = std::min(left, v->portX);
    top = std::min(top, v->portY);
    right = std::max(right, v->portX + v->portW);
    bottom = std::max(bottom, v->portY + v->portH);
  }
  const ApplicationSurface& app = Graphics_AppSurface();
  if (right > left && bottom > top) {
    drawing.portScaleX = static_cast<float>(app.width) / static_cast<float>(right - left);
    drawing.portScaleY = static_cast<float>(app.height) / static_cast<float>(bottom - top);
  }
  Display_SetPortScale(drawing.portScaleX, drawing.portScaleY);
}

void Scene_DrawView(const IntRect& area) {
  ProfilerMark mark(PROFILE_PHASE, PROFILE_DrawTheRoom);
  CRoom* room = Room_Current();
  GR_ComputeViewArea(static_cast<float>(area.left), static_cast<float>(area.top),
                     static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top), 0.0f);
  GR_SetWorldMatrixDirty();
  int32_t flags = Graphics_Get3DMode() ? 2 : 0;
  int32_t colour = 0;
  if (room->showColour != 0) {
    flags |= 1;
    colour = static_cast<int32_t>(room->colour & 0xFFFFFF);
  }
  if (flags != 0) Clear(colour, flags | 6);
  Scene_PerformDrawEvent(area, 72);
  D3D_SetDepth(12000.0f);
  DrawLayers(room, false);
  DrawByDepth(room, area);
  D3D_SetDepth(-12000.0f);
  DrawLayers(room, true);
  D3D_SetDepth(-13000.0f);
  Scene_PerformDrawEvent(area, 73);
  Graphics_SetDrawDepth(0.0f);
}

bool Scene_DrawApplicationSurface(int32_t surface, float x, float y, float width, float height, bool keepAspect,
                                  bool resetStates) {
  GR_Batch_Flush();
  const SurfaceRecord* record = Surface_Get(surface);
  if (record == nullptr || !Texture_Exists(record->texture)) return false;
  if (resetStates) {
    for (int32_t state : {8, 1, 21, 13, 12, 5, 25}) GR_D3D_ApplyRenderState(state, 0);
  }
  const float sw = static_cast<float>(record->width), sh = static_cast<float>(record->height);
  if (keepAspect && sw > 0.0f && sh > 0.0f) {
    const float fitted = width / (sw / sh);
    if (height > fitted) {
      y += (height - fitted) / 2;
      height = fitted;
    } else if (height < fitted) {
      const float drawn = height * sw / sh;
      x += (width - drawn) / 2;
      width = drawn;
    }
  }
  Surface_DrawStretched(surface, x, y, width, height, 0xFFFFFF, 1.0f);
  GR_Batch_Flush();
  if (resetStates) RenderStateCache::ResendAll();
  return true;
}

void Scene_SetGUILayer() {
  int32_t w, h;
  WindowSize(&w, &h);
  GR_SetViewport(0, 0, w, h);
  // The orthographic projection over the window; the GUI transform replaces the view below.
  GR_SetViewProjection(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f);
  Scene_SetGUIProjection();
}

void Scene_CalcGUITransform(Matrix* view, Matrix* inverse, float* sx, float* sy, float* ox, float* oy) {
  int32_t w, h;
  WindowSize(&w, &h);
  const GUITransform t = Display_CalcGUITransform(w, h);
  *sx = t.sx;
  *sy = t.sy;
  *ox = t.ox;
  *oy = t.oy;
  GraphicsMatrix_Identity(view);
  view->m[0] = t.sx;
  view->m[5] = t.sy;
  view->m[12] = t.ox;
  view->m[13] = t.oy;
  view->m[14] = 1.0f;
  GraphicsMatrix_Identity(inverse);
  inverse->m[0] = 1.0f / t.sx;
  inverse->m[5] = 1.0f / t.sy;
  inverse->m[12] = -(static_cast<float>(w) / 2.0f + t.ox) / t.sx;
  inverse->m[13] = -(static_cast<float>(h) / 2.0f + t.oy) / t.sy;
  inverse->m[14] = -1.0f;
}

void Scene_SetGUIProjection() {
  Matrix view, inverse;
  float sx, sy, ox, oy;
  Scene_CalcGUITransform(&view, &inverse, &sx, &sy, &ox, &oy);
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  int32_t w, h;
  WindowSize(&w, &h);
  const float hw = static_cast<float>(w) / 2.0f, hh = static_cast<float>(h) / 2.0f;
  const float left = std::floor((-hw - ox) / sx), right = std::ceil((hw - ox) / sx);
  const float top = std::floor((-hh - oy) / sy), bottom = std::ceil((hh - oy) / sy);
  GR_ComputeViewArea(left, top, right - left, bottom - top, 0.0f);
  GR_SetWorldMatrixDirty();
}

namespace {

// The cursor sprite over everything, at the mouse in window pixels. Vector and skeleton sprites take
// their own renderers; no instance is being drawn for a skeleton.
void DrawCursorSprite() {
  SDisplayState& display = Display_State();
  const int32_t kind = Scene_SpriteKind(display.cursorSprite);
  const bool ownRenderer = kind == SPRITE_KIND_SKELETON || kind == SPRITE_KIND_VECTOR;
  if (display.cursorSprite < 0 || Sprite_Get(display.cursorSprite) == nullptr) return;
  if (!ownRenderer && Scene_SpriteFrameCount(display.cursorSprite) <= 0) return;
  int32_t w, h;
  WindowSize(&w, &h);
  Matrix view;
  GraphicsMatrix_Identity(&view);
  view.m[12] = -static_cast<float>(w) / 2.0f;
  view.m[13] = -static_cast<float>(h) / 2.0f;
  view.m[14] = 16000.0f;
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
  GR_SetWorldMatrixDirty();
  const bool wasOff = Graphics_GetSpriteCullingOff();
  Graphics_SetSpriteCullingOff(true);
  const auto mx = static_cast<float>(IO_GetWindowMouseX()), my = static_cast<float>(IO_GetWindowMouseY());
  const int32_t image = Scene_State().room.cursorImage;
  if (ownRenderer) {
    CInstance* drawing = Skeleton_GetDrawingInstance();
    Skeleton_SetDrawingInstance(nullptr);
    if (!Skeleton_DrawSprite(display.cursorSprite, image, mx, my, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f)) {
      Sprite_DrawIfVector(display.cursorSprite, image, mx, my, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    }
    Skeleton_SetDrawingInstance(drawing);
  } else {
    int32_t xo = 0, yo = 0;
    const int32_t frame = image % Scene_SpriteFrameCount(display.cursorSprite);
    TexturePageEntry* entry = Scene_SpriteFrame(display.cursorSprite, frame, &xo, &yo);
    if (entry != nullptr) {
      TexturePage_DrawExt(entry, static_cast<float>(xo), static_cast<float>(yo), mx, my, 1.0f, 1.0f, 0.0f, 0xFFFFFF,
                          1.0f);
    }
  }
  Graphics_SetSpriteCullingOff(wasOff);
}

}  // namespace

void Scene_DrawScreen() {
  SRoomDrawState& drawing = Scene_State().room;
  ProfilerMark mark(PROFILE_PHASE, PROFILE_DrawRoom);
  CRoom* room = Room_Current();
  if (room == nullptr || Graphics_GetDevice() == nullptr) return;
  if (room != drawing.lastRoom) {
    drawing.lastRoom = room;
    Scene_SetupRoomDisplay();
  }
  CollectDrawList(room, &drawing.drawList);
  drawing.inFrame = true;
  DrawScreen(room);
  drawing.inFrame = false;
}

namespace {

void DrawScreen(CRoom* room) {
  SRoomDrawState& drawing = Scene_State().room;
  PrepareApplicationSurface();
  const bool useApp = drawing.appSurfaceUsedThisFrame;
  const ApplicationSurface& app = Graphics_AppSurface();

  SetWindowView();
  drawing.portScaleX = drawing.portScaleY = 1.0f;
  const bool clearPreDraw = room->clearDisplayBuffer != 0 && useApp;
  bool deferredClear = false;
  if (clearPreDraw)
    deferredClear = !Scene_PerformDrawEventClearing(WindowArea(), 76, true);
  else
    Scene_PerformDrawEvent(WindowArea(), 76);

  if (useApp) Surface_SetTarget(0, app.id);
  Scene_UpdateViews();
  room->SortTiles();

  if (room->viewsEnabled != 0) {
    if (room->clearViewBackground != 0) Clear(WindowColour(), 1);
    for (int32_t index = 0; index < ROOM_LAYER_COUNT; ++index) {
      SRoomView* v = room->views[index];
      if (v == nullptr || v->visible == 0) {
        Display_ClearView(index);
        continue;
      }
      drawing.currentView = index;
      const bool onSurface = v->surface >= 0 && Surface_Exists(v->surface);
      // What the mouse mapping reads: the port and view as drawn this frame.
      Display_SetView(index, static_cast<float>(v->portX), static_cast<float>(v->portY), static_cast<float>(v->portW),
                      static_cast<float>(v->portH), v->viewX, v->viewY, v->viewW, v->viewH, v->angle,
                      onSurface ? v->surface : -1);
      if (onSurface) {
        GR_Batch_Flush();
        Surface_SetTarget(0, v->surface);
        GR_SetViewport(0, 0, Surface_GetWidth(v->surface), Surface_GetHeight(v->surface));
      } else {
        GR_SetViewport(
            static_cast<int32_t>(v->portX * drawing.portScaleX), static_cast<int32_t>(v->portY * drawing.portScaleY),
            static_cast<int32_t>(v->portW * drawing.portScaleX), static_cast<int32_t>(v->portH * drawing.portScaleY));
      }
      GR_SetViewProjection(v->viewX, v->viewY, v->viewW, v->viewH, v->angle);
      Scene_DrawView(Graphics_GetViewArea());
      if (onSurface) Surface_ResetTarget();
    }
    GR_Batch_Flush();
  } else {
    drawing.currentView = 0;
    Display_ClearViews();
    GR_Batch_Flush();
    GR_SetViewport(0, 0, app.width, app.height);
    GR_SetViewProjection(0.0f, 0.0f, static_cast<float>(room->width), static_cast<float>(room->height), 0.0f);
    Scene_DrawView(Graphics_GetViewArea());
  }
  if (useApp) Surface_ResetTarget();

  if (GraphicsSurface_StackDepth() != 0) {
    Code_Error_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
    return;
  }
  const bool was3D = Graphics_Get3DMode();
  Graphics_Set3DMode(false);
  SetWindowView();
  drawing.portScaleX = drawing.portScaleY = 1.0f;
  if (deferredClear) Draw_Clear(static_cast<uint32_t>(WindowColour()));
  Scene_PerformDrawEvent(WindowArea(), 77);
  if (useApp && drawing.appSurfaceDraw) {
    int32_t ww, wh;
    WindowSize(&ww, &wh);
    Scene_DrawApplicationSurface(app.id, 0.0f, 0.0f, static_cast<float>(ww), static_cast<float>(wh),
                                 (GameData_Header().windowFlags & 0x10) != 0, true);
  }
  Graphics_SetDrawDepth(0.0f);
  drawing.drawingGUI = true;
  Scene_SetGUILayer();
  const IntRect gui = Graphics_GetViewArea();
  Scene_PerformDrawEvent(gui, 74);
  Scene_PerformDrawEvent(gui, 64);
  Scene_PerformDrawEvent(gui, 75);
  drawing.drawingGUI = false;
  DrawCursorSprite();
  ++drawing.cursorImage;
  Graphics_Set3DMode(was3D);
  drawing.currentView = 0;
}

}  // namespace

bool Scene_RestoreGUILayer() {
  if (!Scene_DrawingGUI()) return false;
  Scene_SetGUILayer();
  return true;
}

uint32_t Scene_GetRoomPixel(float x, float y) {
  int32_t windowX, windowY;
  Display_ViewRoomToWindow(Scene_GetCurrentView(), x, y, &windowX, &windowY);
  return static_cast<uint32_t>(GR_GetScreenPixel(windowX, windowY));
}
