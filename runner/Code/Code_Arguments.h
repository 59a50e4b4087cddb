// The argument slots around a call of script code: the caller's slots and count moved aside and
// moved back, and the call's own arguments put in.
#pragma once

#include <cstdint>

#include "runner/Code/Code_ArgumentSlots.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Value.h"

// Moves the caller's slots and count aside for the call and back afterwards, also when the callee
// leaves by an exception.
class SavedArguments {
 public:
  SavedArguments() : m_count(Code_State().argumentCount) {
    SCodeState& codeState = Code_State();
    for (int i = 0; i < kArgumentSlots; ++i) {
      m_saved[i] = codeState.arguments[i];
      CodeValue_Relocate(&m_saved[i], &codeState.arguments[i]);
    }
  }
  ~SavedArguments() {
    // Every slot: the callee may have stored into slots it was not given.
    SCodeState& codeState = Code_State();
    for (int i = 0; i < kArgumentSlots; ++i) {
      Value_Free(&codeState.arguments[i]);
      codeState.arguments[i] = m_saved[i];
      CodeValue_Relocate(&codeState.arguments[i], &m_saved[i]);
    }
    codeState.argumentCount = m_count;
  }
  SavedArguments(const SavedArguments&) = delete;
  SavedArguments& operator=(const SavedArguments&) = delete;

 private:
  SValue m_saved[kArgumentSlots];
  int32_t m_count;
};

// Puts the call's `argc` arguments in the slots a SavedArguments emptied (texts copied, arrays shared)
// and real 0 in the rest. Slot i is filled before slots above it are read, so arguments passed on from
// the slots themselves are read before they are overwritten.
inline void Code_PutArguments(int32_t argc, const SValue* args) {
  SCodeState& codeState = Code_State();
  codeState.argumentCount = argc;
  for (int32_t i = 0; i < kArgumentSlots; ++i) {
    if (i < argc) {
      Value_CopyShared(&codeState.arguments[i], &args[i]);
    } else {
      codeState.arguments[i].val = 0.0;  // the slot's old payload was moved aside
      codeState.arguments[i].flags = 0;
      codeState.arguments[i].kind = VALUE_REAL;
    }
  }
}
