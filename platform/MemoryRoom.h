// The process's memory as the system gives it: whether there is still room (a failure that comes with
// none left is a failure of memory, whatever the library that met it reports), and what the heap keeps.
#pragma once

#include <cstddef>

namespace platform {

// True when `bytes` more of address space can be had now (taken and given back at once).
bool MemoryRoom_Has(size_t bytes);

// Keeps freed heap memory (up to 64 MiB, blocks up to 32 MiB from the heap) for the whole process,
// instead of handing it back to the system at once. A block that grows by being replaced (a list
// filled a value at a time, a rasteriser's scene built afresh every frame) otherwise comes from new
// pages each time, and faulting them in cost more than the work done in them. Called at start.
void MemoryRoom_KeepFreed();

}  // namespace platform
