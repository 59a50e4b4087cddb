#include "runner/Core/Core_Priority.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include "runner/Core/Core_Console.h"

int32_t Core_NiceForLevel(int32_t level) {
  switch (level) {
    case -3: return 19;
    case -2: return 10;
    case -1: return 5;
    // Above normal keeps the normal nice value: an ordinary user can never raise it again.
    case 1: return 0;
    case 2: return -10;
    case 3: return -20;
    default: return 0;
  }
}

bool Core_SetProgramPriority(int32_t level) {
  const int32_t nice = Core_NiceForLevel(level);
  // On Linux PRIO_PROCESS with 0 names the calling thread.
  if (setpriority(PRIO_PROCESS, 0, nice) == 0) return true;
  const int error = errno;
  if (error == EACCES || error == EPERM) {
    OutputConsole.Output("set_program_priority(%d): nice %d needs the privilege to raise priority; unchanged\n", level,
                         nice);
  } else {
    OutputConsole.Output("set_program_priority(%d): %s\n", level, std::strerror(error));
  }
  return false;
}
