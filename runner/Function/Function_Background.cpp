// The background rows: queries, texture UVs, run-time creation (from the screen, a surface, a colour or
// a gradient), alpha from another background, copies, saves and deletion.
#include <algorithm>
#include <cstdint>

#include "runner/Background/Background_Main.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Scene/Scene_Images.h"

// ---- Rows of the texture group (Function_Graphics_Textures.cpp) -------------------------------------------

static BUILTIN(F_BackgroundGetUVs) {
  const BuiltinArgs a(argc, args);
  const int32_t background = a.Raw(0).Floor();
  if (!Background_Exists(background)) {
    Code_ReportError("Trying to get texture from non-existing background.");
    return;
  }
  Function_ReturnUVs(result, Scene_BackgroundImage(background).entry);
}

// ---- Rows of the resource group (Function_Resource.cpp) ---------------------------------------------------

static BUILTIN(F_BackgroundSetAlphaFromBackground) {
  const BuiltinArgs a(argc, args);
  CBackground* to = Background_Get(Function_ResourceIndex(a, 0));
  const CBackground* from = Background_Get(Function_ResourceIndex(a, 1));
  if (to != nullptr && from != nullptr) to->SetAlphaFromBackground(*from);
}
// Current form: x, y, w, h, remove-back, smooth; older: x, y, w, h, transparent, smooth, preload.
static BUILTIN(F_BackgroundCreateFromScreen) {
  const BuiltinArgs a(argc, args);
  const bool older = argc == 7;
  const bool removeBack = a.Raw(4).FlagAboveHalf();
  CodeValue_SetReal(result, Background_CreateFromScreen(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(),
                                                        a.Raw(3).Round(), removeBack, a.Raw(5).FlagAboveHalf(),
                                                        older && a.Raw(6).FlagAboveHalf(), !older && !removeBack));
}
static BUILTIN(F_BackgroundCreateFromSurface) {
  const BuiltinArgs a(argc, args);
  const bool removeBack = a.Raw(5).FlagAboveHalf();
  CodeValue_SetReal(
      result, Background_CreateFromSurface(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round(), a.Raw(3).Round(),
                                           a.Raw(4).Round(), removeBack, a.Raw(6).FlagAboveHalf(), false, !removeBack));
}
// w, h, colour; an older form adds preload.
static BUILTIN(F_BackgroundCreateColour) {
  const BuiltinArgs a(argc, args);
  const bool preload = argc >= 4 ? a.Raw(3).FlagAboveHalf() : true;
  CodeValue_SetReal(result,
                    Background_CreateColour(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).ColourRound(), preload));
}
static BUILTIN(F_BackgroundCreateGradient) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Background_CreateGradient(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).ColourRound(),
                                                      a.Raw(3).ColourRound(), a.Raw(4).Round(), true));
}
static BUILTIN(F_BackgroundExists) {
  CodeValue_SetReal(result, Background_Exists(Function_ResourceIndex(BuiltinArgs(argc, args), 0)) ? 1.0 : 0.0);
}
static BUILTIN(F_BackgroundName) {
  CodeValue_SetString(result, Background_GetName(Function_ResourceIndex(BuiltinArgs(argc, args), 0)));
}
static BUILTIN(F_BackgroundDelete) {
  const bool deleted = Background_Delete(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (!deleted) Code_ReportError("Trying to delete non-existing background.");
  CodeValue_SetReal(result, deleted ? 1.0 : 0.0);
}

static BUILTIN(F_BackgroundDuplicate) {
  const int32_t copy = Background_Duplicate(Function_ResourceIndex(BuiltinArgs(argc, args), 0));
  if (copy < 0) Code_ReportError("Trying to duplicate non-existing background.");
  CodeValue_SetReal(result, copy < 0 ? 0 : copy);
}
static BUILTIN(F_BackgroundAssign) {
  const BuiltinArgs a(argc, args);
  if (!Background_Assign(Function_ResourceIndex(a, 0), Function_ResourceIndex(a, 1)))
    Code_ReportError("Error assigning a background.");
}
static BUILTIN(F_BackgroundSave) {
  const BuiltinArgs a(argc, args);
  const int32_t background = Function_ResourceIndex(a, 0);
  const BuiltinText file = a.AnyAsText(1);
  if (!Background_Exists(background)) return Code_ReportError("Trying to save non-existing background bitmap.");
  if (file.get() == nullptr || file.get()[0] == '\0') {
    return Code_ReportError("Trying to save background bitmap to empty image file name.");
  }
  Background_Save(background, file.get());
}

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kBackgroundBindings[] = {
    // kTextureBuiltins (Function_Graphics_Textures.cpp)
    {"background_get_uvs", F_BackgroundGetUVs, 1},
    // kResourceBuiltins (Function_Resource.cpp)
    {"background_exists", F_BackgroundExists, 1},
    {"background_name", F_BackgroundName, 1},
    {"background_get_name", F_BackgroundName, 1},
    {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2},
    {"background_create_from_screen", F_BackgroundCreateFromScreen, 6},
    {"background_create_from_surface", F_BackgroundCreateFromSurface, 7},
    {"background_create_color", F_BackgroundCreateColour, 3},
    {"background_create_colour", F_BackgroundCreateColour, 3},
    {"background_create_gradient", F_BackgroundCreateGradient, 5},
    {"background_delete", F_BackgroundDelete, 1},
    {"background_duplicate", F_BackgroundDuplicate, 1},
    {"background_assign", F_BackgroundAssign, 2},
    {"background_save", F_BackgroundSave, 2},
};

}  // namespace

std::span<const SBuiltinEntry> Function_BackgroundBindings() { return kBackgroundBindings; }
