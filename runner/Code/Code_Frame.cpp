#include "runner/Code/Code_Frame.h"

#include "runner/Code/Code_State.h"

IVMFrameView* Code_CurrentFrame() { return Code_State().currentFrame; }

IVMFrameView* Code_SetCurrentFrame(IVMFrameView* frame) {
  IVMFrameView*& current = Code_State().currentFrame;
  IVMFrameView* previous = current;
  current = frame;
  return previous;
}
