#include "platform/null/NullHost.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void NullHost::Exit(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

void NullHost::ShowMessage(const char* caption, const char* text) {
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
}

bool NullHost::ErrorBox(const char* caption, const char* text, bool canIgnore) {
  ShowMessage(caption, text);
  return !canIgnore;
}

}  // namespace platform
