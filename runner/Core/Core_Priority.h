// The program's scheduling priority by the levels scripts name (set_program_priority): -3 idle, -2
// lowest, -1 below normal, 1 above normal, 2 high, 3 the highest; anything else normal. Levels
// become nice values of the calling (main) thread, which the threads it starts later inherit. Never a
// real-time scheduling class: level 3 is the strongest nice value, and levels 2 and 3 need the
// privilege to raise priority (root or CAP_SYS_NICE).
#pragma once

#include <cstdint>

// Sets the calling thread's nice value for `level`. When the system refuses it (raising priority
// without privilege, or coming back up from a lowered one) the priority stays as it was and one
// console line says why; false then.
bool Core_SetProgramPriority(int32_t level);
