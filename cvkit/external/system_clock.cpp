#include "cvkit/external/system_clock.h"

#include <chrono>
#include <ctime>

#include "cvkit/automation/date_parts.h"

namespace cvkit {

Date SystemClock::Now() {
  using namespace std::chrono;
  const auto sinceEpoch =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // Split into whole seconds and milliseconds with floor semantics, so that an instant
  // before 1970 does not get a negative millisecond.
  std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000);
  int64_t millis = sinceEpoch % 1000;
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::tm local{};
  localtime_r(&seconds, &local);
  return Date(JoinDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(millis)}));
}

}  // namespace cvkit
