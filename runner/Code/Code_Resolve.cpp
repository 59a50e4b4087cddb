#include "runner/Code/Code_Phases.h"

// Placeholder until the resolution pass lands.
bool Code_Phase4(CCode*) { return false; }
