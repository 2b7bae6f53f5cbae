#include "cvkit/automation/date_parts.h"

#include <cmath>

namespace cvkit {
namespace {

// 30 December 1899 counted from 1 January 1970, the epoch of the civil-day arithmetic below.
constexpr int64_t kSerialEpochFromUnix = -25569;

// Just before midnight, as far as a double serial of the date range can tell.
constexpr double kLastInstantOfDay = 86399999.0 / 86400000.0;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Days from 1 January 1970 to year/month/1 for a month 1..12 (the era-based method works
// for any year without tables).
int64_t DaysFromCivil(int64_t year, int64_t month) {
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;  // March is 0
  const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, DateParts& parts) {
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  parts.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  parts.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  parts.year = static_cast<int>(yearOfEra + era * 400 + (parts.month <= 2));
}

int64_t DayNumber(int64_t year, int64_t month, int64_t day) {
  year += FloorDiv(month - 1, 12);
  month = FloorMod(month - 1, 12) + 1;
  return DaysFromCivil(year, month) + (day - 1) - kSerialEpochFromUnix;
}

int64_t TimeMilliseconds(int64_t hour, int64_t minute, int64_t second, int64_t millisecond) {
  return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

// Quotients by multiplication: with a quotient and its remainder both wanted the compiler
// picks the slow divider instead, and a date is split several times per value read. With
// m = ceil(2^s / d) and e = m * d - 2^s, (x * m) >> s is x / d for every x below 2^s / e:
// below 4.9E9 for 1000 (every 32-bit x) and below 9.7E7 for 60 (a day has 86400 seconds).
constexpr uint32_t DivideBy1000(uint32_t x) {
  return static_cast<uint32_t>((uint64_t{x} * 274877907u) >> 38);
}
constexpr uint32_t DivideBy60(uint32_t x) {
  return static_cast<uint32_t>((uint64_t{x} * 71582789u) >> 32);
}

struct DayAndTime {
  int64_t day;          // signed day number, 0 is 30 December 1899
  int64_t millisecond;  // 0 .. kMillisecondsPerDay - 1, away from zero
  bool negative;        // the serial was below zero, so a carried day moves away from zero
};

// Splits a serial into its day and its time in whole milliseconds. The day and the fraction
// are separated before scaling so the fraction keeps every bit the double has for it.
DayAndTime SplitSerial(double serial) {
  if (std::isnan(serial)) serial = 0;
  if (serial < kMinDateSerial - kLastInstantOfDay) serial = kMinDateSerial - kLastInstantOfDay;
  if (serial > kMaxDateSerial + kLastInstantOfDay) serial = kMaxDateSerial + kLastInstantOfDay;
  const double magnitude = std::fabs(serial);
  const double whole = std::trunc(magnitude);
  int64_t day = static_cast<int64_t>(whole);
  int64_t ms = std::llround((magnitude - whole) * static_cast<double>(kMillisecondsPerDay));
  if (ms >= kMillisecondsPerDay) {
    ++day;
    ms -= kMillisecondsPerDay;
  }
  return {serial < 0 ? -day : day, ms, serial < 0};
}

DateParts PartsOf(DayAndTime t) {
  DateParts parts;
  CivilFromDays(t.day + kSerialEpochFromUnix, parts);
  const auto ms = static_cast<uint32_t>(t.millisecond);
  const uint32_t seconds = DivideBy1000(ms);
  const uint32_t minutes = DivideBy60(seconds);
  const uint32_t hours = DivideBy60(minutes);
  parts.hour = static_cast<int>(hours);
  parts.minute = static_cast<int>(minutes - hours * 60);
  parts.second = static_cast<int>(seconds - minutes * 60);
  parts.millisecond = static_cast<int>(ms - seconds * 1000);
  return parts;
}

}  // namespace

bool IsValidDateSerial(double serial) {
  return serial > kMinDateSerial - 1.0 && serial < kMaxDateSerial + 1.0;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidCivilDate(int year, int month, int day) {
  return year >= 100 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTimeOfDay(int hour, int minute, int second, int millisecond) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
         millisecond >= 0 && millisecond <= 999;
}

double DaySerial(int year, int month, int day) {
  return static_cast<double>(DayNumber(year, month, day));
}

double TimeFraction(int hour, int minute, int second, int millisecond) {
  return static_cast<double>(TimeMilliseconds(hour, minute, second, millisecond)) /
         static_cast<double>(kMillisecondsPerDay);
}

double JoinDate(const DateParts& parts) {
  int64_t day = DayNumber(parts.year, parts.month, parts.day);
  int64_t ms = TimeMilliseconds(parts.hour, parts.minute, parts.second, parts.millisecond);
  day += FloorDiv(ms, kMillisecondsPerDay);
  ms = FloorMod(ms, kMillisecondsPerDay);
  const double fraction = static_cast<double>(ms) / static_cast<double>(kMillisecondsPerDay);
  return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

DateParts SplitDate(double serial) { return PartsOf(SplitSerial(serial)); }

DayAndTimeOfDay SplitDayAndTime(double serial) {
  const DayAndTime t = SplitSerial(serial);
  return {static_cast<double>(t.day),
          static_cast<double>(t.millisecond) / static_cast<double>(kMillisecondsPerDay)};
}

DateParts SplitDateToSecond(double serial) {
  DayAndTime t = SplitSerial(serial);
  t.millisecond = (t.millisecond + 500) / 1000 * 1000;
  if (t.millisecond >= kMillisecondsPerDay) {
    t.day += t.negative ? -1 : 1;
    t.millisecond -= kMillisecondsPerDay;
  }
  return PartsOf(t);
}

double DatePart(double serial) { return std::trunc(serial); }

double TimePart(double serial) { return std::fabs(serial - std::trunc(serial)); }

int WeekdayOfSerial(double serial) {
  const int64_t day = SplitSerial(serial).day;
  return static_cast<int>(FloorMod(day + 6, 7)) + 1;
}

}  // namespace cvkit
