// The date and time built-ins, the last rows of the miscellaneous group. Arguments are read from their
// payloads as reals without a kind check, except date_day_span's, which are checked numbers.
#include "runner/Code/Code_RuntimeError.h"
#include "runner/Code/Code_Value.h"
#include "runner/Core/Core_Date.h"
#include "runner/Function/Function_Builtin.h"
#include "runner/Function/Function_Registrars.h"

namespace {

// The creating rows end the game on a moment before 1970; only while errors are suppressed do they go
// on, answering the date-time of the failed conversion's -1.
void SetMade(SValue* result, int64_t seconds) {
  if (seconds < 0) VM_RuntimeError("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
  CodeValue_SetReal(result, Core_DateFromSeconds(seconds));
}

BUILTIN(F_DateCurrentDateTime) { CodeValue_SetReal(result, Core_DateCurrent()); }

BUILTIN(F_DateCreateDateTime) {
  const BuiltinArgs a(argc, args);
  SetMade(result, Core_DateMakeDateTime(a.Raw(0).Round(), a.Raw(1).Trunc(), a.Raw(2).Trunc(), a.Raw(3).Trunc(),
                                        a.Raw(4).Trunc(), a.Raw(5).Trunc()));
}

BUILTIN(F_DateCreateDate) {
  const BuiltinArgs a(argc, args);
  SetMade(result, Core_DateMakeDate(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round()));
}

BUILTIN(F_DateCreateTime) {
  const BuiltinArgs a(argc, args);
  SetMade(result, Core_DateMakeTimeToday(a.Raw(0).Round(), a.Raw(1).Round(), a.Raw(2).Round()));
}

// The test rows take exactly their count of real arguments.
bool ExactlyReals(const BuiltinArgs& a, int32_t count) {
  if (a.Count() != count) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!a.IsReal(i)) return false;
  }
  return true;
}

BUILTIN(F_DateValidDateTime) {
  const BuiltinArgs a(argc, args);
  const bool valid = ExactlyReals(a, 6) && Core_DateIsValidDate(a.Raw(0).Real(), a.Raw(1).Real(), a.Raw(2).Real()) &&
                     Core_DateIsValidTime(a.Raw(3).Real(), a.Raw(4).Real(), a.Raw(5).Real());
  CodeValue_SetReal(result, valid ? 1.0 : 0.0);
}

BUILTIN(F_DateValidDate) {
  const BuiltinArgs a(argc, args);
  const bool valid = ExactlyReals(a, 3) && Core_DateIsValidDate(a.Raw(0).Real(), a.Raw(1).Real(), a.Raw(2).Real());
  CodeValue_SetReal(result, valid ? 1.0 : 0.0);
}

BUILTIN(F_DateValidTime) {
  const BuiltinArgs a(argc, args);
  const bool valid = ExactlyReals(a, 3) && Core_DateIsValidTime(a.Raw(0).Real(), a.Raw(1).Real(), a.Raw(2).Real());
  CodeValue_SetReal(result, valid ? 1.0 : 0.0);
}

// date_inc_*: the amount rounded, except date_inc_day's, truncated.
template <DateStep kStep>
BUILTIN(F_DateIncRounded) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Core_DateAdd(a.Raw(0).Real(), kStep, a.Raw(1).Round()));
}

BUILTIN(F_DateIncDay) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Core_DateAdd(a.Raw(0).Real(), DateStep::Day, a.Raw(1).Trunc()));
}

template <DatePart kPart>
BUILTIN(F_DateGet) {
  CodeValue_SetReal(result, Core_DateGet(BuiltinArgs(argc, args).Raw(0).Real(), kPart));
}

template <DateUnit kUnit>
BUILTIN(F_DateSpan) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Core_DateSpan(a.Raw(0).Real(), a.Raw(1).Real(), kUnit));
}

BUILTIN(F_DateDaySpan) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Core_DateSpan(a.Checked(0).Real(), a.Checked(1).Real(), DateUnit::Day));
}

template <DateCompare kWhat>
BUILTIN(F_DateCompare) {
  const BuiltinArgs a(argc, args);
  CodeValue_SetReal(result, Core_DateCompare(a.Raw(0).Real(), a.Raw(1).Real(), kWhat));
}

BUILTIN(F_DateDateOf) { CodeValue_SetReal(result, Core_DateOf(BuiltinArgs(argc, args).Raw(0).Real())); }
BUILTIN(F_DateTimeOf) { CodeValue_SetReal(result, Core_DateTimeOf(BuiltinArgs(argc, args).Raw(0).Real())); }

