#include "runner/Code/Function_Registrars.h"

void VertexBuffer_RegisterFunctions() {}
void VertexFormat_RegisterFunctions() {}
