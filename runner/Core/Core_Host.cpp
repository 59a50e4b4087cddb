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

void Core_SetHooks(const Core_Hooks& hooks) { Core_State().hooks = hooks; }

void Core_BeforeModal() {
  if (const auto hook = Core_State().hooks.beforeModal) hook();
}

void Core_PumpMessages() { platform::Window().ProcessMessages(); }

void Core_RuntimeError(const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (ICoreErrorSink* sink = Core_State().hooks.errors) {
    sink->RuntimeError(message);
  } else {
    DebugConsole.Output("%s\n", message);
  }
}

void Core_ReportError(const char* message, bool fatal) {
  if (ICoreErrorSink* sink = Core_State().hooks.errors) {
    sink->Report(message, fatal);
  } else {
    DebugConsole.Output("%s\n", message != nullptr ? message : "");
  }
}

void Core_ShowError(const char* text, bool abort) {
  if (ICoreErrorSink* sink = Core_State().hooks.errors) {
    sink->Show(text, abort);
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
