// The vertex format and vertex buffer built-ins, with the vertex builder's two handler sets: the
// validating one, which checks every call and lets the elements of a vertex come in any order, and
// the fast one, which appends in format order and checks only what keeps memory safe.
#include <algorithm>
#include <cstring>
#include <string>

#include "runner/Base/Numeric.h"
#include "runner/Code/IBuffer.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Code/VM_Error.h"
#include "runner/Code/Value.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Graphics/VertexBuffer.h"

namespace {

bool IsReal(const SValue& v) { return Value_Kind(&v) == VALUE_REAL; }

bool AllReal(int32_t argc, const SValue* args) {
  for (int32_t i = 0; i < argc; ++i) {
    if (!IsReal(args[i])) return false;
  }
  return true;
}

void Warn(const std::string& text) { Code_Error_Report(text.c_str(), false); }
void Fatal(const char* text) { Code_Error_Report(text, true); }

int32_t Int(const SValue& v) { return Numeric_TruncToInt32(v.val); }

// ---- Formats ----

void F_VertexFormatBegin(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  Value_SetReal(result, -1.0);
  if (argc != 0) return Warn("vertex_format_begin(): Illegal argument count");
  VertexFormatBuilder& b = VertexFormat_Builder();
  if (b.format != nullptr)
    return Warn("vertex_format_begin(): Can't start a new format, still creating another one.");
  b.format = new VertexFormat;
  b.nextBit = 1;
}

void F_VertexFormatEnd(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  Value_SetReal(result, -1.0);
  if (argc != 0) return Warn("vertex_format_end(): Illegal argument count");
  VertexFormatBuilder& b = VertexFormat_Builder();
  if (b.format == nullptr) return Warn("vertex_format_end(): Can't end format, you haven't started one yet.");
  VertexFormat* format = b.format;
  b.format = nullptr;
  VertexFormat_Finish(format);
  Value_SetReal(result, format->id);
}

void AddElement(SValue* result, int32_t argc, int32_t expected, const char* name, int32_t type,
                int32_t usage) {
  Value_SetReal(result, -1.0);
  const std::string prefix = std::string(name) + "()";
  if (argc != expected) return Warn(prefix + ": Illegal argument count");
  VertexFormatBuilder& b = VertexFormat_Builder();
  if (b.format == nullptr) return Warn(prefix + ": haven't started a new format.");
  if (b.nextBit == 0) return Warn(prefix + ": Too many elements");
  VertexFormat_AddElement(b.format, type, usage, b.nextBit);
  b.nextBit <<= 1;
}

void F_VertexFormatAddPosition(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  AddElement(result, argc, 0, "vertex_format_add_position", VF_FLOAT2, VF_POSITION);
}
void F_VertexFormatAddPosition3d(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  AddElement(result, argc, 0, "vertex_format_add_position_3d", VF_FLOAT3, VF_POSITION);
}
void F_VertexFormatAddColour(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  AddElement(result, argc, 0, "vertex_format_add_colour", VF_COLOUR, VF_USAGE_COLOUR);
}
void F_VertexFormatAddNormal(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  AddElement(result, argc, 0, "vertex_format_add_normal", VF_FLOAT3, VF_NORMAL);
}
void F_VertexFormatAddTextcoord(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  AddElement(result, argc, 0, "vertex_format_add_textcoord", VF_FLOAT2, VF_TEXCOORD);
}

void F_VertexFormatAddCustom(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 2) return Warn("vertex_format_add_custom(): Illegal argument count");
  if (!AllReal(2, args)) return Warn("vertex_format_add_custom(): incorrect formats.");
  const int32_t type = Int(args[0]), usage = Int(args[1]);
  if (type < VF_FLOAT1 || type > VF_UBYTE4) return Warn("vertex_format_add_custom(): illegal types");
  if (usage < 1 || usage > 14) return Warn("vertex_format_add_custom(): illegal usage");
  AddElement(result, argc, 2, "vertex_format_add_custom", type, usage);
}

// ---- Buffers ----

