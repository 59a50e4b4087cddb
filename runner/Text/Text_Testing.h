// The functions of Text that only tests, fuzzers and benchmarks call: state to inspect or reset,
// counters, hooks, and entry points the game has no use for. Their definitions stay in the area's
// files; real code never includes this header.
#pragma once

#include "runner/Text/Text_Draw.h"

// Lays text out with a font's advances; a negative width means no wrapping.
void Text_LayoutWith(const CTextFont& font, const char* text, int32_t width, TextLines* list);
int32_t Text_GetFont();
int32_t Text_GetHAlign();
int32_t Text_GetVAlign();
// The current font when it exists, else the default font (made on first need). Never null.
const CTextFont& Text_ChooseFont();
void Text_Layout(const char* text, int32_t width, TextLines* list);
