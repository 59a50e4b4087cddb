// The fatal run-time error entry of compiled code and built-ins.
#pragma once

// Formats the message and hands it to the installed handler; the default one reports it on the
// output console and ends the process through the host.
void VM_RuntimeError(const char* format, ...) __attribute__((format(printf, 1, 2)));

using RuntimeErrorHandler = void (*)(const char* message, void* user);
// Installs a handler (null restores the default) and returns the previous one.
RuntimeErrorHandler VM_SetRuntimeErrorHandler(RuntimeErrorHandler handler, void* user);
