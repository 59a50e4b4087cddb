#include "runner/Base/Base_Hook.h"

#include <string>

#include "platform/Host.h"

void Base_HookMissing(const char* name) {
  const std::string text = std::string("hook ") + name + " not installed";
  platform::Host_Fatal("Internal error", text.c_str());
}
