// The runner's process entry: options, start-up, the run, shut-down, and the restart with another game.
#pragma once

#include <span>
#include <string>
#include <vector>

// The whole sequence, run again while a game switch asks for it. Returns the process exit code.
int Runner_Main(int argc, char** argv);

// The logged start-up sequence, ending with PrepareGame; false when the game could not be loaded or
// started.
bool Runner_StartUp();
// Loads the chunks, prepares the game and starts it; false (nothing started) on the first failure.
bool PrepareGame();
// One finaliser of the shut-down, named for what it frees.
struct SShutdownStep {
  const char* name;
  void (*run)();
};
// Decides whether to start again with another game (a game switch, or the exit game).
void Runner_CheckRestart();
