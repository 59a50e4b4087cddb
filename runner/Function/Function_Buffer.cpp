// The data buffer built-ins. Ids, offsets, sizes, types and alignments are reals truncated toward
// zero; each row checks its argument count, then the kinds, then the buffer id, reporting the first
// failure and leaving its default result.
// The group's list of names keeps its fixed order; a row whose work is another area's is bound, and kept
// in the table, of that area's file (Function_AddInOrder).
#include <array>
#include <memory>
#include <string>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/Buffer_Vertex.h"
#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"
#include "runner/Graphics/Graphics_Surface.h"

namespace {
// The checked buffer of argument 0, or null after the report.
IBuffer* Target(const BuiltinArgs& a, const char* kinds, const std::string& prefix = "") {
  if (!Function_BufferValid(a, kinds, prefix)) return nullptr;
  IBuffer* buffer = Buffer_GetByIndex(Function_BufferInt(a, 0));
  if (buffer == nullptr) Function_BufferReport(prefix + "Illegal Buffer Index");
  return buffer;
}

BUILTIN(F_BufferCreate) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (!Function_BufferValid(a, "rrr")) return;
  const int32_t size = Function_BufferInt(a, 0);
  const int32_t alignment = Function_BufferInt(a, 2);
  if (size < 1) return Function_BufferReport("buffer_create: Illegal size");
  if (alignment < 1 || alignment > 1024) return Function_BufferReport("buffer_create: Illegal alignment size");
  const int32_t id = Buffer_Create(size, Function_BufferInt(a, 1), alignment);
  if (id == -2) return Function_BufferReport("buffer_create: Out of memory");
  CodeValue_SetReal(result, id);
}

BUILTIN(F_BufferDelete) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (!Function_BufferValid(a, "r")) return;
  const IBuffer* buffer = Buffer_GetByIndex(Function_BufferInt(a, 0));
  if (buffer == nullptr) return;
  if (buffer->InUse() > 0) return Function_BufferReport("Cannot delete buffer, it's in use");
  Buffer_Delete(Function_BufferInt(a, 0));
}

BUILTIN(F_BufferWrite) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  IBuffer* buffer = Target(a, "rr*");
  if (buffer == nullptr) return;
  const int32_t type = Function_BufferInt(a, 1);
  const bool text = type == eBuffer_String || type == eBuffer_Text;
  if (text ? !a.IsString(2) : !a.IsReal(2)) return Function_BufferReport("Wrong cvl type for buffer type");
  CodeValue_SetReal(result, buffer->Write(type, &a[2]));
}

BUILTIN(F_BufferRead) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rr")) buffer->Read(Function_BufferInt(a, 1), result);
}

BUILTIN(F_BufferPoke) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rrrr")) buffer->Poke(Function_BufferInt(a, 1), Function_BufferInt(a, 2), &a[3]);
}

BUILTIN(F_BufferPeek) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rrr")) buffer->Peek(Function_BufferInt(a, 1), Function_BufferInt(a, 2), result);
}

BUILTIN(F_BufferSeek) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rrr"))
    CodeValue_SetReal(result, buffer->Seek(Function_BufferInt(a, 1), Function_BufferInt(a, 2)));
}

BUILTIN(F_BufferSave) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rs")) Buffer_Save(*buffer, a[1].str, 0, -1);  // a failure leaves the file as it was
}

BUILTIN(F_BufferSaveExt) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rsrr"))
    Buffer_Save(*buffer, a[1].str, Function_BufferInt(a, 2), Function_BufferInt(a, 3));
}

BUILTIN(F_BufferLoad) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (!Function_BufferValid(a, "s")) return;
  auto buffer = std::make_unique<IBuffer>();
  if (!Buffer_Load(buffer.get(), a[0].str, 0, -1, 0)) return Function_BufferReport("Cannot load buffer file");
  CodeValue_SetReal(result, Buffer_Add(buffer.release()));
}

