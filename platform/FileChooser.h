// Asking the player for a file name: the desktop's own file chooser, run as a dialog program of the
// desktop (zenity, then kdialog), never through a shell.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

struct FileChooserRequest {
  bool save = false;  // a save dialog (asks before replacing a file) rather than an open one (the file must exist)
  // (description, patterns separated by ';' such as "*.sav;*.txt"), in the order shown.
  std::vector<std::pair<std::string, std::string>> filters;
  std::string defaultName;  // proposed file name or path; may be empty
  std::string folder;       // starting folder; empty for the chooser's own
  std::string title;        // empty for the chooser's own
};

enum class FileChooserAnswer { Chosen, Cancelled, Unavailable };

class IFileChooser {
 public:
  virtual ~IFileChooser() = default;
  // Blocks until the player closes the chooser. Chosen puts the full path in `path`; Unavailable means no
  // chooser program could be started.
  virtual FileChooserAnswer Choose(const FileChooserRequest& request, std::string* path) = 0;
};

// The chooser in force: the desktop's unless a test installed another.
IFileChooser& FileChooser();

}  // namespace platform
