#include <algorithm>
#include <string>

#include "runner/Function/Function_Graphics.h"

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Instance/Instance.h"

void Graphics_RegisterFunctions() {
  Function_RegisterDisplay();
  Function_RegisterScreenRead();
  Function_RegisterDrawState();
  Function_RegisterPrimitive();
  Function_RegisterTexture();
  Function_RegisterText();
  Function_RegisterSpriteDraw();
  Function_RegisterCornerId();
  Function_RegisterTile();
  Function_RegisterSurface();
  Function_RegisterSkeleton();
  Function_RegisterSwf();
}

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

namespace {

// The four corners of a box, relative.
void Box(const BuiltinArgs& a, const CInstance* self, float box[4]) {
  Function_ActionPoint(a, 0, self, &box[0], &box[1]);
  Function_ActionPoint(a, 2, self, &box[2], &box[3]);
}

}  // namespace

BUILTIN(F_ActionDrawRectangle) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_Rectangle(b[0], b[1], b[2], b[3], a.Raw(4).FlagFromHalf());
}
BUILTIN(F_ActionDrawGradientHor) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  const uint32_t c1 = a.Raw(4).ColourRound(), c2 = a.Raw(5).ColourRound();
  Draw_RectangleColour(b[0], b[1], b[2], b[3], c1, c2, c2, c1, false);
}
BUILTIN(F_ActionDrawGradientVert) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  const uint32_t c1 = a.Raw(4).ColourRound(), c2 = a.Raw(5).ColourRound();
  Draw_RectangleColour(b[0], b[1], b[2], b[3], c1, c1, c2, c2, false);
}
BUILTIN(F_ActionDrawEllipse) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_Ellipse(b[0], b[1], b[2], b[3], a.Raw(4).FlagSingle());
}
BUILTIN(F_ActionDrawEllipseGradient) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_EllipseColour(b[0], b[1], b[2], b[3], a.Raw(4).ColourRound(), a.Raw(5).ColourRound(), false);
}
BUILTIN(F_ActionDrawLine) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_Line(b[0], b[1], b[2], b[3]);
}
BUILTIN(F_ActionDrawArrow) {
  const BuiltinArgs a(argc, args);
  float b[4];
  Box(a, self, b);
  Draw_Arrow(b[0], b[1], b[2], b[3], a.Raw(4).Single());
}
BUILTIN(F_ActionColour) { Draw_SetColour(BuiltinArgs(argc, args).Raw(0).ColourRound()); }

// ---- Rows of the miscellaneous group (Function_Misc.cpp) --------------------------------------------------

BUILTIN(F_WindowDevice) { CodeValue_SetPtr(result, Graphics_GetDevice()); }
