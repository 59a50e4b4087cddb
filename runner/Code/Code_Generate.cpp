#include "runner/Code/Code_Phases.h"

// Placeholder until the code generator lands.
void Code_Phase_Generate(CCode*, bool, VMBuffer**, VMBuffer**) {}
