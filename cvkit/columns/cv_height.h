#pragma once
// A body height written as feet followed by two digits of inches (510 is 5 feet 10 inches),
// stored as a 16-bit integer. 0 means no height and stores Null.
//
//   auto height = std::make_shared<cvHeight>();
//   height->Initialize("Height");
//   height->SetValue(Variant("510"));      // stores 510
//   height->SetValue(Variant(int16_t{513}));
//   // throws cvWorkflowViolation, source "cvHeight", "5'13\" is not a valid height measure:
//   // the number of inches entered ('13') is too high. The number of inches cannot be more
//   // than 11."
//   height->SetValue(Variant(int16_t{99}));  // throws: the minimum is 1'00"

#include "cvkit/columns/rule_checked_column.h"

namespace cvkit {

class cvHeight : public RuleCheckedColumn {
 protected:
  // A value reading as 0 (" 0 ", 0) becomes Null.
  void Normalize(Variant& candidate) override;
  int32_t InvalidValueCode() const override;
  // A whole number (16-bit), then: at least 100; for three digits, at most 11 inches. Four
  // digits and more are not checked further.
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

}  // namespace cvkit
