// Sprites and backgrounds added or replaced from an http or https address: the slot is there at once
// (empty until the picture arrives), the download runs as an HTTP request, and when it ends the picture
// is decoded into the slot and the "other" event 60 (image loaded) carries "filename", "id",
// "http_status" and "status" (-1 when no data arrived, else 0). Other names load from files at once.
#pragma once

#include <cstdint>

struct SSpriteLoadOptions {
  int32_t frames = 1;
  bool precise = false, removeBackground = false, smooth = false, preload = false;
  int32_t xOrigin = 0, yOrigin = 0;
};

struct SBackgroundLoadOptions {
  bool removeBackground = false, smooth = false, preload = true;
};

// The new index (-1 on failure; for an address, -1 only when the request could not start).
int32_t Run_ImageRequestAddSprite(const char* name, const SSpriteLoadOptions& options);
int32_t Run_ImageRequestAddBackground(const char* name, const SBackgroundLoadOptions& options);
// True when the slot was loaded; an address answers false at once and fills the slot later.
bool Run_ImageRequestReplaceSprite(int32_t index, const char* name, const SSpriteLoadOptions& options);
bool Run_ImageRequestReplaceBackground(int32_t index, const char* name, const SBackgroundLoadOptions& options);
