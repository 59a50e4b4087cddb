#include "runner/Font/Font_State.h"

#include "runner/Font/Font_TrueType.h"

namespace detail {
constinit SFontState fontState;
}  // namespace detail

void Font_ResetState() {
  Font_FreeAll();
  SFontState& st = Font_State();
  Font_FreeTypeRelease(st.freetype);
  st.freetype = nullptr;
  st.freetypeTried = false;
}
