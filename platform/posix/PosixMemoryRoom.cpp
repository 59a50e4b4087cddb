#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/MemoryRoom.h"

namespace platform {

bool MemoryRoom_Has(size_t bytes) {
  // Reserved, never touched: it counts against an address-space limit and costs no pages.
  void* room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, bytes);
  return true;
}

void MemoryRoom_KeepFreed() {
#if defined(__GLIBC__)
  // glibc's own sliding threshold reaches these limits only after the first large blocks went back.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace platform
