// The fatal run-time error entry of compiled code and built-ins.
#pragma once

#include <cstdarg>

// While errors are suppressed (the debugger evaluating an expression) only marks the evaluation
// failed. Otherwise formats the message (cut to 1,023 bytes) and hands it to the installed handler.
// The default one shows the fatal error report, then requests the end of the game when an exit game
// is set and returns; else the process ends with code -1.
void VM_RuntimeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Code_RuntimeErrorV(const char* format, va_list args);

using RuntimeErrorHandler = void (*)(const char* message, void* user);
// Installs a handler (null restores the default) and returns the previous one.
RuntimeErrorHandler Code_SetRuntimeErrorHandler(RuntimeErrorHandler handler, void* user);
