// The host for headless runs: messages go to standard error, exit ends the process.
#pragma once

#include "platform/Host.h"

namespace platform {

class NullHost final : public IHost {
 public:
  [[noreturn]] void Exit(int code) override;
  void ShowMessage(const char* caption, const char* text) override;
  // No one to ask: the text goes to standard error; an error that cannot be ignored aborts, any
  // other is ignored so a headless run goes on.
  bool ErrorBox(const char* caption, const char* text, bool canIgnore) override;
};

}  // namespace platform
