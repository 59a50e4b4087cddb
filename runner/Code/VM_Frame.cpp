#include "runner/Code/VM_Frame.h"

namespace {
IVMFrameView* g_current = nullptr;
}  // namespace

IVMFrameView* VMFrame_Current() { return g_current; }

IVMFrameView* VMFrame_SetCurrent(IVMFrameView* frame) {
  IVMFrameView* previous = g_current;
  g_current = frame;
  return previous;
}
