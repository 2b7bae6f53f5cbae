#pragma once
// A text column. What it is given becomes text, cut to the maximum length and stripped of
// leading and trailing spaces before it is stored; text compares with regard to case.
//
//   auto name = std::make_shared<cvString>();
//   name->Initialize("Name", false, false, 0, 5);
//   name->SetValue(Variant("  abcdefg"));    // stores "abc": cut to five, then trimmed
//   name->SetValue(Variant(int32_t{12}));    // stores the text "12"
//   name->SetValue(Variant("   "));          // stores Null
//
// A value that cannot become text (an object, an array) raises cvInvalidStringValue with
// the source "cvString".

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class cvString : public TypedColumn {
 protected:
  // Turns the value into text, keeps its first MaxLength() characters when a maximum is
  // set, and trims spaces. Leaves a value that cannot become text for the check to reject.
  void Normalize(Variant& candidate) override;
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

// The text columns' normalisation: `candidate` becomes text, keeps its first `maxLength`
// characters when a maximum is set (not 0), and loses leading and trailing spaces. A value
// that cannot become text is left as it is, for the column's check to reject.
void NormalizeText(Variant& candidate, int16_t maxLength);

}  // namespace cvkit
