// The view, projection and world matrices, the world stack, the 2-D view camera, the visible view
// area and the culling rectangle sprite drawing tests against. Matrices are 16 floats row by row;
// points are row vectors (p' = p x M); the builders are the left-handed ones of the device.
#pragma once

#include <cstdint>

struct Matrix {
  float m[16];
};

enum : int32_t {
  MATRIX_VIEW = 0,
  MATRIX_PROJECTION = 1,
  MATRIX_WORLD = 2,
  MATRIX_WORLD_VIEW = 3,
  MATRIX_WORLD_VIEW_PROJECTION = 4
};

void GraphicsMatrix_Identity(Matrix* out);
void Matrix_Multiply(Matrix* out, const Matrix& a, const Matrix& b);
void Matrix_BuildLookAt(Matrix* out, const float eye[3], const float target[3], const float up[3]);
void Matrix_BuildPerspectiveFov(Matrix* out, float fovY, float aspect, float zNear, float zFar);
void Matrix_BuildOrtho(Matrix* out, float width, float height, float zNear, float zFar);
void GraphicsMatrix_BuildTranslation(Matrix* out, float x, float y, float z);
void GraphicsMatrix_BuildScaling(Matrix* out, float x, float y, float z);
void Matrix_BuildRotationZ(Matrix* out, float degrees);
// A translation (x, y, z), rotations about x, y and z in degrees, and scales along x, y and z in one
// matrix (what scripts build with matrix_build).
void GraphicsMatrix_BuildFromParts(Matrix* out, float x, float y, float z, float xDegrees, float yDegrees,
                                   float zDegrees, float xScale, float yScale, float zScale);

void GR_D3D_SetMatrix(int32_t index, const Matrix& matrix);
void GR_D3D_GetMatrix(int32_t index, Matrix* out);
void GR_SetWorldMatrixDirty();

// Whether the projection is perspective or orthographic, and its planes (for the fog range).
struct ProjectionInfo {
  bool orthographic;
  float nearPlane, farPlane;
};
ProjectionInfo Graphics_GetProjectionInfo();
void GR_SetPerspective(bool on);
void Graphics_Set3DMode(bool on);
bool Graphics_Get3DMode();
void Graphics_SetSpriteCullingOff(bool on);
bool Graphics_GetSpriteCullingOff();
// The half-pixel offset applied to every projection set while it is on (the clearing quad turns it off).
void Graphics_SetHalfPixelOffset(bool on);
bool Graphics_GetHalfPixelOffset();

void GR_SetViewProjection(float x, float y, float width, float height, float angle);
// The last rectangle given to GR_SetViewProjection (x, y, width, height, angle).
void Graphics_GetViewProjection(float out[5]);
struct IntRect {
  int32_t left, top, right, bottom;
};
void GR_ComputeViewArea(float x, float y, float width, float height, float angle);
IntRect Graphics_GetViewArea();
void GR_UpdateViewBounds();
IntRect Graphics_GetCullingRect();
void GR_SetProjectionPerspective(float x, float y, float width, float height, float angle);

void GR_TransformSetIdentity();
void GR_TransformSetTranslation(float x, float y, float z);
void GR_TransformSetScaling(float x, float y, float z);
void GR_TransformSetRotationX(float degrees);
void GR_TransformSetRotationY(float degrees);
void GR_TransformSetRotationZ(float degrees);
void GR_TransformSetRotationAxis(float x, float y, float z, float degrees);
void GR_TransformAddTranslation(float x, float y, float z);
void GR_TransformAddScaling(float x, float y, float z);
void GR_TransformAddRotationX(float degrees);
void GR_TransformAddRotationY(float degrees);
void GR_TransformAddRotationZ(float degrees);
void GR_TransformAddRotationAxis(float x, float y, float z, float degrees);
void GR_TransformPoint(float* x, float* y, float* z);

void GR_StackClear();
bool GR_StackIsEmpty();
bool GR_StackPush();
bool GR_StackPop();
bool GR_StackTop();
bool GR_StackDiscard();

// The view frustum scripts test spheres against: six planes (left, right, top, bottom, near, far) taken
// from view x projection when built, kept until the next build. Until the first build (and after a
// reset) every sphere of positive extent fails.
void Graphics_FrustumBuild();
// Whether the sphere lies at least partly on the inner side of all six planes.
bool Graphics_FrustumTestSphere(float x, float y, float z, float radius);