BUILTIN(F_BufferLoadExt) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rsr")) Buffer_Load(buffer, a[1].str, 0, -1, Function_BufferInt(a, 2));
}

BUILTIN(F_BufferLoadPartial) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rsrrr"))
    Buffer_Load(buffer, a[1].str, Function_BufferInt(a, 2), Function_BufferInt(a, 3), Function_BufferInt(a, 4));
}

BUILTIN(F_BufferCopy) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (!Function_BufferValid(a, "rrrrr")) return;
  const IBuffer* src = Buffer_GetByIndex(Function_BufferInt(a, 0));
  IBuffer* dst = Buffer_GetByIndex(Function_BufferInt(a, 3));
  if (src == nullptr || dst == nullptr) return Function_BufferReport("Illegal Source Buffer Index");
  if (src == dst) return Function_BufferReport("Source and Destination buffers can't be the same");
  Buffer_Copy(*src, Function_BufferInt(a, 1), Function_BufferInt(a, 2), dst, Function_BufferInt(a, 4));
}

BUILTIN(F_BufferFill) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rrrrr"))
    buffer->Fill(Function_BufferInt(a, 1), Function_BufferInt(a, 4), Function_BufferInt(a, 2), &a[3]);
}

BUILTIN(F_BufferGetSize) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "r")) CodeValue_SetReal(result, buffer->Size());
}

BUILTIN(F_BufferTell) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "r")) CodeValue_SetReal(result, buffer->Position());
}

BUILTIN(F_BufferResize) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  IBuffer* buffer = Target(a, "rr");
  if (buffer == nullptr) return;
  if (Function_BufferInt(a, 1) < 0) return Function_BufferReport("buffer_resize: Illegal size");
  buffer->Resize(Function_BufferInt(a, 1));
}

BUILTIN(F_BufferMD5) {
  CodeValue_SetString(result, "");
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rrr"))
    Buffer_MD5(*buffer, result, Function_BufferInt(a, 1), Function_BufferInt(a, 2));
}

BUILTIN(F_BufferSHA1) {
  CodeValue_SetString(result, "");
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rrr"))
    Buffer_SHA1(*buffer, result, Function_BufferInt(a, 1), Function_BufferInt(a, 2));
}

BUILTIN(F_BufferBase64Encode) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rrr"))
    Buffer_Base64Encode(*buffer, result, Function_BufferInt(a, 1), Function_BufferInt(a, 2));
}

BUILTIN(F_BufferBase64Decode) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (!Function_BufferValid(a, "s")) return;
  auto buffer = std::make_unique<IBuffer>();
  if (!Buffer_Base64Decode(buffer.get(), a[0].str, 0, -1)) return Function_BufferReport("Cannot load buffer file");
  CodeValue_SetReal(result, Buffer_Add(buffer.release()));
}

BUILTIN(F_BufferBase64DecodeExt) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "rsr")) Buffer_Base64Decode(buffer, a[1].str, Function_BufferInt(a, 2), -1);
}

BUILTIN(F_BufferSizeof) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  if (Function_BufferValid(a, "r")) CodeValue_SetReal(result, Buffer_TypeSize(Function_BufferInt(a, 0)));
}

BUILTIN(F_BufferGetAddress) {
  CodeValue_SetPtr(result, nullptr);
  const BuiltinArgs a(argc, args);
  if (IBuffer* buffer = Target(a, "r", "buffer_get_address: ")) CodeValue_SetPtr(result, buffer->GetDataPtr());
}

BUILTIN(F_BufferGetSurface) {
  CodeValue_SetReal(result, -1.0);
  const BuiltinArgs a(argc, args);
  IBuffer* buffer = Target(a, "rrrrr", "Error in buffer_get_surface(): ");
  if (buffer == nullptr) return;
  if (!Surface_Exists(Function_BufferInt(a, 1)))
    return Function_BufferReport("Error in buffer_get_surface(): surface does not exist");
  Buffer_GetSurface(buffer, Function_BufferInt(a, 1), Function_BufferInt(a, 3), Function_BufferInt(a, 4));
}

