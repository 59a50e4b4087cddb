// Whether the process can still be given memory: a failure that comes with none left is a failure of
// memory, whatever the library that met it reports.
#pragma once

#include <cstddef>

namespace platform {

// True when `bytes` more of address space can be had now (taken and given back at once).
bool MemoryRoom_Has(size_t bytes);

}  // namespace platform
