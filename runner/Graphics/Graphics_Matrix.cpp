#include "runner/Graphics/Graphics_Matrix.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Device.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_State.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

void Normalise(float v[3]) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] /= len, v[1] /= len, v[2] /= len;
}

void Cross(float out[3], const float a[3], const float b[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void SetWorld(const Matrix& m) {
  GR_D3D_SetMatrix(MATRIX_WORLD, m);
  GR_SetWorldMatrixDirty();
}

void AddToWorld(const Matrix& m) {
  Matrix out;
  Matrix_Multiply(&out, Graphics_State().transforms.matrices[MATRIX_WORLD], m);
  SetWorld(out);
}

void LookAtView(float x, float y, float width, float height, float angle, float distance) {
  const float cx = x + width / 2, cy = y + height / 2;
  const float radians = -angle * kDegToRad;
  const float eye[3] = {cx, cy, distance};
  const float target[3] = {cx, cy, 0.0f};
  const float up[3] = {std::sin(radians), std::cos(radians), 0.0f};
  Matrix view;
  Matrix_BuildLookAt(&view, eye, target, up);
  GR_D3D_SetMatrix(MATRIX_VIEW, view);
}

}  // namespace

void GraphicsMatrix_Identity(Matrix* out) {
  std::memset(out->m, 0, sizeof out->m);
  out->m[0] = out->m[5] = out->m[10] = out->m[15] = 1.0f;
}

void Matrix_Multiply(Matrix* out, const Matrix& a, const Matrix& b) {
#if defined(__SSE2__)
  // A row of the product four columns at a time: each lane does the scalar sum's products and additions
  // in its order, in single precision without fusing, so the result is the same bit for bit.
  const __m128 b0 = _mm_loadu_ps(b.m), b1 = _mm_loadu_ps(b.m + 4), b2 = _mm_loadu_ps(b.m + 8),
               b3 = _mm_loadu_ps(b.m + 12);
  __m128 rows[4];
  for (int i = 0; i < 4; ++i) {
    const float* row = a.m + 4 * i;
    __m128 sum = _mm_mul_ps(_mm_set1_ps(row[0]), b0);
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(row[1]), b1));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(row[2]), b2));
    rows[i] = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(row[3]), b3));
  }
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(out->m + 4 * i, rows[i]);
#else
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[4 * i + j] = a.m[4 * i] * b.m[j] + a.m[4 * i + 1] * b.m[4 + j] + a.m[4 * i + 2] * b.m[8 + j] +
                       a.m[4 * i + 3] * b.m[12 + j];
    }
  }
  *out = r;
#endif
}

bool Matrix_Invert(Matrix* matrix) {
  const float* m = matrix->m;
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];
  const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0f) return false;
  for (int i = 0; i < 16; ++i) matrix->m[i] = inv[i] / det;
  return true;
}