template <DateText kForm>
BUILTIN(F_DateText) {
  CodeValue_SetString(result, Core_DateText(BuiltinArgs(argc, args).Raw(0).Real(), kForm).c_str());
}

BUILTIN(F_DateIsToday) {
  CodeValue_SetReal(result, Core_DateIsToday(BuiltinArgs(argc, args).Raw(0).Real()) ? 1.0 : 0.0);
}

// Any value that does not round to 0 chooses UTC.
BUILTIN(F_DateSetTimezone) {
  Core_DateSetUtc(BuiltinArgs(argc, args).Raw(0).Round() != 0);
  CodeValue_SetReal(result, 0.0);
}

BUILTIN(F_DateGetTimezone) { CodeValue_SetReal(result, Core_DateIsUtc() ? 1.0 : 0.0); }

constexpr SBuiltinEntry kDateBuiltins[] = {
    // date_current_date and date_current_time answer the whole date-time too.
    {"date_current_datetime", F_DateCurrentDateTime, 0},
    {"date_current_date", F_DateCurrentDateTime, 0},
    {"date_current_time", F_DateCurrentDateTime, 0},
    {"date_create_datetime", F_DateCreateDateTime, 6},
    {"date_create_date", F_DateCreateDate, 3},
    {"date_create_time", F_DateCreateTime, 3},
    {"date_valid_datetime", F_DateValidDateTime, 6},
    {"date_valid_date", F_DateValidDate, 3},
    {"date_valid_time", F_DateValidTime, 3},
    {"date_inc_year", F_DateIncRounded<DateStep::Year>, 2},
    {"date_inc_month", F_DateIncRounded<DateStep::Month>, 2},
    {"date_inc_week", F_DateIncRounded<DateStep::Week>, 2},
    {"date_inc_day", F_DateIncDay, 2},
    {"date_inc_hour", F_DateIncRounded<DateStep::Hour>, 2},
    {"date_inc_minute", F_DateIncRounded<DateStep::Minute>, 2},
    {"date_inc_second", F_DateIncRounded<DateStep::Second>, 2},
    {"date_get_year", F_DateGet<DatePart::Year>, 1},
    {"date_get_month", F_DateGet<DatePart::Month>, 1},
    {"date_get_week", F_DateGet<DatePart::Week>, 1},
    {"date_get_day", F_DateGet<DatePart::Day>, 1},
    {"date_get_hour", F_DateGet<DatePart::Hour>, 1},
    {"date_get_minute", F_DateGet<DatePart::Minute>, 1},
    {"date_get_second", F_DateGet<DatePart::Second>, 1},
    {"date_get_weekday", F_DateGet<DatePart::Weekday>, 1},
    {"date_get_day_of_year", F_DateGet<DatePart::DayOfYear>, 1},
    {"date_get_hour_of_year", F_DateGet<DatePart::HourOfYear>, 1},
    {"date_get_minute_of_year", F_DateGet<DatePart::MinuteOfYear>, 1},
    {"date_get_second_of_year", F_DateGet<DatePart::SecondOfYear>, 1},
    {"date_year_span", F_DateSpan<DateUnit::Year>, 2},
    {"date_month_span", F_DateSpan<DateUnit::Month>, 2},
    {"date_week_span", F_DateSpan<DateUnit::Week>, 2},
    {"date_day_span", F_DateDaySpan, 2},
    {"date_hour_span", F_DateSpan<DateUnit::Hour>, 2},
    {"date_minute_span", F_DateSpan<DateUnit::Minute>, 2},
    {"date_second_span", F_DateSpan<DateUnit::Second>, 2},
    {"date_compare_datetime", F_DateCompare<DateCompare::DateTime>, 2},
    {"date_compare_date", F_DateCompare<DateCompare::Date>, 2},
    {"date_compare_time", F_DateCompare<DateCompare::Time>, 2},
    {"date_date_of", F_DateDateOf, 1},
    {"date_time_of", F_DateTimeOf, 1},
    {"date_datetime_string", F_DateText<DateText::DateTime>, 1},
    {"date_date_string", F_DateText<DateText::Date>, 1},
    {"date_time_string", F_DateText<DateText::Time>, 1},
    {"date_days_in_month", F_DateGet<DatePart::DaysInMonth>, 1},
    {"date_days_in_year", F_DateGet<DatePart::DaysInYear>, 1},
    {"date_leap_year", F_DateGet<DatePart::LeapYear>, 1},
    {"date_is_today", F_DateIsToday, 1},
    {"date_set_timezone", F_DateSetTimezone, 1},
    {"date_get_timezone", F_DateGetTimezone, 0},
};

}  // namespace

void Function_RegisterDate() { Function_AddTable(kDateBuiltins); }
