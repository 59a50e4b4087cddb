// The runner's temporary folder: made at start-up, private to the user ("cv_ttt_" and a random suffix
// under $TMPDIR, else /tmp, mode 0700), handed to scripts as `temp_directory`, removed at exit.
#pragma once

#include <string>

// Makes the folder; false (and the system's temporary folder stands in) when it cannot be made.
bool File_SetupTempFolder();
// Removes the folder this process made, with everything in it; nothing when none was made.
void File_RemoveTempFolder();
