#include "runner/Font/Font_State.h"

namespace {
SFontState g_state;
}  // namespace

SFontState& Font_State() { return g_state; }

void Font_ResetState() { Font_FreeAll(); }
