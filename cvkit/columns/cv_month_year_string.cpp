/*
 * Checks month/year text for cvMonthYearString. A value reading as zero becomes Null before the
 * check. Any other value must match one of two digit patterns, "MM/YY" or "M/YY", and carry a
 * month from 1 to 12.
 */
#include "cvkit/columns/cv_month_year_string.h"

#include <string>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/like.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {

void cvMonthYearString::Normalize(Variant& candidate) {
  if (ReadsAsZero(candidate)) candidate = Variant::Null();
}

int32_t cvMonthYearString::InvalidValueCode() const { return cvInvalidStringValue; }

bool cvMonthYearString::CheckValue(const Variant& candidate) {
  const std::string text = CStr(candidate);
  const std::string quoted = "\"" + text + "\" is not a valid month/year. ";
  if (!Like(text, "[0-9][0-9]/[0-9][0-9]") && !Like(text, "[0-9]/[0-9][0-9]"))
    return Violation(quoted + "This field must be entered in \"M/YY\" or \"MM/YY\" format.");
  // InStr gives the slash's 1-based position, so Left keeps only the digits before it: for "13/24"
  // the slash is at 3, Left takes "13", and month 13 is refused.
  const int16_t month = CInt(Variant(Left(text, InStr(text, "/") - 1)));
  if (month < 1 || month > 12) {
    return Violation(quoted + std::to_string(month) +
                     " is not a valid month number (month must be 1 to 12).");
  }
  return true;
}

CVKIT_REGISTER_CLASS(cvMonthYearString, "CVKit.cvMonthYearString", "cvColumn");

}  // namespace cvkit