int32_t CreateBuffer(int64_t size) {
  if (size < 0 || size > kVertexBufferMaxBytes) return -1;
  return VertexBuffer_Create(static_cast<uint32_t>(std::max<int64_t>(size, 256)));
}

void F_VertexCreateBuffer(SValue* result, CInstance*, CInstance*, int32_t argc, SValue*) {
  Value_SetReal(result, -1.0);
  if (argc != 0) return Fatal("vertex_create_buffer: Illegal argument count");
  Value_SetReal(result, CreateBuffer(32768));
}

void F_VertexCreateBufferExt(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 1) return Fatal("vertex_create_buffer: Illegal argument count");
  if (!IsReal(args[0])) return Fatal("vertex_create_buffer: Illegal argument type");
  // A negative or oversized request makes no buffer.
  const int32_t id = CreateBuffer(Numeric_TruncToInt64(args[0].val));
  if (id < 0) return Fatal("vertex_create_buffer: Illegal argument type");
  Value_SetReal(result, id);
}

// The buffer named by a one-argument built-in; null after reporting.
VertexBuffer* OneBuffer(int32_t argc, SValue* args, const char* name, const char* invalid, bool unfrozen) {
  const std::string prefix(name);
  if (argc != 1) return Fatal((prefix + ": Illegal argument count").c_str()), nullptr;
  if (!IsReal(args[0])) return Fatal((prefix + ": Illegal argument type").c_str()), nullptr;
  VertexBuffer* buffer = VertexBuffer_Get(Int(args[0]));
  if (buffer == nullptr || (unfrozen && buffer->frozen)) return Fatal((prefix + invalid).c_str()), nullptr;
  return buffer;
}

void F_VertexDeleteBuffer(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (OneBuffer(argc, args, "vertex_delete_buffer", ": Invalid vertex buffer specified", false) == nullptr) {
    return;
  }
  VertexBuffer_Delete(Int(args[0]));
}

void F_VertexBegin(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 2) return Fatal("vertex_begin: Illegal argument count");
  if (!AllReal(2, args)) return Fatal("vertex_begin: Illegal argument type");
  VertexBuffer* buffer = VertexBuffer_Get(Int(args[0]));
  if (buffer == nullptr || buffer->frozen) return Fatal("vertex_begin: Illegal vertex buffer specified.");
  VertexFormat* format = VertexFormat_Get(Int(args[1]));
  if (format == nullptr) return Fatal("vertex_create_buffer: Illegal vertex format specified");
  buffer->writeLength = 0;
  buffer->vertexCount = 0;
  buffer->writtenBits = 0;
  buffer->elementsWritten = 0;
  buffer->writing = format;
  buffer->formatElementCount = static_cast<int32_t>(format->elements.size());
  buffer->contents = nullptr;
  Value_SetReal(result, 0.0);
}

void F_VertexEnd(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  VertexBuffer* buffer = OneBuffer(argc, args, "vertex_end", ": Illegal vertex buffer specified.", true);
  if (buffer == nullptr) return;
  if (buffer->writtenBits != 0) return Fatal("vertex_end: Must finish writing vertex before end.");
  if (buffer->writing != nullptr) buffer->contents = buffer->writing;
  buffer->writing = nullptr;
  Value_SetReal(result, 0.0);
}

// ---- Validating writers ----

