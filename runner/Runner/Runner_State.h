// The runner area's mutable state: the arguments of the next pass and what a game switch carries into
// it. All of it belongs to the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SRunnerState {
  std::vector<std::string> arguments;
  // False once a restart rebuilt the arguments: they then hold options only, no program path.
  bool argumentsStartWithProgram = true;
  bool restart = false;
  bool restarted = false;  // a run of this process followed a game switch or the exit game
  // The save area a game switch named for the next run; none: the next game's own, from its header.
  std::optional<std::string> carriedSaveFolder;
};

namespace detail {
extern SRunnerState runnerState;
}  // namespace detail
inline SRunnerState& Runner_State() { return detail::runnerState; }
// Back to the start-up state: no arguments, no restart, no carried save area.
void Runner_ResetState();
