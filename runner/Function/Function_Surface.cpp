// Surface built-ins: creating, freeing and resizing surfaces, redirecting drawing into them, drawing
// them, copying between them, reading their pixels and saving them as PNG files.
#include <cstring>

#include "runner/Base/Numeric.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/VM_Error.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_FunctionsM.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Memory/MemoryManager.h"
#include "runner/Room/Room_Main.h"

namespace {

using namespace drawargs;

uint32_t Colour(const SValue* args, int32_t i) { return static_cast<uint32_t>(Round(args, i)); }

constexpr const char* kNoSurface = "Trying to use non-existing surface.";

// The surface an argument names, reporting an unknown one.
bool Known(int32_t id) {
  if (Surface_Exists(id)) return true;
  VM_RuntimeError("%s", kNoSurface);
  return false;
}

void RoomSize(float* width, float* height) {
  const CRoom* room = Room_Current();
  *width = room != nullptr ? static_cast<float>(room->width) : 0.0f;
  *height = room != nullptr ? static_cast<float>(room->height) : 0.0f;
}

#define ROUTINE(name) void name(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args)

ROUTINE(F_SurfaceCreate) {
  const double width = D(args, 0), height = D(args, 1);
  if (width <= 0.0 || height <= 0.0) {
    VM_RuntimeError("Invalid surface dimensions");
    return;
  }
  Value_SetReal(result, Surface_Create(Numeric_RoundToInt32(width), Numeric_RoundToInt32(height), -1));
}

ROUTINE(F_SurfaceCreateExt) {
  Value_SetReal(result, -1.0);
  VM_RuntimeError("surface_create_ext() not supported");
}

ROUTINE(F_SurfaceResize) {
  if (argc != 3) {
    VM_RuntimeError("Invalid argument count");
    return;
  }
  for (int32_t i = 0; i < 3; ++i) {
    if (Value_Kind(&args[i]) != VALUE_REAL) {
      VM_RuntimeError("Invalid arguments");
      return;
    }
  }
  const double width = D(args, 1), height = D(args, 2);
  if (width <= 0.0 || height <= 0.0 || width > 8192.0 || height > 8192.0) {
    VM_RuntimeError("Invalid surface dimensions");
    return;
  }
  const int32_t id = Trunc(args, 0), w = Trunc(args, 1), h = Trunc(args, 2);
  ApplicationSurface& app = AppSurface();
  if (id == app.id) {
    app.resizePending = true;
    app.newWidth = w;
    app.newHeight = h;
    Value_SetReal(result, 1.0);
    return;
  }
  if (!Surface_Exists(id)) {
    VM_RuntimeError("Surface does not exist");
    return;
  }
  if (Surface_Resize(id, w, h)) Value_SetReal(result, 1.0);
}

ROUTINE(F_SurfaceFree) { Surface_Free(Round(args, 0), false); }
ROUTINE(F_SurfaceExists) { Value_SetReal(result, Surface_Exists(Round(args, 0)) ? 1.0 : 0.0); }
ROUTINE(F_SurfaceGetWidth) { Value_SetReal(result, Surface_GetWidth(Round(args, 0))); }
ROUTINE(F_SurfaceGetHeight) { Value_SetReal(result, Surface_GetHeight(Round(args, 0))); }

ROUTINE(F_SurfaceGetTexture) {
  // A texture id is a handle of its own (ids lie below the page-entry handles).
  Value_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(Surface_GetTexture(Round(args, 0)))));
}

ROUTINE(F_SurfaceSetTarget) { Value_SetReal(result, Surface_SetTarget(0, Trunc(args, 0)) ? 1.0 : 0.0); }

ROUTINE(F_SurfaceSetTargetExt) {
  Value_SetReal(result, Surface_SetTarget(Trunc(args, 0), Trunc(args, 1)) ? 1.0 : 0.0);
}

