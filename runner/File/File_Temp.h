// The runner's temporary folder: made at the start of each game run, private to the user ("cv_ttt_" and
// a random suffix under $TMPDIR, else /tmp, mode 0700), handed to scripts as `temp_directory`, removed
// at the run's end. It is held while it lives, so the folders of runs that were killed can be told from
// live ones.
#pragma once

#include <string>

// Removes the folders of runs that died, then makes this run's folder; false (and scripts get no
// temporary folder) when it cannot be made.
bool File_SetupTempFolder();
// Removes the folder this process made, with everything in it; nothing when none was made.
void File_RemoveTempFolder();