// The element of the current vertex a writer fills (usage 0: any usage), or null after reporting.
uint8_t* BuilderSlot(int32_t argc, SValue* args, int32_t expected, int32_t usage, int32_t type,
                     VertexBuffer** out, uint32_t* bit) {
  if (argc != expected) return Fatal("VERTEX BUILDER: Illegal argument count"), nullptr;
  if (!AllReal(argc, args)) return Fatal("VERTEX BUILDER: Illegal argument type"), nullptr;
  VertexBuffer* buffer = VertexBuffer_Get(Int(args[0]));
  if (buffer == nullptr || buffer->frozen)
    return Fatal("VERTEX BUILDER: Illegal vertex buffer specified."), nullptr;
  const VertexFormat* format = buffer->writing;
  if (format == nullptr)
    return Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer"), nullptr;
  const uint32_t stride = static_cast<uint32_t>(format->stride);
  if (buffer->writtenBits == 0 &&
      !VertexBuffer_Grow(buffer, uint64_t{buffer->writeLength} + stride, stride)) {
    return Fatal("VERTEX BUILDER: Vertex buffer is too large"), nullptr;
  }
  bool matched = false;
  for (const VertexFormatElement& e : format->elements) {
    if (e.type != type || (usage != 0 && e.usage != usage)) continue;
    matched = true;
    if (buffer->writtenBits & e.bit) continue;
    *out = buffer;
    *bit = e.bit;
    return buffer->data + buffer->writeLength + e.offset;
  }
  if (matched) {
    Fatal("VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
  } else {
    Fatal("VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
  }
  return nullptr;
}

void Written(VertexBuffer* buffer, uint32_t bit) {
  buffer->writtenBits |= bit;
  if (buffer->writtenBits == buffer->writing->mask) {
    buffer->writtenBits = 0;
    ++buffer->vertexCount;
    buffer->writeLength += static_cast<uint32_t>(buffer->writing->stride);
  }
}

void PutFloats(uint8_t* at, const SValue* args, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const float f = static_cast<float>(args[i].val);
    std::memcpy(at + 4 * i, &f, 4);
  }
}

uint32_t PackColour(double colour, double alpha) {
  const uint32_t c = static_cast<uint32_t>(Numeric_TruncToInt32(colour));
  const int64_t a = std::clamp<int64_t>(Numeric_TruncToInt64(alpha * 255.0), 0, 255);
  return (static_cast<uint32_t>(a) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void PutWord(uint8_t* at, uint32_t word) { std::memcpy(at, &word, 4); }

void PutBytes(uint8_t* at, const SValue* args) {
  for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(Numeric_TruncToInt32(args[i].val) & 0xFF);
}

template <int32_t Argc, int32_t Usage, int32_t Type>
void ValidatingFloats(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  VertexBuffer* buffer = nullptr;
  uint32_t bit = 0;
  uint8_t* at = BuilderSlot(argc, args, Argc, Usage, Type, &buffer, &bit);
  if (at == nullptr) return;
  PutFloats(at, args + 1, Argc - 1);
  Written(buffer, bit);
}

void V_Colour(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  VertexBuffer* buffer = nullptr;
  uint32_t bit = 0;
  uint8_t* at = BuilderSlot(argc, args, 3, VF_USAGE_COLOUR, VF_COLOUR, &buffer, &bit);
  if (at == nullptr) return;
  PutWord(at, PackColour(args[1].val, args[2].val));
  Written(buffer, bit);
}

void V_Argb(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  VertexBuffer* buffer = nullptr;
  uint32_t bit = 0;
  uint8_t* at = BuilderSlot(argc, args, 2, VF_USAGE_COLOUR, VF_COLOUR, &buffer, &bit);
  if (at == nullptr) return;
  PutWord(at, static_cast<uint32_t>(Numeric_TruncToInt32(args[1].val)));
  Written(buffer, bit);
}

void V_Ubyte4(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  VertexBuffer* buffer = nullptr;
  uint32_t bit = 0;
  uint8_t* at = BuilderSlot(argc, args, 5, 0, VF_UBYTE4, &buffer, &bit);
  if (at == nullptr) return;
  PutBytes(at, args + 1);
  Written(buffer, bit);
}

// ---- Fast writers ----

double Num(const SValue& v) { return IsReal(v) ? v.val : 0.0; }

// Room for `bytes` at the write position of a buffer being written, counted as one element; null
// (nothing written) for anything that is not such a buffer.
uint8_t* FastSlot(int32_t argc, SValue* args, int32_t expected, uint32_t bytes) {
  if (argc < expected || !IsReal(args[0])) return nullptr;
  VertexBuffer* buffer = VertexBuffer_Get(Int(args[0]));
  if (buffer == nullptr || buffer->frozen || buffer->writing == nullptr) return nullptr;
  if (!VertexBuffer_Grow(buffer, uint64_t{buffer->writeLength} + bytes,
                         static_cast<uint32_t>(buffer->writing->stride))) {
    return nullptr;
  }
  uint8_t* at = buffer->data + buffer->writeLength;
  buffer->writeLength += bytes;
  if (++buffer->elementsWritten >= buffer->formatElementCount) {
    ++buffer->vertexCount;
    buffer->elementsWritten = 0;
  }
  return at;
}

template <int32_t Argc>
void FastFloats(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  uint8_t* at = FastSlot(argc, args, Argc, 4 * (Argc - 1));
  if (at == nullptr) return;
  for (int32_t i = 1; i < Argc; ++i) {
    const float f = static_cast<float>(Num(args[i]));
    std::memcpy(at + 4 * (i - 1), &f, 4);
  }
}

void Fast_Colour(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (uint8_t* at = FastSlot(argc, args, 3, 4)) PutWord(at, PackColour(Num(args[1]), Num(args[2])));
}

void Fast_Argb(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (uint8_t* at = FastSlot(argc, args, 2, 4))
    PutWord(at, static_cast<uint32_t>(Numeric_TruncToInt32(Num(args[1]))));
}

void Fast_Ubyte4(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  uint8_t* at = FastSlot(argc, args, 5, 4);
  if (at == nullptr) return;
  for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(Numeric_TruncToInt32(Num(args[i + 1])) & 0xFF);
}

// ---- Submit and freeze ----

DeviceTexture* ResolveTexture(SValue* args, int32_t index) {
  const int32_t id = Texture_ResolveHandle(Code_GetArgNumberOrPointer(args, index));
  return id >= 0 ? Texture_GetDeviceTexture(id) : nullptr;
}

bool IsNumberOrPointer(const SValue& v) {
  const uint32_t kind = Value_Kind(&v);
  return kind == VALUE_REAL || kind == VALUE_INT64 || kind == VALUE_INT32 || kind == VALUE_PTR;
}

void V_Submit(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc != 3) return Fatal("vertex_submit: Illegal argument count");
  if (!IsReal(args[0]) || !IsReal(args[1]) || !IsNumberOrPointer(args[2])) {
    return Fatal("vertex_submit: Illegal argument type");
  }
  VertexBuffer* buffer = VertexBuffer_Get(Int(args[0]));
  if (buffer == nullptr) return Fatal("vertex_submit: Illegal vertex buffer specified.");
  if (buffer->contents == nullptr)
    return Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
  const int32_t kind = Int(args[1]);
  if (kind < 1 || kind > 5) return Fatal("vertex_submit: Primitive type error.");
  VertexBuffer_Submit(buffer, kind, ResolveTexture(args, 2));
}

void Fast_Submit(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc < 3 || !IsReal(args[0]) || !IsReal(args[1])) return;
  VertexBuffer* buffer = VertexBuffer_Get(Int(args[0]));
  const int32_t kind = Int(args[1]);
  if (buffer == nullptr || buffer->contents == nullptr || kind < 1 || kind > 5) return;
  VertexBuffer_Submit(buffer, kind, ResolveTexture(args, 2));
}

void V_Freeze(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  VertexBuffer* buffer = OneBuffer(argc, args, "vertex_freeze", ": Illegal vertex buffer specified.", true);
  if (buffer == nullptr) return;
  if (buffer->writing != nullptr) return Fatal("vertex_freeze: must end the vertex builder first");
  VertexBuffer_Freeze(buffer);
  Value_SetReal(result, 0.0);
}

void Fast_Freeze(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc < 1 || !IsReal(args[0])) return;
  VertexBuffer* buffer = VertexBuffer_Get(Int(args[0]));
  if (buffer == nullptr || buffer->frozen || buffer->writing != nullptr) return;
  VertexBuffer_Freeze(buffer);
  Value_SetReal(result, 0.0);
}

