// What the audio engine calls above itself; start-up installs it.
#pragma once

#include <cstdint>

struct Audio_Hooks {
  // Delivers a map (made here) as an asynchronous event of the "other" subtype.
  void (*postMapEvent)(int32_t map, int32_t subtype) = nullptr;
  // The same with a data buffer that is deleted once the event has been delivered.
  void (*postBufferEvent)(int32_t map, int32_t buffer, int32_t subtype) = nullptr;
};
void Audio_SetHooks(const Audio_Hooks& hooks);
