#include "runner/TimeLine/TimeLine_State.h"

namespace detail {
constinit STimeLineState timelineState;
}  // namespace detail

void TimeLine_ResetState() { TimeLine_FreeAll(); }
