#pragma once
// The automation date functions over Date values (days since 30 December 1899, the fraction
// being the time of day; a date before that day keeps its time measured away from zero).
//
//   Date d = DateSerial(2024, 1, 31);            // 31 January 2024
//   DateAdd("m", 1, d);                          // 29 February 2024: the day is clamped
//   DateSerial(2024, 13, 1);                     // 1 January 2025: months roll over
//   DateSerial(2024, 3, 0);                      // 29 February 2024: day 0 is the day before
//   DateDiff("n", start, end);                   // minute boundaries between the two
//   Weekday(d);                                  // 4 (Wednesday; Sunday is 1)
//   DateAdd("x", 1, d);                          // throws Error 5 (unknown interval)
//
// Intervals are texts, in any case: "yyyy" year, "q" quarter, "m" month, "y" day of year,
// "d" day, "w" weekday, "ww" week, "h" hour, "n" minute, "s" second.
//
// Arithmetic (DateAdd, DateDiff) works to the millisecond on the continuous time line, so
// adding an hour to 29 December 1899 23:30 gives 30 December 1899 00:30. The parts (Year ..
// Second, DatePart) read a date as automation shows it, with the time rounded to the second.
// Every function throws Error 5 when given a Date outside 1 January 100 .. 31 December 9999.

#include <cstdint>
#include <string_view>

#include "cvkit/automation/variant.h"

namespace cvkit {

// The day a week starts on. vbUseSystemDayOfWeek counts as Sunday.
enum VbDayOfWeek : int32_t {
  vbUseSystemDayOfWeek = 0,
  vbSunday = 1,
  vbMonday = 2,
  vbTuesday = 3,
  vbWednesday = 4,
  vbThursday = 5,
  vbFriday = 6,
  vbSaturday = 7,
};

// Which week is week 1 of a year. vbUseSystem counts as vbFirstJan1.
enum VbFirstWeekOfYear : int32_t {
  vbUseSystem = 0,
  vbFirstJan1 = 1,      // the week holding 1 January
  vbFirstFourDays = 2,  // the first week with at least four days in the year (ISO 8601 with
                        // vbMonday)
  vbFirstFullWeek = 3,  // the first week wholly in the year
};

// The date year/month/day at midnight. A year 0..29 means 2000..2029 and 30..99 means
// 1930..1999; months outside 1..12 carry into the year and days outside the month into the
// neighbouring months (day 0 is the last day of the month before). Throws Error 6 when an
// argument lies outside -32768..32767 and Error 5 when the date falls outside the range.
Date DateSerial(int32_t year, int32_t month, int32_t day);

// The time hour:minute:second on 30 December 1899. Parts carry into each other and the result
// may leave that day: TimeSerial(25, 0, 0) is 31 December 1899 01:00 and TimeSerial(0, -1, 0)
// 29 December 1899 23:59. Throws Error 6 when an argument lies outside -32768..32767.
Date TimeSerial(int32_t hour, int32_t minute, int32_t second);

// `date` moved by `number` intervals (negative: back). Month, quarter and year steps keep the
// day when the target month has it and use the month's last day otherwise (31 January + 1
// month is 28 or 29 February); the time of day stays. "y", "d" and "w" step days, "ww" weeks.
// Throws Error 5 for an unknown interval or a result outside the date range.
Date DateAdd(std::string_view interval, int32_t number, Date date);

// The number of interval boundaries crossed going from `date1` to `date2` (negative when
// `date2` is earlier): "yyyy" 31 December -> 1 January counts 1, "d" counts midnights, "n"
// minute starts, and so on. "w" counts whole weeks (days / 7, truncated); "ww" counts the
// `firstDayOfWeek` days after `date1` up to and including `date2`. Throws Error 5 for an
// unknown interval and Error 6 when the count does not fit in 32 bits.
int32_t DateDiff(std::string_view interval, Date date1, Date date2,
                 VbDayOfWeek firstDayOfWeek = vbSunday);

// One part of `date`: "yyyy" year, "q" quarter 1..4, "m" month, "y" day of the year 1..366,
// "d" day, "w" weekday 1..7 counted from `firstDayOfWeek`, "ww" week of the year by
// `firstWeekOfYear` (for vbFirstFourDays and vbFirstFullWeek, days before week 1 belong to the
// last week of the year before, and days of a week that counts for the next year give 1),
// "h", "n", "s". Throws Error 5 for an unknown interval.
int32_t DatePart(std::string_view interval, Date date, VbDayOfWeek firstDayOfWeek = vbSunday,
                 VbFirstWeekOfYear firstWeekOfYear = vbFirstJan1);

// The year (100..9999), month (1..12), day (1..31), hour (0..23), minute and second (0..59)
// of `date`.
int32_t Year(Date date);
int32_t Month(Date date);
int32_t Day(Date date);
int32_t Hour(Date date);
int32_t Minute(Date date);
int32_t Second(Date date);

// The day of the week of `date`, 1 for `firstDayOfWeek` (Sunday by default) to 7.
int32_t Weekday(Date date, VbDayOfWeek firstDayOfWeek = vbSunday);

// The date of `date` at midnight, its time of day dropped. Both this and TimeValue read the
// date to the nearest millisecond, so the two always agree on the day.
Date DateValue(Date date);

// The time of day of `date`, to the millisecond, on 30 December 1899.
Date TimeValue(Date date);

}  // namespace cvkit
