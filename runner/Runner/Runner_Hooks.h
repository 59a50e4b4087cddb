// The seams between the runner's floors, filled in one place: where a lower area asks something of a
// higher one (the code objects of the interpreters, the error report of the names and the display),
// it goes through a hook, and this installs the runner's own. The program's start-up calls it first;
// the tools and the test programs call it too, so they run with the same wiring.
#pragma once

void Runner_InstallHooks();
// What a started game adds: the frame loop's game mode (input, particles, the platform layers,
// extensions, saved games and, while `drawing`, the frame and the room drawing) with the store's
// callbacks; the gamepads behind the input; the saved games' part in the buffer table. Shut-down
// installs it again without drawing.
void Runner_InstallGameHooks(bool drawing);
