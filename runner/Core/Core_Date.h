// The calendar the date built-ins and the current_* variables read: local time, or UTC once a script
// chose it (date_set_timezone); and the date-time values scripts hold, days since 30 December 1899 with
// the time of day as the fraction (1 January 1970 is day 25569).
//
// Every operation goes through whole seconds since 1970 and the C library's calendar conversions, which
// here refuse any moment before 1970 (glibc would take them; scripts rely on the refusal): a field
// conversion of such a moment fails, and making one answers -1.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

void Core_DateSetUtc(bool utc);
bool Core_DateIsUtc();
// The present moment broken down in the chosen time zone.
std::tm Core_DateNow();

inline constexpr double kDateUnixEpochDay = 25569.0;
inline constexpr double kDateSecondsPerDay = 86400.0;

// The date-time of seconds since 1970. The half second makes Core_DateToSeconds give `seconds` back.
double Core_DateFromSeconds(int64_t seconds);
// The date-time of the system clock.
double Core_DateCurrent();

// Calendar fields of seconds since 1970 in UTC or local time; false for a moment before 1970 or one
// the library cannot break down.
bool Core_DateSecondsToFields(int64_t seconds, bool utc, std::tm* fields);
// Seconds since 1970 of calendar fields in UTC or local time, out-of-range fields carried (month 13 is
// January of the next year, day 0 the last day of the month before); -1 for a moment before 1970 or
// one that cannot be represented.
int64_t Core_DateFieldsToSeconds(const std::tm& fields, bool utc);

// Seconds since 1970 of a moment by the chosen time zone, -1 when it cannot be made (before 1970).
// `year` is the full year: the date-time form counts years below 1900 as 1900, the date form does not.
// Integer arithmetic wraps as on x86 (an indefinite argument stays a value the library refuses).
int64_t Core_DateMakeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
int64_t Core_DateMakeDate(int32_t year, int32_t month, int32_t day);
// The time of day put on the current date.
int64_t Core_DateMakeTimeToday(int32_t hour, int32_t minute, int32_t second);

// The tests of date_valid_*: whole numbers in range; a date from 1970 on, with the month's real length.
bool Core_DateIsValidDate(double year, double month, double day);
bool Core_DateIsValidTime(double hour, double minute, double second);

bool Core_DateIsLeapYear(int64_t year);
// Days in a month (1..12) of a year; 0 for another month.
int32_t Core_DateDaysInMonth(int64_t year, int32_t month);

// A date-time moved by whole units, on UTC fields whatever the switch says; the date-time of -1 seconds
// when the moved fields fall before 1970. -1 when the date-time has no fields (before 1970): a value
// that is itself a date (29 December 1899), kept for scripts that compare with it.
enum class DateStep { Year, Month, Week, Day, Hour, Minute, Second };
double Core_DateAdd(double d, DateStep step, int32_t amount);

// One part of a date-time by the chosen time zone; each part has its own answer for a date-time
// without fields: -1 for the plain fields and the week, 0 for the of-year parts, the month's length
// and the leap flag, 365 for the year's length.
enum class DatePart {
  Year,
  Month,
  Week,
  Day,
  Hour,
  Minute,
  Second,
  Weekday,
  DayOfYear,
  HourOfYear,
  MinuteOfYear,
  SecondOfYear,
  DaysInMonth,
  DaysInYear,
  LeapYear,
};
double Core_DateGet(double d, DatePart part);
// Whether a date-time falls on the current day (year, month and day of year by the chosen time zone).
bool Core_DateIsToday(double d);

// The day without its time (toward zero), and the time without its day (its sign follows d).
double Core_DateOf(double d);
double Core_DateTimeOf(double d);

// |d1 - d2| in the unit (a year is 365.25 days, a month a twelfth of that).
enum class DateUnit { Year, Month, Week, Day, Hour, Minute, Second };
double Core_DateSpan(double d1, double d2, DateUnit unit);
// 0 equal, 1 when the first is larger, else -1: whole date-times, day numbers, or times of day.
enum class DateCompare { DateTime, Date, Time };
int32_t Core_DateCompare(double d1, double d2, DateCompare what);

// The date-time printed with "%c", "%x" or "%X" in the user's locale (C.UTF-8 when it cannot be had),
// by the chosen time zone, at most 1,023 bytes; "invalid time" for a date-time without fields. The
// locale is read from the environment once, until Core_ResetState.
enum class DateText { DateTime, Date, Time };
std::string Core_DateText(double d, DateText form);
