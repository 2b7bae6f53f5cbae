#pragma once
// Civil dates and times of day against automation date serials: days since 30 December 1899,
// the fraction being the time of day. A negative serial keeps its time of day measured away
// from zero, so -1.25 is 29 December 1899 06:00 (not 18:00).
//
//   double d = JoinDate({2024, 1, 2, 13, 5, 0, 0});   // 45293.5451388889
//   DateParts p = SplitDate(d);                       // {2024, 1, 2, 13, 5, 0, 0}
//   DaySerial(1899, 12, 30);                          // 0
//   IsValidDateSerial(DaySerial(10000, 1, 1));        // false
//
// Times are counted in whole milliseconds throughout, so a time such as 10:20:30.125 survives
// a join and a split exactly. The calendar is the proleptic Gregorian one.

#include <cstdint>

namespace cvkit {

// One point in time split into its civil parts. Months and days start at 1.
struct DateParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend bool operator==(const DateParts&, const DateParts&) = default;
};

// The serial of 1 January 100 00:00, the earliest automation date.
inline constexpr double kMinDateSerial = -657434.0;
// The serial of 31 December 9999 00:00, the last day of the automation date range.
inline constexpr double kMaxDateSerial = 2958465.0;

inline constexpr int64_t kMillisecondsPerDay = 86400000;

// True when `serial` lies between 1 January 100 00:00 and 31 December 9999 23:59:59.999
// (both included). NaN and infinities are outside.
bool IsValidDateSerial(double serial);

// True for a Gregorian leap year.
bool IsLeapYear(int year);

// The number of days of `month` (1..12) in `year`; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// True when year/month/day names an existing day from 1 January 100 to 31 December 9999.
bool IsValidCivilDate(int year, int month, int day);

// True when the parts name a time of day: hour 0..23, minute and second 0..59,
// millisecond 0..999.
bool IsValidTimeOfDay(int hour, int minute, int second, int millisecond = 0);

// The serial (a whole number) of year/month/day. Months outside 1..12 carry into the year and
// days outside the month carry into the neighbouring months, so DaySerial(2024, 13, 1) is
// 1 January 2025 and DaySerial(2024, 3, 0) is 29 February 2024. The result may lie outside
// the automation range; check it with IsValidDateSerial when it matters.
double DaySerial(int year, int month, int day);

// The fraction of a day that hour:minute:second.millisecond is (0 <= result < 1 for a valid
// time of day). The parts carry into each other as DaySerial's do.
double TimeFraction(int hour, int minute, int second, int millisecond = 0);

// The serial of `parts`: the day's serial with the time of day added away from zero (so a day
// before 30 December 1899 gets its time subtracted). Parts out of their ranges carry as in
// DaySerial.
double JoinDate(const DateParts& parts);

// The civil parts of `serial`, with the time rounded to the nearest millisecond (a time that
// rounds up to midnight moves to the next day). `serial` must be finite; values outside the
// automation range are clamped to it.
DateParts SplitDate(double serial);

// The day and the time of day of `serial` as SplitDate rounds them: the day's serial (a whole
// number) and the time as a fraction of a day (0 <= timeOfDay < 1). Cheaper than SplitDate
// where the civil parts are not wanted.
struct DayAndTimeOfDay {
  double day;
  double timeOfDay;
};
DayAndTimeOfDay SplitDayAndTime(double serial);

// As SplitDate, with the time rounded to the nearest second (millisecond is always 0): the
// time of day that automation texts show.
DateParts SplitDateToSecond(double serial);

// The whole-day part of `serial`, truncated toward zero (-1.25 gives -1).
double DatePart(double serial);

// The time-of-day fraction of `serial`, measured away from zero (-1.25 gives 0.25).
double TimePart(double serial);

// The day of the week of `serial`: 1 Sunday .. 7 Saturday (30 December 1899 was a Saturday).
int WeekdayOfSerial(double serial);

}  // namespace cvkit
