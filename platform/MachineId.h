// This machine's identity as one program sees it: the same on every run here, different on another
// machine, and never the raw machine id (it is hashed under the program's own 16-byte id), so files
// carrying it cannot be matched across programs.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// 32 lower-case hex digits, or empty when this machine offers no id.
std::string MachineId_ForApplication(const uint8_t (&application)[16]);

}  // namespace platform
