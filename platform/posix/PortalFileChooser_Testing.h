// The functions of PortalFileChooser that only tests call. Their definitions stay in the module's file;
// real code never includes this header.
#pragma once

#include <string>

#include "platform/posix/PortalFileChooser.h"

namespace platform {
// The local path a "file://" URI names (percent escapes decoded), or "" for any other URI.
std::string PortalFileChooser_PathOfUri(const std::string& uri);
}  // namespace platform
