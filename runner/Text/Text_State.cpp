#include "runner/Text/Text_State.h"

#include "runner/Graphics/Graphics_Texture.h"

namespace {

// Never destroyed: the state lives to the end of the process, past static teardown.
union ImmortalState {
  ImmortalState() : state() {}
  ~ImmortalState() {}
  STextState state;
};
ImmortalState g_text;

}  // namespace

STextState& Text_State() { return g_text.state; }

void Text_ResetState() {
  STextState& st = g_text.state;
  st.debugFont.reset();
  if (st.debugTexture >= 0) Texture_Free(st.debugTexture);
  st = STextState{};
}
