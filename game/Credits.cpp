// The closing text: 2-D drawing, black text from the top-left corner, any key ends the game.
#include "game/GameCode.h"
#include "game/Runtime.h"

using namespace game;

namespace {

// '#' breaks a line in the runner's text drawing. The names are this build's own.
const char* const kText =
    "Throughout Varnholm, relics of the#"
    "past lay forgotten and alone.#"
    "Never truly resting, awaiting recognition.#"
    "##"
    "Based on the tales of Varnholm#"
    "by their first teller#"
    "#"
    "A game by the Corvalen makers#"
    "#"
    "Art: the Corvalen makers#"
    "Voices: the Corvalen makers#"
    "and a speech synthesizer#"
    "Sound: the Corvalen makers#"
    "Programmer: the Corvalen makers#"
    "3D Engine by the Corvalen makers#"
    "#"
    "Press any key to end the game";

}  // namespace

void cvl_Object_Credits_Object_Create_0(CInstance* self, CInstance*) { Call(self, fnref::d3d_end); }

void cvl_Object_Credits_Object_Draw_0(CInstance* self, CInstance*) {
  GameLink_DrawFont(-1);
  GameLink_DrawColour(0);
  Call(self, fnref::draw_text, {0, 0, kText});
}

void cvl_Object_Credits_Object_KeyPress_1(CInstance*, CInstance*) { GameLink_GameEnd(); }
