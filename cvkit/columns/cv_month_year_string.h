#pragma once
// A month and year written as "M/YY" or "MM/YY" (an expiry date, say), stored as it was
// assigned. 0 means no value and stores Null.
//
//   auto expires = std::make_shared<cvMonthYearString>();
//   expires->Initialize("ExpiryDate");
//   expires->SetValue(Variant("01/24"));    // stores "01/24"
//   expires->SetValue(Variant("13/24"));
//   // throws cvWorkflowViolation, source "cvMonthYearString", "\"13/24\" is not a valid
//   // month/year. 13 is not a valid month number (month must be 1 to 12)."

#include "cvkit/columns/rule_checked_column.h"

namespace cvkit {

class cvMonthYearString : public RuleCheckedColumn {
 protected:
  // A value reading as 0 becomes Null; any other text stays.
  void Normalize(Variant& candidate) override;
  // A value that has no text (an object, an array).
  int32_t InvalidValueCode() const override;
  // "M/YY" or "MM/YY" with a month from 1 to 12.
  bool CheckValue(const Variant& candidate) override;
};

}  // namespace cvkit
