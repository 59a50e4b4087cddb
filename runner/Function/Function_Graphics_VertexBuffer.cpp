// The vertex format and vertex buffer built-ins, with the vertex builder's two handler sets: the
// validating one, which checks every call and lets the elements of a vertex come in any order, and
// the fast one, which appends in format order and checks only what keeps memory safe. Buffer, format
// and primitive arguments are reals read as they are (checked to be reals first) and truncated.
#include <array>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Graphics/Graphics_VertexBuffer.h"

namespace {

bool AllReal(const BuiltinArgs& a) {
  for (int32_t i = 0; i < a.Count(); ++i) {
    if (!a.IsReal(i)) return false;
  }
  return true;
}

void Warn(const std::string& text) { Code_ReportError("%s", text.c_str()); }
void Fatal(const std::string& text) { Code_Error_Report(text.c_str(), true); }

// ---- Formats ----

BUILTIN(F_VertexFormatBegin) {
  CodeValue_SetReal(result, -1.0);
  if (argc != 0) return Warn("vertex_format_begin(): Illegal argument count");
  if (!GraphicsVertexFormat_BeginBuild())
    return Warn("vertex_format_begin(): Can't start a new format, still creating another one.");
}

BUILTIN(F_VertexFormatEnd) {
  CodeValue_SetReal(result, -1.0);
  if (argc != 0) return Warn("vertex_format_end(): Illegal argument count");
  const int32_t id = GraphicsVertexFormat_EndBuild();
  if (id < 0) return Warn("vertex_format_end(): Can't end format, you haven't started one yet.");
  CodeValue_SetReal(result, id);
}

void AddElement(SValue* result, int32_t argc, int32_t expected, const char* name, int32_t type, int32_t usage) {
  CodeValue_SetReal(result, -1.0);
  const std::string prefix = std::string(name) + "()";
  if (argc != expected) return Warn(prefix + ": Illegal argument count");
  switch (GraphicsVertexFormat_BuildAdd(type, usage)) {
    case EVertexFormatAdd::NotBegun: return Warn(prefix + ": haven't started a new format.");
    case EVertexFormatAdd::Full: return Warn(prefix + ": Too many elements");
    case EVertexFormatAdd::Added: return;
  }
}

BUILTIN(F_VertexFormatAddPosition) {
  AddElement(result, argc, 0, "vertex_format_add_position", VF_FLOAT2, VF_POSITION);
}
BUILTIN(F_VertexFormatAddPosition3d) {
  AddElement(result, argc, 0, "vertex_format_add_position_3d", VF_FLOAT3, VF_POSITION);
}
BUILTIN(F_VertexFormatAddColour) {
  AddElement(result, argc, 0, "vertex_format_add_colour", VF_COLOUR, VF_USAGE_COLOUR);
}
BUILTIN(F_VertexFormatAddNormal) { AddElement(result, argc, 0, "vertex_format_add_normal", VF_FLOAT3, VF_NORMAL); }
BUILTIN(F_VertexFormatAddTextcoord) {
  AddElement(result, argc, 0, "vertex_format_add_textcoord", VF_FLOAT2, VF_TEXCOORD);
}

BUILTIN(F_VertexFormatAddCustom) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 2) return Warn("vertex_format_add_custom(): Illegal argument count");
  if (!AllReal(a)) return Warn("vertex_format_add_custom(): incorrect formats.");
  const int32_t type = a.Raw(0).Trunc(), usage = a.Raw(1).Trunc();
  if (type < VF_FLOAT1 || type > VF_UBYTE4) return Warn("vertex_format_add_custom(): illegal types");
  if (usage < 1 || usage > 14) return Warn("vertex_format_add_custom(): illegal usage");
  AddElement(result, argc, 2, "vertex_format_add_custom", type, usage);
}

// ---- Buffers ----

BUILTIN(F_VertexCreateBuffer) {
  CodeValue_SetReal(result, -1.0);
  if (argc != 0) return Fatal("vertex_create_buffer: Illegal argument count");
  CodeValue_SetReal(result, GraphicsVertexBuffer_CreateSized(32768));
}

