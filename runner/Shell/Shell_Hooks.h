// What the platform built-ins call above themselves; start-up installs it.
#pragma once

struct Shell_Hooks {
  // A game switch is the runner's to carry out: it ends this run and starts the named game.
  void (*requestGameSwitch)(const char* game, const char* exitGame, const char* saveFolder) = nullptr;
  bool (*restarted)() = nullptr;  // whether this run follows a game switch; none: it does not
};
void Shell_SetHooks(const Shell_Hooks& hooks);
