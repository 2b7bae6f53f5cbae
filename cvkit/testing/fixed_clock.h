#pragma once
// A clock that tells the time it is given, optionally moving on by a fixed number of
// milliseconds after each reading, so tests can pin "now" or see stamps that differ.
//
//   auto clock = std::make_shared<cvkit::FixedClock>(
//       cvkit::DateParts{2024, 5, 1, 10, 20, 30, 125});
//   cvkit::ScopedComponent<cvkit::Clock> useClock(clock);
//   clock->Now();                  // 2024-05-01 10:20:30.125
//   clock->SetAdvance(1000);
//   clock->Now();                  // 2024-05-01 10:20:30.125, then it reads ...31.125
//
// Safe to share between threads: every member locks.

#include <cstdint>
#include <mutex>

#include "cvkit/automation/date_parts.h"
#include "cvkit/external/clock.h"

namespace cvkit {

class FixedClock : public Clock {
 public:
  // Starts at 1 May 2024 10:20:30.000, not advancing.
  FixedClock();
  explicit FixedClock(Date now, int64_t advanceMilliseconds = 0);
  explicit FixedClock(const DateParts& now, int64_t advanceMilliseconds = 0);

  // The time set; afterwards the clock moves on by the advance step.
  Date Now() override;

  // Sets the time the next Now returns.
  void Set(Date now);
  // Moves the time by `milliseconds` (negative goes back).
  void Advance(int64_t milliseconds);
  // Sets the step Now moves the time by after each reading (0 stops it).
  void SetAdvance(int64_t milliseconds);
  // How often Now was called.
  int CallCount() const;

 private:
  static Date Moved(Date date, int64_t milliseconds);

  mutable std::mutex mutex_;
  Date now_;
  int64_t advance_ = 0;
  int calls_ = 0;
};

}  // namespace cvkit
