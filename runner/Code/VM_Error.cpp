#include "runner/Code/VM_Error.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/Host.h"
#include "runner/Debug/Console.h"

namespace {

void DefaultHandler(const char* message, void*) {
  OutputConsole.Output("%s\n", message);
  platform::Host_Fatal("Error", message);
}

RuntimeErrorHandler g_handler = DefaultHandler;
void* g_user = nullptr;

}  // namespace

void VM_RuntimeError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  g_handler(message.c_str(), g_user);
}

RuntimeErrorHandler VM_SetRuntimeErrorHandler(RuntimeErrorHandler handler, void* user) {
  RuntimeErrorHandler previous = g_handler;
  g_handler = handler ? handler : DefaultHandler;
  g_user = handler ? user : nullptr;
  return previous;
}
