#include "runner/Function/Function_Graphics.h"

void Function_RegisterDrawState() {}
void Function_RegisterPrimitives() {}
void Function_RegisterTextures() {}
void Function_RegisterCornerId() {}
void Function_RegisterSwf() {}
