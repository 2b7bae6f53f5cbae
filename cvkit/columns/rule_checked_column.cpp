/*
 * Keeps the broken rule's text beside cvWorkflowViolation and gives that text as the description
 * only while that code is the current error.
 */
#include "cvkit/columns/rule_checked_column.h"

#include <utility>

#include "cvkit/core/cv_message_code.h"

namespace cvkit {

bool RuleCheckedColumn::Violation(std::string message) {
  SetErrorCode(cvWorkflowViolation);
  validationMessage_ = std::move(message);
  return false;
}

std::string RuleCheckedColumn::ValidationErrorDescription() const {
  if (ErrorCode() == cvWorkflowViolation) return validationMessage_;
  return TypedColumn::ValidationErrorDescription();
}

}  // namespace cvkit
