// What the byte area calls above itself; start-up installs it.
#pragma once

struct Bytes_Hooks {
  // The console's output for the stream's progress lines; none (silent) until installed.
  void (*log)(const char* text) = nullptr;
};
void Bytes_SetHooks(const Bytes_Hooks& hooks);
