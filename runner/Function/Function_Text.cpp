// The text built-ins: font and alignment, measuring, and the twelve draw_text forms.
#include <algorithm>

#include "runner/Code/Code_Value.h"
#include "runner/Function/Function_Action.h"
#include "runner/Function/Function_Bindings.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Text/Text_Draw.h"

namespace {

BUILTIN(F_DrawSetFont) {
  const BuiltinArgs a(argc, args);
  Text_SetFont(a.Raw(0).FloorSingle());
}
BUILTIN(F_DrawSetHAlign) {
  const BuiltinArgs a(argc, args);
  Text_SetHAlign(a.Raw(0).FloorSingle());
}
BUILTIN(F_DrawSetVAlign) {
  const BuiltinArgs a(argc, args);
  Text_SetVAlign(a.Raw(0).FloorSingle());
}

BUILTIN(F_StringWidth) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(0);
  CodeValue_SetReal(result, Text_GetWidth(text.get(), -1, -1));
}
BUILTIN(F_StringHeight) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(0);
  CodeValue_SetReal(result, Text_GetHeight(text.get(), -1, -1));
}
BUILTIN(F_StringWidthExt) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(0);
  CodeValue_SetReal(result, Text_GetWidth(text.get(), a.Raw(1).RoundSingle(), a.Raw(2).RoundSingle()));
}
BUILTIN(F_StringHeightExt) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(0);
  CodeValue_SetReal(result, Text_GetHeight(text.get(), a.Raw(1).RoundSingle(), a.Raw(2).RoundSingle()));
}

BUILTIN(F_DrawText) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(2);
  Text_Draw(a.Raw(0).Single(), a.Raw(1).Single(), text.get(), -1, -1);
}
BUILTIN(F_DrawTextExt) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(2);
  Text_Draw(a.Raw(0).Single(), a.Raw(1).Single(), text.get(), a.Raw(3).RoundSingle(), a.Raw(4).RoundSingle());
}
BUILTIN(F_DrawTextTransformed) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(2);
  Text_DrawTransformed(a.Raw(0).Single(), a.Raw(1).Single(), text.get(), -1, -1, a.Raw(3).Single(), a.Raw(4).Single(),
                       a.Raw(5).Single());
}
BUILTIN(F_DrawTextExtTransformed) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(2);
  Text_DrawTransformed(a.Raw(0).Single(), a.Raw(1).Single(), text.get(), a.Raw(3).RoundSingle(), a.Raw(4).RoundSingle(),
                       a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single());
}
BUILTIN(F_DrawTextColour) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(2);
  Text_DrawColour(a.Raw(0).Single(), a.Raw(1).Single(), text.get(), -1, -1, a.Raw(3).ColourRound(),
                  a.Raw(4).ColourRound(), a.Raw(5).ColourRound(), a.Raw(6).ColourRound(), a.Raw(7).Single());
}
BUILTIN(F_DrawTextExtColour) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(2);
  Text_DrawColour(a.Raw(0).Single(), a.Raw(1).Single(), text.get(), a.Raw(3).RoundSingle(), a.Raw(4).RoundSingle(),
                  a.Raw(5).ColourRound(), a.Raw(6).ColourRound(), a.Raw(7).ColourRound(), a.Raw(8).ColourRound(),
                  a.Raw(9).Single());
}
BUILTIN(F_DrawTextTransformedColour) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(2);
  Text_DrawTransformedColour(a.Raw(0).Single(), a.Raw(1).Single(), text.get(), -1, -1, a.Raw(3).Single(),
                             a.Raw(4).Single(), a.Raw(5).Single(), a.Raw(6).ColourRound(), a.Raw(7).ColourRound(),
                             a.Raw(8).ColourRound(), a.Raw(9).ColourRound(), a.Raw(10).Single());
}
BUILTIN(F_DrawTextExtTransformedColour) {
  const BuiltinArgs a(argc, args);
  const BuiltinText text = a.AnyAsText(2);
  Text_DrawTransformedColour(a.Raw(0).Single(), a.Raw(1).Single(), text.get(), a.Raw(3).RoundSingle(),
                             a.Raw(4).RoundSingle(), a.Raw(5).Single(), a.Raw(6).Single(), a.Raw(7).Single(),
                             a.Raw(8).ColourRound(), a.Raw(9).ColourRound(), a.Raw(10).ColourRound(),
                             a.Raw(11).ColourRound(), a.Raw(12).Single());
}

constexpr SBuiltinEntry kTextBuiltins[] = {
    {"draw_set_font", F_DrawSetFont, 1},
    {"draw_set_halign", F_DrawSetHAlign, 1},
    {"draw_set_valign", F_DrawSetVAlign, 1},
    {"string_width", F_StringWidth, 1},
    {"string_height", F_StringHeight, 1},
    {"string_width_ext", F_StringWidthExt, 3},
    {"string_height_ext", F_StringHeightExt, 3},
    {"draw_text", F_DrawText, 3},
    {"draw_text_ext", F_DrawTextExt, 5},
    {"draw_text_transformed", F_DrawTextTransformed, 6},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
    {"draw_text_color", F_DrawTextColour, 8},
    {"draw_text_colour", F_DrawTextColour, 8},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
    {"draw_text_ext_color", F_DrawTextExtColour, 10},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
};

}  // namespace

void Function_RegisterText() { Function_AddTable(kTextBuiltins); }

// ---- Rows of the action group (Function_Action.cpp) -------------------------------------------------------

// ---- Drawing -----------------------------------------------------------------------------------------

BUILTIN(F_ActionDrawVariable) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 1, self, &x, &y);
  const BuiltinText text = a.AnyAsText(0);
  Text_Draw(x, y, text.get(), -1, -1);
}
BUILTIN(F_ActionDrawText) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 1, self, &x, &y);
  const char* text = a.TextOrNull(0);
  if (text != nullptr) Text_Draw(x, y, text, -1, -1);
}
BUILTIN(F_ActionDrawTextTransformed) {
  const BuiltinArgs a(argc, args);
  float x, y;
  Function_ActionPoint(a, 1, self, &x, &y);
  const char* text = a.TextOrNull(0);
  if (text != nullptr)
    Text_DrawTransformed(x, y, text, -1, -1, a.Raw(3).Single(), a.Raw(4).Single(), a.Raw(5).Single());
}
BUILTIN(F_ActionFont) {
  const BuiltinArgs a(argc, args);
  Text_SetFont(a.Raw(0).Round());
  Text_SetHAlign(a.Raw(1).Round());
}
