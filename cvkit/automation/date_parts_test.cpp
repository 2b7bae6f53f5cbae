/*
 * Tests JoinDate and SplitDate against known serials and round trips, then checks the carrying,
 * rounding, validation, weekday and clamping rules of the date-part helpers. Cases sit at the
 * range ends and on both sides of the zero date, where a negative serial's time runs away from
 * zero.
 */
#include "cvkit/automation/date_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cvkit {
namespace {

struct SerialCase {
  DateParts parts;
  double serial;
};

TEST(DatePartsTest, JoinsAndSplitsKnownSerials) {
  // Each case is checked both ways, joining and splitting. -1.75 is 18:00 on 29 December, the
  // mirror of -1.25 at 06:00.
  const SerialCase cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1899, 12, 31, 0, 0, 0, 0}, 1.0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
      {{1900, 2, 28, 0, 0, 0, 0}, 60.0},
      {{1900, 3, 1, 0, 0, 0, 0}, 61.0},  // 1900 was no leap year
      {{2024, 1, 2, 0, 0, 0, 0}, 45293.0},
      {{2024, 1, 2, 12, 0, 0, 0}, 45293.5},
      {{1899, 12, 30, 6, 0, 0, 0}, 0.25},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // the time runs away from zero
      {{1899, 12, 29, 18, 0, 0, 0}, -1.75},
      {{100, 1, 1, 0, 0, 0, 0}, kMinDateSerial},
      {{9999, 12, 31, 0, 0, 0, 0}, kMaxDateSerial},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(JoinDate(c.parts), c.serial);
    EXPECT_EQ(SplitDate(c.serial), c.parts);
  }
}

TEST(DatePartsTest, EveryMillisecondSurvivesAJoinAndASplit) {
  const int days[][3] = {
      {100, 1, 1}, {1899, 12, 29}, {1899, 12, 30}, {2024, 2, 29}, {9999, 12, 31}};
  for (const auto& d : days) {
    // A step of 7919 ms is odd and not a multiple of 5, so the millisecond digits and every other
    // field vary across the roughly 10,900 samples of each day.
    for (int64_t ms = 0; ms < kMillisecondsPerDay; ms += 7919) {
      const DateParts parts{d[0],
                            d[1],
                            d[2],
                            static_cast<int>(ms / 3600000),
                            static_cast<int>(ms / 60000 % 60),
                            static_cast<int>(ms / 1000 % 60),
                            static_cast<int>(ms % 1000)};
      ASSERT_EQ(SplitDate(JoinDate(parts)), parts)
          << d[0] << "-" << d[1] << "-" << d[2] << " " << ms;
    }
  }
  const DateParts last{9999, 12, 31, 23, 59, 59, 999};
  EXPECT_EQ(SplitDate(JoinDate(last)), last);
  // 10:20:30.125 is 36000000 + 1200000 + 30125 = 37230125 ms.
  EXPECT_EQ(std::llround(TimeFraction(10, 20, 30, 125) * kMillisecondsPerDay), 37230125);
}