BUILTIN(F_VertexCreateBufferExt) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 1) return Fatal("vertex_create_buffer: Illegal argument count");
  if (!a.IsReal(0)) return Fatal("vertex_create_buffer: Illegal argument type");
  // A negative or oversized request makes no buffer.
  const int32_t id = GraphicsVertexBuffer_CreateSized(a.Raw(0).Trunc64());
  if (id < 0) return Fatal("vertex_create_buffer: Illegal argument type");
  CodeValue_SetReal(result, id);
}

// The buffer named by a one-argument built-in; null after reporting.
VertexBuffer* OneBuffer(const BuiltinArgs& a, const char* name, const char* invalid, bool unfrozen) {
  const std::string prefix(name);
  if (a.Count() != 1) return Fatal(prefix + ": Illegal argument count"), nullptr;
  if (!a.IsReal(0)) return Fatal(prefix + ": Illegal argument type"), nullptr;
  VertexBuffer* buffer = VertexBuffer_Get(a.Raw(0).Trunc());
  if (buffer == nullptr || (unfrozen && buffer->frozen)) return Fatal(prefix + invalid), nullptr;
  return buffer;
}

BUILTIN(F_VertexDeleteBuffer) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (OneBuffer(a, "vertex_delete_buffer", ": Invalid vertex buffer specified", false) == nullptr) return;
  VertexBuffer_Delete(a.Raw(0).Trunc());
}

BUILTIN(F_VertexBegin) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 2) return Fatal("vertex_begin: Illegal argument count");
  if (!AllReal(a)) return Fatal("vertex_begin: Illegal argument type");
  VertexBuffer* buffer = VertexBuffer_Get(a.Raw(0).Trunc());
  if (buffer == nullptr || buffer->frozen) return Fatal("vertex_begin: Illegal vertex buffer specified.");
  VertexFormat* format = VertexFormat_Get(a.Raw(1).Trunc());
  if (format == nullptr) return Fatal("vertex_create_buffer: Illegal vertex format specified");
  GraphicsVertexBuffer_Begin(buffer, format);
  CodeValue_SetReal(result, 0.0);
}

BUILTIN(F_VertexEnd) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  VertexBuffer* buffer = OneBuffer(a, "vertex_end", ": Illegal vertex buffer specified.", true);
  if (buffer == nullptr) return;
  if (!GraphicsVertexBuffer_End(buffer)) return Fatal("vertex_end: Must finish writing vertex before end.");
  CodeValue_SetReal(result, 0.0);
}

// ---- Validating writers ----

// An element's values as the module takes them: floats, a colour word or four bytes.
template <typename T, size_t N>
const void* ElementData(const std::array<T, N>& values) {
  return values.data();
}
const void* ElementData(const uint32_t& word) { return &word; }

