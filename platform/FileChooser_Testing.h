// The file chooser's seam for tests: a backend that answers as told. Real code never includes this header.
#pragma once

#include "platform/FileChooser.h"

namespace platform {
// Installs a chooser and returns the previous one; null restores the desktop's.
IFileChooser* FileChooser_Set(IFileChooser* chooser);
}  // namespace platform
