// The date rows in registration order, as the miscellaneous group ends with them: one list for the
// date tests and the group's own registration test.
#pragma once

#include "tests/support/RegistrationTestSupport.h"

namespace regtest {

inline const Table kDateRows = {
    {"date_current_datetime", 0},
    {"date_current_date", 0},
    {"date_current_time", 0},
    {"date_create_datetime", 6},
    {"date_create_date", 3},
    {"date_create_time", 3},
    {"date_valid_datetime", 6},
    {"date_valid_date", 3},
    {"date_valid_time", 3},
    {"date_inc_year", 2},
    {"date_inc_month", 2},
    {"date_inc_week", 2},
    {"date_inc_day", 2},
    {"date_inc_hour", 2},
    {"date_inc_minute", 2},
    {"date_inc_second", 2},
    {"date_get_year", 1},
    {"date_get_month", 1},
    {"date_get_week", 1},
    {"date_get_day", 1},
    {"date_get_hour", 1},
    {"date_get_minute", 1},
    {"date_get_second", 1},
    {"date_get_weekday", 1},
    {"date_get_day_of_year", 1},
    {"date_get_hour_of_year", 1},
    {"date_get_minute_of_year", 1},
    {"date_get_second_of_year", 1},
    {"date_year_span", 2},
    {"date_month_span", 2},
    {"date_week_span", 2},
    {"date_day_span", 2},
    {"date_hour_span", 2},
    {"date_minute_span", 2},
    {"date_second_span", 2},
    {"date_compare_datetime", 2},
    {"date_compare_date", 2},
    {"date_compare_time", 2},
    {"date_date_of", 1},
    {"date_time_of", 1},
    {"date_datetime_string", 1},
    {"date_date_string", 1},
    {"date_time_string", 1},
    {"date_days_in_month", 1},
    {"date_days_in_year", 1},
    {"date_leap_year", 1},
    {"date_is_today", 1},
    {"date_set_timezone", 1},
    {"date_get_timezone", 0},
};

}  // namespace regtest
