/*
 * Text columns normalise before they check. NormalizeText turns a value into text, cuts it to the
 * maximum length, then trims it. cvString's check refuses only text that is longer than the
 * maximum.
 */
#include "cvkit/columns/cv_string.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {

void NormalizeText(Variant& candidate, int16_t maxLength) {
  if (candidate.IsNull()) return;
  std::string text;
  try {
    text = CStr(candidate);
  } catch (const Error& e) {
    // Rejected by the check, which reports the column's own code for it.
    if (e.Number() == kTypeMismatch) return;
    throw;
  }
  // Cuts before trimming: "  abcdefg" with a maximum of 5 keeps "  abc" and is stored as "abc".
  if (maxLength > 0) text = Left(text, maxLength);
  candidate = Variant(Trim(text));
}

void cvString::Normalize(Variant& candidate) { NormalizeText(candidate, MaxLength()); }

int32_t cvString::InvalidValueCode() const { return cvInvalidStringValue; }

bool cvString::CheckValue(const Variant& candidate) {
  const std::string text = CStr(candidate);
  if (MaxLength() > 0 && Len(text) > MaxLength()) {
    // Text that is too long reports the same code as a value that cannot become text.
    SetErrorCode(cvInvalidStringValue);
    return false;
  }
  return true;
}

Variant cvString::ToStorage(const Variant& candidate) { return Variant(CStr(candidate)); }

CVKIT_REGISTER_CLASS(cvString, "CVKit.cvString", "cvColumn");

}  // namespace cvkit
