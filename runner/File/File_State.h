// The file area's mutable state: the save area, the bundle, the extra allowed locations and the
// working and temporary folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One extra allowed location: a path, or (prefix) everything below a folder.
struct SAllowed {
  std::string path;
  bool prefix;
};

struct SFileState {
  // Folders: the save area and the bundle (absolute, normalised, with a final '/'; the bundle is the
  // program's folder until one is set), and the allowed lists by FileAccessList.
  std::string saveArea;
  std::optional<std::string> bundle;
  std::vector<SAllowed> allowed[2];
  // The game file's folder once looked up, and the temporary folder once asked for.
  bool workingDirectoryKnown = false;
  std::string workingDirectory;
  std::string tempDirectory;
};

namespace detail {
extern SFileState fileState;
}  // namespace detail
inline SFileState& File_State() { return detail::fileState; }
// Every folder forgotten and both allowed lists emptied, as at start-up.
void File_ResetState();
