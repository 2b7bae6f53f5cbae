#pragma once
// A typed column whose rules explain themselves: a broken rule is refused with
// cvWorkflowViolation and the rule's own text as the whole description (no catalogue text,
// no column description), so the user interface can show it as it stands.
//
//   bool cvHeight::CheckValue(const Variant& candidate) {
//     if (CInt(candidate) < 100) return Violation("Invalid height entered. ...");
//     return true;
//   }

#include <string>

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class RuleCheckedColumn : public TypedColumn {
 public:
  // For the library's own use.
  // The text of the last broken rule ("" before the first).
  const std::string& ValidationMessage() const { return validationMessage_; }

 protected:
  // Records that the candidate breaks the rule described by `message`: the error code becomes
  // cvWorkflowViolation. Returns false, for CheckValue to return.
  bool Violation(std::string message);

  std::string ValidationErrorDescription() const override;

 private:
  std::string validationMessage_;
};

}  // namespace cvkit
