#include "runner/Core/Core_Date.h"

#include <locale.h>

#include <cmath>

#include "runner/Base/Base_Numeric.h"
#include "runner/Core/Core_State.h"

namespace {

constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// int32 arithmetic with x86's wrap: the runtime's fields are plain ints, and an indefinite argument
// must become a value the calendar conversion refuses, never undefined behaviour.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

bool IsWhole(double v) { return std::isfinite(v) && v == std::trunc(v); }

bool IsLeapReal(double year) {
  return std::fmod(year, 4.0) == 0.0 && (std::fmod(year, 100.0) != 0.0 || std::fmod(year, 400.0) == 0.0);
}

std::tm Fields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  std::tm fields{};
  fields.tm_year = year;
  fields.tm_mon = month;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;  // the library decides
  return fields;
}

int32_t Sign(double d1, double d2) {
  if (d1 == d2) return 0;
  return d1 > d2 ? 1 : -1;
}

// The user's locale for the text forms, never the process-wide one (other threads print meanwhile);
// C.UTF-8 when the environment names one that is not installed. Made on first use and kept: glibc takes
// about 100 us to make one.
locale_t TextLocale() {
  locale_t& kept = Core_State().dateLocale;
  if (kept == static_cast<locale_t>(0)) kept = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (kept == static_cast<locale_t>(0)) kept = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (kept == static_cast<locale_t>(0)) kept = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return kept;
}

}  // namespace

void Core_DateSetUtc(bool utc) { Core_State().utc = utc; }
bool Core_DateIsUtc() { return Core_State().utc; }

std::tm Core_DateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (Core_State().utc) {
    gmtime_r(&now, &parts);
  } else {
    localtime_r(&now, &parts);
  }
  return parts;
}

int64_t Core_DateToSeconds(double d) { return Base_TruncToInt64((d - kDateUnixEpochDay) * kDateSecondsPerDay); }

double Core_DateFromSeconds(int64_t seconds) {
  return (static_cast<double>(seconds) + 0.5) / kDateSecondsPerDay + kDateUnixEpochDay;
}

double Core_DateCurrent() { return Core_DateFromSeconds(static_cast<int64_t>(std::time(nullptr))); }

bool Core_DateSecondsToFields(int64_t seconds, bool utc, std::tm* fields) {
  // glibc breaks down moments before 1970; scripts expect the failure (see the header).
  if (seconds < 0) return false;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if ((utc ? gmtime_r(&t, &parts) : localtime_r(&t, &parts)) == nullptr) return false;
  *fields = parts;
  return true;
}

bool Core_DateFields(double d, std::tm* fields) {
  return Core_DateSecondsToFields(Core_DateToSeconds(d), Core_DateIsUtc(), fields);
}

int64_t Core_DateFieldsToSeconds(const std::tm& fields, bool utc) {
  std::tm parts = fields;
  const std::time_t t = utc ? timegm(&parts) : mktime(&parts);
  // Before 1970 is a failure too, as glibc's -1 for what it cannot represent.
  return t < 0 ? -1 : static_cast<int64_t>(t);
}

int64_t Core_DateMakeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  int32_t sinceFirst = WrapAdd(year, -1900);
  if (sinceFirst < 0) sinceFirst = 0;
  return Core_DateFieldsToSeconds(Fields(sinceFirst, WrapAdd(month, -1), day, hour, minute, second), Core_DateIsUtc());
}

int64_t Core_DateMakeDate(int32_t year, int32_t month, int32_t day) {
  return Core_DateFieldsToSeconds(Fields(WrapAdd(year, -1900), WrapAdd(month, -1), day, 0, 0, 0), Core_DateIsUtc());
}

int64_t Core_DateMakeTimeToday(int32_t hour, int32_t minute, int32_t second) {
  const std::tm today = Core_DateNow();
  return Core_DateFieldsToSeconds(Fields(today.tm_year, today.tm_mon, today.tm_mday, hour, minute, second),
                                  Core_DateIsUtc());
}

bool Core_DateIsValidDate(double year, double month, double day) {
  if (!IsWhole(year) || !IsWhole(month) || !IsWhole(day)) return false;
  if (year < 1970.0 || month < 1.0 || month > 12.0 || day < 1.0) return false;
  const int32_t m = static_cast<int32_t>(month);
  const double length = m == 2 && IsLeapReal(year) ? 29.0 : kMonthDays[m - 1];
  return day <= length;
}

bool Core_DateIsValidTime(double hour, double minute, double second) {
  if (!IsWhole(hour) || !IsWhole(minute) || !IsWhole(second)) return false;
  return hour >= 0.0 && hour <= 23.0 && minute >= 0.0 && minute <= 59.0 && second >= 0.0 && second <= 59.0;
}

