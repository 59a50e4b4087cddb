#include "runner/Code/Function_Registrars.h"

void D3D_RegisterFunctions() {}
