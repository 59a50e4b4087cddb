// Vector sprites: an animation of shapes stored already triangulated (with optional anti-aliasing
// fringes), placed per frame by instances with a transform, a colour transform, a depth and an optional
// clipping role. The block is read through a bounded reader: every count, offset and index is checked
// and any fault fails the whole read, so a hostile ".qvs" file can neither overrun nor index past an
// array. Drawing is only transforming and batching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// An affine transform for row vectors: x' = a x + c y + tx, y' = b x + d y + ty.
struct SVectorMatrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct SVectorGradientRecord {
  int32_t ratio;    // 0..255
  uint32_t colour;  // device ARGB
};

enum : int32_t { VECTOR_FILL_NONE = 0, VECTOR_FILL_SOLID = 1, VECTOR_FILL_GRADIENT = 2, VECTOR_FILL_BITMAP = 3 };

struct SVectorFill {
  int32_t type = VECTOR_FILL_NONE;  // a style of an unknown type draws nothing
  uint32_t colour = 0;              // solid
  int32_t kind = 0;                 // gradient: 0 linear, 1 radial; bitmap: 0 and 2 repeat
  SVectorMatrix matrix;
  std::vector<SVectorGradientRecord> records;
  int32_t texture = -1;     // gradient texture
  int32_t bitmapId = 0;     // bitmap: the item id named
  int32_t bitmapItem = -1;  // and the index of the first earlier item with it
};

struct SVectorPoint {
  float x, y;
};

struct SVectorMesh {
  int32_t fillStyle = -1, lineStyle = -1;
  std::vector<SVectorPoint> fillVertices;
  std::vector<uint16_t> fillTriangles;  // three indices each, below the fill vertex count
  std::vector<SVectorPoint> lineVertices;
  std::vector<uint16_t> lineTriangles;
  std::vector<uint16_t> fillFringeEdges;  // two indices each
  std::vector<SVectorPoint> fillFringeOffsets;
  std::vector<uint16_t> lineFringeEdges;
  std::vector<SVectorPoint> lineFringeOffsets;
};

struct SVectorGroup {
  std::vector<SVectorFill> fills;
  std::vector<uint32_t> lineColours;  // device ARGB
  std::vector<SVectorMesh> meshes;
};

enum : int32_t { VECTOR_ITEM_EMPTY = 0, VECTOR_ITEM_SHAPE = 1, VECTOR_ITEM_BITMAP = 2 };

struct SVectorItem {
  int32_t type = VECTOR_ITEM_EMPTY;
  int32_t id = 0;
  std::vector<SVectorGroup> groups;  // shape
  int32_t texture = -1;              // bitmap (-1 when it did not decode)
  int32_t width = 0, height = 0;
};

struct SVectorInstance {
  int32_t item = 0;
  int32_t depth = 0;
  int32_t clipDepth = 0;                         // above 0: a mask for the instances up to that depth
  int32_t multiply[4] = {};                      // B, G, R, A (256 is 1.0)
  int32_t add[4] = {};                           // B, G, R, A
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // pixels
  SVectorMatrix matrix;
};

struct SVectorFrame {
  std::vector<SVectorInstance> instances;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // pixels
};

struct SVectorData {
  SVectorData() = default;
  SVectorData(const SVectorData&) = delete;
  SVectorData& operator=(const SVectorData&) = delete;
  // Frees the gradient and bitmap textures.
  ~SVectorData();

  int32_t version = 4;
  std::vector<SVectorItem> items;
  std::vector<SVectorFrame> frames;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // the timeline's bounds, pixels
  int32_t maskWidth = 0, maskHeight = 0;
  std::vector<std::vector<uint8_t>> masks;  // one byte per pixel, 1 solid
};

// Reads a whole block; null (with `error` set when given) for an empty, cut or inconsistent block.
// Gradient textures and decoded bitmaps are made as it reads.
std::unique_ptr<SVectorData> Sprite_VectorParse(const uint8_t* data, size_t size, const char** error = nullptr);

// Runs of one byte each (bit 7 the value, bits 0-6 the length minus 1) into a width x height mask, row
// by row; runs past the last pixel are dropped.
void Sprite_VectorMasksFromRuns(const uint8_t* runs, size_t length, int32_t width, int32_t height,
                                std::vector<uint8_t>* mask);

// What one draw of a frame sent, for tests and the benchmark.
struct SVectorDrawStats {
  uint32_t fillTriangles = 0;
  uint32_t lineTriangles = 0;
  uint32_t fringeTriangles = 0;
  uint32_t maskDraws = 0;
};

// Draws a frame (wrapped into the frames) with its origin at (x, y); angle in degrees, colour
// 0xBBGGRR, alpha 0..1. Every render state it changes is restored before it returns.
void Sprite_VectorDrawFrame(const SVectorData& data, int32_t frame, float xOrigin, float yOrigin, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, float alpha,
                            SVectorDrawStats* stats = nullptr);
