#pragma once
// A yes/no column. It is never left without a value: it starts as false, and Initialize
// fills a missing default with false.
//
//   auto active = std::make_shared<cvBoolean>();
//   active->Initialize("Active");          // false, not dirty
//   active->SetValue(Variant("True"));     // stores true (-1)
//   active->SetValue(Variant("yes"));      // throws cvInvalidBooleanValue, source "cvBoolean"
//
// Numbers count as true unless 0; text must read "True"/"False" (any case) or a number.
// Assigning Null stores Null unless the column is required.

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class cvBoolean : public TypedColumn {
 public:
  // Starts as false and not dirty.
  cvBoolean();

  // The base column's Initialize; then a Null value becomes false through an ordinary
  // assignment (a listener already set hears ColumnChanged) and the dirty flag is cleared.
  // An unexpected failure is logged once and raised as cvAbort.
  void Initialize(const std::string& sName, bool bIsPrimaryKey = false, bool bRequired = false,
                  int16_t nTableNo = 0, int16_t nMaxLength = 0,
                  const std::string& sGlobalDefaultAttr = "",
                  const std::string& sDisplayFormat = "",
                  const std::string& sDescription = "") override;

 protected:
  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

}  // namespace cvkit
