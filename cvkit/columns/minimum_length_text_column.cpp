/*
 * Implements the shared text rules: a value counts as given when its text form has at least
 * MinimumLength characters, and storage keeps that text form.
 */
#include "cvkit/columns/minimum_length_text_column.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {

int16_t MinimumLengthTextColumn::TableNumber() const { return 0; }

int32_t MinimumLengthTextColumn::InvalidValueCode() const { return cvInvalidStringValue; }

bool MinimumLengthTextColumn::CheckValue(const Variant& candidate) {
  if (Len(CStr(candidate)) >= MinimumLength()) return true;
  // A short value passes unchanged from an optional column; only a required column records
  // cvValueRequired and refuses it.
  if (!IsRequired()) return true;
  SetErrorCode(cvValueRequired);
  return false;
}

Variant MinimumLengthTextColumn::ToStorage(const Variant& candidate) {
  return Variant(CStr(candidate));
}

}  // namespace cvkit
