#include "platform/posix/SystemdLibrary.h"

#include <iterator>

#include "platform/SharedLibrary.h"

namespace platform {
namespace {

SystemdApi g_systemd{};

const LibrarySymbol kSystemdSymbols[] = {
    SHARED_LIBRARY_SYMBOL(g_systemd, "", sd_id128_get_machine_app_specific),
    SHARED_LIBRARY_SYMBOL(g_systemd, "", sd_id128_to_string),
};

SharedLibrary g_library("libsystemd.so.0", kSystemdSymbols, std::size(kSystemdSymbols));

}  // namespace

const SystemdApi* Systemd_Api(std::string* error) { return g_library.Ready(error) ? &g_systemd : nullptr; }

}  // namespace platform
