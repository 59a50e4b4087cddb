#include "runner/Core/Core_Host.h"

#include "platform/Host.h"
#include "platform/Window.h"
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