ROUTINE(F_SurfaceResetTarget) { Value_SetReal(result, Surface_ResetTarget() ? 1.0 : 0.0); }

ROUTINE(F_DrawSurface) {
  const int32_t id = Round(args, 0);
  if (Known(id)) Surface_Draw(id, F(args, 1), F(args, 2));
}

ROUTINE(F_DrawSurfaceExt) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return;
  Surface_DrawExt(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                  Colour(args, 6), F(args, 7));
}

ROUTINE(F_DrawSurfaceStretched) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return;
  Surface_DrawStretched(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), 0xFFFFFF,
                        Draw_GetAlpha());
}

ROUTINE(F_DrawSurfaceStretchedExt) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return;
  Surface_DrawStretched(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                        Colour(args, 5), F(args, 6));
}

ROUTINE(F_DrawSurfacePart) {
  const int32_t id = Trunc(args, 0);
  if (!Known(id)) return;
  Surface_DrawPart(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                   F(args, 6), 1.0f, 1.0f, 0xFFFFFF, Draw_GetAlpha());
}

ROUTINE(F_DrawSurfacePartExt) {
  const int32_t id = Trunc(args, 0);
  if (!Known(id)) return;
  Surface_DrawPart(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                   F(args, 6), F(args, 7), F(args, 8), Colour(args, 9), F(args, 10));
}

ROUTINE(F_DrawSurfaceGeneral) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return;
  Surface_DrawGeneral(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                      F(args, 6), F(args, 7), F(args, 8), F(args, 9), Colour(args, 10),
                      Colour(args, 11), Colour(args, 12), Colour(args, 13), F(args, 14));
}

ROUTINE(F_DrawSurfaceTiled) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return;
  float w, h;
  RoomSize(&w, &h);
  Surface_DrawTiled(id, F(args, 1), F(args, 2), 1.0f, 1.0f, true, true, 0.0f, 0.0f, w, h, 0xFFFFFF,
                    Draw_GetAlpha());
}

ROUTINE(F_DrawSurfaceTiledExt) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return;
  float w, h;
  RoomSize(&w, &h);
  Surface_DrawTiled(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), true, true, 0.0f,
                    0.0f, w, h, Colour(args, 5), F(args, 6));
}

// Reads width x height of the surface's texture at (x, y) and writes it as a PNG file, alpha as read.
void SaveSurface(int32_t id, const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
  DeviceTexture* texture = Texture_GetDeviceTexture(Surface_GetTexture(id));
  uint8_t* pixels = Graphics_GetTexturePixels(texture, x, y, width, height);
  if (pixels == nullptr) return;
  GR_SwapRedBlue(pixels, width, height);
  Image_WritePNGFile(name, pixels, width, height);
  MEM_FREE(pixels);
}

const char* SaveName(const SValue* args, int32_t argc) {
  if (argc < 2 || Value_Kind(&args[1]) != VALUE_STRING || args[1].str == nullptr || args[1].str[0] == '\0') {
    VM_RuntimeError("Trying to save surface to empty image file name.");
    return nullptr;
  }
  return args[1].str;
}

ROUTINE(F_SurfaceSave) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return;
  const char* name = SaveName(args, argc);
  if (name == nullptr) return;
  const SurfaceRecord* record = Surface_Get(id);
  SaveSurface(id, name, 0, 0, record->width, record->height);
}

ROUTINE(F_SurfaceSavePart) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return;
  const char* name = SaveName(args, argc);
  if (name == nullptr) return;
  SaveSurface(id, name, Round(args, 2), Round(args, 3), Round(args, 4), Round(args, 5));
}

