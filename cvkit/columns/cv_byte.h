#pragma once
// The byte columns: a value from 0 to 255, stored as a Byte.
//
//   auto count = std::make_shared<cvByte>();
//   count->Value();                          // 0 (an Integer) until Initialize
//   count->Initialize("Copies");
//   count->SetValue(Variant("12"));          // stores the Byte 12
//   count->SetValue(Variant(-1));            // throws cvInvalidByteValue, source "cvByte"
//
//   auto flags = std::make_shared<cvNonNullByte>();
//   flags->SetValue(Variant::Null());        // stores 0: this column is never Null
//
// Both reject values outside 0..255 and text that is not a number with cvInvalidByteValue.

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class cvByte : public TypedColumn {
 public:
  // Starts as the Integer 0 and not dirty; Initialize then applies the usual default.
  cvByte();

 protected:
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvNonNullByte : public TypedColumn {
 public:
  // The stored Byte, or the Integer 0 while nothing is stored.
  Variant Value() const override;

 protected:
  // Null and blank text become the Integer 0, so a value is never missing.
  void Normalize(Variant& candidate) override;
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

}  // namespace cvkit
