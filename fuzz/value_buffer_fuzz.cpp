// Feeds arbitrary bytes (a damaged or crafted saved game) to the value reader. The first byte picks
// the buffer's alignment (bits 0-1: 1, 2, 4, 8) and kind (bits 2-3: fixed, grow, wrap); the rest are
// the buffer's contents. Whatever is read must write back and read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/Code/Code_Buffer.h"
#include "runner/Code/Code_Value.h"
#include "runner/Runner/Runner_Hooks.h"

namespace {

int32_t Encode(const SValue* v, IBuffer* out) {
  Value_WriteToBuffer(v, out);
  return out->Position();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Runner_InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const int32_t alignment = 1 << (data[0] & 3);
  const int32_t kind = ((data[0] >> 2) & 3) % 3;  // fixed, grow, wrap
  const auto length = static_cast<int32_t>(size - 1);
  IBuffer in(length, kind, alignment);
  in.WriteRaw(data + 1, length, 1);
  in.Seek(0, 0);

  SValue v = CodeValue_Undefined();
  if (!Value_ReadFromBuffer(&v, &in)) {
    if (CodeValue_Kind(&v) != VALUE_UNDEFINED || v.ptr != nullptr) __builtin_trap();
    return 0;
  }

  IBuffer first(0, eBuffer_Grow, alignment), second(0, eBuffer_Grow, alignment);
  const int32_t firstSize = Encode(&v, &first);
  Value_Free(&v);
  first.Seek(0, 0);
  if (!Value_ReadFromBuffer(&v, &first)) __builtin_trap();
  const int32_t secondSize = Encode(&v, &second);
  Value_Free(&v);
  if (firstSize != secondSize ||
      std::memcmp(first.GetDataPtr(), second.GetDataPtr(), static_cast<size_t>(firstSize)) != 0) {
    __builtin_trap();
  }
  return 0;
}
