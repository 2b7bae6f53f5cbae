#pragma once
// The rules telephone numbers and postal codes share: the value is stored as text, a value
// shorter than the type's minimum counts as missing (refused with cvValueRequired when the
// column is required, stored as it is otherwise), and the column names no code table.

#include <cstdint>

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class MinimumLengthTextColumn : public TypedColumn {
 public:
  // Always 0, whatever Initialize was given.
  int16_t TableNumber() const override;

 protected:
  // The fewest characters a value must have to count as given.
  virtual int32_t MinimumLength() const = 0;

  int32_t InvalidValueCode() const override;
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
};

}  // namespace cvkit
