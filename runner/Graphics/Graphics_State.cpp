#include "runner/Graphics/Graphics_State.h"

namespace detail {
SGraphicsState graphicsState;
}  // namespace detail

void Graphics_ResetState() {
  // In the shut-down's order: what holds textures goes before the textures, the device last.
  GraphicsModel3D_FreeAll();
  GraphicsVertexBuffer_FreeAll();
  VertexFormat_FreeAll();
  Texture_FreeAll();
  GR_FreeResources();
  GraphicsTexturePage_Forget();
  detail::graphicsState = SGraphicsState{};
}
