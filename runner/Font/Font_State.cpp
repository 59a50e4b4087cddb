#include "runner/Font/Font_State.h"

namespace detail {
SFontState fontState;
}  // namespace detail

void Font_ResetState() { Font_FreeAll(); }