bool Core_DateIsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t Core_DateDaysInMonth(int64_t year, int32_t month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && Core_DateIsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

int64_t Core_DateSecondsOfYear(int64_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  if (year < 0) return 0;
  int64_t daysBefore = 0;
  for (int32_t m = 1; m < month && m <= 12; ++m) daysBefore += Core_DateDaysInMonth(year, m);
  return (((daysBefore + day) * 24 + hour - 24) * 60 + minute) * 60 + second;
}

double Core_DateAdd(double d, DateStep step, int32_t amount) {
  std::tm fields{};
  if (!Core_DateSecondsToFields(Core_DateToSeconds(d), true, &fields)) return -1.0;
  switch (step) {
    case DateStep::Year: fields.tm_year = WrapAdd(fields.tm_year, amount); break;
    case DateStep::Month: fields.tm_mon = WrapAdd(fields.tm_mon, amount); break;
    case DateStep::Week: fields.tm_mday = WrapAdd(fields.tm_mday, WrapMul(amount, 7)); break;
    case DateStep::Day: fields.tm_mday = WrapAdd(fields.tm_mday, amount); break;
    case DateStep::Hour: fields.tm_hour = WrapAdd(fields.tm_hour, amount); break;
    case DateStep::Minute: fields.tm_min = WrapAdd(fields.tm_min, amount); break;
    case DateStep::Second: fields.tm_sec = WrapAdd(fields.tm_sec, amount); break;
  }
  return Core_DateFromSeconds(Core_DateFieldsToSeconds(fields, true));
}

double Core_DateGet(double d, DatePart part) {
  std::tm f{};
  if (!Core_DateFields(d, &f)) {
    switch (part) {
      case DatePart::DayOfYear:
      case DatePart::HourOfYear:
      case DatePart::MinuteOfYear:
      case DatePart::SecondOfYear:
      case DatePart::DaysInMonth:
      case DatePart::LeapYear: return 0.0;
      case DatePart::DaysInYear: return 365.0;
      default: return -1.0;
    }
  }
  const int64_t year = static_cast<int64_t>(f.tm_year) + 1900;
  const int32_t month = f.tm_mon + 1;
  switch (part) {
    case DatePart::Year: return static_cast<double>(year);
    case DatePart::Month: return month;
    case DatePart::Week: return f.tm_yday / 7;
    case DatePart::Day: return f.tm_mday;
    case DatePart::Hour: return f.tm_hour;
    case DatePart::Minute: return f.tm_min;
    case DatePart::Second: return f.tm_sec;
    case DatePart::Weekday: return f.tm_wday;
    case DatePart::DayOfYear:
      return static_cast<double>(Core_DateSecondsOfYear(year, month, f.tm_mday + 1, f.tm_hour, f.tm_min, f.tm_sec) /
                                 86400);
    case DatePart::HourOfYear:
      return static_cast<double>(Core_DateSecondsOfYear(year, month, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec) / 3600);
    case DatePart::MinuteOfYear:
      return static_cast<double>(Core_DateSecondsOfYear(year, month, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec) / 60);
    case DatePart::SecondOfYear:
      return static_cast<double>(Core_DateSecondsOfYear(year, month, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec));
    case DatePart::DaysInMonth: return Core_DateDaysInMonth(year, month);
    case DatePart::DaysInYear: return Core_DateIsLeapYear(year) ? 366.0 : 365.0;
    case DatePart::LeapYear: return Core_DateIsLeapYear(year) ? 1.0 : 0.0;
  }
  return -1.0;
}

bool Core_DateIsToday(double d) {
  std::tm f{};
  if (!Core_DateFields(d, &f)) return false;
  const std::tm now = Core_DateNow();
  return f.tm_year == now.tm_year && f.tm_mon == now.tm_mon && f.tm_yday == now.tm_yday;
}

double Core_DateOf(double d) { return std::trunc(d); }
double Core_DateTimeOf(double d) { return d - std::trunc(d); }

double Core_DateSpan(double d1, double d2, DateUnit unit) {
  const double days = std::fabs(d1 - d2);
  switch (unit) {
    case DateUnit::Year: return days * 0.0027378507871321013;
    case DateUnit::Month: return days * 0.03285420944558522;
    case DateUnit::Week: return days * 0.14285714285714285;
    case DateUnit::Day: return days;
    case DateUnit::Hour: return days * 24.0;
    case DateUnit::Minute: return days * 1440.0;
    case DateUnit::Second: return days * 86400.0;
  }
  return days;
}

int32_t Core_DateCompare(double d1, double d2, DateCompare what) {
  switch (what) {
    case DateCompare::DateTime: return Sign(d1, d2);
    case DateCompare::Date: return Sign(Core_DateOf(d1), Core_DateOf(d2));
    case DateCompare::Time: return Sign(Core_DateTimeOf(d1), Core_DateTimeOf(d2));
  }
  return 0;
}

std::string Core_DateText(double d, DateText form) {
  std::tm f{};
  if (!Core_DateFields(d, &f)) return "invalid time";
  const char* format = form == DateText::DateTime ? "%c" : form == DateText::Date ? "%x" : "%X";
  char text[1024];
  // strftime answers 0 (and leaves the buffer undefined) when the text does not fit.
  const size_t length = strftime_l(text, sizeof text, format, &f, TextLocale());
  return std::string(text, length);
}
