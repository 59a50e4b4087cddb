// Feeds arbitrary bytes to the byte stream's readers: length-prefixed zlib blocks, strings and typed
// values, as a damaged or crafted file would hold them. The first byte picks which reader runs at each
// step. An inflated block must compress and inflate back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "runner/Bytes/Bytes_Stream.h"
#include "runner/Bytes/Bytes_Testing.h"
#include "runner/Memory/Memory_Manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const uint8_t plan = data[0];
  CStream in;
  in.Assign(data, static_cast<int64_t>(size), 1);
  for (int step = 0; step < 8 && in.GetPosition() < in.GetSize(); ++step) {
    const int64_t before = in.GetPosition();
    switch ((plan >> step) & 1 ? 1 : (step % 3 == 2 ? 2 : 0)) {
      case 0: {
        std::unique_ptr<CStream> out(in.ZDecompress());
        if (out == nullptr) break;
        if (out->GetPosition() != 0) __builtin_trap();
        CStream packed;
        if (!Bytes_ZCompress(&packed, out->GetData(), out->GetSize())) __builtin_trap();
        packed.SetPosition(0);
        std::unique_ptr<CStream> again(packed.ZDecompress());
        if (again == nullptr || again->GetSize() != out->GetSize() ||
            (out->GetSize() > 0 &&
             std::memcmp(again->GetData(), out->GetData(), static_cast<size_t>(out->GetSize())) != 0)) {
          __builtin_trap();
        }
        break;
      }
      case 1: {
        char* text = in.ReadString();
        if (text != nullptr) MEM_FREE(text);
        break;
      }
      default:
        in.ReadInt();
        in.ReadDouble();
        break;
    }
    // A block's length moves the position on even past the end (reads there give nothing), never back.
    if (in.GetPosition() < before) __builtin_trap();
    if (in.GetPosition() == before) in.Seek(1, 1);
  }
  return 0;
}
