// The 3-D built-ins: mode, depth, culling, shading, fog and lighting switches; user primitives and
// shapes; projections, the world transform and its stack; matrices and the view frustum; lights;
// models; and two drawing switches. Most convert their arguments and call a core of the graphics
// module; the matrix, frustum and light-table built-ins do their own work here.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "runner/Base/Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Code/Value.h"
#include "runner/Core/Console.h"
#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Image/Image_PNGOutput.h"
#include "runner/Runner/Runner.h"
#include "runner/File/SavePath.h"

namespace {

#define ROUTINE(name) void name(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args)

// Unchecked reads: a missing or non-numeric argument reads as 0.
double Real(int32_t argc, SValue* args, int32_t i) {
  if (i >= argc || args == nullptr) return 0.0;
  switch (Value_Kind(&args[i])) {
    case VALUE_REAL: return args[i].val;
    case VALUE_INT32: return args[i].v32;
    case VALUE_INT64: return static_cast<double>(args[i].v64);
    default: return 0.0;
  }
}
float F(int32_t argc, SValue* args, int32_t i) { return static_cast<float>(Real(argc, args, i)); }
bool Flag(int32_t argc, SValue* args, int32_t i) { return Real(argc, args, i) >= 0.5; }
int32_t Rounded(int32_t argc, SValue* args, int32_t i) { return Numeric_RoundToInt32(Real(argc, args, i)); }
uint32_t Colour(int32_t argc, SValue* args, int32_t i) {
  return static_cast<uint32_t>(Rounded(argc, args, i));
}
int64_t Texture(int32_t argc, SValue* args, int32_t i) {
  return i < argc ? static_cast<int64_t>(Code_GetArgNumberOrPointer(args, i)) : -1;
}
bool IsReal(int32_t argc, SValue* args, int32_t i) { return i < argc && Value_Kind(&args[i]) == VALUE_REAL; }
bool IsArray(int32_t argc, SValue* args, int32_t i) {
  return i < argc && Value_Kind(&args[i]) == VALUE_ARRAY;
}

void ReturnReals(SValue* result, const float* values, int32_t n) {
  for (int32_t i = n - 1; i >= 0; --i) Value_SetReal(Value_ElementForWrite(result, i), values[i]);
}

// Row 0 of an array as 16 reals; false when it is not exactly 16 long.
bool ReadMatrix(SValue* array, Matrix* out) {
  const SValueArray* record = array->arr;
  if (record == nullptr || record->rowCount < 1 || record->rows[0].length != 16) return false;
  for (int i = 0; i < 16; ++i) {
    const SValue& v = record->rows[0].items[i];
    out->m[i] = Value_Kind(&v) == VALUE_REAL ? static_cast<float>(v.val) : 0.0f;
  }
  return true;
}

// ---- Mode and render states ---------------------------------------------------------------------------

ROUTINE(F_D3DStart) { Value_SetReal(result, D3D_SetMode3D(true) ? 1.0 : 0.0); }
ROUTINE(F_D3DEnd) { Value_SetReal(result, D3D_SetMode3D(false) ? 1.0 : 0.0); }
ROUTINE(F_D3DSetPerspective) { GR_SetPerspective(Flag(argc, args, 0)); }
ROUTINE(F_D3DSetHidden) { GR_SetHidden(Flag(argc, args, 0)); }
ROUTINE(F_D3DSetDepth) { D3D_SetDepth(F(argc, args, 0)); }
ROUTINE(F_D3DSetLighting) {
  Lights_ShaderStateForWrite().lighting = Flag(argc, args, 0);
  GR_SetLighting(Flag(argc, args, 0));
}
ROUTINE(F_D3DSetShading) { GR_SetShading(Flag(argc, args, 0)); }
ROUTINE(F_D3DSetFog) {
  GR_SetFog(Flag(argc, args, 0), Rounded(argc, args, 1), Numeric_TruncToInt32(Real(argc, args, 2)),
            Numeric_TruncToInt32(Real(argc, args, 3)));
}
ROUTINE(F_D3DSetCulling) { GR_SetCulling(Flag(argc, args, 0)); }
ROUTINE(F_D3DSetZWriteEnable) { GR_SetZWriteEnable(Flag(argc, args, 0)); }

// ---- Primitives and shapes ----------------------------------------------------------------------------

ROUTINE(F_PrimitiveBegin) { GR_Primitive3DBegin(Rounded(argc, args, 0), -1); }
ROUTINE(F_PrimitiveBeginTexture) { GR_Primitive3DBegin(Rounded(argc, args, 0), Texture(argc, args, 1)); }
ROUTINE(F_PrimitiveEnd) { GR_Primitive3DEmit(); }

#define A(i) F(argc, args, i)
ROUTINE(F_Vertex) { GR_Vertex3D(A(0), A(1), A(2)); }
ROUTINE(F_VertexColour) { GR_Vertex3DColour(A(0), A(1), A(2), Colour(argc, args, 3), A(4)); }
ROUTINE(F_VertexTexture) { GR_Vertex3DTexture(A(0), A(1), A(2), A(3), A(4)); }
ROUTINE(F_VertexTextureColour) {
  GR_Vertex3DTextureColour(A(0), A(1), A(2), A(3), A(4), Colour(argc, args, 5), A(6));
}
ROUTINE(F_VertexNormal) { GR_Vertex3DNormal(A(0), A(1), A(2), A(3), A(4), A(5)); }
ROUTINE(F_VertexNormalColour) {
  GR_Vertex3DNormalColour(A(0), A(1), A(2), A(3), A(4), A(5), Colour(argc, args, 6), A(7));
}
ROUTINE(F_VertexNormalTexture) { GR_Vertex3DNormalTexture(A(0), A(1), A(2), A(3), A(4), A(5), A(6), A(7)); }
ROUTINE(F_VertexNormalTextureColour) {
  GR_Vertex3DNormalTextureColour(A(0), A(1), A(2), A(3), A(4), A(5), A(6), A(7), Colour(argc, args, 8), A(9));
}

ROUTINE(F_DrawBlock) { GR_DrawBlock(A(0), A(1), A(2), A(3), A(4), A(5), Texture(argc, args, 6), A(7), A(8)); }
ROUTINE(F_DrawCylinder) {
  GR_DrawCylinder(A(0), A(1), A(2), A(3), A(4), A(5), Texture(argc, args, 6), A(7), A(8), Flag(argc, args, 9),
                  Rounded(argc, args, 10));
}
ROUTINE(F_DrawCone) {
  GR_DrawCone(A(0), A(1), A(2), A(3), A(4), A(5), Texture(argc, args, 6), A(7), A(8), Flag(argc, args, 9),
              Rounded(argc, args, 10));
}
ROUTINE(F_DrawEllipsoid) {
  GR_DrawEllipsoid(A(0), A(1), A(2), A(3), A(4), A(5), Texture(argc, args, 6), A(7), A(8),
                   Rounded(argc, args, 9));
}
ROUTINE(F_DrawWall) { GR_DrawWall(A(0), A(1), A(2), A(3), A(4), A(5), Texture(argc, args, 6), A(7), A(8)); }
ROUTINE(F_DrawFloor) { GR_DrawFloor(A(0), A(1), A(2), A(3), A(4), A(5), Texture(argc, args, 6), A(7), A(8)); }

// ---- Projections and transforms -----------------------------------------------------------------------

ROUTINE(F_SetProjection) {
  const float from[3] = {A(0), A(1), A(2)}, to[3] = {A(3), A(4), A(5)}, up[3] = {A(6), A(7), A(8)};
  D3D_SetProjection(from, to, up);
}
ROUTINE(F_SetProjectionExt) {
  const float from[3] = {A(0), A(1), A(2)}, to[3] = {A(3), A(4), A(5)}, up[3] = {A(6), A(7), A(8)};
  D3D_SetProjectionExt(from, to, up, A(9), A(10), A(11), A(12));
}
ROUTINE(F_SetProjectionOrtho) { D3D_SetProjectionOrtho(A(0), A(1), A(2), A(3), A(4)); }
ROUTINE(F_SetProjectionPerspective) { GR_SetProjectionPerspective(A(0), A(1), A(2), A(3), A(4)); }

ROUTINE(F_TransformSetIdentity) { GR_TransformSetIdentity(); }
ROUTINE(F_TransformSetTranslation) { GR_TransformSetTranslation(A(0), A(1), A(2)); }
ROUTINE(F_TransformSetScaling) { GR_TransformSetScaling(A(0), A(1), A(2)); }
ROUTINE(F_TransformSetRotationX) { GR_TransformSetRotationX(A(0)); }
ROUTINE(F_TransformSetRotationY) { GR_TransformSetRotationY(A(0)); }
ROUTINE(F_TransformSetRotationZ) { GR_TransformSetRotationZ(A(0)); }
ROUTINE(F_TransformSetRotationAxis) { GR_TransformSetRotationAxis(A(0), A(1), A(2), A(3)); }
ROUTINE(F_TransformAddTranslation) { GR_TransformAddTranslation(A(0), A(1), A(2)); }
ROUTINE(F_TransformAddScaling) { GR_TransformAddScaling(A(0), A(1), A(2)); }
ROUTINE(F_TransformAddRotationX) { GR_TransformAddRotationX(A(0)); }
ROUTINE(F_TransformAddRotationY) { GR_TransformAddRotationY(A(0)); }
ROUTINE(F_TransformAddRotationZ) { GR_TransformAddRotationZ(A(0)); }
ROUTINE(F_TransformAddRotationAxis) { GR_TransformAddRotationAxis(A(0), A(1), A(2), A(3)); }
ROUTINE(F_StackClear) { GR_StackClear(); }
ROUTINE(F_StackEmpty) { Value_SetReal(result, GR_StackIsEmpty() ? 1.0 : 0.0); }
ROUTINE(F_StackPush) { Value_SetReal(result, GR_StackPush() ? 1.0 : 0.0); }
ROUTINE(F_StackPop) { Value_SetReal(result, GR_StackPop() ? 1.0 : 0.0); }
ROUTINE(F_StackTop) { Value_SetReal(result, GR_StackTop() ? 1.0 : 0.0); }
ROUTINE(F_StackDiscard) { Value_SetReal(result, GR_StackDiscard() ? 1.0 : 0.0); }

ROUTINE(F_TransformVertex) {
  if (argc != 3) return Code_Error_Report("Illegal argument count or type", true);
  for (int32_t i = 0; i < 3; ++i) {
    if (!IsReal(argc, args, i)) return Code_Error_Report("Illegal argument type", true);
  }
  float p[3] = {A(0), A(1), A(2)};
  GR_TransformPoint(&p[0], &p[1], &p[2]);
  ReturnReals(result, p, 3);
}

// ---- Matrices and the frustum -------------------------------------------------------------------------

struct Plane {
  float a, b, c, d;
};
// Left, right, top, bottom, near, far; the start-up planes reject every sphere of positive extent.
Plane g_frustum[6] = {{-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0},
                      {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}};

ROUTINE(F_MatrixGet) {
  if (argc != 1) return Code_Error_Report("Illegal argument count", true);
  if (!IsReal(argc, args, 0)) return Code_Error_Report("Illegal argument type", true);
  const int32_t type = Numeric_TruncToInt32(args[0].val);
  if (type < MATRIX_VIEW || type > MATRIX_WORLD) return Code_Error_Report("Illegal matrix type", true);
  Matrix m;
  GR_D3D_GetMatrix(type, &m);
  ReturnReals(result, m.m, 16);
}

ROUTINE(F_MatrixSet) {
  if (argc != 2) return Code_Error_Report("Illegal argument count", true);
  if (!IsReal(argc, args, 0) || !IsArray(argc, args, 1))
    return Code_Error_Report("Illegal argument type", true);
  const int32_t type = Numeric_TruncToInt32(args[0].val);
  if (type < MATRIX_VIEW || type > MATRIX_WORLD) return Code_Error_Report("Illegal matrix type", true);
  Matrix m;
  if (!ReadMatrix(&args[1], &m)) return Code_Error_Report("Illegal matrix", true);
  GR_D3D_SetMatrix(type, m);
  GR_SetWorldMatrixDirty();
}

ROUTINE(F_MatrixMultiply) {
  if (argc != 2) return Code_Error_Report("Illegal argument count", true);
  if (!IsArray(argc, args, 0) || !IsArray(argc, args, 1))
    return Code_Error_Report("Illegal argument type", true);
  Matrix a, b, out;
  if (!ReadMatrix(&args[0], &a) || !ReadMatrix(&args[1], &b))
    return Code_Error_Report("Illegal matrix", true);
  Matrix_Multiply(&out, a, b);
  ReturnReals(result, out.m, 16);
}

ROUTINE(F_MatrixBuild) {
  if (argc != 9) return Code_Error_Report("Illegal argument count or type", true);
  for (int32_t i = 0; i < 9; ++i) {
    if (!IsReal(argc, args, i)) return Code_Error_Report("Illegal argument type", true);
  }
  constexpr float kRad = 3.14159265358979f / 180.0f;
  const float rx = -(A(3) * kRad), ry = -(A(4) * kRad), rz = -(A(5) * kRad);
  const float sx = std::sin(rx), cx = std::cos(rx), sy = std::sin(ry), cy = std::cos(ry);
  const float sz = std::sin(rz), cz = std::cos(rz);
  const float Sx = A(6), Sy = A(7), Sz = A(8);
  const float m[16] = {(cy * cz - sx * sy * sz) * Sx,
                       (cy * sz + sx * sy * cz) * Sy,
                       -sy * cx * Sz,
                       0,
                       -sz * cx * Sx,
                       cx * cz * Sy,
                       sx * Sz,
                       0,
                       (sy * cz + cy * sx * sz) * Sx,
                       (sy * sz - cy * sx * cz) * Sy,
                       cx * cy * Sz,
                       0,
                       A(0),
                       A(1),
                       A(2),
                       1};
  ReturnReals(result, m, 16);
}

ROUTINE(F_FrustumBuild) {
  if (argc != 0) return Code_Error_Report("Illegal argument count or type", true);
  Matrix view, projection, m;
  GR_D3D_GetMatrix(MATRIX_VIEW, &view);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, &projection);
  Matrix_Multiply(&m, view, projection);
  auto col = [&](int j) { return Plane{m.m[j], m.m[4 + j], m.m[8 + j], m.m[12 + j]}; };
  const Plane c1 = col(0), c2 = col(1), c3 = col(2), c4 = col(3);
  auto add = [](Plane p, Plane q, float s) {
    return Plane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
  };
  g_frustum[0] = add(c4, c1, 1), g_frustum[1] = add(c4, c1, -1), g_frustum[2] = add(c4, c2, -1);
  g_frustum[3] = add(c4, c2, 1), g_frustum[4] = c3, g_frustum[5] = add(c4, c3, -1);
  for (Plane& p : g_frustum) {
    const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (len == 0.0f) continue;  // a degenerate plane stays as it is rather than turning into NaNs
    p = Plane{p.a / len, p.b / len, p.c / len, p.d / len};
  }
  Value_SetReal(result, 0.0);
}