void Matrix_BuildLookAt(Matrix* out, const float eye[3], const float target[3], const float up[3]) {
  float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  Normalise(z);
  float u[3] = {up[0], up[1], up[2]};
  Normalise(u);
  float x[3];
  Cross(x, u, z);
  Normalise(x);
  float y[3];
  Cross(y, z, x);
  Normalise(y);
  const float m[16] = {x[0], y[0], z[0], 0, x[1],         y[1],         z[1],         0,
                       x[2], y[2], z[2], 0, -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
  std::memcpy(out->m, m, sizeof m);
}

void Matrix_BuildPerspective(Matrix* out, float width, float height, float zNear, float zFar) {
  std::memset(out->m, 0, sizeof out->m);
  out->m[0] = 2 * zNear / width;
  out->m[5] = 2 * zNear / height;
  out->m[10] = zFar / (zFar - zNear);
  out->m[11] = 1;
  out->m[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildPerspectiveFov(Matrix* out, float fovY, float aspect, float zNear, float zFar) {
  std::memset(out->m, 0, sizeof out->m);
  const float s = 1.0f / std::tan(fovY / 2);
  out->m[0] = s / aspect;
  out->m[5] = s;
  out->m[10] = zFar / (zFar - zNear);
  out->m[11] = 1;
  out->m[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildOrtho(Matrix* out, float width, float height, float zNear, float zFar) {
  std::memset(out->m, 0, sizeof out->m);
  out->m[0] = 2 / width;
  out->m[5] = 2 / height;
  out->m[10] = 1 / (zFar - zNear);
  out->m[14] = zNear / (zNear - zFar);
  out->m[15] = 1;
}

void GraphicsMatrix_BuildTranslation(Matrix* out, float x, float y, float z) {
  *out = Matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
}

void GraphicsMatrix_BuildScaling(Matrix* out, float x, float y, float z) {
  GraphicsMatrix_Identity(out);
  out->m[0] = x, out->m[5] = y, out->m[10] = z;
}

void Matrix_BuildRotationX(Matrix* out, float degrees) {
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  GraphicsMatrix_Identity(out);
  out->m[5] = c, out->m[6] = -s, out->m[9] = s, out->m[10] = c;
}

void Matrix_BuildRotationY(Matrix* out, float degrees) {
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  GraphicsMatrix_Identity(out);
  out->m[0] = c, out->m[2] = s, out->m[8] = -s, out->m[10] = c;
}

void Matrix_BuildRotationZ(Matrix* out, float degrees) {
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  GraphicsMatrix_Identity(out);
  out->m[0] = c, out->m[1] = -s, out->m[4] = s, out->m[5] = c;
}

void Matrix_BuildRotationAxis(Matrix* out, const float axis[3], float degrees) {
  float a[3] = {axis[0], axis[1], axis[2]};
  Normalise(a);
  const float x = a[0], y = a[1], z = a[2];
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad), t = 1 - c;
  const float m[16] = {c + t * x * x,
                       t * x * y + s * z,
                       t * x * z - s * y,
                       0,
                       t * x * y - s * z,
                       c + t * y * y,
                       t * y * z + s * x,
                       0,
                       t * x * z + s * y,
                       t * y * z - s * x,
                       c + t * z * z,
                       0,
                       0,
                       0,
                       0,
                       1};
  std::memcpy(out->m, m, sizeof m);
}

void GraphicsMatrix_BuildFromParts(Matrix* out, float x, float y, float z, float xDegrees, float yDegrees,
                                   float zDegrees, float xScale, float yScale, float zScale) {
  constexpr float kRad = 3.14159265358979f / 180.0f;
  const float rx = -(xDegrees * kRad), ry = -(yDegrees * kRad), rz = -(zDegrees * kRad);
  const float sx = std::sin(rx), cx = std::cos(rx), sy = std::sin(ry), cy = std::cos(ry);
  const float sz = std::sin(rz), cz = std::cos(rz);
  const float m[16] = {(cy * cz - sx * sy * sz) * xScale,
                       (cy * sz + sx * sy * cz) * yScale,
                       -sy * cx * zScale,
                       0,
                       -sz * cx * xScale,
                       cx * cz * yScale,
                       sx * zScale,
                       0,
                       (sy * cz + cy * sx * sz) * xScale,
                       (sy * sz - cy * sx * cz) * yScale,
                       cx * cy * zScale,
                       0,
                       x,
                       y,
                       z,
                       1};
  std::memcpy(out->m, m, sizeof m);
}

void GR_D3D_SetMatrix(int32_t index, const Matrix& matrix) {
  STransformState& tf = Graphics_State().transforms;
  gfx::IDevice* device = Graphics_GetDevice();
  if (device == nullptr || index < 0 || index > 2) return;
  GraphicsBatch_FlushKeepingLayers();
  Matrix& stored = tf.matrices[index];
  stored = matrix;
  if (index == MATRIX_WORLD) tf.worldIdentity = false;
  if (index == MATRIX_PROJECTION && tf.halfPixel) {
    const gfx::Viewport vp = Graphics_GetViewport();
    if (vp.width != 0) stored.m[12] -= 1.0f / static_cast<float>(vp.width);
    if (vp.height != 0) stored.m[13] += 1.0f / static_cast<float>(vp.height);
  }
  tf.productsStale = true;
  device->SetTransform(index == MATRIX_VIEW         ? gfx::TS_VIEW
                       : index == MATRIX_PROJECTION ? gfx::TS_PROJECTION
                                                    : gfx::TS_WORLD,
                       stored.m);
  if (index == MATRIX_PROJECTION) GR_ApplyFogRange();
  // An active shader reads the matrices from its constants.
  if (const auto changed = Graphics_State().hooks.matrixChanged) changed();
}

void GR_D3D_GetMatrix(int32_t index, Matrix* out) {
  STransformState& tf = Graphics_State().transforms;
  if (index < 0 || index > 4) return;
  if (index >= MATRIX_WORLD_VIEW && tf.productsStale) {
    Matrix_Multiply(&tf.matrices[MATRIX_WORLD_VIEW], tf.matrices[MATRIX_WORLD], tf.matrices[MATRIX_VIEW]);
    Matrix_Multiply(&tf.matrices[MATRIX_WORLD_VIEW_PROJECTION], tf.matrices[MATRIX_WORLD_VIEW],
                    tf.matrices[MATRIX_PROJECTION]);
    tf.productsStale = false;
  }
  *out = tf.matrices[index];
}

void GR_SetWorldMatrixDirty() { Graphics_State().transforms.worldChanged = true; }

ProjectionInfo Graphics_GetProjectionInfo() {
  STransformState& tf = Graphics_State().transforms;
  return ProjectionInfo{tf.orthographic, tf.nearPlane, tf.farPlane};
}
void GR_SetPerspective(bool on) { Graphics_State().transforms.perspective = on; }
void Graphics_Set3DMode(bool on) { Graphics_State().transforms.mode3D = on; }
bool Graphics_Get3DMode() { return Graphics_State().transforms.mode3D; }
void Graphics_SetSpriteCullingOff(bool on) { Graphics_State().transforms.cullingOff = on; }
bool Graphics_GetSpriteCullingOff() { return Graphics_State().transforms.cullingOff; }
void Graphics_SetHalfPixelOffset(bool on) { Graphics_State().transforms.halfPixel = on; }
bool Graphics_GetHalfPixelOffset() { return Graphics_State().transforms.halfPixel; }

void GR_SetViewProjection(float x, float y, float width, float height, float angle) {
  STransformState& tf = Graphics_State().transforms;
  const float last[5] = {x, y, width, height, angle};
  std::memcpy(tf.lastView, last, sizeof last);
  GR_ComputeViewArea(x, y, width, height, angle);
  Matrix projection;
  tf.nearPlane = 1.0f;
  tf.farPlane = 32000.0f;
  if (tf.mode3D && tf.perspective) {
    LookAtView(x, y, width, height, angle, -width);
    tf.orthographic = false;
    Matrix_BuildPerspective(&projection, 1.0f, height / width, 1.0f, 32000.0f);
  } else {
    LookAtView(x, y, width, height, angle, -16000.0f);
    tf.orthographic = true;
    Matrix_BuildOrtho(&projection, width, tf.mode3D ? height : -height, 1.0f, 32000.0f);
  }
  GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
}

void Graphics_GetViewProjection(float out[5]) {
  const STransformState& tf = Graphics_State().transforms;
  std::memcpy(out, tf.lastView, sizeof tf.lastView);
}

void GR_ComputeViewArea(float x, float y, float width, float height, float angle) {
  STransformState& tf = Graphics_State().transforms;
  IntRect& a = tf.viewArea;
  if (std::fabs(angle) < 0.001f) {
    a.left = static_cast<int32_t>(x - 0.999f);
    a.top = static_cast<int32_t>(y - 0.999f);
    a.right = static_cast<int32_t>(x + width + 0.999f);
    a.bottom = static_cast<int32_t>(y + height + 0.999f);
  } else {
    const float c = std::fabs(std::cos(angle * kDegToRad)), s = std::fabs(std::sin(angle * kDegToRad));
    const float w = c * width + s * height, h = s * width + c * height;
    a.left = static_cast<int32_t>((width - w) / 2 + x);
    a.top = static_cast<int32_t>((height - h) / 2 + y);
    a.right = static_cast<int32_t>((w + width) / 2 + x);
    a.bottom = static_cast<int32_t>((h + height) / 2 + y);
  }
  tf.worldChanged = true;
}

IntRect Graphics_GetViewArea() { return Graphics_State().transforms.viewArea; }

void GR_UpdateViewBounds() {
  STransformState& tf = Graphics_State().transforms;
  if (!tf.worldChanged) return;
  Matrix inv = tf.matrices[MATRIX_WORLD];
  Matrix_Invert(&inv);  // a singular world is used as it is
  const IntRect& a = tf.viewArea;
  const float corners[4][2] = {{static_cast<float>(a.left), static_cast<float>(a.top)},
                               {static_cast<float>(a.right), static_cast<float>(a.top)},
                               {static_cast<float>(a.right), static_cast<float>(a.bottom)},
                               {static_cast<float>(a.left), static_cast<float>(a.bottom)}};
  IntRect r{};
  for (int i = 0; i < 4; ++i) {
    const float px = corners[i][0], py = corners[i][1];
    const int32_t tx = static_cast<int32_t>(px * inv.m[0] + py * inv.m[4] + inv.m[12]);
    const int32_t ty = static_cast<int32_t>(px * inv.m[1] + py * inv.m[5] + inv.m[13]);
    if (i == 0 || tx < r.left) r.left = tx;
    if (i == 0 || tx > r.right) r.right = tx;
    if (i == 0 || ty < r.top) r.top = ty;
    if (i == 0 || ty > r.bottom) r.bottom = ty;
  }
  tf.cullRect = r;
  tf.worldChanged = false;
}

IntRect Graphics_GetCullingRect() { return Graphics_State().transforms.cullRect; }

void GR_SetProjectionPerspective(float x, float y, float width, float height, float angle) {
  STransformState& tf = Graphics_State().transforms;
  LookAtView(x, y, width, height, angle, -width);
  GR_SetWorldMatrixDirty();
  tf.nearPlane = 1.0f;
  tf.farPlane = 32000.0f;
  tf.orthographic = false;
  Matrix projection;
  Matrix_BuildPerspective(&projection, 1.0f, height / width, 1.0f, 32000.0f);
  GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
  GR_SetWorldMatrixDirty();
  tf.cullingOff = false;
}

void GR_TransformSetIdentity() {
  Matrix m;
  GraphicsMatrix_Identity(&m);
  SetWorld(m);
  if (Graphics_GetDevice() != nullptr) Graphics_State().transforms.worldIdentity = true;
}

void GR_TransformSetTranslation(float x, float y, float z) {
  Matrix m;
  GraphicsMatrix_BuildTranslation(&m, x, y, z);
  SetWorld(m);
}

void GR_TransformSetScaling(float x, float y, float z) {
  Matrix m;
  GraphicsMatrix_BuildScaling(&m, x, y, z);
  SetWorld(m);
}

void GR_TransformSetRotationX(float degrees) {
  Matrix m;
  Matrix_BuildRotationX(&m, degrees);
  SetWorld(m);
}
void GR_TransformSetRotationY(float degrees) {
  Matrix m;
  Matrix_BuildRotationY(&m, degrees);
  SetWorld(m);
}
void GR_TransformSetRotationZ(float degrees) {
  Matrix m;
  Matrix_BuildRotationZ(&m, degrees);
  SetWorld(m);
}

void GR_TransformSetRotationAxis(float x, float y, float z, float degrees) {
  const float axis[3] = {x, y, z};
  Matrix m;
  Matrix_BuildRotationAxis(&m, axis, -degrees);
  SetWorld(m);
}

void GR_TransformAddTranslation(float x, float y, float z) {
  Matrix m;
  GraphicsMatrix_BuildTranslation(&m, x, y, z);
  // The identity times a translation is the translation, bit for bit, when its offsets are normal
  // numbers or +0 (-0 would come out +0, an infinity as NaN): a part's first move after its reset.
  auto plain = [](float v) { return std::isnormal(v) || (v == 0.0f && !std::signbit(v)); };
  if (Graphics_State().transforms.worldIdentity && plain(x) && plain(y) && plain(z)) {
    SetWorld(m);
    return;
  }
  AddToWorld(m);
}

void GR_TransformAddScaling(float x, float y, float z) {
  Matrix m;
  GraphicsMatrix_BuildScaling(&m, x, y, z);
  AddToWorld(m);
}

void GR_TransformAddRotationX(float degrees) {
  Matrix m;
  Matrix_BuildRotationX(&m, degrees);
  AddToWorld(m);
}
void GR_TransformAddRotationY(float degrees) {
  Matrix m;
  Matrix_BuildRotationY(&m, degrees);
  AddToWorld(m);
}
void GR_TransformAddRotationZ(float degrees) {
  Matrix m;
  Matrix_BuildRotationZ(&m, degrees);
  AddToWorld(m);
}

void GR_TransformAddRotationAxis(float x, float y, float z, float degrees) {
  const float axis[3] = {x, y, z};
  Matrix m;
  Matrix_BuildRotationAxis(&m, axis, -degrees);
  AddToWorld(m);
}

void GR_TransformPoint(float* x, float* y, float* z) {
  const float* w = Graphics_State().transforms.matrices[MATRIX_WORLD].m;
  const float px = *x, py = *y, pz = *z;
  *x = px * w[0] + py * w[4] + pz * w[8] + w[12];
  *y = px * w[1] + py * w[5] + pz * w[9] + w[13];
  *z = px * w[2] + py * w[6] + pz * w[10] + w[14];
}

void GR_StackClear() { Graphics_State().transforms.depth = -1; }
bool GR_StackIsEmpty() { return Graphics_State().transforms.depth < 0; }

bool GR_StackPush() {
  STransformState& tf = Graphics_State().transforms;
  if (tf.depth >= kStackSlots - 1) return false;
  ++tf.depth;
  tf.stack[tf.depth] = tf.matrices[MATRIX_WORLD];
  return true;
}

bool GR_StackPop() {
  STransformState& tf = Graphics_State().transforms;
  if (tf.depth < 0) return false;
  SetWorld(tf.stack[tf.depth]);
  --tf.depth;
  return true;
}

bool GR_StackTop() {
  STransformState& tf = Graphics_State().transforms;
  if (tf.depth < 0) return false;
  SetWorld(tf.stack[tf.depth]);
  return true;
}

bool GR_StackDiscard() {
  STransformState& tf = Graphics_State().transforms;
  if (tf.depth < 0) return false;
  --tf.depth;
  return true;
}

void Graphics_FrustumBuild() {
  STransformState& tf = Graphics_State().transforms;
  Matrix m;
  Matrix_Multiply(&m, tf.matrices[MATRIX_VIEW], tf.matrices[MATRIX_PROJECTION]);
  auto column = [&](int j) { return FrustumPlane{m.m[j], m.m[4 + j], m.m[8 + j], m.m[12 + j]}; };
  const FrustumPlane c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
  auto add = [](FrustumPlane p, FrustumPlane q, float s) {
    return FrustumPlane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
  };
  tf.frustum[0] = add(c4, c1, 1), tf.frustum[1] = add(c4, c1, -1), tf.frustum[2] = add(c4, c2, -1);
  tf.frustum[3] = add(c4, c2, 1), tf.frustum[4] = c3, tf.frustum[5] = add(c4, c3, -1);
  for (FrustumPlane& p : tf.frustum) {
    const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    p = FrustumPlane{p.a / len, p.b / len, p.c / len, p.d / len};
  }
}

bool Graphics_FrustumTestSphere(float x, float y, float z, float radius) {
  for (const FrustumPlane& p : Graphics_State().transforms.frustum) {
    if (p.a * x + p.b * y + p.c * z + p.d + radius < 0.0f) return false;
  }
  return true;
}

void Graphics_FrustumReset() {
  for (FrustumPlane& p : Graphics_State().transforms.frustum) p = kStartPlane;
}
