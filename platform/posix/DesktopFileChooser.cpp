#include "platform/posix/DesktopFileChooser.h"

#include "platform/Host.h"
#include "platform/posix/DialogProgramChooser.h"
#include "platform/posix/PortalFileChooser.h"

namespace platform {

FileChoice DesktopFileChooser::Choose(const FileRequest& request) {
  // The game's window losing the focus to the chooser is no pause.
  const HostDialogScope open;
  const FileChoice portal = PortalFileChooser_Choose(request);
  if (portal.outcome != FileChoiceOutcome::Unavailable) return portal;
  FileChoice program = DialogProgram_Choose(request);
  if (program.outcome == FileChoiceOutcome::Unavailable) program.detail = portal.detail + "; " + program.detail;
  return program;
}

}  // namespace platform
