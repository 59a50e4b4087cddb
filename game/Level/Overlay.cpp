// The title room's text over its 3-D view, in a 480 x 272 screen projection. It sets what it needs
// and restores nothing: the controller's draw sets the next frame's projection again.
#include "game/GameCode.h"
#include "game/Runtime.h"

using namespace game;

void cvl_Object_obj_overlay_Draw_0(CInstance* self, CInstance*) {
  Call(self, fnref::d3d_set_projection_ortho, {0, 0, 480, 272, 0});
  Call(self, fnref::draw_set_alpha, {1});
  GameLink_DrawColour(0);
  GameLink_DrawFont(font::font_nes);
  Call(self, fnref::draw_text, {1, 1, "Press Enter to begin the game#Press L to log in to GameJolt"});
}
