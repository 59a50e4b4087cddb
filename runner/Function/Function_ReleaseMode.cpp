#include "runner/Function/Function_ReleaseMode.h"

#include "runner/Function/Function_Registrars.h"
#include "runner/Run/Run_State.h"

void Run_SetReleaseMode(bool release) {
  Run_State().releaseMode = release;
  DsGrid_SetChecking(!release);
  VertexBuilder_RegisterFunctions(!release);
}
