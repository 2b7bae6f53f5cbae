#pragma once
// Where "the present date and time" comes from, everywhere in the library, so that a test
// can fix it or make it advance.
//
//   auto clock = cvkit::CreateComponent<cvkit::Clock>();
//   cvkit::Date now = clock->Now();   // local time, to the millisecond
//
// The shipped default is SystemClock; cvkit/testing offers FixedClock.

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class Clock : public virtual Object {
 public:
  // The present local date and time as an automation date, to the millisecond.
  virtual Date Now() = 0;
};

}  // namespace cvkit
