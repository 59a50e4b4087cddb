// The 3-D built-ins: mode, depth, culling, shading, fog and lighting switches; user primitives and
// shapes; projections, the world transform and its stack; matrices and the view frustum; lights;
// models; and two drawing switches. Unchecked arguments take any number kind, and one of another kind
// or not passed reads 0.
#include <iterator>
#include <string>

#include "runner/Base/Base_UTF8.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Console.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_RenderState.h"

namespace {

void ReturnReals(SValue* result, const float* values, int32_t n) {
  for (int32_t i = n - 1; i >= 0; --i) CodeValue_SetReal(Value_ElementForWrite(result, i), values[i]);
}

void SetD3DBool(SValue* result, bool b) { CodeValue_SetReal(result, b ? 1.0 : 0.0); }

// ---- Mode and render states ---------------------------------------------------------------------------

BUILTIN(F_D3DStart) { SetD3DBool(result, D3D_SetMode3D(true)); }
BUILTIN(F_D3DEnd) { SetD3DBool(result, D3D_SetMode3D(false)); }
BUILTIN(F_D3DSetPerspective) { GR_SetPerspective(BuiltinArgs(argc, args).Number(0).FlagFromHalf()); }
BUILTIN(F_D3DSetHidden) { GR_SetHidden(BuiltinArgs(argc, args).Number(0).FlagFromHalf()); }
BUILTIN(F_D3DSetDepth) { D3D_SetDepth(BuiltinArgs(argc, args).Number(0).Single()); }
BUILTIN(F_D3DSetLighting) { Graphics_LightsSetLighting(BuiltinArgs(argc, args).Number(0).FlagFromHalf()); }
BUILTIN(F_D3DSetShading) { GR_SetShading(BuiltinArgs(argc, args).Number(0).FlagFromHalf()); }
BUILTIN(F_D3DSetFog) {
  const BuiltinArgs a(argc, args);
  GR_SetFog(a.Number(0).FlagFromHalf(), a.Number(1).Round(), a.Number(2).Trunc(), a.Number(3).Trunc());
}
BUILTIN(F_D3DSetCulling) { GR_SetCulling(BuiltinArgs(argc, args).Number(0).FlagFromHalf()); }
BUILTIN(F_D3DSetZWriteEnable) { GR_SetZWriteEnable(BuiltinArgs(argc, args).Number(0).FlagFromHalf()); }

// ---- Primitives and shapes ----------------------------------------------------------------------------

BUILTIN(F_PrimitiveBegin) { GR_Primitive3DBegin(BuiltinArgs(argc, args).Number(0).Round(), -1); }
BUILTIN(F_PrimitiveBeginTexture) {
  const BuiltinArgs a(argc, args);
  GR_Primitive3DBegin(a.Number(0).Round(), a.CheckedNumberOrPointerIfPassed(1));
}
BUILTIN(F_PrimitiveEnd) { GR_Primitive3DEmit(); }

BUILTIN(F_Vertex) {
  const BuiltinArgs a(argc, args);
  Graphics_Vertex3D(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single());
}
BUILTIN(F_VertexColour) {
  const BuiltinArgs a(argc, args);
  Graphics_Vertex3DColour(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(),
                          static_cast<uint32_t>(a.Number(3).Round()), a.Number(4).Single());
}
BUILTIN(F_VertexTexture) {
  const BuiltinArgs a(argc, args);
  Graphics_Vertex3DTexture(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                           a.Number(4).Single());
}
BUILTIN(F_VertexTextureColour) {
  const BuiltinArgs a(argc, args);
  Graphics_Vertex3DTextureColour(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                                 a.Number(4).Single(), static_cast<uint32_t>(a.Number(5).Round()),
                                 a.Number(6).Single());
}
BUILTIN(F_VertexNormal) {
  const BuiltinArgs a(argc, args);
  Graphics_Vertex3DNormal(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                          a.Number(4).Single(), a.Number(5).Single());
}
BUILTIN(F_VertexNormalColour) {
  const BuiltinArgs a(argc, args);
  Graphics_Vertex3DNormalColour(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                                a.Number(4).Single(), a.Number(5).Single(), static_cast<uint32_t>(a.Number(6).Round()),
                                a.Number(7).Single());
}
BUILTIN(F_VertexNormalTexture) {
  const BuiltinArgs a(argc, args);
  Graphics_Vertex3DNormalTexture(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                                 a.Number(4).Single(), a.Number(5).Single(), a.Number(6).Single(),
                                 a.Number(7).Single());
}
BUILTIN(F_VertexNormalTextureColour) {
  const BuiltinArgs a(argc, args);
  Graphics_Vertex3DNormalTextureColour(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(),
                                       a.Number(3).Single(), a.Number(4).Single(), a.Number(5).Single(),
                                       a.Number(6).Single(), a.Number(7).Single(),
                                       static_cast<uint32_t>(a.Number(8).Round()), a.Number(9).Single());
}

BUILTIN(F_DrawBlock) {
  const BuiltinArgs a(argc, args);
  GR_DrawBlock(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
               a.Number(4).Single(), a.Number(5).Single(), a.CheckedNumberOrPointerIfPassed(6), a.Number(7).Single(),
               a.Number(8).Single());
}
BUILTIN(F_DrawCylinder) {
  const BuiltinArgs a(argc, args);
  GR_DrawCylinder(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                  a.Number(4).Single(), a.Number(5).Single(), a.CheckedNumberOrPointerIfPassed(6), a.Number(7).Single(),
                  a.Number(8).Single(), a.Number(9).FlagFromHalf(), a.Number(10).Round());
}
BUILTIN(F_DrawCone) {
  const BuiltinArgs a(argc, args);
  GR_DrawCone(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
              a.Number(4).Single(), a.Number(5).Single(), a.CheckedNumberOrPointerIfPassed(6), a.Number(7).Single(),
              a.Number(8).Single(), a.Number(9).FlagFromHalf(), a.Number(10).Round());
}
BUILTIN(F_DrawEllipsoid) {
  const BuiltinArgs a(argc, args);
  GR_DrawEllipsoid(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                   a.Number(4).Single(), a.Number(5).Single(), a.CheckedNumberOrPointerIfPassed(6),
                   a.Number(7).Single(), a.Number(8).Single(), a.Number(9).Round());
}
BUILTIN(F_DrawWall) {
  const BuiltinArgs a(argc, args);
  GR_DrawWall(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
              a.Number(4).Single(), a.Number(5).Single(), a.CheckedNumberOrPointerIfPassed(6), a.Number(7).Single(),
              a.Number(8).Single());
}
BUILTIN(F_DrawFloor) {
  const BuiltinArgs a(argc, args);
  GR_DrawFloor(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
               a.Number(4).Single(), a.Number(5).Single(), a.CheckedNumberOrPointerIfPassed(6), a.Number(7).Single(),
               a.Number(8).Single());
}

// ---- Projections and transforms -----------------------------------------------------------------------

BUILTIN(F_SetProjection) {
  const BuiltinArgs a(argc, args);
  const float from[3] = {a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single()};
  const float to[3] = {a.Number(3).Single(), a.Number(4).Single(), a.Number(5).Single()};
  const float up[3] = {a.Number(6).Single(), a.Number(7).Single(), a.Number(8).Single()};
  D3D_SetProjection(from, to, up);
}
BUILTIN(F_SetProjectionExt) {
  const BuiltinArgs a(argc, args);
  const float from[3] = {a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single()};
  const float to[3] = {a.Number(3).Single(), a.Number(4).Single(), a.Number(5).Single()};
  const float up[3] = {a.Number(6).Single(), a.Number(7).Single(), a.Number(8).Single()};
  D3D_SetProjectionExt(from, to, up, a.Number(9).Single(), a.Number(10).Single(), a.Number(11).Single(),
                       a.Number(12).Single());
}
BUILTIN(F_SetProjectionOrtho) {
  const BuiltinArgs a(argc, args);
  D3D_SetProjectionOrtho(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                         a.Number(4).Single());
}
BUILTIN(F_SetProjectionPerspective) {
  const BuiltinArgs a(argc, args);
  GR_SetProjectionPerspective(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                              a.Number(4).Single());
}

BUILTIN(F_TransformSetIdentity) { GR_TransformSetIdentity(); }
BUILTIN(F_TransformSetTranslation) {
  const BuiltinArgs a(argc, args);
  GR_TransformSetTranslation(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single());
}
BUILTIN(F_TransformSetScaling) {
  const BuiltinArgs a(argc, args);
  GR_TransformSetScaling(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single());
}
BUILTIN(F_TransformSetRotationX) { GR_TransformSetRotationX(BuiltinArgs(argc, args).Number(0).Single()); }
BUILTIN(F_TransformSetRotationY) { GR_TransformSetRotationY(BuiltinArgs(argc, args).Number(0).Single()); }
BUILTIN(F_TransformSetRotationZ) { GR_TransformSetRotationZ(BuiltinArgs(argc, args).Number(0).Single()); }
BUILTIN(F_TransformSetRotationAxis) {
  const BuiltinArgs a(argc, args);
  GR_TransformSetRotationAxis(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single());
}
BUILTIN(F_TransformAddTranslation) {
  const BuiltinArgs a(argc, args);
  GR_TransformAddTranslation(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single());
}
BUILTIN(F_TransformAddScaling) {
  const BuiltinArgs a(argc, args);
  GR_TransformAddScaling(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single());
}
BUILTIN(F_TransformAddRotationX) { GR_TransformAddRotationX(BuiltinArgs(argc, args).Number(0).Single()); }
BUILTIN(F_TransformAddRotationY) { GR_TransformAddRotationY(BuiltinArgs(argc, args).Number(0).Single()); }
BUILTIN(F_TransformAddRotationZ) { GR_TransformAddRotationZ(BuiltinArgs(argc, args).Number(0).Single()); }
BUILTIN(F_TransformAddRotationAxis) {
  const BuiltinArgs a(argc, args);
  GR_TransformAddRotationAxis(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single());
}
BUILTIN(F_StackClear) { GR_StackClear(); }
BUILTIN(F_StackEmpty) { SetD3DBool(result, GR_StackIsEmpty()); }
BUILTIN(F_StackPush) { SetD3DBool(result, GR_StackPush()); }
BUILTIN(F_StackPop) { SetD3DBool(result, GR_StackPop()); }
BUILTIN(F_StackTop) { SetD3DBool(result, GR_StackTop()); }
BUILTIN(F_StackDiscard) { SetD3DBool(result, GR_StackDiscard()); }

BUILTIN(F_TransformVertex) {
  const BuiltinArgs a(argc, args);
  if (argc != 3) return Code_Error_Report("Illegal argument count or type", true);
  for (int32_t i = 0; i < 3; ++i) {
    if (!a.IsReal(i)) return Code_Error_Report("Illegal argument type", true);
  }
  float p[3] = {a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single()};
  GR_TransformPoint(&p[0], &p[1], &p[2]);
  ReturnReals(result, p, 3);
}

// ---- Matrices and the frustum -------------------------------------------------------------------------

BUILTIN(F_MatrixGet) {
  const BuiltinArgs a(argc, args);
  if (argc != 1) return Code_Error_Report("Illegal argument count", true);
  if (!a.IsReal(0)) return Code_Error_Report("Illegal argument type", true);
  const int32_t type = a.Raw(0).Trunc();
  if (type < MATRIX_VIEW || type > MATRIX_WORLD) return Code_Error_Report("Illegal matrix type", true);
  Matrix m;
  GR_D3D_GetMatrix(type, &m);
  ReturnReals(result, m.m, 16);
}

BUILTIN(F_MatrixSet) {
  const BuiltinArgs a(argc, args);
  if (argc != 2) return Code_Error_Report("Illegal argument count", true);
  if (!a.IsReal(0) || !a.IsArray(1)) return Code_Error_Report("Illegal argument type", true);
  const int32_t type = a.Raw(0).Trunc();
  if (type < MATRIX_VIEW || type > MATRIX_WORLD) return Code_Error_Report("Illegal matrix type", true);
  Matrix m;
  if (!a.ExactRowOfRealsSingle(1, 16, m.m)) return Code_Error_Report("Illegal matrix", true);
  GR_D3D_SetMatrix(type, m);
  GR_SetWorldMatrixDirty();
}

BUILTIN(F_MatrixMultiply) {
  const BuiltinArgs a(argc, args);
  if (argc != 2) return Code_Error_Report("Illegal argument count", true);
  if (!a.IsArray(0) || !a.IsArray(1)) return Code_Error_Report("Illegal argument type", true);
  Matrix left, right, product;
  if (!a.ExactRowOfRealsSingle(0, 16, left.m) || !a.ExactRowOfRealsSingle(1, 16, right.m)) {
    return Code_Error_Report("Illegal matrix", true);
  }
  Matrix_Multiply(&product, left, right);
  ReturnReals(result, product.m, 16);
}

BUILTIN(F_MatrixBuild) {
  const BuiltinArgs a(argc, args);
  if (argc != 9) return Code_Error_Report("Illegal argument count or type", true);
  for (int32_t i = 0; i < 9; ++i) {
    if (!a.IsReal(i)) return Code_Error_Report("Illegal argument type", true);
  }
  Matrix m;
  GraphicsMatrix_BuildFromParts(&m, a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(),
                                a.Number(3).Single(), a.Number(4).Single(), a.Number(5).Single(), a.Number(6).Single(),
                                a.Number(7).Single(), a.Number(8).Single());
  ReturnReals(result, m.m, 16);
}

BUILTIN(F_FrustumBuild) {
  if (argc != 0) return Code_Error_Report("Illegal argument count or type", true);
  Graphics_FrustumBuild();
  CodeValue_SetReal(result, 0.0);
}

BUILTIN(F_FrustumTestSphere) {
  const BuiltinArgs a(argc, args);
  if (argc != 4) return Code_Error_Report("Illegal argument count", true);
  if (!a.IsReal(0)) return Code_Error_Report("Illegal argument type", true);
  SetD3DBool(result, Graphics_FrustumTestSphere(a.Number(0).Single(), a.Number(1).Single(), a.Number(2).Single(),
                                                a.Number(3).Single()));
}

// ---- Lights --------------------------------------------------------------------------------------------

void ReportLightIndex() { Code_ReportError("Light index out of range - must be between 0 and 7 (inclusive)"); }

BUILTIN(F_LightDefineAmbient) {
  const BuiltinArgs a(argc, args);
  if (a.IsReal(0)) Graphics_LightsDefineAmbient(static_cast<uint32_t>(a.Raw(0).Trunc()));
}

BUILTIN(F_LightDefineDirection) {
  const BuiltinArgs a(argc, args);
  if (!Graphics_LightsDefineDirection(a.Number(0).Trunc(), a.Number(1).Single(), a.Number(2).Single(),
                                      a.Number(3).Single(), static_cast<uint32_t>(a.Number(4).Trunc()))) {
    ReportLightIndex();
  }
  CodeValue_SetReal(result, -1.0);
}

BUILTIN(F_LightDefinePoint) {
  const BuiltinArgs a(argc, args);
  if (!Graphics_LightsDefinePoint(a.Number(0).Trunc(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
                                  a.Number(4).Single(), static_cast<uint32_t>(a.Number(5).Trunc()))) {
    ReportLightIndex();
  }
  CodeValue_SetReal(result, -1.0);
}

BUILTIN(F_LightEnable) {
  const BuiltinArgs a(argc, args);
  if (!Graphics_LightsEnable(a.Number(0).Trunc(), a.Number(1).FlagFromHalf())) ReportLightIndex();
  CodeValue_SetReal(result, -1.0);
}

// ---- Models --------------------------------------------------------------------------------------------

// Command `kind` of the model in argument 0 from the `count` arguments that follow.
void AddModelCommand(int32_t kind, const BuiltinArgs& a, int32_t count) {
  double values[10] = {};
  for (int32_t i = 0; i < count; ++i) values[i] = a.Number(i + 1).Real();
  GraphicsModel3D_AddScriptCommand(a.Number(0).Round(), kind, values);
}

BUILTIN(F_ModelCreate) { CodeValue_SetReal(result, Model3D_Create()); }
BUILTIN(F_ModelDestroy) { Model3D_Destroy(BuiltinArgs(argc, args).Number(0).Round()); }
BUILTIN(F_ModelClear) { Model3D_Clear(BuiltinArgs(argc, args).Number(0).Round()); }

BUILTIN(F_ModelLoad) {
  const BuiltinArgs a(argc, args);
  if (argc != 2 || !a.IsReal(0) || !a.IsString(1)) return CodeValue_SetReal(result, -1.0);
  const char* name = a.TextOrNull(1) != nullptr ? a.TextOrNull(1) : "";
  std::string path;
  if (!GraphicsModel3D_FindFile(name, &path)) {
    DebugConsole.Output("d3d_model_load - unable to find file %s\n", BaseUTF8_Shown(name).c_str());
    return CodeValue_SetReal(result, 0.0);
  }
  // The answer says the file was found: one that holds no model leaves the model empty.
  Model3D_Load(a.Number(0).Round(), path.c_str());
  CodeValue_SetReal(result, 1.0);
}

BUILTIN(F_ModelSave) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 2 || !a.IsReal(0) || !a.IsString(1)) return;
  GraphicsModel3D_SaveFile(a.Number(0).Round(), a.TextOrNull(1));
}

