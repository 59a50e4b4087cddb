// The bytecode interpreter's running frame as readers outside the interpreter see it: the error report
// (the failing line and the call stack) and, later, the debugger. Null while no bytecode runs.
#pragma once

#include <cstdint>
#include <string>

class CInstance;
class CVariableList;

// One level of the call stack, its line already looked up in the code's line table.
struct VMFrameLevel {
  std::string codeName;  // the code object's name
  bool hasLineTable = false;
  int32_t line = -1;       // -1 without a line table
  std::string sourceName;  // the source named by the nearest "#line" marker, empty when none
  std::string lineText;    // the text of that source line
};

class IVMFrameView {
 public:
  virtual ~IVMFrameView() = default;
  // Calls below the running code: 0 when it was not called from other bytecode.
  virtual int32_t CallDepth() const = 0;
  // Level 0 is the running code, 1 .. CallDepth() its callers, innermost first.
  virtual VMFrameLevel Level(int32_t level) const = 0;
  virtual CInstance* Self() const = 0;
  // The running code's local variables, or null.
  virtual CVariableList* Locals() const = 0;
};

// The running frame, or null.
IVMFrameView* Code_CurrentFrame();
// Makes a frame current (null: none) and returns the previous one.
IVMFrameView* Code_SetCurrentFrame(IVMFrameView* frame);
