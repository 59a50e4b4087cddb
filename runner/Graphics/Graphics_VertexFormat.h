// Vertex layouts scripts describe element by element; each finished format gets an id (bit 24 plus
// its place in the table) and a device declaration, and lives until shut-down.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/Graphics/Graphics_Device.h"

// Element types: 1-4 floats, 5 colour (0xAARRGGBB), 6 four unsigned bytes.
enum : int32_t {
  VF_FLOAT1 = 1,
  VF_FLOAT2 = 2,
  VF_FLOAT3 = 3,
  VF_FLOAT4 = 4,
  VF_COLOUR = 5,
  VF_UBYTE4 = 6,
};
// Element usages 1-14 (position, colour, normal, texture coordinate, ...).
enum : int32_t { VF_POSITION = 1, VF_USAGE_COLOUR = 2, VF_NORMAL = 3, VF_TEXCOORD = 4 };
constexpr int32_t kVertexFormatIdBase = 16777216;
constexpr int32_t kVertexFormatMaxElements = 32;

struct VertexFormatElement {
  int32_t offset, type, usage;
  uint32_t bit;
};

struct VertexFormat {
  int32_t id = 0;
  std::vector<VertexFormatElement> elements;
  gfx::VertexDeclHandle declaration;
  uint32_t mask = 0;
  int32_t stride = 0;
};

// Bytes of an element type (0 for an unknown type).
int32_t GraphicsVertexFormat_ElementSize(int32_t type);
VertexFormat* VertexFormat_Get(int32_t id);
// The declaration's elements (with the end marker), as the device is given them.
std::vector<gfx::VertexElement> GraphicsVertexFormat_BuildElements(const VertexFormat* format);
void VertexFormat_BuildDeclaration(VertexFormat* format);
void VertexFormat_FreeAll();

// The format scripts build element by element (at most one at a time). Begin is false while another
// is under way; End gives the finished format's id, or -1 when none was begun.
bool GraphicsVertexFormat_BeginBuild();
int32_t GraphicsVertexFormat_EndBuild();
enum class EVertexFormatAdd { Added, NotBegun, Full };  // full: every element bit is taken
EVertexFormatAdd GraphicsVertexFormat_BuildAdd(int32_t type, int32_t usage);
