// What the room drawing keeps between calls. The frame loop, the saved game and the built-in variables
// read and write the public members. Touched on the main thread only.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
class CRoom;

// Scene_Room: the application surface's state, the port scale, the view and the draw list of a frame.
struct SRoomDrawState {
  bool appSurfaceUsedThisFrame = false;
  bool appSurfaceDraw = true;
  int32_t disabledWidth = -1, disabledHeight = -1;
  float portScaleX = 1.0f, portScaleY = 1.0f;
  int32_t currentView = 0;
  bool drawingGUI = false;
  int32_t cursorImage = 0;  // the cursor sprite's frame, one a drawn frame
  const CRoom* lastRoom = nullptr;
  // The instances in drawing order, taken once a frame (depth changes wait until after drawing) and
  // valid while the frame is drawn; draw events called outside it take their own list.
  std::vector<CInstance*> drawList;
  std::vector<CInstance*> eventList;
  bool inFrame = false;
};

struct SSceneState {
  // Whether the step draws at all (draw_enable_drawevent), and what `view_current` reads.
  bool drawEventEnabled = true;
  int32_t currentView = 0;
  SRoomDrawState room;
};

namespace detail {
extern SSceneState sceneState;
}  // namespace detail
inline SSceneState& Scene_State() { return detail::sceneState; }
// Every member back to its start-up value (the draw lists emptied).
void Scene_ResetState();