void F_VertexGetNumber(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  VertexBuffer* buffer =
      OneBuffer(argc, args, "vertex_get_number", ": specified vertex buffer doesn't exists", false);
  if (buffer != nullptr) Value_SetReal(result, buffer->vertexCount);
}

void F_VertexGetBufferSize(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  Value_SetReal(result, -1.0);
  if (argc < 1) return;
  VertexBuffer* buffer = VertexBuffer_Get(Code_GetArgInt(args, 0));
  if (buffer == nullptr) return VM_RuntimeError("Vertex Buffer index is out of range");
  Value_SetReal(result, buffer->capacity);
}

// ---- From data buffers ----

// Copies `bytes` from `offset` of a data buffer; a wrapping buffer wraps around its end, others give
// what they hold and leave the rest zero.
void CopyFromData(uint8_t* out, IBuffer* source, int64_t offset, uint64_t bytes) {
  const uint8_t* data = source->GetDataPtr();
  const int64_t size = source->Size();
  if (data == nullptr || size <= 0) return;
  if (source->Type() == eBuffer_Wrap) {
    int64_t at = ((offset % size) + size) % size;
    for (uint64_t done = 0; done < bytes;) {
      const uint64_t run = std::min<uint64_t>(bytes - done, static_cast<uint64_t>(size - at));
      std::memcpy(out + done, data + at, static_cast<size_t>(run));
      done += run;
      at = 0;
    }
    return;
  }
  if (offset < 0 || offset >= size) return;
  std::memcpy(out, data + offset,
              static_cast<size_t>(std::min<uint64_t>(bytes, static_cast<uint64_t>(size - offset))));
}

