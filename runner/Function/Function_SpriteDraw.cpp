#include "runner/Function/Function_Graphics.h"

void Function_RegisterSpriteDrawing() {}
