// The calendar the date built-ins and the current_* variables read: local time, or UTC once a script
// chose it (date_set_timezone).
#pragma once

#include <ctime>

void Date_SetUtc(bool utc);
bool Date_IsUtc();
// The present moment broken down in the chosen time zone.
std::tm Date_Now();
