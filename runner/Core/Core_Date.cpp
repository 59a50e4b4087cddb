#include "runner/Core/Core_Date.h"

namespace {
bool g_utc = false;
}

void Date_SetUtc(bool utc) { g_utc = utc; }
bool Date_IsUtc() { return g_utc; }

std::tm Date_Now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (g_utc) {
    gmtime_r(&now, &parts);
  } else {
    localtime_r(&now, &parts);
  }
  return parts;
}
