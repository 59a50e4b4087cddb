#include "runner/Core/Core_Date.h"

#include "runner/Core/Core_State.h"

void Date_SetUtc(bool utc) { Core_State().utc = utc; }
bool Date_IsUtc() { return Core_State().utc; }

std::tm Date_Now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (Core_State().utc) {
    gmtime_r(&now, &parts);
  } else {
    localtime_r(&now, &parts);
  }
  return parts;
}
