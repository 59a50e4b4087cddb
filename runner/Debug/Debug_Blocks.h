// The blocks of data that describe the running game to the remote debugger: values, variable lists,
// instances, the call stack, the frame and global state, and the data structures' contents and setters.
#pragma once

#include <cstdint>

#include "runner/Debug/Debug_Wire.h"

struct SValue;
struct SValueArray;
class CInstance;
class CVariableList;
struct VMFrame;

// Part flags of the frame and global state.
enum : int32_t {
  kDebugPartInstances = 1 << 0,
  kDebugPartDrawState = 1 << 1,
  kDebugPartIdTable = 1 << 2,
  kDebugPartGlobals = 1 << 3,
  kDebugPartLocals = 1 << 4,
  kDebugPartSelf = 1 << 5,
  kDebugPartCallStack = 1 << 6,
};

void VM_DebugWriteValue(CDebugWriter* w, const SValue* value);
// u32 count (patched), then {u32 id, value} in bucket order; count 0 for a null list.
void Debug_WriteVariableList(CDebugWriter* w, const CVariableList* list);
void VM_DebugWriteInstance(CDebugWriter* w, CInstance* instance);
void Debug_WriteCallStack(CDebugWriter* w, const VMFrame* frame);
void VM_DebugWriteFrameState(CDebugWriter* w, int32_t flags);
void VM_DebugWriteGlobalState(CDebugWriter* w, int32_t flags);
void Debug_WriteDsCounts(CDebugWriter* w);
void Debug_WriteInstanceList(CDebugWriter* w, bool asked);

void VM_DebugWriteList(CDebugWriter* w, int32_t index, int32_t start);
void VM_DebugWriteMap(CDebugWriter* w, int32_t index, int32_t start);
void VM_DebugWriteStack(CDebugWriter* w, int32_t index, int32_t start);
void VM_DebugWriteQueue(CDebugWriter* w, int32_t index, int32_t start);
void VM_DebugWritePriority(CDebugWriter* w, int32_t index, int32_t start);
void VM_DebugWriteGrid(CDebugWriter* w, int32_t index, int32_t start);
bool VM_DebugSetListValue(int32_t index, int32_t position, const SValue* value);
bool VM_DebugSetStackValue(int32_t index, int32_t position, const SValue* value);
bool VM_DebugSetQueueValue(int32_t index, int32_t position, const SValue* value);
bool VM_DebugSetPriorityValue(int32_t index, int32_t position, const SValue* value);
bool VM_DebugSetGridValue(int32_t index, int32_t x, int32_t y, const SValue* value);
bool VM_DebugSetMapValue(int32_t index, int32_t position, const SValue* value);

// Arrays are named on the wire by handles the debugger was given; each handle holds a reference so
// that it can never name a freed array. Handles are dropped (and their references released) before the
// game runs on.
SValueArray* Debugger_ArrayFromHandle(uint64_t handle);
void Debugger_ReleaseArrayHandles();
