#include "runner/Image/Image_State.h"

#include "runner/Image/Image_PNG.h"

namespace {
SImageState g_state;
}  // namespace

SImageState& Image_State() { return g_state; }

void Image_ResetState() {
  Image_FreeDecoded();
  g_state = SImageState{};
}
