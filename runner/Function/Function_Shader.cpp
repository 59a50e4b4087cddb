#include "runner/Code/Function_Registrars.h"

void Shader_RegisterFunctions() {}
