#pragma once
// The shipped clock: the system clock in the process's local time zone, to the
// millisecond.
//
//   cvkit::SystemClock().Now();   // for example 45413.4309027894 (2024-05-01 10:20:30.001)

#include "cvkit/external/clock.h"

namespace cvkit {

class SystemClock : public Clock {
 public:
  // The present local date and time, truncated to the millisecond.
  Date Now() override;
};

}  // namespace cvkit
