#include "runner/Graphics/Graphics_State.h"

namespace {
SGraphicsState g_state;
}  // namespace

SGraphicsState& Graphics_State() { return g_state; }

void Graphics_ResetState() {
  // In the shut-down's order: what holds textures goes before the textures, the device last.
  Model3D_FreeAll();
  VertexBuffer_FreeAll();
  VertexFormat_FreeAll();
  Texture_FreeAll();
  GR_FreeResources();
  TexturePage_Forget();
  g_state = SGraphicsState{};
}
