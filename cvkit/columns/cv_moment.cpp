/*
 * Gives cvMoment's members their do-nothing bodies: the getters answer false or Empty, and the
 * setters discard their argument.
 */
#include "cvkit/columns/cv_moment.h"

namespace cvkit {

bool cvMoment::AllowFutureDate() const { return false; }
void cvMoment::SetAllowFutureDate(bool) {}
Variant cvMoment::DateValue() const { return Variant(); }
void cvMoment::SetDateValue(const Variant&) {}
Variant cvMoment::TimeValue() const { return Variant(); }
void cvMoment::SetTimeValue(const Variant&) {}

}  // namespace cvkit
