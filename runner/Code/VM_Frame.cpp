#include "runner/Code/VM_Frame.h"

#include "runner/Code/Code_State.h"

IVMFrameView* VMFrame_Current() { return Code_State().currentFrame; }

IVMFrameView* VMFrame_SetCurrent(IVMFrameView* frame) {
  IVMFrameView*& current = Code_State().currentFrame;
  IVMFrameView* previous = current;
  current = frame;
  return previous;
}
