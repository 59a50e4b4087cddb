#include "runner/Code/Code_RuntimeError.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/Host.h"
#include "runner/Base/Base_Numeric.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_State.h"
#include "runner/Core/Core_RunState.h"
#include "runner/Core/Core_State.h"

void Code_DefaultRuntimeErrorHandler(const char* message, void*) {
  Code_Error_Report(message, true);
  if (Core_State().launch.exitGame != nullptr) {
    Game_RequestEnd();
    return;
  }
  // A script error is a failure: the process must not report success.
  platform::Host().Exit(-1);
}

namespace {

constexpr size_t kMessageCapacity = 1024;

// A cut text must not end inside a UTF-8 sequence.
void TrimPartialCharacter(char* text, size_t length) {
  size_t start = length;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xc0) == 0x80) --start;
  if (start == 0) return;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  const size_t need = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
  if (length - (start - 1) < need) text[start - 1] = '\0';
}

}  // namespace

void VM_RuntimeError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Code_RuntimeErrorV(format, args);
  va_end(args);
}

void Code_RuntimeErrorV(const char* format, va_list args) {
  SCodeState& s = Code_State();
  ++s.errorReports;
  if (s.suppressErrors) {
    s.codeErrorFlag = true;
    return;
  }
  char message[kMessageCapacity];
  const int n = Base_FormatV(message, sizeof message, format, args);
  if (n < 0)
    message[0] = '\0';
  else if (static_cast<size_t>(n) >= sizeof message)
    TrimPartialCharacter(message, sizeof message - 1);
  s.runtimeErrorHandler(message, s.runtimeErrorUser);
}

void Code_ReportError(const char* format, ...) {
  ++Code_State().errorReports;
  va_list args;
  va_start(args, format);
  const std::string message = Base_FormatStringV(format, args);
  va_end(args);
  Code_Error_Report(message.c_str(), false);
}

RuntimeErrorHandler Code_SetRuntimeErrorHandler(RuntimeErrorHandler handler, void* user) {
  SCodeState& s = Code_State();
  RuntimeErrorHandler previous = s.runtimeErrorHandler;
  s.runtimeErrorHandler = handler ? handler : Code_DefaultRuntimeErrorHandler;
  s.runtimeErrorUser = handler ? user : nullptr;
  return previous;
}
