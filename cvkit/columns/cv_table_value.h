#pragma once
// A column holding a value number of a code table (a Long). A number the table does not
// have is no error: the column becomes Null.
//
//   auto state = std::make_shared<cvTableValue>();
//   state->Initialize("StateNo", false, false, cvTblState);
//   state->SetValue(Variant("12"));        // stores the Long 12 when the table has value 12
//   state->SetValue(Variant(int32_t{99})); // no value 99: stores Null, dirty, ColumnChanged only
//   state->SetValue(Variant("PA"));        // throws cvInvalidLongValue, source "cvTableValue"
//
// Values are checked against the thread's tables cache (ThreadTablesCache); a failure of
// the cache is logged once and raised as cvAbort.

#include "cvkit/columns/typed_column.h"

namespace cvkit {

class cvTableValue : public TypedColumn {
 public:
  // Always "" and 0, whatever Initialize was given.
  std::string DisplayFormat() const override { return ""; }
  int16_t MaxLength() const override { return 0; }

 protected:
  int32_t InvalidValueCode() const override;
  // Marks a number missing from the table with cvTableValueNotFound.
  bool CheckValue(const Variant& candidate) override;
  Variant ToStorage(const Variant& candidate) override;
  bool IsLookupColumn() const override { return true; }
};

}  // namespace cvkit
