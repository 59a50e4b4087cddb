#include "runner/Code/Code_Phases.h"

// Placeholder until the interpreter lands.
void VM_Exec(const char*, CInstance*, CInstance*, VMBuffer*, SValue*, VMBuffer*, const char*) {}
