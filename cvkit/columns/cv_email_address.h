#pragma once
// An e-mail address, stored as text: cut to the maximum length (when one is set) and
// trimmed first, as cvString does, then checked.
//
//   auto mail = std::make_shared<cvEmailAddress>();
//   mail->Initialize("Email", false, false, 0, 40);
//   mail->SetValue(Variant(" jdoe@example.org "));   // stores "jdoe@example.org"
//   mail->SetValue(Variant("jdoe@localhost"));
//   // throws cvWorkflowViolation, source "cvEmailAddress",
//   // "\"jdoe@localhost\" is not a valid email address."

#include "cvkit/columns/rule_checked_column.h"

namespace cvkit {

class cvEmailAddress : public RuleCheckedColumn {
 protected:
  // As cvString: text, its first MaxLength() characters when a maximum is set, trimmed.
  void Normalize(Variant& candidate) override;
  int32_t InvalidValueCode() const override;
  // Text within the maximum length (cvInvalidStringValue) that cvCommon::IsValidEmailAddress
  // accepts (cvWorkflowViolation, which wins when both fail).
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

}  // namespace cvkit
