#pragma once
// Start-up and small library-internal helpers.

#include "cvkit/automation/variant.h"

namespace cvkit {

// Start-up: opens the error log under "CVCOMLog" and creates the thread's shared objects in
// their fixed order. Runs once per thread, from ThreadState(); a failure after the log is
// open is logged and start-up ends early, leaving later objects absent.
void Main();

// Makes `destination` hold `value`: the same reference when `value` holds an object,
// otherwise a copy.
void AssignVariant(Variant& destination, const Variant& value);

}  // namespace cvkit
