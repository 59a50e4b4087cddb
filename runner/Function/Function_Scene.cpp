// The rows whose work is room drawing's: the draw event switch, pixels read back, the application
// surface, and textures of sprites as scenes draw them.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Scene/Scene_Images.h"
#include "runner/Scene/Scene_Room.h"
#include "runner/Scene/Scene_State.h"
#include "runner/Sprite/Sprite_Main.h"

// ---- Rows of the display group (Function_Display.cpp) -----------------------------------------------------

BUILTIN(F_DrawEnableDrawEvent) {
  const BuiltinArgs a(argc, args);
  if (argc != 1) {
    VM_RuntimeError("Illegal argument count");
    return;
  }
  if (a.Kind(0) != VALUE_REAL) {
    VM_RuntimeError("Illegal argument type");
    return;
  }
  Scene_State().drawEventEnabled = a.Raw(0).FlagFromHalf();
}

BUILTIN(F_DrawGetPixelExt) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, static_cast<double>(Scene_GetRoomPixel(a.Raw(0).Single(), a.Raw(1).Single())));
}
BUILTIN(F_DrawGetPixel) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, static_cast<double>(Scene_GetRoomPixel(a.Raw(0).Single(), a.Raw(1).Single()) & 0xFFFFFFu));
}

// ---- Rows of the texture group (Function_Graphics_Textures.cpp) -------------------------------------------

// Resource ids are floored, except sprite_get_texture's, which rounds; sub-images pass through single
// precision.
BUILTIN(F_SpriteGetUVs) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = a.Raw(0).Floor();
  if (!Sprite_Exists(sprite)) {
    VM_RuntimeError("Trying to get texture from non-existing sprite.");
    return;
  }
  if (Scene_SpriteKind(sprite) != SPRITE_KIND_BITMAP) {
    VM_RuntimeError("sprite_get_uvs: not supported for vector sprites");
    return;
  }
  Function_ReturnUVs(result, Scene_SpriteImage(sprite, Scene_SubImage(a.Raw(1).FloorSingle(), self)).entry);
}

BUILTIN(F_SpriteGetTexture) {
  const BuiltinArgs a(argc, args);
  const int32_t sprite = a.Raw(0).Round();
  if (!Sprite_Exists(sprite)) {
    VM_RuntimeError("Trying to get texture from non-existing sprite.");
    return;
  }
  const int32_t kind = Scene_SpriteKind(sprite);
  if (kind != SPRITE_KIND_BITMAP) {
    CodeValue_SetReal(result, -1.0);
    VM_RuntimeError(kind == SPRITE_KIND_SKELETON ? "sprite_get_texture: not supported for skeleton based sprites"
                                                 : "sprite_get_texture: not supported for vector sprites");
    return;
  }
  if (Scene_SpriteFrameCount(sprite) <= 0) {
    Function_SetTextureHandle(result, -1);
    return;
  }
  const SceneImage frame = Scene_SpriteImage(sprite, Scene_SubImage(a.Raw(1).RoundSingle(), self));
  Function_SetTextureHandle(result, GraphicsTexturePage_HandleOf(frame.entry));
}

// ---- Rows of the platform group (Function_Shell.cpp) ------------------------------------------------------

BUILTIN(F_AppSurfaceDrawEnable) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, 0.0);
  if (a.Count() != 1 || a.Kind(0) != VALUE_REAL) {
    return Code_Error_Show("Too few arguments to application_surface_draw_enable()", false);
  }
  Scene_SetApplicationSurfaceDrawEnabled(a.Raw(0).Real() > 0.5);
}
BUILTIN(F_AppSurfaceEnable) {
  CodeValue_SetReal(result, 0.0);
  Scene_SetApplicationSurfaceEnabled(BuiltinArgs(argc, args).Number(0).Real() > 0.5);
}
BUILTIN(F_AppSurfaceIsEnabled) { CodeValue_SetReal(result, Scene_GetApplicationSurfaceEnabled() ? 1.0 : 0.0); }
