#include <sys/mman.h>

#include "platform/MemoryRoom.h"

namespace platform {

bool MemoryRoom_Has(size_t bytes) {
  // Reserved, never touched: it counts against an address-space limit and costs no pages.
  void* room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, bytes);
  return true;
}

}  // namespace platform
