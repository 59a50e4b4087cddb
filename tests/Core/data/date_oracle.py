#!/usr/bin/env python3
"""Answers calendar questions with Python's own calendar code, for the date tests to compare with.

The local time zone is the one TZ names, read from the time zone database by zoneinfo (not through
the C library); UTC is computed with calendar.timegm and datetime. The text forms go through
time.strftime in the user's locale (LC_TIME from the environment).

Usage: date_oracle.py QUERY_FILE. One query a line, one answer a line:
  make utc|local Y M D h m s     seconds since 1970 of those fields (in range), may be negative
  day Y M D h m s                 the day number, days since 30 December 1899
  fields utc|local S              Y M D h m s weekday(0 = Sunday) day-of-year(1-based)
                                  hours-of-year minutes-of-year seconds-of-year days-in-month
                                  days-in-year leap
  add year|month|week|day|hour|minute|second S N
                                  seconds after adding N units to the UTC fields of S, out-of-range
                                  fields carried into the next larger unit
  text utc|local S FORMAT         time.strftime(FORMAT) of the fields of S
Standard library only.
"""

import calendar
import datetime
import locale
import os
import sys
import time
import zoneinfo

UTC = datetime.timezone.utc


def zone(kind):
    return UTC if kind == "utc" else zoneinfo.ZoneInfo(os.environ.get("TZ", "UTC"))


def moment(kind, seconds):
    return datetime.datetime.fromtimestamp(int(seconds), zone(kind))


def make(kind, y, mo, d, h, mi, s):
    if kind == "utc":
        return calendar.timegm((y, mo, d, h, mi, s, 0, 0, 0))
    return int(datetime.datetime(y, mo, d, h, mi, s, tzinfo=zone(kind)).timestamp())


def fields(kind, seconds):
    t = moment(kind, seconds)
    # Of-year figures are wall-clock differences from 1 January 00:00:00 of the same year.
    since = t.replace(tzinfo=None) - datetime.datetime(t.year, 1, 1)
    whole = since.days * 86400 + since.seconds
    return [t.year, t.month, t.day, t.hour, t.minute, t.second, (t.weekday() + 1) % 7,
            t.timetuple().tm_yday, whole // 3600, whole // 60, whole,
            calendar.monthrange(t.year, t.month)[1], 366 if calendar.isleap(t.year) else 365,
            int(calendar.isleap(t.year))]


def add(step, seconds, n):
    t = moment("utc", seconds)
    if step in ("year", "month"):
        months = t.month - 1 + (12 * n if step == "year" else n)
        first = datetime.datetime(t.year + months // 12, months % 12 + 1, 1, t.hour, t.minute, t.second,
                                  tzinfo=UTC)
        # A day past the month's end runs on into the next month.
        return int((first + datetime.timedelta(days=t.day - 1)).timestamp())
    unit = {"week": 7 * 86400, "day": 86400, "hour": 3600, "minute": 60, "second": 1}[step]
    return seconds + n * unit


def text(kind, seconds, form):
    t = moment(kind, seconds)
    # The C library names UTC "GMT" in broken-down time; a zone's own abbreviation otherwise.
    name = "GMT" if kind == "utc" else t.tzname()
    tt = t.timetuple()
    full = time.struct_time(tuple(tt)[:9] + (name, int(t.utcoffset().total_seconds())))
    return time.strftime(form, full)


def answer(words):
    what = words[0]
    if what == "make":
        return str(make(words[1], *map(int, words[2:8])))
    if what == "day":
        y, mo, d, h, mi, s = map(int, words[1:7])
        return repr((datetime.datetime(y, mo, d, h, mi, s) - datetime.datetime(1899, 12, 30)) /
                    datetime.timedelta(days=1))
    if what == "fields":
        return " ".join(map(str, fields(words[1], int(words[2]))))
    if what == "add":
        return str(add(words[1], int(words[2]), int(words[3])))
    if what == "text":
        return text(words[1], int(words[2]), " ".join(words[3:]))
    raise ValueError("unknown query: " + " ".join(words))


def main():
    try:
        locale.setlocale(locale.LC_TIME, "")
    except locale.Error:
        locale.setlocale(locale.LC_TIME, "C.UTF-8")
    with open(sys.argv[1], encoding="utf-8") as queries:
        for line in queries:
            if line.strip():
                print(answer(line.split()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
