// 3-D models: lists of drawing commands (primitives, vertices, shapes) that scripts append. The first
// draw of a model with a texture runs the commands once while a recorder turns every primitive into
// plain triangle, line and point lists; later draws replay those from static vertex buffers, with
// only the vertices that took the draw colour recoloured when it changes. Models save to and load
// from a small text file.
#pragma once

#include <cstdint>
#include <string>

#include "runner/Graphics/Graphics_Batch.h"

enum : int32_t {
  MODEL_BEGIN = 0,
  MODEL_END = 1,
  MODEL_VERTEX = 2,
  MODEL_VERTEX_COLOUR = 3,
  MODEL_VERTEX_TEXTURE = 4,
  MODEL_VERTEX_TEXTURE_COLOUR = 5,
  MODEL_VERTEX_NORMAL = 6,
  MODEL_VERTEX_NORMAL_COLOUR = 7,
  MODEL_VERTEX_NORMAL_TEXTURE = 8,
  MODEL_VERTEX_NORMAL_TEXTURE_COLOUR = 9,
  MODEL_BLOCK = 10,
  MODEL_CYLINDER = 11,
  MODEL_CONE = 12,
  MODEL_ELLIPSOID = 13,
  MODEL_WALL = 14,
  MODEL_FLOOR = 15,
};

// One command: ten values, each a float or (for colours, closed flags and step counts) an integer.
union ModelValue {
  float f;
  int32_t i;
};
struct ModelCommand {
  int32_t kind;
  ModelValue values[10];
};
// Whether value `index` (0-9) of a command kind holds an integer.
bool GraphicsModel3D_IsIntegerField(int32_t kind, int32_t index);

// A list of 36-byte vertices with the static device buffer made from it on first replay.
struct RecordedList {
  SVertexPosNormalColourUV* vertices;
  uint32_t count, capacity;
  VertexBatchBuffer buffer;
  bool hasBuffer;
};

// What one model drew with one texture handle.
struct RecordedBatch {
  RecordedBatch* next;
  RecordedBatch* previous;
  // The draw colour (bit 0 clear) its colour-taking vertices hold; 1 when it has none; -2 before
  // recording.
  int32_t colourKey;
  int64_t texture;
  DeviceTexture* deviceTexture;
  RecordedList triangles, lines, points;

  void Record(int32_t kind, uint32_t count, const SVertexPosNormalColourUV* vertices);
  void Recolour(uint32_t colour);
  void Replay(float x, float y, float z);
  void ReleaseBuffers();
  void Free();
};

// The batch primitives go to instead of the vertex batch (null unless a model's commands are running).
RecordedBatch* GraphicsModel3D_RecordingTarget();

struct Model3D {
  int32_t commandCount, capacity;
  ModelCommand* commands;
  RecordedBatch* first;
  RecordedBatch* last;
  int32_t batchCount;
};

int32_t Model3D_Create();
void Model3D_Destroy(int32_t id);
void Model3D_Clear(int32_t id);
void GraphicsModel3D_AddCommandRaw(int32_t id, const ModelCommand& command);
// A command as scripts give it: integer fields rounded (halves to even), the closed flag of cylinders
// and cones on from 0.5, the other fields in single precision. Values beyond those a kind uses should
// be 0.
void GraphicsModel3D_AddScriptCommand(int32_t id, int32_t kind, const double values[10]);
// The model file at a path the runner chose (the save replaces the file only whole).
bool Model3D_Load(int32_t id, const char* path);
// A script's model file. A name is refused unless it stays inside its folder (neither absolute nor
// with a ".." part). Saving goes into the save area, its folders made on the way; false when refused
// or not written.
bool GraphicsModel3D_SaveFile(int32_t id, const char* name);
// Where a script's model file is read from: the save area when the file is there, else the bundle;
// false when refused or in neither.
bool GraphicsModel3D_FindFile(const char* name, std::string* path);
void Model3D_Draw(int32_t id, float x, float y, float z, int64_t texture);
// Destroys every model (end of the game, tests).
void GraphicsModel3D_FreeAll();