void FromBuffer(SValue* result, int32_t argc, SValue* args, bool ext) {
  Value_SetReal(result, -1.0);
  const std::string prefix =
      ext ? "vertex_create_buffer_from_buffer_ext" : "vertex_create_buffer_from_buffer";
  if (argc != (ext ? 4 : 2)) return Fatal((prefix + ": Illegal argument count").c_str());
  if (!AllReal(argc, args)) return Fatal((prefix + ": Illegal argument type").c_str());
  IBuffer* source = VertexBuffer_FindDataBuffer(Int(args[0]));
  if (source == nullptr) return Fatal((prefix + ": specified buffer doesn't exists").c_str());
  VertexFormat* format = VertexFormat_Get(Int(args[1]));
  if (format == nullptr) return Fatal((prefix + ": specified vertex format doesn't exist").c_str());
  const uint64_t stride = static_cast<uint64_t>(std::max(format->stride, 0));
  uint64_t bytes = 0, capacity = 0;
  int64_t count = 0, offset = 0;
  if (ext) {
    count = Numeric_TruncToInt64(args[3].val);
    offset = Numeric_TruncToInt64(args[2].val);
    // A negative count, or one whose bytes pass the limit, makes no buffer.
    if (count <= 0 || stride == 0 || static_cast<uint64_t>(count) > kVertexBufferMaxBytes / stride) {
      return Fatal((prefix + ": could not create vertex buffer").c_str());
    }
    bytes = capacity = static_cast<uint64_t>(count) * stride;
  } else {
    bytes = static_cast<uint64_t>(std::max(source->GetUsedSize(), 0));
    capacity = std::max<uint64_t>(bytes, 256);
    count = stride != 0 ? static_cast<int64_t>(bytes / stride) : 0;
  }
  const int32_t id =
      capacity <= kVertexBufferMaxBytes ? VertexBuffer_Create(static_cast<uint32_t>(capacity)) : -1;
  VertexBuffer* buffer = VertexBuffer_Get(id);
  if (buffer == nullptr) return Fatal((prefix + ": could not create vertex buffer").c_str());
  CopyFromData(buffer->data, source, offset, bytes);
  buffer->contents = format;
  buffer->writeLength = static_cast<uint32_t>(bytes);
  buffer->vertexCount = static_cast<int32_t>(count);
  Value_SetReal(result, id);
}

void F_VertexCreateBufferFromBuffer(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  FromBuffer(result, argc, args, false);
}

void F_VertexCreateBufferFromBufferExt(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  FromBuffer(result, argc, args, true);
}

struct BuilderPair {
  const char* name;
  TRoutine validating, fast;
};

