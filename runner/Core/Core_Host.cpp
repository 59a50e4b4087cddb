#include "runner/Core/Core_Host.h"

#include <cstdarg>
#include <cstdio>

#include "platform/Host.h"
#include "platform/Window.h"
#include "runner/Core/Core_Console.h"
#include "runner/Core/Core_State.h"

namespace {
constexpr const char* kRunnerCaption = "Corvalen";
constexpr int32_t kOsVersion = (6 << 16) | 1;
}  // namespace

CoreModalHook Core_SetModalHook(CoreModalHook hook) {
  CoreModalHook& slot = Core_State().beforeModal;
  const CoreModalHook previous = slot;
  slot = hook;
  return previous;
}

void Core_BeforeModal() {
  const CoreModalHook hook = Core_State().beforeModal;
  if (hook != nullptr) hook();
}

CoreMessagePump Core_SetMessagePump(CoreMessagePump pump) {
  CoreMessagePump& slot = Core_State().messagePump;
  const CoreMessagePump previous = slot;
  slot = pump;
  return previous;
}

void Core_PumpMessages() {
  const CoreMessagePump pump = Core_State().messagePump;
  if (pump != nullptr) pump();
}

void Core_SetErrorSink(const SCoreErrorSink& sink) { Core_State().errorSink = sink; }

void Core_RuntimeError(const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  const SCoreErrorSink& sink = Core_State().errorSink;
  if (sink.runtimeError != nullptr) {
    sink.runtimeError(message);
  } else {
    DebugConsole.Output("%s\n", message);
  }
}

void Core_ReportError(const char* message, bool fatal) {
  const SCoreErrorSink& sink = Core_State().errorSink;
  if (sink.report != nullptr) {
    sink.report(message, fatal);
  } else {
    DebugConsole.Output("%s\n", message != nullptr ? message : "");
  }
}

void Core_ShowError(const char* text, bool abort) {
  const SCoreErrorSink& sink = Core_State().errorSink;
  if (sink.show != nullptr) {
    sink.show(text, abort);
  } else {
    DebugConsole.Output("%s\n", text != nullptr ? text : "");
  }
}

void Core_ShowMessage(const char* text) {
  Core_BeforeModal();
  platform::Host().ShowMessage(kRunnerCaption, text != nullptr ? text : "");
}

bool Core_ErrorBox(const char* caption, const char* text, bool canIgnore) {
  Core_BeforeModal();
  return platform::Host().ErrorBox(caption, text, canIgnore);
}

void Core_PostQuit() { platform::Window().PostQuit(); }

int32_t Core_OsVersion() { return kOsVersion; }
