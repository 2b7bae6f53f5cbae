/*
 * Implements the 16-bit integer column. CInt serves as both check and conversion, and AcceptsAlias
 * lets a column reference be held as an alias.
 */
#include "cvkit/columns/cv_integer.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {

int32_t cvInteger::InvalidValueCode() const { return cvInvalidIntegerValue; }

bool cvInteger::CheckValue(const Variant& candidate) {
  // CInt throwing is the whole check: 32768 fails, while 2.5 is accepted as 2.
  CInt(candidate);
  return true;
}

Variant cvInteger::ToStorage(const Variant& candidate) { return Variant(CInt(candidate)); }

CVKIT_REGISTER_CLASS(cvInteger, "CVKit.cvInteger", "cvColumn");

}  // namespace cvkit
