#include "runner/Function/Function_Graphics.h"

void Function_RegisterDisplay() {}
void Function_RegisterScreenRead() {}
void Function_RegisterSurfaces() {}