ROUTINE(F_FrustumTestSphere) {
  if (argc != 4) return Code_Error_Report("Illegal argument count", true);
  if (!IsReal(argc, args, 0)) return Code_Error_Report("Illegal argument type", true);
  const float x = A(0), y = A(1), z = A(2), r = A(3);
  for (const Plane& p : g_frustum) {
    if (p.a * x + p.b * y + p.c * z + p.d + r < 0.0f) return Value_SetReal(result, 0.0);
  }
  Value_SetReal(result, 1.0);
}

// ---- Lights --------------------------------------------------------------------------------------------

// The light index argument, or -1 (after the error report) when it is not 0-7.
int32_t LightIndex(int32_t argc, SValue* args) {
  const int32_t index = Numeric_TruncToInt32(Real(argc, args, 0));
  if (index >= 0 && index < kLightCount) return index;
  Code_Error_Report("Light index out of range - must be between 0 and 7 (inclusive)", false);
  return -1;
}

// The light's colour word (alpha byte 0xFF) into the shader table; returns the word.
uint32_t StoreLightColour(int32_t index, double colour) {
  const uint32_t word = static_cast<uint32_t>(Numeric_TruncToInt32(colour)) | 0xFF000000u;
  float* c = Lights_ShaderStateForWrite().colour[index];
  for (int i = 0; i < 4; ++i) c[i] = static_cast<float>((word >> (8 * i)) & 0xFF) / 255.0f;
  return word;
}

