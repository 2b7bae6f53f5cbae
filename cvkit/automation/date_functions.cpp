/*
 * Implements the automation date functions by moving Date serials between two forms: a signed
 * millisecond count on a continuous time line, used to add and count time units, and calendar
 * parts from the date_parts helpers, used for month steps and field reads. ToTimeLine and
 * FromTimeLine convert between a serial, whose negative values keep their time of day measured
 * away from zero, and the line, where days simply floor. Input dates are validated through
 * CheckDate, directly or via ToTimeLine and ShownParts, and computed serials through
 * CheckedResult, so out-of-range dates raise kInvalidProcedureCall. Counts too wide for 32 bits
 * raise kOverflow.
 */
#include "cvkit/automation/date_functions.h"

#include <cmath>
#include <limits>
#include <string>

#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"

namespace cvkit {
namespace {

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr int64_t kMsPerHour = 60 * kMsPerMinute;

enum class Interval {
  kYear,
  kQuarter,
  kMonth,
  kDayOfYear,
  kDay,
  kWeekday,
  kWeek,
  kHour,
  kMinute,
  kSecond
};

Interval ParseInterval(std::string_view text) {
  std::string lower(text);
  // Lowercases ASCII letters only, so "YYYY" and "Ww" match while other bytes compare unchanged.
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (lower == "yyyy") return Interval::kYear;
  if (lower == "q") return Interval::kQuarter;
  if (lower == "m") return Interval::kMonth;
  if (lower == "y") return Interval::kDayOfYear;
  if (lower == "d") return Interval::kDay;
  if (lower == "w") return Interval::kWeekday;
  if (lower == "ww") return Interval::kWeek;
  if (lower == "h") return Interval::kHour;
  if (lower == "n") return Interval::kMinute;
  if (lower == "s") return Interval::kSecond;
  RaiseRuntimeError(kInvalidProcedureCall);
}

// Division rounded toward negative infinity, unlike C++ /: FloorDiv(-1, 7) is 0 - 1 = -1 because
// the remainder is nonzero and the signs differ.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void CheckDate(Date date) {
  if (!IsValidDateSerial(date.serial)) RaiseRuntimeError(kInvalidProcedureCall);
}

Date CheckedResult(double serial) {
  if (!IsValidDateSerial(serial)) RaiseRuntimeError(kInvalidProcedureCall);
  return Date(serial);
}

// Milliseconds on the continuous time line, 0 at 30 December 1899 00:00. A serial below zero
// has its time of day measured away from zero, so -1.25 is day -1 at 06:00.
int64_t ToTimeLine(Date date) {
  CheckDate(date);
  // Trunc, not floor, splits the serial: -1.25 gives day -1 and a positive quarter-day, so the
  // point lands three quarters of a day before zero. Rounding to whole milliseconds absorbs
  // floating-point noise in the fraction.
  const double day = std::trunc(date.serial);
  const auto ms = static_cast<int64_t>(
      std::llround(std::fabs(date.serial - day) * static_cast<double>(kMillisecondsPerDay)));
  return static_cast<int64_t>(day) * kMillisecondsPerDay + ms;
}

// Inverse of ToTimeLine: the floored day leaves a non-negative fraction, applied away from zero
// for negative days. Three quarters of a day before zero floors to day -1 with fraction 0.25,
// giving -1.25 again.
double FromTimeLine(int64_t ms) {
  const int64_t day = FloorDiv(ms, kMillisecondsPerDay);
  const double fraction = static_cast<double>(ms - day * kMillisecondsPerDay) /
                          static_cast<double>(kMillisecondsPerDay);
  return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

int64_t DayIndex(int64_t timeLineMs) { return FloorDiv(timeLineMs, kMillisecondsPerDay); }

// The parts as automation shows the date, rounded to the second.
DateParts ShownParts(Date date) {
  CheckDate(date);
  return SplitDateToSecond(date.serial);
}

int DayOfWeekStart(VbDayOfWeek firstDayOfWeek) {
  if (firstDayOfWeek == vbUseSystemDayOfWeek) return vbSunday;
  if (firstDayOfWeek < vbSunday || firstDayOfWeek > vbSaturday) {
    RaiseRuntimeError(kInvalidProcedureCall);
  }
  return firstDayOfWeek;
}

// Day index 1 (31 December 1899) was a Sunday, so a day's Sunday-based weekday is its index
// modulo 7 (0 meaning Saturday). Returns 0..6, 0 for `firstDay`.
int64_t WeekdayOffset(int64_t dayIndex, int firstDay) {
  // Example: day index 1 (Sunday) with firstDay 2 (Monday) gives -1 - FloorDiv(-1, 7) * 7 = 6, the
  // last day of a Monday week.
  return dayIndex - firstDay - FloorDiv(dayIndex - firstDay, 7) * 7;
}

int32_t Narrow(int64_t count) {
  if (count < std::numeric_limits<int32_t>::min() || count > std::numeric_limits<int32_t>::max()) {
    RaiseRuntimeError(kOverflow);
  }
  return static_cast<int32_t>(count);
}

// Arguments arrive as int32_t but must fit 16 bits; anything outside -32768..32767 raises
// kOverflow before a date is built.
void CheckIntegerArgument(int32_t value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    RaiseRuntimeError(kOverflow);
  }
}

// One month count makes carries in both directions a single floor division: 31 January 2024 plus 1
// gives total 2024 * 12 + 1, year 2024, month 2, and day 31 clamps to 29.
Date AddMonths(Date date, int64_t months) {
  CheckDate(date);
  DateParts parts = SplitDate(date.serial);
  const int64_t total = int64_t{parts.year} * 12 + (parts.month - 1) + months;
  const int64_t year = FloorDiv(total, 12);
  if (year < 100 || year > 9999) RaiseRuntimeError(kInvalidProcedureCall);
  parts.year = static_cast<int>(year);
  parts.month = static_cast<int>(total - year * 12 + 1);
  if (parts.day > DaysInMonth(parts.year, parts.month)) {
    parts.day = DaysInMonth(parts.year, parts.month);
  }
  return CheckedResult(JoinDate(parts));
}

// Adding on the time line rather than to the serial keeps the time of day right when a step
// crosses 30 December 1899.
Date AddTime(Date date, int64_t milliseconds) {
  return CheckedResult(FromTimeLine(ToTimeLine(date) + milliseconds));
}

// The day index week 1 of `year` starts on.
int64_t FirstWeekStart(int year, int firstDay, VbFirstWeekOfYear rule) {
  const auto jan1 = static_cast<int64_t>(DaySerial(year, 1, 1));
  const int64_t offset = WeekdayOffset(jan1, firstDay);
  switch (rule) {
    case vbFirstFourDays:
      // offset is how far 1 January lies past the week start; offset <= 3 leaves at least four of
      // that week's days in the year. A Friday 1 January with a Monday start has offset 4, so week
      // 1 starts three days later.
      return offset <= 3 ? jan1 - offset : jan1 + 7 - offset;
    case vbFirstFullWeek:
      return offset == 0 ? jan1 : jan1 + 7 - offset;
    default:
      return jan1 - offset;
  }
}

int32_t WeekOfYear(Date date, int firstDay, VbFirstWeekOfYear rule) {
  if (rule == vbUseSystem) rule = vbFirstJan1;
  if (rule < vbFirstJan1 || rule > vbFirstFullWeek) RaiseRuntimeError(kInvalidProcedureCall);
  const DateParts parts = ShownParts(date);
  const auto day = static_cast<int64_t>(DaySerial(parts.year, parts.month, parts.day));
  int year = parts.year;
  // Under the two non-Jan1 rules, late December days already inside next year's week 1 give 1;
  // vbFirstJan1 keeps counting in the current year.
  if (rule != vbFirstJan1 && day >= FirstWeekStart(year + 1, firstDay, rule)) return 1;
  // Early January days before this year's week 1 are counted from the previous year's week 1.
  if (day < FirstWeekStart(year, firstDay, rule)) --year;
  return static_cast<int32_t>(FloorDiv(day - FirstWeekStart(year, firstDay, rule), 7) + 1);
}

}  // namespace

