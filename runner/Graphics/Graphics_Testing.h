// The functions of Graphics that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Graphics/Graphics_PagePrefetch.h"

#include "runner/Graphics/Graphics_3D.h"
#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_Colour.h"
#include "runner/Graphics/Graphics_Draw.h"
#include "runner/Graphics/Graphics_Embedded.h"
#include "runner/Graphics/Graphics_Frame.h"
#include "runner/Graphics/Graphics_Lights.h"
#include "runner/Graphics/Graphics_Matrix.h"
#include "runner/Graphics/Graphics_Model.h"
#include "runner/Graphics/Graphics_Quad.h"
#include "runner/Graphics/Graphics_RenderState.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Graphics/Graphics_VertexBuffer.h"
#include "runner/Graphics/Graphics_VertexFormat.h"

void GR_Primitive3DOverflow();
int32_t Graphics_Primitive3DCount();

uint32_t GraphicsVertexPool_Minimum();
uint32_t GraphicsVertexPool_Count();

// Stores c, b, a into bytes 0, 1, 2.
void Colour_SetRGBTriple(ColourTriple* triple, int32_t a, int32_t b, int32_t c);
// byte 0 << 16 | byte 1 << 8 | byte 2.
uint32_t Colour_TripleToInt(const ColourTriple& triple);

// red | green << 8 | blue << 16, each taken as a byte.
uint32_t Colour_MakeRGB(int32_t red, int32_t green, int32_t blue);
// Colour and alpha back to their start-up values (black, opaque) and the circle precision to 24.
void GraphicsDraw_ResetState();
int32_t GraphicsDraw_GetCirclePrecision();
int32_t GraphicsDraw_PrimitiveCount();

// Stores the table that GR_CreateEmbeddedTexture reads; null falls back to the built-in one.
void GR_SetEmbeddedImages(const uint8_t* table);

bool Graphics_GetManualClear();

// The device cores. Each draws the pending batch first, so vertices queued before a change are
// lit as they were when queued.
void GR_SetAmbientLight(uint32_t colour);
void GR_DefineDirectionalLight(int32_t index, float dx, float dy, float dz, uint32_t colour);
void GR_DefinePointLight(int32_t index, float x, float y, float z, float range, uint32_t colour);
void GR_EnableLight(int32_t index, bool enable);
// All zero again (start-up, tests).
void Graphics_LightsResetShaderState();

bool Matrix_Invert(Matrix* m);
void Matrix_BuildPerspective(Matrix* out, float width, float height, float zNear, float zFar);
void Matrix_BuildRotationX(Matrix* out, float degrees);
void Matrix_BuildRotationY(Matrix* out, float degrees);
void Matrix_BuildRotationAxis(Matrix* out, const float axis[3], float degrees);
void Graphics_FrustumReset();

// Null for an id that names no model.
Model3D* GraphicsModel3D_Get(int32_t id);
// Values beyond those a kind uses should be 0; an integer field passes its value as a float.
void Model3D_AddCommand(int32_t id, int32_t kind, const float values[10]);
bool Model3D_Save(int32_t id, const char* path);
// How many times models ran their commands (recordings), for tests and the profiler.
uint64_t GraphicsModel3D_Recordings();

// The whole texture at (x, y), white with the current draw alpha.
bool Texture_Draw(int32_t id, float x, float y);

FogState Graphics_GetFog();

int32_t Texture_CreateFromDevice(DeviceTexture* texture, int32_t width, int32_t height);
// An id for encoded image data (or a "RAW " block), decoded at once; -1 when it cannot be decoded.
int32_t Texture_CreateFromFileData(const void* data, size_t length);
int32_t GraphicsTexturePage_Count();
// True while a worker is decoding some page.
bool GraphicsTexturePage_PrefetchDecoding();
// The bytes of decoded pages that workers may hold before any is drawn (0: the usual budget), the
// bytes held now, and the workers waiting for room under the budget.
void GraphicsTexturePage_SetPrefetchBudget(size_t bytes);
size_t GraphicsTexturePage_PrefetchHeld();
int32_t GraphicsTexturePage_PrefetchWaiting();
TexturePageEntry* GraphicsTexturePage_Get(int32_t index);

// -1 when the capacity is refused.
int32_t VertexBuffer_Create(uint32_t capacity);

int32_t VertexFormat_AddElement(VertexFormat* format, int32_t type, int32_t usage, uint32_t bit);
void VertexFormat_Finish(VertexFormat* format);

// The entry drawn as by TexturePage_DrawExt once per alpha, in order, in as few passes as the device
// state allows, with the same pixels.
bool GraphicsTexturePage_DrawExtLayers(TexturePageEntry* entry, float xOrigin, float yOrigin, float x, float y,
                                       float xscale, float yscale, float angle, uint32_t colour, const float* alphas,
                                       int32_t count);
