// The functions of Function that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Function/Function_Scene_SpriteDraw.h"
#include "runner/Function/Function_VarArguments.h"

// A negative frame takes the instance's image_index; the sprite must exist.
void Draw_SpriteExt(CInstance* instance, int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha);

// Registers `argument`, `argument0` ... `argument15` and `argument_count`, in that order, unless they are
// registered already: for programs that run scripts without the whole registration
// (Variable_RegisterAll registers these with the other globals).
void Function_RegisterArgumentVariables();
