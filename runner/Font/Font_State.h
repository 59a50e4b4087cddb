// The fonts area's mutable state. Main thread only.
#pragma once

#include <cstdint>

#include "runner/Font/Font_Main.h"
#include "runner/GameData/GameData_Table.h"

struct SFontState {
  // Font_Main: the FONT table and the chunk's character table.
  CResourceTable<CFontCV> fonts;
  // In the loaded file, which outlives the table; read bytewise, it need not be aligned.
  const uint8_t* characterTable = nullptr;
  // Font_TrueType: the FreeType library (FT_Library), made on first use; null until then or when it failed.
  void* freetype = nullptr;
  bool freetypeTried = false;
};

namespace detail {
extern SFontState fontState;
}  // namespace detail
inline SFontState& Font_State() { return detail::fontState; }
// Back to the start-up state: the table freed as Font_FreeAll frees it, no character table.
void Font_ResetState();
