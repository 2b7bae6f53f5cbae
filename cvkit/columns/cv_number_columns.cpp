/*
 * Each number column checks a value by converting it and discarding the result, so only whether
 * the conversion throws matters. A conversion throws for text that is not a number and for a value
 * out of range. ToStorage then converts again, so the stored value always has the column's own
 * type.
 */
#include "cvkit/columns/cv_number_columns.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"

namespace cvkit {

int32_t cvLong::InvalidValueCode() const { return cvInvalidLongValue; }
bool cvLong::CheckValue(const Variant& candidate) {
  CLng(candidate);
  return true;
}
// Rounds by the conversion rules: "12.5" is stored as the Long 12, because halves go to even.
Variant cvLong::ToStorage(const Variant& candidate) { return Variant(CLng(candidate)); }

int32_t cvSingle::InvalidValueCode() const { return cvInvalidSingleValue; }
bool cvSingle::CheckValue(const Variant& candidate) {
  CSng(candidate);
  return true;
}
Variant cvSingle::ToStorage(const Variant& candidate) { return Variant(CSng(candidate)); }

// A bad Double reports the Single code.
int32_t cvDouble::InvalidValueCode() const { return cvInvalidSingleValue; }
bool cvDouble::CheckValue(const Variant& candidate) {
  CDbl(candidate);
  return true;
}
Variant cvDouble::ToStorage(const Variant& candidate) { return Variant(CDbl(candidate)); }

int32_t cvCurrency::InvalidValueCode() const { return cvInvalidCurrencyValue; }
bool cvCurrency::CheckValue(const Variant& candidate) {
  CCur(candidate);
  return true;
}
Variant cvCurrency::ToStorage(const Variant& candidate) { return Variant(CCur(candidate)); }

CVKIT_REGISTER_CLASS(cvLong, "CVKit.cvLong", "cvColumn");
CVKIT_REGISTER_CLASS(cvSingle, "CVKit.cvSingle", "cvColumn");
CVKIT_REGISTER_CLASS(cvDouble, "CVKit.cvDouble", "cvColumn");
CVKIT_REGISTER_CLASS(cvCurrency, "CVKit.cvCurrency", "cvColumn");

}  // namespace cvkit