BUILTIN(F_ModelDraw) {
  const BuiltinArgs a(argc, args);
  Model3D_Draw(a.Number(0).Round(), a.Number(1).Single(), a.Number(2).Single(), a.Number(3).Single(),
               a.CheckedNumberOrPointerIfPassed(4));
}
BUILTIN(F_ModelPrimitiveBegin) {
  const BuiltinArgs a(argc, args);
  const double values[10] = {static_cast<double>(a.Number(1).Round())};  // the primitive kind, rounded
  GraphicsModel3D_AddScriptCommand(a.Number(0).Round(), MODEL_BEGIN, values);
}

BUILTIN(F_ModelPrimitiveEnd) { AddModelCommand(MODEL_END, BuiltinArgs(argc, args), 0); }
BUILTIN(F_ModelVertex) { AddModelCommand(MODEL_VERTEX, BuiltinArgs(argc, args), 3); }
BUILTIN(F_ModelVertexColour) { AddModelCommand(MODEL_VERTEX_COLOUR, BuiltinArgs(argc, args), 5); }
BUILTIN(F_ModelVertexTexture) { AddModelCommand(MODEL_VERTEX_TEXTURE, BuiltinArgs(argc, args), 5); }
BUILTIN(F_ModelVertexTextureColour) { AddModelCommand(MODEL_VERTEX_TEXTURE_COLOUR, BuiltinArgs(argc, args), 7); }
BUILTIN(F_ModelVertexNormal) { AddModelCommand(MODEL_VERTEX_NORMAL, BuiltinArgs(argc, args), 6); }
BUILTIN(F_ModelVertexNormalColour) { AddModelCommand(MODEL_VERTEX_NORMAL_COLOUR, BuiltinArgs(argc, args), 8); }
BUILTIN(F_ModelVertexNormalTexture) { AddModelCommand(MODEL_VERTEX_NORMAL_TEXTURE, BuiltinArgs(argc, args), 8); }
BUILTIN(F_ModelVertexNormalTextureColour) {
  AddModelCommand(MODEL_VERTEX_NORMAL_TEXTURE_COLOUR, BuiltinArgs(argc, args), 10);
}
BUILTIN(F_ModelBlock) { AddModelCommand(MODEL_BLOCK, BuiltinArgs(argc, args), 8); }
BUILTIN(F_ModelCylinder) { AddModelCommand(MODEL_CYLINDER, BuiltinArgs(argc, args), 10); }
BUILTIN(F_ModelCone) { AddModelCommand(MODEL_CONE, BuiltinArgs(argc, args), 10); }
BUILTIN(F_ModelEllipsoid) { AddModelCommand(MODEL_ELLIPSOID, BuiltinArgs(argc, args), 9); }
BUILTIN(F_ModelWall) { AddModelCommand(MODEL_WALL, BuiltinArgs(argc, args), 8); }
BUILTIN(F_ModelFloor) { AddModelCommand(MODEL_FLOOR, BuiltinArgs(argc, args), 8); }

