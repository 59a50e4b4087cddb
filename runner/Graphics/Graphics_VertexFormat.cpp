#include "runner/Graphics/Graphics_VertexFormat.h"

#include "runner/Graphics/Graphics_Batch.h"
#include "runner/Graphics/Graphics_State.h"

namespace {

// Script usages 1-14 by the device's usage numbers (6 and 8 map like 5 and 7).
constexpr uint8_t kDeviceUsage[15] = {0,
                                      gfx::DECLUSAGE_POSITION,
                                      gfx::DECLUSAGE_COLOR,
                                      gfx::DECLUSAGE_NORMAL,
                                      gfx::DECLUSAGE_TEXCOORD,
                                      gfx::DECLUSAGE_BLENDWEIGHT,
                                      gfx::DECLUSAGE_BLENDWEIGHT,
                                      gfx::DECLUSAGE_TANGENT,
                                      gfx::DECLUSAGE_TANGENT,
                                      gfx::DECLUSAGE_BINORMAL,
                                      gfx::DECLUSAGE_TESSFACTOR,
                                      gfx::DECLUSAGE_POSITIONT,
                                      gfx::DECLUSAGE_FOG,
                                      gfx::DECLUSAGE_DEPTH,
                                      gfx::DECLUSAGE_SAMPLE};

uint32_t CustomSize(uint32_t format) {
  const VertexFormat* f = VertexFormat_Get(static_cast<int32_t>(format));
  return f != nullptr ? static_cast<uint32_t>(f->stride) : 0;
}

}  // namespace

int32_t GraphicsVertexFormat_ElementSize(int32_t type) {
  if (type >= VF_FLOAT1 && type <= VF_FLOAT4) return 4 * type;
  return type == VF_COLOUR || type == VF_UBYTE4 ? 4 : 0;
}

VertexFormat* VertexFormat_Get(int32_t id) {
  SVertexFormatState& vf = Graphics_State().vertexFormats;
  if (id < kVertexFormatIdBase) return nullptr;
  const int64_t position = static_cast<int64_t>(id) - kVertexFormatIdBase;
  return position < static_cast<int64_t>(vf.formats.size()) ? vf.formats[static_cast<size_t>(position)] : nullptr;
}

int32_t VertexFormat_AddElement(VertexFormat* format, int32_t type, int32_t usage, uint32_t bit) {
  format->elements.push_back(VertexFormatElement{format->stride, type, usage, bit});
  format->mask |= bit;
  format->stride += GraphicsVertexFormat_ElementSize(type);
  return format->stride;
}

void VertexFormat_Finish(VertexFormat* format) {
  SVertexFormatState& vf = Graphics_State().vertexFormats;
  format->id = kVertexFormatIdBase + static_cast<int32_t>(vf.formats.size());
  vf.formats.push_back(format);
  Graphics_SetCustomFormatSize(CustomSize);
  VertexFormat_BuildDeclaration(format);
}

std::vector<gfx::VertexElement> GraphicsVertexFormat_BuildElements(const VertexFormat* format) {
  std::vector<gfx::VertexElement> out;
  int32_t usageCount[15] = {};
  for (const VertexFormatElement& e : format->elements) {
    gfx::VertexElement v;
    v.stream = 0;
    v.offset = static_cast<uint16_t>(e.offset);
    v.type = static_cast<uint8_t>(e.type - 1);  // FLOAT1 .. UBYTE4 are 0 .. 5
    v.method = 0;
    const int32_t usage = e.usage >= 1 && e.usage <= 14 ? e.usage : 0;
    v.usage = kDeviceUsage[usage];
    v.usageIndex = static_cast<uint8_t>(usageCount[usage]++);
    out.push_back(v);
  }
  gfx::VertexElement end;
  end.stream = 0xFF;
  end.offset = 0;
  end.type = gfx::DECLTYPE_UNUSED;
  end.method = 0;
  end.usage = 0;
  end.usageIndex = 0;
  out.push_back(end);
  return out;
}

void VertexFormat_BuildDeclaration(VertexFormat* format) {
  gfx::IDevice* device = Graphics_GetDevice();
  format->declaration = gfx::VertexDeclHandle{};
  if (device == nullptr) return;
  const auto elements = GraphicsVertexFormat_BuildElements(format);
  if (device->CreateVertexDeclaration(elements.data(), static_cast<uint32_t>(elements.size()), &format->declaration) !=
      gfx::kOk) {
    format->declaration = gfx::VertexDeclHandle{};
  }
}

void VertexFormat_FreeAll() {
  SVertexFormatState& vf = Graphics_State().vertexFormats;
  gfx::IDevice* device = Graphics_GetDevice();
  for (VertexFormat* f : vf.formats) {
    if (device != nullptr && f->declaration.id != 0) device->Release(f->declaration);
    delete f;
  }
  vf.formats.clear();
  delete vf.builder.format;
  vf.builder = SVertexFormatBuilder{};
}

bool GraphicsVertexFormat_BeginBuild() {
  SVertexFormatState& vf = Graphics_State().vertexFormats;
  if (vf.builder.format != nullptr) return false;
  vf.builder.format = new VertexFormat;
  vf.builder.nextBit = 1;
  return true;
}

int32_t GraphicsVertexFormat_EndBuild() {
  SVertexFormatState& vf = Graphics_State().vertexFormats;
  VertexFormat* format = vf.builder.format;
  if (format == nullptr) return -1;
  vf.builder.format = nullptr;
  VertexFormat_Finish(format);
  return format->id;
}

EVertexFormatAdd GraphicsVertexFormat_BuildAdd(int32_t type, int32_t usage) {
  SVertexFormatState& vf = Graphics_State().vertexFormats;
  if (vf.builder.format == nullptr) return EVertexFormatAdd::NotBegun;
  if (vf.builder.nextBit == 0) return EVertexFormatAdd::Full;
  VertexFormat_AddElement(vf.builder.format, type, usage, vf.builder.nextBit);
  vf.builder.nextBit <<= 1;
  return EVertexFormatAdd::Added;
}