// Writes one element of the current vertex (usage 0: any usage), reporting what went wrong. The
// element's values are read only once the arguments are known to be there and to be reals.
template <typename Convert>
void ValidatingWrite(SValue* result, const BuiltinArgs& a, int32_t expected, int32_t usage, int32_t type,
                     Convert convert) {
  CodeValue_SetReal(result, -1.0);
  if (a.Count() != expected) return Fatal("VERTEX BUILDER: Illegal argument count");
  if (!AllReal(a)) return Fatal("VERTEX BUILDER: Illegal argument type");
  VertexBuffer* buffer = VertexBuffer_Get(a.Raw(0).Trunc());
  if (buffer == nullptr || buffer->frozen) return Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
  const auto values = convert();
  switch (GraphicsVertexBuffer_WriteElement(buffer, usage, type, ElementData(values))) {
    case EVertexWrite::Written: return;
    case EVertexWrite::NotBegun: return Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    case EVertexWrite::TooLarge: return Fatal("VERTEX BUILDER: Vertex buffer is too large");
    case EVertexWrite::AlreadyWritten:
      return Fatal("VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
    case EVertexWrite::NotInFormat: return Fatal("VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
  }
}

// Arguments 1..N through the given reader (Raw for the checked writers, RealOrZero for the fast ones).
template <int32_t N, typename Read>
std::array<float, N> Floats(Read read) {
  std::array<float, N> values{};
  for (int32_t i = 0; i < N; ++i) values[static_cast<size_t>(i)] = read(i + 1).Single();
  return values;
}
template <typename Read>
std::array<uint8_t, 4> Bytes(Read read) {
  std::array<uint8_t, 4> values{};
  for (int32_t i = 0; i < 4; ++i) values[static_cast<size_t>(i)] = static_cast<uint8_t>(read(i + 1).Trunc());
  return values;
}

template <int32_t Argc, int32_t Usage, int32_t Type>
BUILTIN(ValidatingFloats) {
  const BuiltinArgs a(argc, args);
  ValidatingWrite(result, a, Argc, Usage, Type, [&] { return Floats<Argc - 1>([&](int32_t i) { return a.Raw(i); }); });
}

BUILTIN(V_Colour) {
  const BuiltinArgs a(argc, args);
  ValidatingWrite(result, a, 3, VF_USAGE_COLOUR, VF_COLOUR, [&] {
    return GraphicsVertexBuffer_PackColour(static_cast<uint32_t>(a.Raw(1).Trunc()), a.Raw(2).Real());
  });
}

BUILTIN(V_Argb) {
  const BuiltinArgs a(argc, args);
  ValidatingWrite(result, a, 2, VF_USAGE_COLOUR, VF_COLOUR, [&] { return a.Raw(1).ColourTrunc(); });
}

BUILTIN(V_Ubyte4) {
  const BuiltinArgs a(argc, args);
  ValidatingWrite(result, a, 5, 0, VF_UBYTE4, [&] { return Bytes([&](int32_t i) { return a.Raw(i); }); });
}

// ---- Fast writers ----

// The buffer a fast writer names; null (nothing written) for too few arguments or a first argument
// that is not a real.
VertexBuffer* FastBuffer(const BuiltinArgs& a, int32_t expected) {
  if (a.Count() < expected || !a.IsReal(0)) return nullptr;
  return VertexBuffer_Get(a.Raw(0).Trunc());
}

template <int32_t Argc>
BUILTIN(FastFloats) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (VertexBuffer* buffer = FastBuffer(a, Argc)) {
    const auto values = Floats<Argc - 1>([&](int32_t i) { return a.RealOrZero(i); });
    GraphicsVertexBuffer_AppendElement(buffer, values.data(), sizeof values);
  }
}

BUILTIN(Fast_Colour) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (VertexBuffer* buffer = FastBuffer(a, 3)) {
    const uint32_t word =
        GraphicsVertexBuffer_PackColour(static_cast<uint32_t>(a.RealOrZero(1).Trunc()), a.RealOrZero(2).Real());
    GraphicsVertexBuffer_AppendElement(buffer, &word, sizeof word);
  }
}

BUILTIN(Fast_Argb) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (VertexBuffer* buffer = FastBuffer(a, 2)) {
    const uint32_t word = a.RealOrZero(1).ColourTrunc();
    GraphicsVertexBuffer_AppendElement(buffer, &word, sizeof word);
  }
}

BUILTIN(Fast_Ubyte4) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (VertexBuffer* buffer = FastBuffer(a, 5)) {
    const auto values = Bytes([&](int32_t i) { return a.RealOrZero(i); });
    GraphicsVertexBuffer_AppendElement(buffer, values.data(), sizeof values);
  }
}

// ---- Submit and freeze ----

DeviceTexture* TextureOf(intptr_t handle) {
  const int32_t id = GraphicsTexture_ResolveHandle(handle);
  return id >= 0 ? Texture_GetDeviceTexture(id) : nullptr;
}

bool IsNumberOrPointer(const BuiltinArgs& a, int32_t i) {
  const int32_t kind = a.Kind(i);
  return kind == VALUE_REAL || kind == VALUE_INT64 || kind == VALUE_INT32 || kind == VALUE_PTR;
}

