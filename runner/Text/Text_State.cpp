#include "runner/Text/Text_State.h"

#include "runner/Graphics/Graphics_Texture.h"

namespace detail {
ImmortalTextState textState;
}  // namespace detail

void Text_ResetState() {
  STextState& st = detail::textState.state;
  st.debugFont.reset();
  if (st.debugTexture >= 0) Texture_Free(st.debugTexture);
  st = STextState{};
}
