// Backgrounds made at run time without a file: from screen and surface grabs, one colour or a gradient,
// and alpha taken from another background.
#include <string>
#include <utility>

#include "runner/Background/Background_Main.h"
#include "runner/Background/Background_State.h"
#include "runner/Core/Core_Console.h"
#include "runner/Graphics/Graphics_FunctionsM.h"

void CBackground::TakeMadeBitmap(CBitmap32 made, bool preloadIt) {
  FreeOwn();
  entry = 0;
  transparent = false;
  smooth = false;
  preload = preloadIt;
  bitmap = std::move(made);
  width = bitmap.GetWidth();
  height = bitmap.GetHeight();
  MakeOwnTexture();
}

void CBackground::CreateColour(int32_t w, int32_t h, uint32_t colour, bool preloadIt) {
  TakeMadeBitmap(CBitmap32::CreateFilled(w, h, colour), preloadIt);
}

void CBackground::CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind,
                                 bool preloadIt) {
  TakeMadeBitmap(CBitmap32::CreateGradient(w, h, colour1, colour2, kind), preloadIt);
}

void CBackground::SetAlphaFromBackground(const CBackground& other) {
  if (!bitmap.IsValid() || !other.bitmap.IsValid()) {
    DebugConsole.Output("Both bitmaps need to be duplicated first\n");
    return;
  }
  // Only the alpha changes: the size, the flags and the pixels' colours stay as they are.
  bitmap.SetAlphaFromBitmap(other.bitmap);
  MakeOwnTexture();
}

int32_t Background_AddEmpty() {
  SBackgroundState& s = Background_State();
  const std::string name = "__newbackground" + std::to_string(Background_Count());
  const int32_t index = s.backgrounds.Add(new CBackground(), name.c_str());
  Background_Get(index)->name = s.backgrounds.NameBlock(index);
  return index;
}

int32_t Background_CreateFromScreen(int32_t x, int32_t y, int32_t w, int32_t h, bool removeBackground, bool smooth,
                                    bool preload, bool keepAlpha) {
  const int32_t index = Background_AddEmpty();
  const CBitmap32 grab = Graphics_GrabScreen(x, y, w, h);
  if (grab.IsValid()) Background_Get(index)->CreateFromBitmap(grab, removeBackground, smooth, preload, keepAlpha);
  return index;
}

int32_t Background_CreateFromSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, bool removeBackground,
                                     bool smooth, bool preload, bool keepAlpha) {
  const int32_t index = Background_AddEmpty();
  const CBitmap32 grab = Graphics_GrabSurface(surface, x, y, w, h);
  if (grab.IsValid()) Background_Get(index)->CreateFromBitmap(grab, removeBackground, smooth, preload, keepAlpha);
  return index;
}

int32_t Background_CreateColour(int32_t w, int32_t h, uint32_t colour, bool preload) {
  const int32_t index = Background_AddEmpty();
  Background_Get(index)->CreateColour(w, h, colour, preload);
  return index;
}

int32_t Background_CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind,
                                  bool preload) {
  const int32_t index = Background_AddEmpty();
  Background_Get(index)->CreateGradient(w, h, colour1, colour2, kind, preload);
  return index;
}
