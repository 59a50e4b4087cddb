// The desktop portal's file chooser (org.freedesktop.portal.FileChooser) on the session bus, through
// libsystemd's D-Bus client, opened on first use. The portal shows the desktop's own dialog, inside a
// sandbox too, and answers with a file URI.
#pragma once

#include "platform/FileChooser.h"

namespace platform {

// Chosen or Cancelled as the portal answered; Unavailable when there is no session bus, no portal on
// it, or no libsystemd.
FileChoice PortalFileChooser_Choose(const FileRequest& request);

}  // namespace platform
