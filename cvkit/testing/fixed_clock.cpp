#include "cvkit/testing/fixed_clock.h"

namespace cvkit {

FixedClock::FixedClock() : FixedClock(DateParts{2024, 5, 1, 10, 20, 30, 0}) {}

FixedClock::FixedClock(Date now, int64_t advanceMilliseconds)
    : now_(now), advance_(advanceMilliseconds) {}

FixedClock::FixedClock(const DateParts& now, int64_t advanceMilliseconds)
    : FixedClock(Date(JoinDate(now)), advanceMilliseconds) {}

Date FixedClock::Now() {
  std::lock_guard lock(mutex_);
  ++calls_;
  const Date result = now_;
  if (advance_ != 0) now_ = Moved(now_, advance_);
  return result;
}

void FixedClock::Set(Date now) {
  std::lock_guard lock(mutex_);
  now_ = now;
}

void FixedClock::Advance(int64_t milliseconds) {
  std::lock_guard lock(mutex_);
  now_ = Moved(now_, milliseconds);
}

void FixedClock::SetAdvance(int64_t milliseconds) {
  std::lock_guard lock(mutex_);
  advance_ = milliseconds;
}

int FixedClock::CallCount() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

Date FixedClock::Moved(Date date, int64_t milliseconds) {
  // Through the civil parts, so that the step is exact to the millisecond and a serial
  // before 1899 (whose time counts away from zero) moves the right way.
  DateParts parts = SplitDate(date.serial);
  const int64_t dayMs = kMillisecondsPerDay;
  int64_t days = milliseconds / dayMs;
  int64_t rest = milliseconds % dayMs;
  parts.day += static_cast<int>(days);
  parts.millisecond += static_cast<int>(rest);
  return Date(JoinDate(parts));
}

}  // namespace cvkit