ROUTINE(F_LightDefineAmbient) {
  if (!IsReal(argc, args, 0)) return;
  const uint32_t word = static_cast<uint32_t>(Numeric_TruncToInt32(args[0].val));
  Lights_ShaderStateForWrite().ambient = word;
  GR_SetAmbientLight(word);
}

ROUTINE(F_LightDefineDirection) {
  const int32_t index = LightIndex(argc, args);
  if (index < 0) return Value_SetReal(result, -1.0);
  const uint32_t word = StoreLightColour(index, Real(argc, args, 4));
  float n[3] = {A(1), A(2), A(3)};
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A zero direction lights nothing instead of spreading NaNs through the lighting.
  for (float& c : n) c = len > 0.0f ? c / len : 0.0f;
  ShaderLightState& s = Lights_ShaderStateForWrite();
  const float direction[4] = {-n[0], -n[1], -n[2], 1.0f};
  for (int i = 0; i < 4; ++i) s.direction[index][i] = direction[i], s.positionRange[index][i] = 0.0f;
  GR_DefineDirectionalLight(index, n[0], n[1], n[2], word);
  Value_SetReal(result, -1.0);
}

ROUTINE(F_LightDefinePoint) {
  const int32_t index = LightIndex(argc, args);
  if (index < 0) return Value_SetReal(result, -1.0);
  const uint32_t word = StoreLightColour(index, Real(argc, args, 5));
  ShaderLightState& s = Lights_ShaderStateForWrite();
  const float positionRange[4] = {A(1), A(2), A(3), A(4)};
  for (int i = 0; i < 4; ++i) s.direction[index][i] = 0.0f, s.positionRange[index][i] = positionRange[i];
  GR_DefinePointLight(index, A(1), A(2), A(3), A(4), word);
  Value_SetReal(result, -1.0);
}

