// Games shipped as one flat folder name their files with '@' for each folder level ("sounds@a.ogg").
// At start-up such files in the working folder are moved to where the name says ("sounds/a.ogg"), the
// folders being made on the way.
#pragma once

#include <string>

// Every plain file of `folder` (not a folder, a link, hidden, read-only or another user's) goes
// through File_MoveFlatFile. The number of files moved.
int File_UnpackFlatFiles(const std::string& folder);
// Moves `folder`/`name` to the path its '@'s name, each '@' a folder level. False when the name has no
// '@', when a level is empty, ".", "..", holds a separator or is a link (any would leave `folder`), or
// when the move fails (a file already at the new path is kept; the flat file stays).
bool File_MoveFlatFile(const std::string& folder, const std::string& name);
