// The resource lookup's mutable state. Main thread only.
#pragma once

#include "runner/Resource/Resource_Names.h"
#include "runner/Resource/Resource_Sounds.h"

struct SResourceState {
  // Resource_Names: the lookup a test installs in place of the resource areas; null: the areas answer.
  ResourceNameLookup lookup = nullptr;
};

namespace detail {
extern SResourceState resourceState;
}  // namespace detail
inline SResourceState& Resource_State() { return detail::resourceState; }
// Back to the start-up state: no lookup installed.
void Resource_ResetState();
