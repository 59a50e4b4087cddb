// The machine id from libsystemd, opened when it is first asked for (the bound map files), so a program
// that never binds a file never maps it and the compression and crypto libraries behind it.
#include <systemd/sd-id128.h>

#include <cstring>
#include <iterator>

#include "platform/MachineId.h"
#include "platform/SharedLibrary.h"

namespace platform {
namespace {

// Each member is the library's function of the same name.
struct SystemdApi {
  decltype(&::sd_id128_get_machine_app_specific) sd_id128_get_machine_app_specific;
  decltype(&::sd_id128_to_string) sd_id128_to_string;
};

SystemdApi g_systemd{};

const LibrarySymbol kSystemdSymbols[] = {
    SHARED_LIBRARY_SYMBOL(g_systemd, "", sd_id128_get_machine_app_specific),
    SHARED_LIBRARY_SYMBOL(g_systemd, "", sd_id128_to_string),
};

constinit SharedLibrary g_library("libsystemd.so.0", kSystemdSymbols, std::size(kSystemdSymbols));

}  // namespace

std::string MachineId_ForApplication(const uint8_t (&application)[16]) {
  if (!g_library.Ready(nullptr)) return {};
  sd_id128_t app, id;
  std::memcpy(app.bytes, application, sizeof app.bytes);
  if (g_systemd.sd_id128_get_machine_app_specific(app, &id) < 0) return {};
  char text[SD_ID128_STRING_MAX];
  return g_systemd.sd_id128_to_string(id, text);
}

}  // namespace platform