// ---- Drawing switches ----------------------------------------------------------------------------------

BUILTIN(F_EnableAlphaBlend) {
  const BuiltinArgs a(argc, args);
  if (argc != 1) return Code_ReportError("Illegal argument count");
  if (!a.IsReal(0)) return Code_ReportError("Illegal argument type: true/false expected");
  RenderStateCache::SetRenderState(12, static_cast<uint32_t>(a.Raw(0).Trunc()));
  CodeValue_SetReal(result, 0.0);
}

// The textures need nothing from a flush beyond drawing what is queued.
BUILTIN(F_TextureFlush) {
  GR_Batch_Flush();
  CodeValue_SetReal(result, 0.0);
}

// The order fixes every built-in's index.
constexpr SBuiltinEntry kD3DBuiltins[] = {
    {"d3d_start", F_D3DStart, 0},
    {"d3d_end", F_D3DEnd, 0},
    {"d3d_set_perspective", F_D3DSetPerspective, 1},
    {"d3d_set_hidden", F_D3DSetHidden, 1},
    {"d3d_set_depth", F_D3DSetDepth, 1},
    {"d3d_set_lighting", F_D3DSetLighting, 1},
    {"d3d_set_shading", F_D3DSetShading, 1},
    {"d3d_set_fog", F_D3DSetFog, 4},
    {"d3d_set_culling", F_D3DSetCulling, 1},
    {"d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1},
    {"d3d_primitive_begin", F_PrimitiveBegin, 1},
    {"d3d_primitive_begin_texture", F_PrimitiveBeginTexture, 2},
    {"d3d_primitive_end", F_PrimitiveEnd, 0},
    {"d3d_vertex", F_Vertex, 3},
    {"d3d_vertex_color", F_VertexColour, 5},
    {"d3d_vertex_colour", F_VertexColour, 5},
    {"d3d_vertex_texture", F_VertexTexture, 5},
    {"d3d_vertex_texture_color", F_VertexTextureColour, 7},
    {"d3d_vertex_texture_colour", F_VertexTextureColour, 7},
    {"d3d_vertex_normal", F_VertexNormal, 6},
    {"d3d_vertex_normal_color", F_VertexNormalColour, 8},
    {"d3d_vertex_normal_colour", F_VertexNormalColour, 8},
    {"d3d_vertex_normal_texture", F_VertexNormalTexture, 8},
    {"d3d_vertex_normal_texture_color", F_VertexNormalTextureColour, 10},
    {"d3d_vertex_normal_texture_colour", F_VertexNormalTextureColour, 10},
    {"d3d_draw_block", F_DrawBlock, 9},
    {"d3d_draw_cylinder", F_DrawCylinder, 11},
    {"d3d_draw_cone", F_DrawCone, 11},
    {"d3d_draw_ellipsoid", F_DrawEllipsoid, 10},
    {"d3d_draw_wall", F_DrawWall, 9},
    {"d3d_draw_floor", F_DrawFloor, 9},
    {"d3d_set_projection", F_SetProjection, 9},
    {"d3d_set_projection_ext", F_SetProjectionExt, 13},
    {"d3d_set_projection_ortho", F_SetProjectionOrtho, 5},
    {"d3d_set_projection_perspective", F_SetProjectionPerspective, 5},
    {"d3d_transform_set_identity", F_TransformSetIdentity, 0},
    {"d3d_transform_set_translation", F_TransformSetTranslation, 3},
    {"d3d_transform_set_scaling", F_TransformSetScaling, 3},
    {"d3d_transform_set_rotation_x", F_TransformSetRotationX, 1},
    {"d3d_transform_set_rotation_y", F_TransformSetRotationY, 1},
    {"d3d_transform_set_rotation_z", F_TransformSetRotationZ, 1},
    {"d3d_transform_set_rotation_axis", F_TransformSetRotationAxis, 4},
    {"d3d_transform_add_translation", F_TransformAddTranslation, 3},
    {"d3d_transform_add_scaling", F_TransformAddScaling, 3},
    {"d3d_transform_add_rotation_x", F_TransformAddRotationX, 1},
    {"d3d_transform_add_rotation_y", F_TransformAddRotationY, 1},
    {"d3d_transform_add_rotation_z", F_TransformAddRotationZ, 1},
    {"d3d_transform_add_rotation_axis", F_TransformAddRotationAxis, 4},
    {"d3d_transform_stack_clear", F_StackClear, 0},
    {"d3d_transform_stack_empty", F_StackEmpty, 0},
    {"d3d_transform_stack_push", F_StackPush, 0},
    {"d3d_transform_stack_pop", F_StackPop, 0},
    {"d3d_transform_stack_top", F_StackTop, 0},
    {"d3d_transform_stack_discard", F_StackDiscard, 0},
    {"d3d_transform_vertex", F_TransformVertex, 3},
    {"matrix_get", F_MatrixGet, 1},
    {"matrix_set", F_MatrixSet, 2},
    {"matrix_build", F_MatrixBuild, 9},
    {"matrix_multiply", F_MatrixMultiply, 2},
    {"frustum_build", F_FrustumBuild, 0},
    {"frustum_test_sphere", F_FrustumTestSphere, 4},
    {"d3d_light_define_ambient", F_LightDefineAmbient, 1},
    {"d3d_light_define_direction", F_LightDefineDirection, 5},
    {"d3d_light_define_point", F_LightDefinePoint, 6},
    {"d3d_light_enable", F_LightEnable, 2},
    {"d3d_model_create", F_ModelCreate, 0},
    {"d3d_model_destroy", F_ModelDestroy, 1},
    {"d3d_model_clear", F_ModelClear, 1},
    {"d3d_model_load", F_ModelLoad, 2},
    {"d3d_model_save", F_ModelSave, 2},
    {"d3d_model_draw", F_ModelDraw, 5},
    {"d3d_model_primitive_begin", F_ModelPrimitiveBegin, 2},
    {"d3d_model_primitive_end", F_ModelPrimitiveEnd, 1},
    {"d3d_model_vertex", F_ModelVertex, 4},
    {"d3d_model_vertex_color", F_ModelVertexColour, 6},
    {"d3d_model_vertex_colour", F_ModelVertexColour, 6},
    {"d3d_model_vertex_texture", F_ModelVertexTexture, 6},
    {"d3d_model_vertex_texture_color", F_ModelVertexTextureColour, 8},
    {"d3d_model_vertex_texture_colour", F_ModelVertexTextureColour, 8},
    {"d3d_model_vertex_normal", F_ModelVertexNormal, 7},
    {"d3d_model_vertex_normal_color", F_ModelVertexNormalColour, 9},
    {"d3d_model_vertex_normal_colour", F_ModelVertexNormalColour, 9},
    {"d3d_model_vertex_normal_texture", F_ModelVertexNormalTexture, 9},
    {"d3d_model_vertex_normal_texture_color", F_ModelVertexNormalTextureColour, 11},
    {"d3d_model_vertex_normal_texture_colour", F_ModelVertexNormalTextureColour, 11},
    {"d3d_model_block", F_ModelBlock, 9},
    {"d3d_model_cylinder", F_ModelCylinder, 11},
    {"d3d_model_cone", F_ModelCone, 11},
    {"d3d_model_ellipsoid", F_ModelEllipsoid, 10},
    {"d3d_model_wall", F_ModelWall, 9},
    {"d3d_model_floor", F_ModelFloor, 9},
    {"Qovo_EnableAlphaBlend", F_EnableAlphaBlend, 1},
    {"draw_enable_alphablend", F_EnableAlphaBlend, 1},
    {"draw_texture_flush", F_TextureFlush, 0},
};
static_assert(std::size(kD3DBuiltins) == 94);

}  // namespace

void D3D_RegisterFunctions() { Function_AddTable(kD3DBuiltins); }
