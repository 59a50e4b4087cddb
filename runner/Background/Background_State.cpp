#include "runner/Background/Background_State.h"

namespace detail {
constinit SBackgroundState backgroundState;
}  // namespace detail

void Background_ResetState() {
  Background_FreeAll();
  detail::backgroundState.sizeLookup = nullptr;
}
