#include "runner/Code/Code_Phases.h"

// Placeholder until the tree interpreter lands.
bool Code_Exec_Run(CInstance*, CInstance*, CCode*, SValue*) { return true; }
