// What the render core calls above itself; start-up installs it, and a reset clears it.
#pragma once

struct Graphics_Hooks {
  // Inside every frame: the frame-time overlay starts its measure as the frame starts and draws itself
  // last, before the present. Null: nothing.
  void (*frameBegin)() = nullptr;
  void (*frameEnd)() = nullptr;
  // After every matrix the device receives (the shader module uploads them to an active shader's
  // constants); null for none.
  void (*matrixChanged)() = nullptr;
  // Around the quad of a manual clear: the shader in force is switched off (the result says which it
  // was) and back on after; null: none is.
  void* (*shaderAside)() = nullptr;
  void (*shaderBack)(void* selected) = nullptr;
  // Called when a target is popped: true when the layer being drawn restored its own projection (the
  // GUI layer does); otherwise the saved viewport and view come back. Null: always the saved ones.
  bool (*restoreLayer)() = nullptr;
};
void Graphics_SetHooks(const Graphics_Hooks& hooks);
