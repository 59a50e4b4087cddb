#include "runner/Font/Font_State.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace detail {
SFontState fontState;
}  // namespace detail

void Font_ResetState() {
  Font_FreeAll();
  SFontState& st = Font_State();
  if (st.freetype != nullptr) FT_Done_FreeType(static_cast<FT_Library>(st.freetype));
  st.freetype = nullptr;
  st.freetypeTried = false;
}
