#include "runner/Core/Core_Host.h"

#include "platform/Host.h"
#include "platform/Window.h"

namespace {
constexpr const char* kRunnerCaption = "Corvalen";
constexpr int32_t kOsVersion = (6 << 16) | 1;
CoreModalHook g_beforeModal = nullptr;
}  // namespace

CoreModalHook Core_SetModalHook(CoreModalHook hook) {
  const CoreModalHook previous = g_beforeModal;
  g_beforeModal = hook;
  return previous;
}

void Core_BeforeModal() {
  if (g_beforeModal != nullptr) g_beforeModal();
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
