/*
 * Implements the e-mail column. Text is cut to MaxLength and trimmed, then checked for length and
 * for a valid e-mail address by cvCommon, and stored as a string.
 */
#include "cvkit/columns/cv_email_address.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {

void cvEmailAddress::Normalize(Variant& candidate) { NormalizeText(candidate, MaxLength()); }

int32_t cvEmailAddress::InvalidValueCode() const { return cvInvalidStringValue; }

bool cvEmailAddress::CheckValue(const Variant& candidate) {
  const std::string text = CStr(candidate);
  // Records the length error without returning, so the address check below still runs, and its
  // violation takes precedence.
  if (MaxLength() > 0 && Len(text) > MaxLength()) SetErrorCode(cvInvalidStringValue);
  if (!cvCommon::Global()->IsValidEmailAddress(text))
    return Violation("\"" + text + "\" is not a valid email address.");
  // Reaching this line means the address passed; false here means only the length error recorded
  // above.
  return ErrorCode() == 0;
}

Variant cvEmailAddress::ToStorage(const Variant& candidate) { return Variant(CStr(candidate)); }

CVKIT_REGISTER_CLASS(cvEmailAddress, "CVKit.cvEmailAddress", "cvColumn");

}  // namespace cvkit