BUILTIN(V_Submit) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc != 3) return Fatal("vertex_submit: Illegal argument count");
  if (!a.IsReal(0) || !a.IsReal(1) || !IsNumberOrPointer(a, 2)) return Fatal("vertex_submit: Illegal argument type");
  VertexBuffer* buffer = VertexBuffer_Get(a.Raw(0).Trunc());
  if (buffer == nullptr) return Fatal("vertex_submit: Illegal vertex buffer specified.");
  if (buffer->contents == nullptr) return Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
  const int32_t kind = a.Raw(1).Trunc();
  if (kind < 1 || kind > 5) return Fatal("vertex_submit: Primitive type error.");
  GraphicsVertexBuffer_Submit(buffer, kind, TextureOf(a.CheckedNumberOrPointer(2)));
}

BUILTIN(Fast_Submit) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc < 3 || !a.IsReal(0) || !a.IsReal(1)) return;
  VertexBuffer* buffer = VertexBuffer_Get(a.Raw(0).Trunc());
  const int32_t kind = a.Raw(1).Trunc();
  if (buffer == nullptr || buffer->contents == nullptr || kind < 1 || kind > 5) return;
  GraphicsVertexBuffer_Submit(buffer, kind, TextureOf(a.CheckedNumberOrPointer(2)));
}

BUILTIN(V_Freeze) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  VertexBuffer* buffer = OneBuffer(a, "vertex_freeze", ": Illegal vertex buffer specified.", true);
  if (buffer == nullptr) return;
  if (buffer->writing != nullptr) return Fatal("vertex_freeze: must end the vertex builder first");
  VertexBuffer_Freeze(buffer);  // the result stays -1, as for the other calls that answer nothing
}

BUILTIN(Fast_Freeze) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc < 1 || !a.IsReal(0)) return;
  VertexBuffer* buffer = VertexBuffer_Get(a.Raw(0).Trunc());
  if (buffer == nullptr || buffer->frozen || buffer->writing != nullptr) return;
  VertexBuffer_Freeze(buffer);
}

BUILTIN(F_VertexGetNumber) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  VertexBuffer* buffer = OneBuffer(a, "vertex_get_number", ": specified vertex buffer doesn't exists", false);
  if (buffer != nullptr) CodeValue_SetReal(result, buffer->vertexCount);
}

BUILTIN(F_VertexGetBufferSize) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, -1.0);
  if (argc < 1) return;
  VertexBuffer* buffer = VertexBuffer_Get(a.CheckedInt(0));
  if (buffer == nullptr) return VM_RuntimeError("Vertex Buffer index is out of range");
  CodeValue_SetReal(result, buffer->capacity);
}

// ---- From data buffers ----

void FromBuffer(SValue* result, const BuiltinArgs& a, bool ext) {
  CodeValue_SetReal(result, -1.0);
  const std::string prefix = ext ? "vertex_create_buffer_from_buffer_ext" : "vertex_create_buffer_from_buffer";
  if (a.Count() != (ext ? 4 : 2)) return Fatal(prefix + ": Illegal argument count");
  if (!AllReal(a)) return Fatal(prefix + ": Illegal argument type");
  const IBuffer* buffer = CodeBuffer_Find(a.Raw(0).Trunc());
  if (buffer == nullptr) return Fatal(prefix + ": specified buffer doesn't exists");
  const SVertexSource source{buffer->GetDataPtr(), buffer->Size(), buffer->GetUsedSize(),
                             buffer->Type() == eBuffer_Wrap};
  VertexFormat* format = VertexFormat_Get(a.Raw(1).Trunc());
  if (format == nullptr) return Fatal(prefix + ": specified vertex format doesn't exist");
  const int32_t id =
      ext ? GraphicsVertexBuffer_CreateFromDataRange(source, format, a.Raw(2).Trunc64(), a.Raw(3).Trunc64())
          : GraphicsVertexBuffer_CreateFromData(source, format);
  if (id < 0) return Fatal(prefix + ": could not create vertex buffer");
  CodeValue_SetReal(result, id);
}

BUILTIN(F_VertexCreateBufferFromBuffer) { FromBuffer(result, BuiltinArgs(argc, args), false); }
BUILTIN(F_VertexCreateBufferFromBufferExt) { FromBuffer(result, BuiltinArgs(argc, args), true); }

// ---- Tables ----

