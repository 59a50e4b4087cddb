// What the buffer table calls above itself; start-up installs it, and resets keep it.
#pragma once

class IBuffer;

struct Buffer_Hooks {
  // Told before a buffer of the table is destroyed, so that layers above drop what points at it (a
  // queued game load).
  void (*onDelete)(IBuffer* buffer) = nullptr;
};
void Buffer_SetHooks(const Buffer_Hooks& hooks);
