// The runner area's mutable state: the arguments of the next pass and what a game switch carries into
// it. All of it belongs to the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A game switch (qvg_player_run) waiting for the end of the run.
struct SGameSwitch {
  std::string game;
  std::string exitGame;
  std::string saveFolder;
};

struct SRunnerState {
  std::vector<std::string> arguments;
  bool restart = false;
  bool restarted = false;  // a run of this process followed a game switch or the exit game
  std::optional<SGameSwitch> gameSwitch;
  // The save area a game switch named for the next run; none: the next game's own, from its header.
  std::optional<std::string> carriedSaveFolder;
};

namespace detail {
extern SRunnerState runnerState;
}  // namespace detail
inline SRunnerState& Runner_State() { return detail::runnerState; }
// Back to the start-up state: no arguments, no restart, no game switch, no carried save area.
void Runner_ResetState();