ROUTINE(F_LightEnable) {
  const int32_t index = LightIndex(argc, args);
  if (index < 0) return Value_SetReal(result, -1.0);
  const bool on = Flag(argc, args, 1);
  Lights_ShaderStateForWrite().enabled[index] = on ? 1.0f : 0.0f;
  GR_EnableLight(index, on);
  Value_SetReal(result, -1.0);
}

// ---- Models --------------------------------------------------------------------------------------------

int32_t ModelId(int32_t argc, SValue* args) { return Rounded(argc, args, 0); }

// Command `kind` of model argument 0 with the `count` values that follow it; integer fields are
// rounded, and the closed flag of cylinders and cones is on from 0.5.
void AddModelCommand(int32_t kind, int32_t argc, SValue* args, int32_t count) {
  ModelCommand c{};
  c.kind = kind;
  for (int32_t i = 0; i < count && i < 10; ++i) {
    if ((kind == MODEL_CYLINDER || kind == MODEL_CONE) && i == 8) {
      c.values[i].i = Flag(argc, args, i + 1) ? 1 : 0;
    } else if (Model3D_IsIntegerField(kind, i)) {
      c.values[i].i = Rounded(argc, args, i + 1);
    } else {
      c.values[i].f = F(argc, args, i + 1);
    }
  }
  Model3D_AddCommandRaw(ModelId(argc, args), c);
}

