#include "runner/Function/Function_Graphics.h"

#include "runner/Function/Function_Registrars.h"

void Graphics_RegisterFunctions() {
  Function_RegisterDisplay();
  Function_RegisterScreenRead();
  Function_RegisterDrawState();
  Function_RegisterPrimitives();
  Function_RegisterTextures();
  Function_RegisterText();
  Function_RegisterSpriteDrawing();
  Function_RegisterCornerId();
  Function_RegisterTiles();
  Function_RegisterSurfaces();
  Function_RegisterSkeleton();
  Function_RegisterSwf();
}
