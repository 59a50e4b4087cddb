#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Phases.h"

// Placeholder until the lexer and symbol pass land.
bool Code_Phase1(CCode* code) {
  Code_Error_ClearSource();
  Code_Error_Compile(code, 0, "Internal Error: script compiler not available.");
  return false;
}
bool Code_Phase2(CCode*) { return false; }
