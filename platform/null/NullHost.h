// The host for headless runs: messages go to standard error, exit ends the process.
#pragma once

#include "platform/Host.h"

namespace platform {

class NullHost final : public IHost {
 public:
  [[noreturn]] void Exit(int code) override;
  void ShowMessage(const char* caption, const char* text) override;
};

}  // namespace platform