constexpr SBuiltinEntry kVertexFormatBuiltins[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0},
    {"vertex_format_end", F_VertexFormatEnd, 0},
    {"vertex_format_add_position", F_VertexFormatAddPosition, 0},
    {"vertex_format_add_position_3d", F_VertexFormatAddPosition3d, 0},
    {"vertex_format_add_colour", F_VertexFormatAddColour, 0},
    {"vertex_format_add_normal", F_VertexFormatAddNormal, 0},
    {"vertex_format_add_textcoord", F_VertexFormatAddTextcoord, 0},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2},
};

// The builder's rows (vertex_position .. vertex_freeze) are registered validating; the fast table
// below names the same rows in the same order.
constexpr SBuiltinEntry kVertexBufferBuiltins[] = {
    {"vertex_create_buffer", F_VertexCreateBuffer, 0},
    {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1},
    {"vertex_delete_buffer", F_VertexDeleteBuffer, 1},
    {"vertex_begin", F_VertexBegin, 2},
    {"vertex_end", F_VertexEnd, 1},
    {"vertex_position", ValidatingFloats<3, VF_POSITION, VF_FLOAT2>, 3},
    {"vertex_position_3d", ValidatingFloats<4, VF_POSITION, VF_FLOAT3>, 4},
    {"vertex_colour", V_Colour, 3},
    {"vertex_argb", V_Argb, 2},
    {"vertex_texcoord", ValidatingFloats<3, VF_TEXCOORD, VF_FLOAT2>, 3},
    {"vertex_normal", ValidatingFloats<4, VF_NORMAL, VF_FLOAT3>, 4},
    {"vertex_float1", ValidatingFloats<2, 0, VF_FLOAT1>, 2},
    {"vertex_float2", ValidatingFloats<3, 0, VF_FLOAT2>, 3},
    {"vertex_float3", ValidatingFloats<4, 0, VF_FLOAT3>, 4},
    {"vertex_float4", ValidatingFloats<5, 0, VF_FLOAT4>, 5},
    {"vertex_ubyte4", V_Ubyte4, 5},
    {"vertex_submit", V_Submit, 3},
    {"vertex_freeze", V_Freeze, 1},
    {"vertex_get_number", F_VertexGetNumber, 1},
    {"vertex_get_buffer_size", F_VertexGetBufferSize, 1},
    {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2},
    {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4},
};

constexpr SBuiltinEntry kFastVertexBuilders[] = {
    {"vertex_position", FastFloats<3>, 3}, {"vertex_position_3d", FastFloats<4>, 4},
    {"vertex_colour", Fast_Colour, 3},     {"vertex_argb", Fast_Argb, 2},
    {"vertex_texcoord", FastFloats<3>, 3}, {"vertex_normal", FastFloats<4>, 4},
    {"vertex_float1", FastFloats<2>, 2},   {"vertex_float2", FastFloats<3>, 3},
    {"vertex_float3", FastFloats<4>, 4},   {"vertex_float4", FastFloats<5>, 5},
    {"vertex_ubyte4", Fast_Ubyte4, 5},     {"vertex_submit", Fast_Submit, 3},
    {"vertex_freeze", Fast_Freeze, 1},
};

constexpr std::span<const SBuiltinEntry> kValidatingVertexBuilders =
    std::span(kVertexBufferBuiltins).subspan(5, std::size(kFastVertexBuilders));

constexpr bool SameRows(std::span<const SBuiltinEntry> x, std::span<const SBuiltinEntry> y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::string_view(x[i].name) != y[i].name || x[i].argCount != y[i].argCount) return false;
  }
  return true;
}
static_assert(SameRows(kValidatingVertexBuilders, kFastVertexBuilders));

}  // namespace

void VertexFormat_RegisterFunctions() { Function_AddTable(kVertexFormatBuiltins); }

void VertexBuffer_RegisterFunctions() { Function_AddTable(kVertexBufferBuiltins); }

void VertexBuilder_RegisterFunctions(bool validating) {
  for (const SBuiltinEntry& row : validating ? kValidatingVertexBuilders : std::span(kFastVertexBuilders)) {
    Function_Replace(row.name, row.function);
  }
}
