// The seams between the runner's floors, filled in one place: where a lower area asks something of a
// higher one (the code objects of the interpreters, the error report of the names and the display),
// it goes through a hook, and this installs the runner's own. The program's start-up calls it first;
// the tools and the test programs call it too, so they run with the same wiring.
#pragma once

void Runner_InstallHooks();
