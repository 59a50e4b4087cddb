// The text built-ins: font and alignment, measuring, and the twelve draw_text forms.
#include <cmath>

#include "runner/Base/Numeric.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Value.h"
#include "runner/Function/Function_DrawArgs.h"
#include "runner/Function/Function_Graphics.h"
#include "runner/Text/Text_Draw.h"
#include "runner/Memory/MemoryManager.h"

namespace {

using drawargs::F;
using drawargs::FloorSingle;
using drawargs::RoundSingle;

// A string argument as it is; any other value as its text form, freed when this goes.
class TextArg {
 public:
  TextArg(const SValue* args, int i) {
    if (Value_Kind(&args[i]) == VALUE_STRING) {
      m_text = args[i].str;
    } else {
      m_owned = Value_ToNewText(&args[i]);
      m_text = m_owned;
    }
  }
  ~TextArg() {
    if (m_owned != nullptr) MEM_FREE(m_owned);
  }
  TextArg(const TextArg&) = delete;
  TextArg& operator=(const TextArg&) = delete;
  const char* get() const { return m_text; }

 private:
  const char* m_text = nullptr;
  char* m_owned = nullptr;
};

void F_DrawSetFont(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  Text_SetFont(FloorSingle(args, 0));
}
void F_DrawSetHAlign(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  Text_SetHAlign(FloorSingle(args, 0));
}
void F_DrawSetVAlign(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  Text_SetVAlign(FloorSingle(args, 0));
}

void F_StringWidth(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 0);
  Value_SetReal(result, Text_GetWidth(text.get(), -1, -1));
}
void F_StringHeight(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 0);
  Value_SetReal(result, Text_GetHeight(text.get(), -1, -1));
}
void F_StringWidthExt(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 0);
  Value_SetReal(result, Text_GetWidth(text.get(), RoundSingle(args, 1), RoundSingle(args, 2)));
}
void F_StringHeightExt(SValue* result, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 0);
  Value_SetReal(result, Text_GetHeight(text.get(), RoundSingle(args, 1), RoundSingle(args, 2)));
}

void F_DrawText(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 2);
  Text_Draw(F(args, 0), F(args, 1), text.get(), -1, -1);
}
void F_DrawTextExt(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 2);
  Text_Draw(F(args, 0), F(args, 1), text.get(), RoundSingle(args, 3), RoundSingle(args, 4));
}
void F_DrawTextTransformed(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 2);
  Text_DrawTransformed(F(args, 0), F(args, 1), text.get(), -1, -1, F(args, 3), F(args, 4), F(args, 5));
}
void F_DrawTextExtTransformed(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 2);
  Text_DrawTransformed(F(args, 0), F(args, 1), text.get(), RoundSingle(args, 3), RoundSingle(args, 4),
                       F(args, 5), F(args, 6), F(args, 7));
}
void F_DrawTextColour(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 2);
  Text_DrawColour(F(args, 0), F(args, 1), text.get(), -1, -1, drawargs::ColourRound(args, 3), drawargs::ColourRound(args, 4),
                  drawargs::ColourRound(args, 5), drawargs::ColourRound(args, 6), F(args, 7));
}
void F_DrawTextExtColour(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 2);
  Text_DrawColour(F(args, 0), F(args, 1), text.get(), RoundSingle(args, 3), RoundSingle(args, 4),
                  drawargs::ColourRound(args, 5), drawargs::ColourRound(args, 6), drawargs::ColourRound(args, 7), drawargs::ColourRound(args, 8), F(args, 9));
}
void F_DrawTextTransformedColour(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 2);
  Text_DrawTransformedColour(F(args, 0), F(args, 1), text.get(), -1, -1, F(args, 3), F(args, 4), F(args, 5),
                             drawargs::ColourRound(args, 6), drawargs::ColourRound(args, 7), drawargs::ColourRound(args, 8), drawargs::ColourRound(args, 9), F(args, 10));
}
void F_DrawTextExtTransformedColour(SValue*, CInstance*, CInstance*, int32_t, SValue* args) {
  const TextArg text(args, 2);
  Text_DrawTransformedColour(F(args, 0), F(args, 1), text.get(), RoundSingle(args, 3), RoundSingle(args, 4),
                             F(args, 5), F(args, 6), F(args, 7), drawargs::ColourRound(args, 8), drawargs::ColourRound(args, 9),
                             drawargs::ColourRound(args, 10), drawargs::ColourRound(args, 11), F(args, 12));
}

}  // namespace

void Function_RegisterText() {
  Function_Add("draw_set_font", F_DrawSetFont, 1);
  Function_Add("draw_set_halign", F_DrawSetHAlign, 1);
  Function_Add("draw_set_valign", F_DrawSetVAlign, 1);
  Function_Add("string_width", F_StringWidth, 1);
  Function_Add("string_height", F_StringHeight, 1);
  Function_Add("string_width_ext", F_StringWidthExt, 3);
  Function_Add("string_height_ext", F_StringHeightExt, 3);
  Function_Add("draw_text", F_DrawText, 3);
  Function_Add("draw_text_ext", F_DrawTextExt, 5);
  Function_Add("draw_text_transformed", F_DrawTextTransformed, 6);
  Function_Add("draw_text_ext_transformed", F_DrawTextExtTransformed, 8);
  Function_Add("draw_text_color", F_DrawTextColour, 8);
  Function_Add("draw_text_colour", F_DrawTextColour, 8);
  Function_Add("draw_text_transformed_color", F_DrawTextTransformedColour, 11);
  Function_Add("draw_text_transformed_colour", F_DrawTextTransformedColour, 11);
  Function_Add("draw_text_ext_color", F_DrawTextExtColour, 10);
  Function_Add("draw_text_ext_colour", F_DrawTextExtColour, 10);
  Function_Add("draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13);
  Function_Add("draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13);
}
