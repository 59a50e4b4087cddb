#include "runner/Code/Code_Phases.h"

// Placeholder until the parser lands.
bool Code_Phase3(CCode*, bool) { return false; }