// Widening applies only to 0..99 and only after the 16-bit check; DaySerial carries out-of-range
// months and days.
Date DateSerial(int32_t year, int32_t month, int32_t day) {
  CheckIntegerArgument(year);
  CheckIntegerArgument(month);
  CheckIntegerArgument(day);
  if (year >= 0 && year <= 29) year += 2000;
  if (year >= 30 && year <= 99) year += 1900;
  return CheckedResult(DaySerial(year, month, day));
}

Date TimeSerial(int32_t hour, int32_t minute, int32_t second) {
  CheckIntegerArgument(hour);
  CheckIntegerArgument(minute);
  CheckIntegerArgument(second);
  // The int64_t constants widen each product, so 32767 hours cannot overflow; a negative total
  // falls before 30 December 1899.
  const int64_t ms = hour * kMsPerHour + minute * kMsPerMinute + second * kMsPerSecond;
  return CheckedResult(FromTimeLine(ms));
}

// ParseInterval raises for unknown text before the date is checked; year and quarter steps become
// months in 64 bits.
Date DateAdd(std::string_view interval, int32_t number, Date date) {
  switch (ParseInterval(interval)) {
    case Interval::kYear:
      return AddMonths(date, int64_t{number} * 12);
    case Interval::kQuarter:
      return AddMonths(date, int64_t{number} * 3);
    case Interval::kMonth:
      return AddMonths(date, number);
    case Interval::kDayOfYear:
    case Interval::kDay:
    case Interval::kWeekday:
      // The day-of-year and weekday intervals step whole days exactly like "d".
      return AddTime(date, number * kMillisecondsPerDay);
    case Interval::kWeek:
      return AddTime(date, number * 7 * kMillisecondsPerDay);
    case Interval::kHour:
      return AddTime(date, number * kMsPerHour);
    case Interval::kMinute:
      return AddTime(date, number * kMsPerMinute);
    case Interval::kSecond:
      return AddTime(date, number * kMsPerSecond);
  }
  RaiseRuntimeError(kInvalidProcedureCall);
}

