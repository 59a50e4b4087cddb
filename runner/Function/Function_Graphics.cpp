#include "runner/Function/Function_Graphics.h"

#include "runner/Function/Function_Registrars.h"

void Graphics_RegisterFunctions() {
  Display_RegisterFunctions();
  ScreenRead_RegisterFunctions();
  DrawState_RegisterFunctions();
  Primitive_RegisterFunctions();
  Texture_RegisterFunctions();
  Text_RegisterFunctions();
  SpriteDraw_RegisterFunctions();
  CornerId_RegisterFunctions();
  Tile_RegisterFunctions();
  Surface_RegisterFunctions();
  Skeleton_RegisterFunctions();
  Swf_RegisterFunctions();
}
