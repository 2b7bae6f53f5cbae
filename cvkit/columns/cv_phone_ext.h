#pragma once
// A telephone extension: up to four digits, stored as it was assigned (text stays text, a
// number stays a number).
//
//   auto ext = std::make_shared<cvPhoneExt>();
//   ext->Initialize("PhoneExt");            // MaxLength() is 4, whatever was passed
//   ext->SetValue(Variant("12"));           // stores "12"
//   ext->SetValue(Variant(int32_t{12345}));
//   // throws cvWorkflowViolation, source "cvPhoneExt",
//   // "A phone extension must be between 1 and 4 digits."
//   ext->SetValue(Variant("abc"));          // throws cvInvalidIntegerValue
//
// 0 is accepted as it is.

#include <string>

#include "cvkit/columns/rule_checked_column.h"

namespace cvkit {

class cvPhoneExt : public RuleCheckedColumn {
 public:
  // The base column's Initialize with a maximum length of 4 in place of `nMaxLength`. An
  // unexpected failure is logged once and raised as cvAbort.
  void Initialize(const std::string& sName, bool bIsPrimaryKey = false, bool bRequired = false,
                  int16_t nTableNo = 0, int16_t nMaxLength = 0,
                  const std::string& sGlobalDefaultAttr = "",
                  const std::string& sDisplayFormat = "",
                  const std::string& sDescription = "") override;

 protected:
  int32_t InvalidValueCode() const override;
  // A whole number (16-bit), then: digits only ("Only digits are allowed in phone
  // extensions. ..."), at most 4 characters ("A phone extension must be between 1 and 4
  // digits.").
  bool CheckValue(const Variant& candidate) override;
};

}  // namespace cvkit
