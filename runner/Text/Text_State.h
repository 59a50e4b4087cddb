// What text drawing keeps between calls: the font and alignments, the built-in font and the views of
// the game's fonts. Touched on the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/Text/Text_Draw.h"

class CFontCV;

struct FontView {
  const CFontCV* source = nullptr;
  const uint8_t* file = nullptr;
  uint32_t record = 0;
  uint32_t generation = 0;  // of a run-time font when the view was built
  std::unique_ptr<CTextFont> font;
};

struct STextState {
  int32_t font = -1;
  int32_t halign = 0;
  int32_t valign = 0;
  std::unique_ptr<CTextFont> debugFont;
  int32_t debugTexture = -1;
  bool sheetTried = false;      // with a device: a sheet that cannot be made is not tried again
  std::vector<FontView> views;  // by font index, rebuilt when the slot's record changes
  // The glyph rectangles of the built-in font, as the built-in glyph sheet lays them out.
  int16_t debugGlyphs[kDebugFontLast - kDebugFontFirst + 1][4] = {};
};

// The state lives to the end of the process, past static teardown.
namespace detail {
// Never destroyed: the state lives to the end of the process, past static teardown.
union ImmortalTextState {
  ImmortalTextState() : state() {}
  ~ImmortalTextState() {}
  STextState state;
};
extern ImmortalTextState textState;
}  // namespace detail
inline STextState& Text_State() { return detail::textState.state; }
// Drops the fonts and frees the built-in font's sheet, and puts every member back (Text_Reset does this
// and resets the drawing colour too).
void Text_ResetState();
