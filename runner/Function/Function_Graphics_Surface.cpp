// Surface built-ins: creating, freeing and resizing surfaces, redirecting drawing into them, drawing
// them, copying between them, reading their pixels and saving them as PNG files.
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Surface.h"
#include "runner/Room/Room_Main.h"

namespace {

constexpr const char* kNoSurface = "Trying to use non-existing surface.";

// The surface an argument names, reporting an unknown one.
bool Known(int32_t id) {
  if (Surface_Exists(id)) return true;
  VM_RuntimeError("%s", kNoSurface);
  return false;
}

// The tiled draws cover the current room.
void RoomSize(float* width, float* height) {
  const CRoom* room = Room_Current();
  *width = room != nullptr ? static_cast<float>(room->width) : 0.0f;
  *height = room != nullptr ? static_cast<float>(room->height) : 0.0f;
}

// Ids are rounded, except where the part draws and targets truncate them; colours come from a 32-bit
// rounding.
BUILTIN(F_SurfaceCreate) {
  const BuiltinArgs a(argc, args);
  const BuiltinNumber width = a.Raw(0), height = a.Raw(1);
  if (width.Real() <= 0.0 || height.Real() <= 0.0) {
    VM_RuntimeError("Invalid surface dimensions");
    return;
  }
  CodeValue_SetReal(result, Surface_Create(width.Round(), height.Round(), -1));
}

BUILTIN(F_SurfaceCreateExt) {
  CodeValue_SetReal(result, -1.0);
  VM_RuntimeError("surface_create_ext() not supported");
}

BUILTIN(F_SurfaceResize) {
  const BuiltinArgs a(argc, args);
  if (argc != 3) {
    VM_RuntimeError("Invalid argument count");
    return;
  }
  for (int32_t i = 0; i < 3; ++i) {
    if (!a.IsReal(i)) {
      VM_RuntimeError("Invalid arguments");
      return;
    }
  }
  const double width = a.Raw(1).Real(), height = a.Raw(2).Real();
  if (width <= 0.0 || height <= 0.0 || width > 8192.0 || height > 8192.0) {
    VM_RuntimeError("Invalid surface dimensions");
    return;
  }
  const int32_t id = a.Raw(0).Trunc();
  if (id != Graphics_AppSurface().id && !Surface_Exists(id)) {
    VM_RuntimeError("Surface does not exist");
    return;
  }
  if (GraphicsSurface_RequestResize(id, a.Raw(1).Trunc(), a.Raw(2).Trunc())) CodeValue_SetReal(result, 1.0);
}

BUILTIN(F_SurfaceFree) {
  const BuiltinArgs a(argc, args);
  Surface_Free(a.Raw(0).Round(), false);
}
BUILTIN(F_SurfaceExists) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Surface_Exists(a.Raw(0).Round()) ? 1.0 : 0.0);
}
BUILTIN(F_SurfaceGetWidth) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Surface_GetWidth(a.Raw(0).Round()));
}
BUILTIN(F_SurfaceGetHeight) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Surface_GetHeight(a.Raw(0).Round()));
}

BUILTIN(F_SurfaceGetTexture) {
  const BuiltinArgs a(argc, args);
  // A texture id is a handle of its own (ids lie below the page-entry handles).
  CodeValue_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(Surface_GetTexture(a.Raw(0).Round()))));
}

BUILTIN(F_SurfaceSetTarget) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Surface_SetTarget(0, a.Raw(0).Trunc()) ? 1.0 : 0.0);
}

BUILTIN(F_SurfaceSetTargetExt) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Surface_SetTarget(a.Raw(0).Trunc(), a.Raw(1).Trunc()) ? 1.0 : 0.0);
}

BUILTIN(F_SurfaceResetTarget) { CodeValue_SetReal(result, Surface_ResetTarget() ? 1.0 : 0.0); }

BUILTIN(F_DrawSurface) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (Known(id)) Surface_Draw(id, a.Raw(1).Single(), a.Raw(2).Single());
}

BUILTIN(F_DrawSurfaceExt) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (!Known(id)) return;
  Surface_DrawExt(id, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single(),
                  static_cast<uint32_t>(a.Raw(6).Round()), a.Raw(7).Single());
}

BUILTIN(F_DrawSurfaceStretched) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (!Known(id)) return;
  Surface_DrawStretched(id, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(), 0xFFFFFF,
                        Draw_GetAlpha());
}

BUILTIN(F_DrawSurfaceStretchedExt) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (!Known(id)) return;
  Surface_DrawStretched(id, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(),
                        static_cast<uint32_t>(a.Raw(5).Round()), a.Raw(6).Single());
}

BUILTIN(F_DrawSurfacePart) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Trunc();
  if (!Known(id)) return;
  Surface_DrawPart(id, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single(),
                   a.Raw(6).Single(), 1.0f, 1.0f, 0xFFFFFF, Draw_GetAlpha());
}

BUILTIN(F_DrawSurfacePartExt) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Trunc();
  if (!Known(id)) return;
  Surface_DrawPart(id, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single(),
                   a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(), static_cast<uint32_t>(a.Raw(9).Round()),
                   a.Raw(10).Single());
}

