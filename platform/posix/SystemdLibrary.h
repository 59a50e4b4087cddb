// libsystemd, opened when the machine's id is first asked for (the bound map files), so a program that
// never binds a file never maps it and the compression and crypto libraries behind it.
#pragma once

#include <systemd/sd-id128.h>

#include <string>

namespace platform {

// Each member is the library's function of the same name.
struct SystemdApi {
  decltype(&::sd_id128_get_machine_app_specific) sd_id128_get_machine_app_specific;
  decltype(&::sd_id128_to_string) sd_id128_to_string;
};

// The bound calls, or null with `error` set when libsystemd is missing from this machine.
const SystemdApi* Systemd_Api(std::string* error = nullptr);

}  // namespace platform