BUILTIN(F_BufferSetSurface) {
  CodeValue_SetReal(result, -1.0);
  Function_BufferReport("Error in buffer_set_surface(): Not yet implemented.");
}

// The message of a refused vertex transfer, after the built-in's name.
const char* VertexMessage(EVertexCopy error, bool copying) {
  switch (error) {
    case EVertexCopy::NoVertexBuffer:
      return copying ? "Illegal Vertex Buffer Index" : "Specified vertex buffer doesn't exist.";
    case EVertexCopy::Frozen:
      return copying ? "Can't copy from frozen vertex buffer." : "Can't create buffer from frozen vertex buffer.";
    case EVertexCopy::Empty:
      return copying ? "Can't copy from empty vertex buffer." : "Can't create buffer from empty vertex buffer.";
    case EVertexCopy::BadAlignment: return "Illegal alignment size";
    case EVertexCopy::BadCount: return "Specified number of verts invalid.";
    case EVertexCopy::BadStart: return "Specified start vertex out of range.";
    case EVertexCopy::NoDestination: return "Illegal Destination Buffer Index";
    case EVertexCopy::NotCreated: return "Error occurred created buffer";
    case EVertexCopy::Done: break;
  }
  return "";
}

void CreateFromVertexBuffer(SValue* result, const BuiltinArgs& a, const char* name, bool ranged) {
  CodeValue_SetReal(result, -1.0);
  const std::string prefix = std::string(name) + ": ";
  if (!Function_BufferValid(a, ranged ? "rrrrr" : "rrr", prefix)) return;
  EVertexCopy error = EVertexCopy::Done;
  const int32_t id = Buffer_CreateFromVertexBuffer(
      Function_BufferInt(a, 0), Function_BufferInt(a, 1), Function_BufferInt(a, 2), ranged,
      ranged ? Function_BufferInt(a, 3) : 0, ranged ? Function_BufferInt(a, 4) : 0, &error);
  if (error == EVertexCopy::NotCreated)
    return Function_BufferReport("buffer_create_from_vertex_buffer: Error occurred created buffer");
  if (error != EVertexCopy::Done) return Function_BufferReport(prefix + VertexMessage(error, false));
  CodeValue_SetReal(result, id);
}

BUILTIN(F_BufferCreateFromVertexBuffer) {
  CreateFromVertexBuffer(result, BuiltinArgs(argc, args), "buffer_create_from_vertex_buffer", false);
}

BUILTIN(F_BufferCreateFromVertexBufferExt) {
  CreateFromVertexBuffer(result, BuiltinArgs(argc, args), "buffer_create_from_vertex_buffer_ext", true);
}

BUILTIN(F_BufferCopyFromVertexBuffer) {
  CodeValue_SetReal(result, 0.0);
  const BuiltinArgs a(argc, args);
  const std::string prefix = "buffer_copy_from_vertex_buffer: ";
  if (!Function_BufferValid(a, "rrrrr", prefix)) return;
  const EVertexCopy error =
      Buffer_CopyFromVertexBuffer(Function_BufferInt(a, 0), Function_BufferInt(a, 1), Function_BufferInt(a, 2),
                                  Function_BufferInt(a, 3), Function_BufferInt(a, 4));
  if (error != EVertexCopy::Done) Function_BufferReport(prefix + VertexMessage(error, true));
}

