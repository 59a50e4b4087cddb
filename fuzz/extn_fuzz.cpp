// Feeds arbitrary bytes to the EXTN reader as a whole file whose chunk data starts at its first byte,
// then looks up what it read and prepares it: a record outside the file must be refused, never read past,
// and what was accepted must prepare into a call table of bounded size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runner/Extension/Extension_Main.h"
#include "runner/Extension/Extension_State.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const gamedata::View file(data, size);
  if (Extension_LoadChunk(file, 0, static_cast<uint32_t>(size))) {
    for (const SExtensionPackage& p : Extension_State().packages) {
      for (const SExtensionFile& f : p.files) {
        for (const SExtensionFunctionRecord& fn : f.functions) {
          if (fn.id < 0) std::abort();
          if (Extension_FindFunction(fn.name.c_str()) < 0 && p.present) std::abort();
          Extension_GetArgCount(fn.id);
        }
      }
    }
    // Library files would open whatever the bytes name: prepared as inert files, the table is the same.
    for (SExtensionPackage& p : Extension_State().packages) {
      for (SExtensionFile& f : p.files) {
        if (f.kind == 1) f.kind = 4;
      }
    }
    if (!Extension_Prepare()) std::abort();  // the reader leaves no source to compile
    if (Extension_State().functions.size() > static_cast<size_t>(kExtensionIdLimit)) std::abort();
  } else if (!Extension_State().packages.empty()) {
    std::abort();
  }
  Extension_Clear();
  return 0;
}