ROUTINE(F_ModelCreate) { Value_SetReal(result, Model3D_Create()); }
ROUTINE(F_ModelDestroy) { Model3D_Destroy(ModelId(argc, args)); }
ROUTINE(F_ModelClear) { Model3D_Clear(ModelId(argc, args)); }

bool FileExists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f != nullptr) std::fclose(f);
  return f != nullptr;
}

ROUTINE(F_ModelLoad) {
  if (argc != 2 || !IsReal(argc, args, 0) || Value_Kind(&args[1]) != VALUE_STRING) {
    return Value_SetReal(result, -1.0);
  }
  const char* name = args[1].str != nullptr ? args[1].str : "";
  std::string path;
  bool found = Image_ResolveSavePath(name, &path) && FileExists(path);
  if (!found && SavePath_StaysInside(name) && name[0] != '\0') {
    const char* bundle = Runner_GetGameDirectory();
    path = bundle != nullptr ? bundle : "";
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    found = FileExists(path);
  }
  if (!found) {
    DebugConsole.Output("d3d_model_load - unable to find file %s\n", name);
    return Value_SetReal(result, 0.0);
  }
  Model3D_Load(ModelId(argc, args), path.c_str());
  Value_SetReal(result, 1.0);
}

ROUTINE(F_ModelSave) {
  if (argc != 2 || !IsReal(argc, args, 0) || Value_Kind(&args[1]) != VALUE_STRING) return;
  Value_SetReal(result, -1.0);
  // Names that would leave the save area are refused.
  std::string path;
  if (args[1].str == nullptr || !Image_ResolveSavePath(args[1].str, &path)) return;
  // The save area's folders are made on the way.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0755);
  }
  Model3D_Save(ModelId(argc, args), path.c_str());
}

