/*
 * Implements the two byte columns. Each one's check is CByte itself: a value it cannot convert to
 * a Byte throws, and CheckValue otherwise accepts. The converted Byte is what gets stored.
 * cvNonNullByte also turns Null and blank text into 0 before the check, and reads an empty value
 * back as 0.
 */
#include "cvkit/columns/cv_byte.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {

cvByte::cvByte() {
  // Set on the base column directly, so the typed checks are bypassed. Clearing the dirty flag
  // afterwards keeps a newly built column from looking changed.
  BaseColumn()->SetValue(Variant(int16_t{0}));
  BaseColumn()->SetIsDirty(false);
}

int32_t cvByte::InvalidValueCode() const { return cvInvalidByteValue; }

bool cvByte::CheckValue(const Variant& candidate) {
  CByte(candidate);
  return true;
}

Variant cvByte::ToStorage(const Variant& candidate) { return Variant(CByte(candidate)); }

Variant cvNonNullByte::Value() const {
  Variant value = TypedColumn::Value();
  return value.IsNull() ? Variant(int16_t{0}) : value;
}

void cvNonNullByte::Normalize(Variant& candidate) {
  if (candidate.IsNull() || IsBlankText(candidate)) candidate = Variant(int16_t{0});
}

int32_t cvNonNullByte::InvalidValueCode() const { return cvInvalidByteValue; }

bool cvNonNullByte::CheckValue(const Variant& candidate) {
  CByte(candidate);
  return true;
}

Variant cvNonNullByte::ToStorage(const Variant& candidate) { return Variant(CByte(candidate)); }

CVKIT_REGISTER_CLASS(cvByte, "CVKit.cvByte", "cvColumn");
CVKIT_REGISTER_CLASS(cvNonNullByte, "CVKit.cvNonNullByte", "cvColumn");

}  // namespace cvkit
