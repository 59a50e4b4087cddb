// Drawing the room each frame: the application surface, the views (moved after the instances they
// follow), per view the background layers, then instances and tiles merged by depth, the foregrounds,
// and at the end the application surface scaled into the window and the GUI layer.
#pragma once

#include <cstdint>

#include "runner/Graphics/Graphics_Matrix.h"

class CInstance;

void GR_DrawScreen();
// Sizes the drawing port for the room that just started.
void GR_SetupRoomDisplay();
void GR_UpdateViews();
void GR_DrawView(const IntRect& area);
void GR_PerformDrawEvent(const IntRect& area, int32_t subtype);
bool GR_PerformDrawEventClearing(const IntRect& area, int32_t subtype, bool clear);
bool GR_DrawApplicationSurface(int32_t surface, float x, float y, float width, float height, bool keepAspect,
                               bool resetStates);
void GR_SetGUILayer();
void GR_SetGUIProjection();
bool GR_DrawingGUI();
// The GUI transform as view matrix and its inverse (which maps window points into GUI coordinates),
// for the room drawing's window size.
void GR_CalcGUITransform(Matrix* view, Matrix* inverse, float* sx, float* sy, float* ox, float* oy);

// application_surface_enable / application_surface_draw_enable.
void GR_SetApplicationSurfaceEnabled(bool on);
bool GR_GetApplicationSurfaceEnabled();
void GR_SetApplicationSurfaceDrawEnabled(bool on);
// view_current.
int32_t GR_GetCurrentView();

// The default drawing of an instance without a draw event: its sprite's frame at its place.
void GR_DrawInstanceSprite(CInstance* instance, bool truncateIndex);
// A sprite frame and a background as texture page entries (null when there is none), with the
// sprite's origin.
struct TexturePageEntry;
TexturePageEntry* GR_SpriteFrame(int32_t sprite, int32_t frame, int32_t* xOrigin, int32_t* yOrigin);
int32_t GR_SpriteFrameCount(int32_t sprite);
TexturePageEntry* GR_BackgroundEntry(int32_t background);
