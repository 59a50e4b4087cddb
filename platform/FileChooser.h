// Asking the player for a file in the desktop's own chooser: the game's open and save dialogs and the
// question for the game file at start-up. SDL has no file dialog, and one drawn by the runner would
// know neither the player's folders nor the desktop's ways.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FileFilter {
  std::string name;                   // what the chooser shows ("Saved games")
  std::vector<std::string> patterns;  // shell patterns ("*.sav"); "*" for every file
};

struct FileRequest {
  bool save = false;                // a save dialog (asks before replacing a file); else the file must exist
  std::string title;                // "" for the chooser's own
  std::string folder;               // the folder it opens in; "" for the chooser's choice
  std::string name;                 // the file name it proposes; "" for none
  std::vector<FileFilter> filters;  // offered in this order, the first in force; none: every file
};

enum class FileChoiceOutcome {
  Chosen,
  Cancelled,
  Unavailable,  // no chooser could be shown (`detail` says why)
};

struct FileChoice {
  FileChoiceOutcome outcome = FileChoiceOutcome::Unavailable;
  std::string path;    // Chosen: the file's absolute path
  std::string detail;  // Unavailable: why, in a few words
};

class IFileChooser {
 public:
  virtual ~IFileChooser() = default;
  // Blocks until the player has chosen or cancelled.
  virtual FileChoice Choose(const FileRequest& request) = 0;
};

// The chooser in force: one that is never available until a program installs the desktop's, so tests
// and tools never open a dialog.
IFileChooser& FileChooser();
// Installs a chooser and returns the previous one; null restores the unavailable one.
IFileChooser* FileChooser_Set(IFileChooser* chooser);

}  // namespace platform
