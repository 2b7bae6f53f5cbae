#pragma once
// The plain number columns: each converts what it is given to its storage type by the
// automation rules (locale-aware text, halves to even) and raises its invalid-value code,
// with its class name as source, for text that is not a number or a value out of range.
//
//   auto miles = std::make_shared<cvDouble>();
//   miles->Initialize("Mileage", false, false, 0, 0, "", "", "Mileage");
//   miles->SetValue(Variant("12.5"));   // stores the Double 12.5
//   miles->SetValue(Variant("far"));    // throws cvInvalidSingleValue, "...Mileage"
//
//   class      stores     invalid-value code
//   cvLong     Long       cvInvalidLongValue
//   cvSingle   Single     cvInvalidSingleValue
//   cvDouble   Double     cvInvalidSingleValue (there is no code of its own for doubles)
//   cvCurrency Currency   cvInvalidCurrencyValue

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class cvLong : public TypedColumn {
 protected:
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvSingle : public TypedColumn {
 protected:
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvDouble : public TypedColumn {
 protected:
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

class cvCurrency : public TypedColumn {
 protected:
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

}  // namespace cvkit
