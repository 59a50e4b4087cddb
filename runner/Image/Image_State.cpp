#include "runner/Image/Image_State.h"

#include "runner/Image/Image_PNG.h"

namespace detail {
constinit SImageState imageState;
}  // namespace detail

void Image_ResetState() {
  Image_FreeDecoded();
  detail::imageState = SImageState{};
}
