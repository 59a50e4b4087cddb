// The desktop's file chooser: the portal's when the session bus has one, else a dialog program's.
// Nothing available is no failure of the game: the choice answers Unavailable, which callers treat as
// a cancel.
#pragma once

#include "platform/FileChooser.h"

namespace platform {

class DesktopFileChooser final : public IFileChooser {
 public:
  FileChoice Choose(const FileRequest& request) override;
};

}  // namespace platform