const BuilderPair kBuilders[] = {
    {"vertex_position", ValidatingFloats<3, VF_POSITION, VF_FLOAT2>, FastFloats<3>},
    {"vertex_position_3d", ValidatingFloats<4, VF_POSITION, VF_FLOAT3>, FastFloats<4>},
    {"vertex_colour", V_Colour, Fast_Colour},
    {"vertex_argb", V_Argb, Fast_Argb},
    {"vertex_texcoord", ValidatingFloats<3, VF_TEXCOORD, VF_FLOAT2>, FastFloats<3>},
    {"vertex_normal", ValidatingFloats<4, VF_NORMAL, VF_FLOAT3>, FastFloats<4>},
    {"vertex_float1", ValidatingFloats<2, 0, VF_FLOAT1>, FastFloats<2>},
    {"vertex_float2", ValidatingFloats<3, 0, VF_FLOAT2>, FastFloats<3>},
    {"vertex_float3", ValidatingFloats<4, 0, VF_FLOAT3>, FastFloats<4>},
    {"vertex_float4", ValidatingFloats<5, 0, VF_FLOAT4>, FastFloats<5>},
    {"vertex_ubyte4", V_Ubyte4, Fast_Ubyte4},
    {"vertex_submit", V_Submit, Fast_Submit},
    {"vertex_freeze", V_Freeze, Fast_Freeze},
};

TRoutine Validating(const char* name) {
  for (const BuilderPair& p : kBuilders) {
    if (std::strcmp(p.name, name) == 0) return p.validating;
  }
  return nullptr;
}

}  // namespace

void VertexFormat_RegisterFunctions() {
  Function_Add("vertex_format_begin", F_VertexFormatBegin, 0);
  Function_Add("vertex_format_end", F_VertexFormatEnd, 0);
  Function_Add("vertex_format_add_position", F_VertexFormatAddPosition, 0);
  Function_Add("vertex_format_add_position_3d", F_VertexFormatAddPosition3d, 0);
  Function_Add("vertex_format_add_colour", F_VertexFormatAddColour, 0);
  Function_Add("vertex_format_add_normal", F_VertexFormatAddNormal, 0);
  Function_Add("vertex_format_add_textcoord", F_VertexFormatAddTextcoord, 0);
  Function_Add("vertex_format_add_custom", F_VertexFormatAddCustom, 2);
}

void VertexBuffer_RegisterFunctions() {
  Function_Add("vertex_create_buffer", F_VertexCreateBuffer, 0);
  Function_Add("vertex_create_buffer_ext", F_VertexCreateBufferExt, 1);
  Function_Add("vertex_delete_buffer", F_VertexDeleteBuffer, 1);
  Function_Add("vertex_begin", F_VertexBegin, 2);
  Function_Add("vertex_end", F_VertexEnd, 1);
  Function_Add("vertex_position", Validating("vertex_position"), 3);
  Function_Add("vertex_position_3d", Validating("vertex_position_3d"), 4);
  Function_Add("vertex_colour", Validating("vertex_colour"), 3);
  Function_Add("vertex_argb", Validating("vertex_argb"), 2);
  Function_Add("vertex_texcoord", Validating("vertex_texcoord"), 3);
  Function_Add("vertex_normal", Validating("vertex_normal"), 4);
  Function_Add("vertex_float1", Validating("vertex_float1"), 2);
  Function_Add("vertex_float2", Validating("vertex_float2"), 3);
  Function_Add("vertex_float3", Validating("vertex_float3"), 4);
  Function_Add("vertex_float4", Validating("vertex_float4"), 5);
  Function_Add("vertex_ubyte4", Validating("vertex_ubyte4"), 5);
  Function_Add("vertex_submit", Validating("vertex_submit"), 3);
  Function_Add("vertex_freeze", Validating("vertex_freeze"), 1);
  Function_Add("vertex_get_number", F_VertexGetNumber, 1);
  Function_Add("vertex_get_buffer_size", F_VertexGetBufferSize, 1);
  Function_Add("vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2);
  Function_Add("vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4);
}

void VertexBuilder_RegisterFunctions(bool validating) {
  for (const BuilderPair& p : kBuilders) Function_Replace(p.name, validating ? p.validating : p.fast);
}