// The pixel as alpha << 24 | blue << 16 | green << 8 | red; 0 when it cannot be read.
uint32_t SurfacePixel(const SValue* args) {
  const int32_t id = Round(args, 0);
  if (!Known(id)) return 0;
  DeviceTexture* texture = Texture_GetDeviceTexture(Surface_GetTexture(id));
  uint8_t* bgra = Graphics_GetTexturePixels(texture, RoundSingle(args, 1), RoundSingle(args, 2), 1, 1);
  if (bgra == nullptr) return 0;
  const uint32_t pixel = static_cast<uint32_t>(bgra[3]) << 24 | static_cast<uint32_t>(bgra[0]) << 16 |
                         static_cast<uint32_t>(bgra[1]) << 8 | bgra[2];
  MEM_FREE(bgra);
  return pixel;
}

ROUTINE(F_SurfaceGetPixelExt) {
  Value_SetReal(result, 0.0);
  Value_SetReal(result, static_cast<double>(SurfacePixel(args)));
}

ROUTINE(F_SurfaceGetPixel) {
  Value_SetReal(result, 0.0);
  Value_SetReal(result, static_cast<double>(SurfacePixel(args) & 0xFFFFFFu));
}

ROUTINE(F_SurfaceCopy) {
  const int32_t destination = Round(args, 0), source = Round(args, 3);
  if (!Surface_Exists(destination) || !Surface_Exists(source)) {
    VM_RuntimeError("%s", kNoSurface);
    return;
  }
  Surface_Copy(Surface_GetTexture(destination), Round(args, 1), Round(args, 2), Surface_GetTexture(source), 0,
               0, Surface_GetWidth(source), Surface_GetHeight(source));
}

ROUTINE(F_SurfaceCopyPart) {
  const int32_t destination = Round(args, 0), source = Round(args, 3);
  if (!Surface_Exists(destination) || !Surface_Exists(source)) {
    VM_RuntimeError("%s", kNoSurface);
    return;
  }
  Surface_Copy(Surface_GetTexture(destination), Round(args, 1), Round(args, 2), Surface_GetTexture(source),
               Round(args, 4), Round(args, 5), Round(args, 6), Round(args, 7));
}

#undef ROUTINE

}  // namespace

void Function_RegisterSurfaces() {
  Function_Add("surface_create", F_SurfaceCreate, 2);
  Function_Add("surface_create_ext", F_SurfaceCreateExt, 3);
  Function_Add("surface_resize", F_SurfaceResize, 3);
  Function_Add("surface_free", F_SurfaceFree, 1);
  Function_Add("surface_exists", F_SurfaceExists, 1);
  Function_Add("surface_get_width", F_SurfaceGetWidth, 1);
  Function_Add("surface_get_height", F_SurfaceGetHeight, 1);
  Function_Add("surface_get_texture", F_SurfaceGetTexture, 1);
  Function_Add("surface_set_target", F_SurfaceSetTarget, 1);
  Function_Add("surface_set_target_ext", F_SurfaceSetTargetExt, 2);
  Function_Add("surface_reset_target", F_SurfaceResetTarget, 0);
  Function_Add("draw_surface", F_DrawSurface, 3);
  Function_Add("draw_surface_ext", F_DrawSurfaceExt, 8);
  Function_Add("draw_surface_stretched", F_DrawSurfaceStretched, 5);
  Function_Add("draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7);
  Function_Add("draw_surface_part", F_DrawSurfacePart, 7);
  Function_Add("draw_surface_part_ext", F_DrawSurfacePartExt, 11);
  Function_Add("draw_surface_general", F_DrawSurfaceGeneral, 15);
  Function_Add("draw_surface_tiled", F_DrawSurfaceTiled, 3);
  Function_Add("draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7);
  Function_Add("surface_save", F_SurfaceSave, 2);
  Function_Add("surface_save_part", F_SurfaceSavePart, 6);
  Function_Add("surface_getpixel", F_SurfaceGetPixel, 3);
  Function_Add("surface_getpixel_ext", F_SurfaceGetPixelExt, 3);
  Function_Add("surface_copy", F_SurfaceCopy, 4);
  Function_Add("surface_copy_part", F_SurfaceCopyPart, 8);
}
