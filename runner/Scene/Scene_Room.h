// Drawing the room each frame: the application surface, the views (moved after the instances they
// follow), per view the background layers, then instances and tiles merged by depth, the foregrounds,
// and at the end the application surface scaled into the window and the GUI layer.
#pragma once

#include <cstdint>

#include "runner/Graphics/Graphics_Matrix.h"

class CInstance;

void Scene_DrawScreen();
// Sizes the drawing port for the room that just started.
void Scene_SetupRoomDisplay();
void Scene_DrawView(const IntRect& area);
void Scene_PerformDrawEvent(const IntRect& area, int32_t subtype);
bool Scene_PerformDrawEventClearing(const IntRect& area, int32_t subtype, bool clear);
bool Scene_DrawApplicationSurface(int32_t surface, float x, float y, float width, float height, bool keepAspect,
                                  bool resetStates);
void Scene_SetGUIProjection();
bool Scene_DrawingGUI();

// application_surface_enable / application_surface_draw_enable.
void Scene_SetApplicationSurfaceEnabled(bool on);
bool Scene_GetApplicationSurfaceEnabled();
void Scene_SetApplicationSurfaceDrawEnabled(bool on);
// view_current.
int32_t Scene_GetCurrentView();

// The default drawing of an instance without a draw event: its sprite's frame at its place.
void Scene_DrawInstanceSprite(CInstance* instance, bool truncateIndex);
// A sprite frame and a background as texture page entries (null when there is none), with the
// sprite's origin.
struct TexturePageEntry;
TexturePageEntry* Scene_SpriteFrame(int32_t sprite, int32_t frame, int32_t* xOrigin, int32_t* yOrigin);
int32_t Scene_SpriteFrameCount(int32_t sprite);
TexturePageEntry* Scene_BackgroundEntry(int32_t background);
// Puts the GUI layer's projection back when it is being drawn (a surface target popped during the GUI
// layer); false otherwise.
bool Scene_RestoreGUILayer();
// The pixel under a room point of the view being drawn, as alpha << 24 | blue << 16 | green << 8 | red.
uint32_t Scene_GetRoomPixel(float x, float y);
