// The functions of Scene that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Scene/Scene_Room.h"

void Scene_UpdateViews();
void Scene_SetGUILayer();
// The GUI transform as view matrix and its inverse (which maps window points into GUI coordinates),
// for the room drawing's window size.
void Scene_CalcGUITransform(Matrix* view, Matrix* inverse, float* sx, float* sy, float* ox, float* oy);