ROUTINE(F_ModelDraw) { Model3D_Draw(ModelId(argc, args), A(1), A(2), A(3), Texture(argc, args, 4)); }
ROUTINE(F_ModelPrimitiveBegin) {
  ModelCommand c{};
  c.kind = MODEL_BEGIN;
  c.values[0].f = static_cast<float>(Rounded(argc, args, 1));  // the kind, rounded
  Model3D_AddCommandRaw(ModelId(argc, args), c);
}
ROUTINE(F_ModelPrimitiveEnd) { AddModelCommand(MODEL_END, argc, args, 0); }
ROUTINE(F_ModelVertex) { AddModelCommand(MODEL_VERTEX, argc, args, 3); }
ROUTINE(F_ModelVertexColour) { AddModelCommand(MODEL_VERTEX_COLOUR, argc, args, 5); }
ROUTINE(F_ModelVertexTexture) { AddModelCommand(MODEL_VERTEX_TEXTURE, argc, args, 5); }
ROUTINE(F_ModelVertexTextureColour) { AddModelCommand(MODEL_VERTEX_TEXTURE_COLOUR, argc, args, 7); }
ROUTINE(F_ModelVertexNormal) { AddModelCommand(MODEL_VERTEX_NORMAL, argc, args, 6); }
ROUTINE(F_ModelVertexNormalColour) { AddModelCommand(MODEL_VERTEX_NORMAL_COLOUR, argc, args, 8); }
ROUTINE(F_ModelVertexNormalTexture) { AddModelCommand(MODEL_VERTEX_NORMAL_TEXTURE, argc, args, 8); }
ROUTINE(F_ModelVertexNormalTextureColour) {
  AddModelCommand(MODEL_VERTEX_NORMAL_TEXTURE_COLOUR, argc, args, 10);
}
ROUTINE(F_ModelBlock) { AddModelCommand(MODEL_BLOCK, argc, args, 8); }
ROUTINE(F_ModelCylinder) { AddModelCommand(MODEL_CYLINDER, argc, args, 10); }
ROUTINE(F_ModelCone) { AddModelCommand(MODEL_CONE, argc, args, 10); }
ROUTINE(F_ModelEllipsoid) { AddModelCommand(MODEL_ELLIPSOID, argc, args, 9); }
ROUTINE(F_ModelWall) { AddModelCommand(MODEL_WALL, argc, args, 8); }
ROUTINE(F_ModelFloor) { AddModelCommand(MODEL_FLOOR, argc, args, 8); }

// ---- Drawing switches ----------------------------------------------------------------------------------

ROUTINE(F_EnableAlphaBlend) {
  if (argc != 1) return Code_Error_Report("Illegal argument count", false);
  if (!IsReal(argc, args, 0)) return Code_Error_Report("Illegal argument type: true/false expected", false);
  RenderStateCache::SetRenderState(12, static_cast<uint32_t>(Numeric_TruncToInt32(args[0].val)));
  Value_SetReal(result, 0.0);
}

// The textures need nothing from a flush beyond drawing what is queued.
ROUTINE(F_TextureFlush) {
  GR_Batch_Flush();
  Value_SetReal(result, 0.0);
}
#undef A

struct Entry {
  const char* name;
  TRoutine function;
  int32_t argCount;
};

// The order fixes every built-in's index.
const Entry kEntries[] = {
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
static_assert(sizeof kEntries / sizeof kEntries[0] == 94);

}  // namespace

void D3D_RegisterFunctions() {
  for (const Entry& e : kEntries) Function_Add(e.name, e.function, e.argCount);
}