BUILTIN(F_DrawSurfaceGeneral) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (!Known(id)) return;
  Surface_DrawGeneral(id, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single(),
                      a.Raw(6).Single(), a.Raw(7).Single(), a.Raw(8).Single(), a.Raw(9).Single(),
                      static_cast<uint32_t>(a.Raw(10).Round()), static_cast<uint32_t>(a.Raw(11).Round()),
                      static_cast<uint32_t>(a.Raw(12).Round()), static_cast<uint32_t>(a.Raw(13).Round()),
                      a.Raw(14).Single());
}

BUILTIN(F_DrawSurfaceTiled) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (!Known(id)) return;
  float w, h;
  RoomSize(&w, &h);
  Surface_DrawTiled(id, a.Raw(1).Single(), a.Raw(2).Single(), 1.0f, 1.0f, true, true, 0.0f, 0.0f, w, h, 0xFFFFFF,
                    Draw_GetAlpha());
}

BUILTIN(F_DrawSurfaceTiledExt) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (!Known(id)) return;
  float w, h;
  RoomSize(&w, &h);
  Surface_DrawTiled(id, a.Raw(1).Single(), a.Raw(2).Single(), a.Raw(3).Single(), a.Raw(4).Single(), true, true, 0.0f,
                    0.0f, w, h, static_cast<uint32_t>(a.Raw(5).Round()), a.Raw(6).Single());
}

// The file name: a string that is not empty, reported otherwise.
const char* SaveName(const BuiltinArgs& a) {
  const char* name = a.TextOrNull(1);
  if (name == nullptr || name[0] == '\0') {
    VM_RuntimeError("Trying to save surface to empty image file name.");
    return nullptr;
  }
  return name;
}

BUILTIN(F_SurfaceSave) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (!Known(id)) return;
  const char* name = SaveName(a);
  if (name == nullptr) return;
  const SurfaceRecord* record = Surface_Get(id);
  GraphicsSurface_SavePNG(id, name, 0, 0, record->width, record->height);
}

BUILTIN(F_SurfaceSavePart) {
  const BuiltinArgs a(argc, args);
  const int32_t id = a.Raw(0).Round();
  if (!Known(id)) return;
  const char* name = SaveName(a);
  if (name == nullptr) return;
  GraphicsSurface_SavePNG(id, name, a.Raw(2).Round(), a.Raw(3).Round(), a.Raw(4).Round(), a.Raw(5).Round());
}

// The pixel as alpha << 24 | blue << 16 | green << 8 | red; 0 for an unknown surface (reported).
uint32_t SurfacePixel(const BuiltinArgs& a) {
  const int32_t id = a.Raw(0).Round();
  return Known(id) ? GraphicsSurface_GetPixel(id, a.Raw(1).RoundSingle(), a.Raw(2).RoundSingle()) : 0;
}

// The result is 0 before the surface is looked at, in case the report does not return.
BUILTIN(F_SurfaceGetPixelExt) {
  CodeValue_SetReal(result, 0.0);
  CodeValue_SetReal(result, static_cast<double>(SurfacePixel(BuiltinArgs(argc, args))));
}

BUILTIN(F_SurfaceGetPixel) {
  CodeValue_SetReal(result, 0.0);
  CodeValue_SetReal(result, static_cast<double>(SurfacePixel(BuiltinArgs(argc, args)) & 0xFFFFFFu));
}

BUILTIN(F_SurfaceCopy) {
  const BuiltinArgs a(argc, args);
  const int32_t destination = a.Raw(0).Round(), source = a.Raw(3).Round();
  if (!Surface_Exists(destination) || !Surface_Exists(source)) {
    VM_RuntimeError("%s", kNoSurface);
    return;
  }
  Surface_Copy(Surface_GetTexture(destination), a.Raw(1).Round(), a.Raw(2).Round(), Surface_GetTexture(source), 0, 0,
               Surface_GetWidth(source), Surface_GetHeight(source));
}

BUILTIN(F_SurfaceCopyPart) {
  const BuiltinArgs a(argc, args);
  const int32_t destination = a.Raw(0).Round(), source = a.Raw(3).Round();
  if (!Surface_Exists(destination) || !Surface_Exists(source)) {
    VM_RuntimeError("%s", kNoSurface);
    return;
  }
  Surface_Copy(Surface_GetTexture(destination), a.Raw(1).Round(), a.Raw(2).Round(), Surface_GetTexture(source),
               a.Raw(4).Round(), a.Raw(5).Round(), a.Raw(6).Round(), a.Raw(7).Round());
}

constexpr SBuiltinEntry kSurfaceBuiltins[] = {
    {"surface_create", F_SurfaceCreate, 2},
    {"surface_create_ext", F_SurfaceCreateExt, 3},
    {"surface_resize", F_SurfaceResize, 3},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_get_width", F_SurfaceGetWidth, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
    {"surface_save", F_SurfaceSave, 2},
    {"surface_save_part", F_SurfaceSavePart, 6},
    {"surface_getpixel", F_SurfaceGetPixel, 3},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
};

}  // namespace

void Function_RegisterSurface() { Function_AddTable(kSurfaceBuiltins); }