int32_t DateDiff(std::string_view interval, Date date1, Date date2, VbDayOfWeek firstDayOfWeek) {
  const Interval kind = ParseInterval(interval);
  const int firstDay = DayOfWeekStart(firstDayOfWeek);
  const int64_t from = ToTimeLine(date1);
  const int64_t to = ToTimeLine(date2);
  // Counts unit multiples passed by flooring both points: for "n", 10:59:59 to 11:00:01 counts 1,
  // while 11:00:00 to 11:59:59 counts 0.
  const auto boundaries = [&](int64_t unit) { return FloorDiv(to, unit) - FloorDiv(from, unit); };
  // Months since year 0, read without rounding to the second; ToTimeLine has already validated
  // both dates. Year differences floor this by 12, so 31 December 2023 to 1 January 2024 gives 1.
  const auto monthIndex = [](Date d) {
    const DateParts p = SplitDate(d.serial);
    return int64_t{p.year} * 12 + p.month - 1;
  };
  switch (kind) {
    case Interval::kYear:
      return Narrow(FloorDiv(monthIndex(date2), 12) - FloorDiv(monthIndex(date1), 12));
    case Interval::kQuarter:
      return Narrow(FloorDiv(monthIndex(date2), 3) - FloorDiv(monthIndex(date1), 3));
    case Interval::kMonth:
      return Narrow(monthIndex(date2) - monthIndex(date1));
    case Interval::kDayOfYear:
    case Interval::kDay:
      return Narrow(boundaries(kMillisecondsPerDay));
    case Interval::kWeekday:
      // C++ division truncates, so -13 days gives -1, not -2.
      return Narrow(boundaries(kMillisecondsPerDay) / 7);
    case Interval::kWeek:
      // Shifting by firstDay makes the floored week change exactly on each firstDay day: with
      // Sunday start, Saturday index 0 is week -1 and Sunday index 1 week 0.
      return Narrow(FloorDiv(DayIndex(to) - firstDay, 7) - FloorDiv(DayIndex(from) - firstDay, 7));
    case Interval::kHour:
      return Narrow(boundaries(kMsPerHour));
    case Interval::kMinute:
      return Narrow(boundaries(kMsPerMinute));
    case Interval::kSecond:
      return Narrow(boundaries(kMsPerSecond));
  }
  RaiseRuntimeError(kInvalidProcedureCall);
}

int32_t DatePart(std::string_view interval, Date date, VbDayOfWeek firstDayOfWeek,
                 VbFirstWeekOfYear firstWeekOfYear) {
  const Interval kind = ParseInterval(interval);
  const int firstDay = DayOfWeekStart(firstDayOfWeek);
  const DateParts parts = ShownParts(date);
  switch (kind) {
    case Interval::kYear:
      return parts.year;
    case Interval::kQuarter:
      return (parts.month - 1) / 3 + 1;
    case Interval::kMonth:
      return parts.month;
    case Interval::kDayOfYear:
      // Serial distance from 1 January plus one, so 1 January is day 1.
      return static_cast<int32_t>(DaySerial(parts.year, parts.month, parts.day) -
                                  DaySerial(parts.year, 1, 1)) +
             1;
    case Interval::kDay:
      return parts.day;
    case Interval::kWeekday:
      return Weekday(date, firstDayOfWeek);
    case Interval::kWeek:
      return WeekOfYear(date, firstDay, firstWeekOfYear);
    case Interval::kHour:
      return parts.hour;
    case Interval::kMinute:
      return parts.minute;
    case Interval::kSecond:
      return parts.second;
  }
  RaiseRuntimeError(kInvalidProcedureCall);
}

// Each reader validates the date and takes one field of the same to-the-second split, matching
// DatePart.
int32_t Year(Date date) { return ShownParts(date).year; }
int32_t Month(Date date) { return ShownParts(date).month; }
int32_t Day(Date date) { return ShownParts(date).day; }
int32_t Hour(Date date) { return ShownParts(date).hour; }
int32_t Minute(Date date) { return ShownParts(date).minute; }
int32_t Second(Date date) { return ShownParts(date).second; }

int32_t Weekday(Date date, VbDayOfWeek firstDayOfWeek) {
  const int firstDay = DayOfWeekStart(firstDayOfWeek);
  const DateParts parts = ShownParts(date);
  const auto day = static_cast<int64_t>(DaySerial(parts.year, parts.month, parts.day));
  return static_cast<int32_t>(WeekdayOffset(day, firstDay)) + 1;
}

// DateValue and TimeValue validate first, then keep one half of SplitDayAndTime.
Date DateValue(Date date) {
  CheckDate(date);
  return Date(SplitDayAndTime(date.serial).day);
}

Date TimeValue(Date date) {
  CheckDate(date);
  return Date(SplitDayAndTime(date.serial).timeOfDay);
}

}  // namespace cvkit
