#include <mutex>
#include <vector>

#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Value.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Native.h"
#include "runner/Instance/Instance.h"
#include "runner/Script/Script_Main.h"
#include "runner/Shell/Shell.h"
#include "runner/Shell/Shell_State.h"

void Shell_SetCallbackQueue(int32_t queue) {
  SShellState& s = Shell_State();
  const std::lock_guard<std::mutex> hold(s.callbackLock);
  s.callbackQueue = queue;
}

namespace {

// Takes the next value, or false when the queue is empty.
bool Take(int32_t queue, SValue* out) {
  if (DsQueue_Size(queue) <= 0) return false;
  DsQueue_Dequeue(queue, out);
  return true;
}

void PerformCall(int32_t script, std::vector<SValue>& args) {
  // Scripts may read self; a bare instance stands for "none" as for other callers without one.
  auto* none = new CInstance(0.0f, 0.0f, 0, 0, false);
  SValue result = CodeValue_Undefined();
  // A failing script has reported through the runtime error report already.
  Script_Perform(script, none, none, static_cast<int32_t>(args.size()), &result, args.data());
  Value_Free(&result);
  none->Free();
  delete none;
}

}  // namespace

void Qovo_ProcessCallbacks() {
  SShellState& s = Shell_State();
  const std::lock_guard<std::mutex> hold(s.callbackLock);
  const int32_t queue = s.callbackQueue;
  // A queue freed by a script leaves a stale id: nothing to drain, and nothing to report every step.
  if (queue < 0 || DS_Queues().Get(queue) == nullptr) return;
  SValue value = CodeValue_Undefined();
  while (Take(queue, &value)) {
    const bool isScript = CodeValue_Kind(&value) == VALUE_REAL && value.val >= 0.0 && value.val < 2147483648.0;
    const int32_t script = isScript ? static_cast<int32_t>(value.val) : -1;
    Value_Free(&value);
    if (!isScript) continue;
    SValue count = CodeValue_Undefined();
    if (!Take(queue, &count)) break;
    const double n = CodeValue_Kind(&count) == VALUE_REAL ? count.val : 0.0;
    Value_Free(&count);
    std::vector<SValue> args;
    bool complete = true;
    for (int32_t i = 0; i < static_cast<int32_t>(n) && complete; ++i) {
      SValue arg = CodeValue_Undefined();
      complete = Take(queue, &arg);
      if (complete) args.push_back(arg);
    }
    // The call's values are taken either way, so a bad index leaves the queue in step; a call the
    // queue ends inside is not performed.
    if (complete && Script_Exists(script)) {
      PerformCall(script, args);
    } else if (complete) {
      Code_Error_Report(Base_FormatString("Callback script index %d does not exist", script).c_str(), false);
    }
    for (SValue& arg : args) Value_Free(&arg);
  }
}