TEST(DatePartsTest, DayAndTimeOfDayAgreeWithTheCivilParts) {
  // The list includes values clamped at each end, and NaN, so both splits must clamp alike.
  // kMaxDateSerial + 0.99999999999 lies past the last millisecond and is clamped to it.
  for (const double serial :
       {0.0, 0.25, -1.25, -1.75, 0.9999999999, -0.9999999999, 45293.5, 45293 + 1.0 / 3,
        kMinDateSerial, kMaxDateSerial + 0.99999999999, kMinDateSerial - 5, kMaxDateSerial + 5,
        std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(serial);
    const DateParts p = SplitDate(serial);
    const DayAndTimeOfDay split = SplitDayAndTime(serial);
    EXPECT_EQ(split.day, DaySerial(p.year, p.month, p.day));
    EXPECT_EQ(split.timeOfDay, TimeFraction(p.hour, p.minute, p.second, p.millisecond));
  }
}

TEST(DatePartsTest, RoundingCarriesIntoTheNextDayAwayFromZero) {
  // 0.9999999999 of a day is 86399999.99 ms, which rounds to a whole day and carries into 31
  // December. On the negative serial the carry goes to day -2, 28 December.
  EXPECT_EQ(SplitDate(0.9999999999), (DateParts{1899, 12, 31, 0, 0, 0, 0}));
  EXPECT_EQ(SplitDate(-1.9999999999), (DateParts{1899, 12, 28, 0, 0, 0, 0}));

  const double almostMidnight = 45293 + TimeFraction(23, 59, 59, 600);
  EXPECT_EQ(SplitDateToSecond(almostMidnight), (DateParts{2024, 1, 3, 0, 0, 0, 0}));
  EXPECT_EQ(SplitDateToSecond(45293 + TimeFraction(10, 20, 30, 500)),
            (DateParts{2024, 1, 2, 10, 20, 31, 0}));
  EXPECT_EQ(SplitDateToSecond(45293 + TimeFraction(10, 20, 30, 499)),
            (DateParts{2024, 1, 2, 10, 20, 30, 0}));
  // SplitDateToSecond also carries away from zero. 23:59:59.600 after -1 moves to day -2.
  // -TimeFraction(23, 59, 59, 600) truncates to day 0 but, being negative, moves to day -1, 29
  // December.
  EXPECT_EQ(SplitDateToSecond(-1 - TimeFraction(23, 59, 59, 600)),
            (DateParts{1899, 12, 28, 0, 0, 0, 0}));
  EXPECT_EQ(SplitDateToSecond(-TimeFraction(23, 59, 59, 600)),
            (DateParts{1899, 12, 29, 0, 0, 0, 0}));
}

TEST(DatePartsTest, OutOfRangePartsCarry) {
  EXPECT_EQ(DaySerial(2024, 13, 1), DaySerial(2025, 1, 1));
  EXPECT_EQ(DaySerial(2024, 0, 1), DaySerial(2023, 12, 1));
  EXPECT_EQ(DaySerial(2024, -11, 1), DaySerial(2023, 1, 1));
  EXPECT_EQ(DaySerial(2024, 3, 0), DaySerial(2024, 2, 29));
  EXPECT_EQ(DaySerial(2024, 1, -1), DaySerial(2023, 12, 30));
  // 2023 has 365 days, so day 366 is 1 January 2024.
  EXPECT_EQ(DaySerial(2023, 1, 366), DaySerial(2024, 1, 1));
  EXPECT_EQ(JoinDate({2024, 1, 2, 24, 0, 0, 0}), DaySerial(2024, 1, 3));
  EXPECT_EQ(JoinDate({2024, 1, 2, 0, -1, 0, 0}), DaySerial(2024, 1, 1) + TimeFraction(23, 59, 0));
}

TEST(DatePartsTest, ValidatesCivilDatesAndSerials) {
  struct Case {
    int y, m, d;
    bool valid;
  };
  const Case dates[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
      {2024, 4, 31, false}, {2024, 0, 1, false},  {2024, 13, 1, false}, {2024, 1, 0, false},
      {99, 12, 31, false},  {100, 1, 1, true},    {9999, 12, 31, true}, {10000, 1, 1, false},
  };
  for (const auto& c : dates)
    EXPECT_EQ(IsValidCivilDate(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;

  EXPECT_TRUE(IsValidDateSerial(kMinDateSerial));
  EXPECT_TRUE(IsValidDateSerial(kMinDateSerial - 0.99));  // 1 January 100, late evening
  // Each limit ends one whole day past its serial, so kMinDateSerial - 1 and kMaxDateSerial + 1
  // are both out.
  EXPECT_FALSE(IsValidDateSerial(kMinDateSerial - 1));
  EXPECT_TRUE(IsValidDateSerial(kMaxDateSerial + 0.999));
  EXPECT_FALSE(IsValidDateSerial(kMaxDateSerial + 1));
  EXPECT_FALSE(IsValidDateSerial(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(IsValidDateSerial(std::numeric_limits<double>::infinity()));

  EXPECT_TRUE(IsValidTimeOfDay(23, 59, 59, 999));
  EXPECT_FALSE(IsValidTimeOfDay(24, 0, 0));
  EXPECT_FALSE(IsValidTimeOfDay(0, 60, 0));
  EXPECT_FALSE(IsValidTimeOfDay(0, 0, 0, 1000));
}

TEST(DatePartsTest, WeekdaysAndParts) {
  EXPECT_EQ(WeekdayOfSerial(0), 7);               // Saturday 30 December 1899
  EXPECT_EQ(WeekdayOfSerial(1), 1);               // Sunday
  EXPECT_EQ(WeekdayOfSerial(-1.25), 6);           // Friday
  EXPECT_EQ(WeekdayOfSerial(45293.9), 3);         // Tuesday 2 January 2024
  EXPECT_EQ(WeekdayOfSerial(kMinDateSerial), 6);  // 1 January 100 was a Friday

  EXPECT_EQ(DatePart(-1.25), -1);
  EXPECT_EQ(TimePart(-1.25), 0.25);
  EXPECT_EQ(DatePart(45293.75), 45293);
  EXPECT_EQ(TimePart(45293.75), 0.75);
}

TEST(DatePartsTest, SplitClampsWhatNoDateCanBe) {
  EXPECT_EQ(SplitDate(1e300).year, 9999);
  EXPECT_EQ(SplitDate(-1e300).year, 100);
  // NaN splits as serial 0, which is what a default DateParts holds: 30 December 1899 00:00.
  EXPECT_EQ(SplitDate(std::numeric_limits<double>::quiet_NaN()), DateParts{});
}

}  // namespace
}  // namespace cvkit
