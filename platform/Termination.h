// What SIGTERM, SIGINT and SIGHUP do to the program (SIGXFSZ is ignored: the write over the limit
// fails instead). The first asks for an orderly end (the window then reports
// a quit request, so the frame loop ends and saves as for a closed window); a process still there after
// the grace period, busy in a loop that never looks (a script or a debugger watch), ends at once with
// status 128 + the signal, and so does a second signal.
#pragma once

namespace platform {

void Termination_Install(unsigned graceSeconds);
// True once a termination signal arrived.
bool Termination_Requested();

}  // namespace platform
