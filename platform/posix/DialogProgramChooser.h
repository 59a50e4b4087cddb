// The file chooser of a dialog program on PATH (zenity, kdialog), for desktops without the portal. The
// program is started from an argument vector (no shell reads the game's texts) and prints the chosen
// path; its status tells a cancel (1) from a program that could not show itself.
#pragma once

#include "platform/FileChooser.h"

namespace platform {

// Chosen or Cancelled as the program answered; Unavailable when no display is announced, none of the
// programs is installed, or every one installed failed to show.
FileChoice DialogProgram_Choose(const FileRequest& request);

}  // namespace platform
