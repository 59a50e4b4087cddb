#include "runner/Core/Core_State.h"

#include "runner/Base/Base_Constinit.h"
#include "runner/Memory/Memory_Manager.h"

namespace detail {
// Built before every other static object and destroyed after them all: the consoles and the run state
// are used by static initialisers and destructors.
__attribute__((init_priority(101))) BASE_CONSTINIT_WITH_STRINGS SCoreState coreState;
}  // namespace detail

void Core_ResetState() {
  SCoreState& s = detail::coreState;
  MEM_FREE(s.launch.exitGame);
  MEM_FREE(s.launch.recordFileName);
  MEM_FREE(s.launch.profileDumpFile);
  MEM_FREE(s.launch.args);
  for (int32_t i = 0; i < s.options.constantCount; ++i) {
    MEM_FREE(s.options.constantNames[i]);
    MEM_FREE(s.options.constantValues[i]);
  }
  MEM_FREE(s.options.constantNames);
  MEM_FREE(s.options.constantValues);
  if (s.dateLocale != static_cast<locale_t>(0)) freelocale(s.dateLocale);
  detail::coreState = SCoreState{};
  g_ProfilerOn = false;
}