constexpr SBuiltinName kBufferTable[] = {
    "buffer_create",
    "buffer_delete",
    "buffer_write",
    "buffer_read",
    "buffer_poke",
    "buffer_peek",
    "buffer_seek",
    "buffer_save",
    "buffer_save_ext",
    "buffer_load",
    "buffer_load_ext",
    "buffer_load_partial",
    "buffer_save_async",
    "buffer_load_async",
    "buffer_async_group_begin",
    "buffer_async_group_end",
    "buffer_async_group_option",
    "buffer_copy",
    "buffer_fill",
    "buffer_get_size",
    "buffer_tell",
    "buffer_resize",
    "buffer_md5",
    "buffer_sha1",
    "buffer_base64_encode",
    "buffer_base64_decode",
    "buffer_base64_decode_ext",
    "buffer_sizeof",
    "buffer_get_address",
    "buffer_get_surface",
    "buffer_set_surface",
    "buffer_create_from_vertex_buffer",
    "buffer_create_from_vertex_buffer_ext",
    "buffer_copy_from_vertex_buffer",
};

}  // namespace

void Function_BufferReport(const std::string& text) { Code_ReportError("%s", text.c_str()); }
// Which kind each argument must be: 'r' a real, 's' a string, '*' anything.
bool Function_BufferKindsMatch(const BuiltinArgs& a, const char* kinds) {
  for (int32_t i = 0; kinds[i] != '\0'; ++i) {
    if (kinds[i] == 'r' && !a.IsReal(i)) return false;
    if (kinds[i] == 's' && !a.IsString(i)) return false;
  }
  return true;
}
// The count and kinds, with the messages prefixed by `prefix`.
bool Function_BufferValid(const BuiltinArgs& a, const char* kinds, const std::string& prefix) {
  if (a.Count() != static_cast<int32_t>(std::char_traits<char>::length(kinds))) {
    Function_BufferReport(prefix + "Illegal argument count");
    return false;
  }
  if (!Function_BufferKindsMatch(a, kinds)) {
    Function_BufferReport(prefix + "Illegal argument type");
    return false;
  }
  return true;
}
int32_t Function_BufferInt(const BuiltinArgs& a, int32_t i) { return a.Raw(i).Trunc(); }

void Buffer_RegisterFunctions() { Function_AddInOrder(kBufferTable); }

namespace {

// The rows of this file's built-ins in the groups that interleave several files' bindings.
constexpr SBuiltinEntry kBufferBindings[] = {
    // kBufferTable (Function_Buffer.cpp)
    {"buffer_create", F_BufferCreate, 3},
    {"buffer_delete", F_BufferDelete, 1},
    {"buffer_write", F_BufferWrite, 3},
    {"buffer_read", F_BufferRead, 2},
    {"buffer_poke", F_BufferPoke, 4},
    {"buffer_peek", F_BufferPeek, 3},
    {"buffer_seek", F_BufferSeek, 3},
    {"buffer_save", Function_SizedByData<F_BufferSave>, 2},
    {"buffer_save_ext", Function_SizedByData<F_BufferSaveExt>, 4},
    {"buffer_load", Function_SizedByData<F_BufferLoad>, 1},
    {"buffer_load_ext", F_BufferLoadExt, 3},
    {"buffer_load_partial", F_BufferLoadPartial, 5},
    {"buffer_copy", F_BufferCopy, 5},
    {"buffer_fill", F_BufferFill, 5},
    {"buffer_get_size", F_BufferGetSize, 1},
    {"buffer_tell", F_BufferTell, 1},
    {"buffer_resize", F_BufferResize, 2},
    {"buffer_md5", F_BufferMD5, 3},
    {"buffer_sha1", F_BufferSHA1, 3},
    {"buffer_base64_encode", Function_SizedByData<F_BufferBase64Encode>, 3},
    {"buffer_base64_decode", Function_SizedByData<F_BufferBase64Decode>, 1},
    {"buffer_base64_decode_ext", Function_SizedByData<F_BufferBase64DecodeExt>, 3},
    {"buffer_sizeof", F_BufferSizeof, 1},
    {"buffer_get_address", F_BufferGetAddress, 1},
    {"buffer_get_surface", F_BufferGetSurface, 5},
    {"buffer_set_surface", F_BufferSetSurface, 5},
    {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3},
    {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5},
    {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5},
};

}  // namespace

std::span<const SBuiltinEntry> Function_BufferBindings() { return kBufferBindings; }
