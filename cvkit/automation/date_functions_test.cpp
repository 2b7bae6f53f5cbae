/*
 * Checks the automation date functions against tables of expected dates, each built with At
 * through JoinDate, so results are compared as raw serials. Error cases run each call under
 * ErrorNumberOf and compare the error number it reports.
 */
#include "cvkit/automation/date_functions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

Date At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
        int millisecond = 0) {
  return Date(JoinDate({year, month, day, hour, minute, second, millisecond}));
}

TEST(DateFunctionsTest, DateSerialRollsOverAndReadsTwoDigitYears) {
  struct Case {
    int32_t year, month, day;
    Date expected;
  };
  // Years 0..29 read as 2000..2029, 30..99 as 1930..1999, and 100 upward as given. The two-digit
  // rule comes before the month carry, so {99, 13, 1} is 1 January 2000, not a date in year 100.
  // Day 0 is the previous month's last day: 29 February in 2024, 28 February in 2023.
  const std::vector<Case> cases = {
      {2024, 1, 31, At(2024, 1, 31)},   {2024, 13, 1, At(2025, 1, 1)},
      {2024, 3, 0, At(2024, 2, 29)},    {2023, 3, 0, At(2023, 2, 28)},
      {2024, 0, 1, At(2023, 12, 1)},    {2024, 1, -1, At(2023, 12, 30)},
      {2024, 2, 30, At(2024, 3, 1)},    {2024, -11, 1, At(2023, 1, 1)},
      {24, 1, 1, At(2024, 1, 1)},       {0, 1, 1, At(2000, 1, 1)},
      {29, 12, 31, At(2029, 12, 31)},   {30, 1, 1, At(1930, 1, 1)},
      {99, 13, 1, At(2000, 1, 1)},      {100, 1, 1, At(100, 1, 1)},
      {9999, 12, 31, At(9999, 12, 31)}, {1899, 12, 29, Date(-1.0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateSerial(c.year, c.month, c.day).serial, c.expected.serial)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DateFunctionsTest, DateSerialRejectsOutOfRangeResultsAndArguments) {
  // Results past 31 December 9999 or before 1 January 100 raise an invalid call. 9999-12-32
  // carries into year 10000, and month 0 of year 100 is December of year 99.
  EXPECT_EQ(ErrorNumberOf([] { DateSerial(10000, 1, 1); }), kInvalidProcedureCall);
  EXPECT_EQ(ErrorNumberOf([] { DateSerial(9999, 12, 32); }), kInvalidProcedureCall);
  EXPECT_EQ(ErrorNumberOf([] { DateSerial(100, 0, 1); }), kInvalidProcedureCall);
  EXPECT_EQ(ErrorNumberOf([] { DateSerial(-1, 1, 1); }), kInvalidProcedureCall);
  // Arguments above 32767, the largest 16-bit signed value, overflow instead.
  EXPECT_EQ(ErrorNumberOf([] { DateSerial(2024, 40000, 1); }), kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { TimeSerial(0, 0, 32768); }), kOverflow);
}

TEST(DateFunctionsTest, TimeSerialCarriesAcrossDays) {
  struct Case {
    int32_t hour, minute, second;
    Date expected;
  };
  // Results sit on the zero date and carry between parts. 6 hours minus 15 minutes is 05:45, 25
  // hours is 01:00 the next day, and -25 hours reaches 23:00 on 28 December.
  const std::vector<Case> cases = {
      {13, 5, 0, At(1899, 12, 30, 13, 5)},
      {12 - 6, -15, 0, At(1899, 12, 30, 5, 45)},
      {0, 90, 0, At(1899, 12, 30, 1, 30)},
      {0, 0, 3661, At(1899, 12, 30, 1, 1, 1)},
      {25, 0, 0, At(1899, 12, 31, 1)},
      {0, -1, 0, At(1899, 12, 29, 23, 59)},  // before the zero date, not 00:01 on it
      {-25, 0, 0, At(1899, 12, 28, 23)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeSerial(c.hour, c.minute, c.second).serial, c.expected.serial)
        << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST(DateFunctionsTest, DateAddClampsMonthEndsAndKeepsTheTime) {
  struct Case {
    std::string interval;
    int32_t number;
    Date date;
    Date expected;
  };
  // Month-based intervals clamp to the month's last day, so 31 January plus one month is 29
  // February in 2024 but 28 February in 2023. Interval letters ignore case, "y" and "w" step by
  // days, and "ww" steps by weeks.
  const std::vector<Case> cases = {
      {"m", 1, At(2024, 1, 31), At(2024, 2, 29)},
      {"m", 1, At(2023, 1, 31), At(2023, 2, 28)},
      {"m", -1, At(2024, 3, 31, 10, 30), At(2024, 2, 29, 10, 30)},
      {"m", 13, At(2024, 1, 15), At(2025, 2, 15)},
      {"M", -12, At(2024, 1, 15), At(2023, 1, 15)},
      {"yyyy", 1, At(2024, 2, 29), At(2025, 2, 28)},
      {"q", 1, At(2023, 11, 30), At(2024, 2, 29)},
      {"d", 1, At(2024, 2, 28, 23, 59), At(2024, 2, 29, 23, 59)},
      {"y", -1, At(2024, 3, 1), At(2024, 2, 29)},
      {"w", 1, At(2024, 1, 6), At(2024, 1, 7)},
      {"ww", 2, At(2024, 1, 6), At(2024, 1, 20)},
      {"h", 25, At(2024, 1, 1, 12), At(2024, 1, 2, 13)},
      {"n", 125, At(2024, 1, 1, 23), At(2024, 1, 2, 1, 5)},
      {"s", -1, At(2024, 1, 1), At(2023, 12, 31, 23, 59, 59)},
      {"s", 86400, At(2024, 1, 1, 8), At(2024, 1, 2, 8)},
      // Across the zero date the time line stays continuous.
      {"h", 1, At(1899, 12, 29, 23, 30), At(1899, 12, 30, 0, 30)},
      {"n", -90, At(1899, 12, 30, 0, 30), At(1899, 12, 29, 23, 0)},
      {"d", -2, At(1899, 12, 31, 6), At(1899, 12, 29, 6)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateAdd(c.interval, c.number, c.date).serial, c.expected.serial)
        << c.interval << " " << c.number << " " << c.date.serial;
  }
  // Milliseconds survive.
  EXPECT_EQ(DateAdd("d", 1, At(2024, 1, 1, 10, 20, 30, 125)).serial,
            At(2024, 1, 2, 10, 20, 30, 125).serial);
}

TEST(DateFunctionsTest, BadIntervalsAndRangesRaiseErrors) {
  const Date d = At(2024, 1, 1);
  // An empty or unknown interval raises an invalid call, and so do "mm" and "hh"; 2024 plus 8000
  // years does too. Seconds from year 100 to 9999 number about 3.1e11, far past 2^31, so that call
  // overflows.
  const std::vector<std::pair<std::function<void()>, int32_t>> calls = {
      {[&] { DateAdd("x", 1, d); }, kInvalidProcedureCall},
      {[&] { DateAdd("", 1, d); }, kInvalidProcedureCall},
      {[&] { DateAdd("yyyy", 8000, d); }, kInvalidProcedureCall},
      {[&] { DateAdd("d", -1, At(100, 1, 1)); }, kInvalidProcedureCall},
      {[&] { DateAdd("s", 1, At(9999, 12, 31, 23, 59, 59)); }, kInvalidProcedureCall},
      {[&] { DateDiff("mm", d, d); }, kInvalidProcedureCall},
      {[&] { DatePart("hh", d); }, kInvalidProcedureCall},
      {[&] { DateDiff("s", At(100, 1, 1), At(9999, 12, 31)); }, kOverflow},
      {[&] { Year(Date(3e6)); }, kInvalidProcedureCall},
      {[&] { Weekday(d, static_cast<VbDayOfWeek>(8)); }, kInvalidProcedureCall},
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(ErrorNumberOf(calls[i].first), calls[i].second) << "call " << i;
  }
}

TEST(DateFunctionsTest, DateDiffCountsBoundariesCrossed) {
  struct Case {
    std::string interval;
    Date from, to;
    int32_t expected;
  };
  // Boundaries crossed are counted, not elapsed time: 10:00:59 to 10:01:00 is 1 minute, while
  // 10:00:00 to 10:00:59 is 0. 1 January to 5 January 04:00 is 4 × 1440 + 240 = 6000. Across the
  // zero date the real time line counts, so 23:59 on 29 December 1899 (serial about -1.9993) to
  // serial 0 is 1 minute.
  const std::vector<Case> cases = {
      {"n", At(2024, 1, 1, 10, 0, 59), At(2024, 1, 1, 10, 1, 0), 1},
      {"n", At(2024, 1, 1, 10, 0, 0), At(2024, 1, 1, 10, 0, 59), 0},
      {"n", At(2024, 1, 1, 10, 0), At(2024, 1, 1, 12, 5), 125},
      {"n", At(2024, 1, 1, 12, 5), At(2024, 1, 1, 10, 0), -125},
      {"n", At(2024, 1, 1), At(2024, 1, 5, 4), 6000},
      {"n", At(1899, 12, 29, 23, 59), At(1899, 12, 30), 1},
      {"n", At(1899, 12, 29, 6), At(1899, 12, 30, 6), 1440},
      {"h", At(2024, 1, 1, 10, 59), At(2024, 1, 1, 11, 0), 1},
      {"s", At(2024, 1, 1, 10, 0, 0, 999), At(2024, 1, 1, 10, 0, 1, 0), 1},
      {"d", At(2024, 1, 1, 23, 59), At(2024, 1, 2, 0, 1), 1},
      {"d", At(2024, 1, 2, 0, 1), At(2024, 1, 1, 23, 59), -1},
      {"y", At(2024, 1, 1), At(2024, 12, 31), 365},
      {"d", At(1899, 12, 29, 23), At(1899, 12, 30, 1), 1},
      {"m", At(2024, 1, 31), At(2024, 2, 1), 1},
      {"m", At(2023, 12, 1), At(2022, 11, 30), -13},
      {"q", At(2024, 3, 31), At(2024, 4, 1), 1},
      {"yyyy", At(2023, 12, 31, 23, 59), At(2024, 1, 1), 1},
      {"yyyy", At(2024, 1, 1), At(2024, 12, 31), 0},
      // "w" counts whole weeks; "ww" counts Sundays after the start up to the end.
      {"w", At(2024, 1, 1), At(2024, 1, 14), 1},
      {"w", At(2024, 1, 14), At(2024, 1, 1), -1},
      {"ww", At(2024, 1, 6), At(2024, 1, 7), 1},
      {"ww", At(2024, 1, 7), At(2024, 1, 13), 0},
      {"ww", At(2024, 1, 7), At(2024, 1, 14), 1},
  };
  // "m" from 1 December 2023 back to 30 November 2022 is (2022×12 + 11) − (2023×12 + 12) = −13.
  for (const Case& c : cases) {
    EXPECT_EQ(DateDiff(c.interval, c.from, c.to), c.expected)
        << c.interval << " " << c.from.serial << " " << c.to.serial;
  }
  // Counting from Monday, Sunday 7 to Monday 8 January crosses one week start, where the
  // Sunday-first rule gives 0.
  EXPECT_EQ(DateDiff("ww", At(2024, 1, 7), At(2024, 1, 8), vbMonday), 1);
}

TEST(DateFunctionsTest, DatePartAndPartsReadTheShownDate) {
  const Date d = At(2024, 1, 31, 13, 5, 9);  // a Wednesday
  EXPECT_EQ(Year(d), 2024);
  EXPECT_EQ(Month(d), 1);
  EXPECT_EQ(Day(d), 31);
  EXPECT_EQ(Hour(d), 13);
  EXPECT_EQ(Minute(d), 5);
  EXPECT_EQ(Second(d), 9);
  // Weekday counts 1..7 from the first day given, so Wednesday is 4 counting from Sunday and 3
  // counting from Monday.
  EXPECT_EQ(Weekday(d), 4);
  EXPECT_EQ(Weekday(d, vbMonday), 3);
  EXPECT_EQ(Weekday(Date(0)), 7);
  EXPECT_EQ(Weekday(Date(-1.25)), 6);
  EXPECT_EQ(DatePart("q", d), 1);
  EXPECT_EQ(DatePart("y", At(2024, 12, 31)), 366);
  EXPECT_EQ(DatePart("w", d, vbMonday), 3);
  EXPECT_EQ(DatePart("H", d), 13);
  // Seconds are rounded as the date is shown, and a rounded-up second can change the day.
  EXPECT_EQ(Second(At(2024, 1, 1, 10, 20, 30, 600)), 31);
  EXPECT_EQ(Year(At(2023, 12, 31, 23, 59, 59, 600)), 2024);
  // -1.25 is 29 December 1899 06:00, because a negative serial's time runs away from zero.
  EXPECT_EQ(Day(Date(-1.25)), 29);
  EXPECT_EQ(Hour(Date(-1.25)), 6);
}

TEST(DateFunctionsTest, WeekOfYearFollowsTheFirstWeekRule) {
  struct Case {
    Date date;
    VbDayOfWeek firstDay;
    VbFirstWeekOfYear rule;
    int32_t expected;
  };
  // Under vbFirstJan1, 2000 began on a Saturday, so week 2 starts on 2 January and 31 December,
  // 364 days on, is week 54. Under vbFirstFullWeek, Saturday 1 January 2022 belongs to week 52 of
  // 2021.
  const std::vector<Case> cases = {
      {At(2024, 1, 1), vbSunday, vbFirstJan1, 1},
      {At(2024, 1, 6), vbSunday, vbFirstJan1, 1},
      {At(2024, 1, 7), vbSunday, vbFirstJan1, 2},
      {At(2000, 12, 31), vbSunday, vbFirstJan1, 54},
      // ISO 8601 weeks: Monday first, week 1 holds the year's first Thursday.
      {At(2007, 12, 31), vbMonday, vbFirstFourDays, 1},
      {At(2021, 1, 1), vbMonday, vbFirstFourDays, 53},
      {At(2010, 1, 3), vbMonday, vbFirstFourDays, 53},
      {At(2010, 1, 4), vbMonday, vbFirstFourDays, 1},
      {At(2020, 12, 31), vbMonday, vbFirstFourDays, 53},
      {At(2023, 1, 1), vbSunday, vbFirstFullWeek, 1},
      {At(2022, 1, 1), vbSunday, vbFirstFullWeek, 52},
      {At(2022, 1, 2), vbSunday, vbFirstFullWeek, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DatePart("ww", c.date, c.firstDay, c.rule), c.expected)
        << c.date.serial << " " << c.firstDay << " " << c.rule;
  }
}

TEST(DateFunctionsTest, DateValueAndTimeValueSplitTheSerial) {
  EXPECT_EQ(DateValue(At(2024, 1, 2, 18)).serial, At(2024, 1, 2).serial);
  EXPECT_EQ(TimeValue(At(2024, 1, 2, 18)).serial, 0.75);
  // DateValue truncates toward zero and TimeValue keeps the away-from-zero fraction, so -1.25
  // splits into -1.0 and 0.25.
  EXPECT_EQ(DateValue(Date(-1.25)).serial, -1.0);
  EXPECT_EQ(TimeValue(Date(-1.25)).serial, 0.25);
  EXPECT_EQ(TimeValue(At(2024, 1, 2, 10, 20, 30, 125)).serial,
            At(1899, 12, 30, 10, 20, 30, 125).serial);
}

}  // namespace
}  // namespace cvkit
