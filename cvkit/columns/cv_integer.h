#pragma once
// A column of 16-bit integers that can also stand in for another column.
//
//   auto unit = std::make_shared<cvInteger>();
//   unit->Initialize("UnitNo");
//   unit->SetValue(Variant(2.5));                     // stores the Integer 2 (halves to even)
//   unit->SetValue(Variant(32768));                   // throws cvInvalidIntegerValue
//   unit->SetValue(Variant(Singletons::Ref(other)));  // alias: Value() now reads `other`
//   unit->SetValue(Variant(int16_t{5}));              // drops the alias and stores 5
//
// While an alias is held only Value() reads through it; every other member reports this
// column's own state, and making the alias neither validates, notifies nor marks dirty.

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class cvInteger : public TypedColumn {
 protected:
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
  bool AcceptsAlias() const override { return true; }
};

}  // namespace cvkit
