#include "cvkit/columns/cv_table_value.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/reference/cv_tables_cache.h"

namespace cvkit {

int32_t cvTableValue::InvalidValueCode() const { return cvInvalidLongValue; }

bool cvTableValue::CheckValue(const Variant& candidate) {
  const int32_t number = CLng(candidate);
  auto tables = ThreadTablesCache();
  if (!tables->GetCode(TableNumber(), Variant(number)).IsNull()) return true;
  // A single-value lookup answers Null for a server failure too. Fetching the whole table
  // raises on a failure, so a code the server could not confirm is never mistaken for a
  // missing one and wiped.
  tables->GetTable(TableNumber());
  SetErrorCode(cvTableValueNotFound);
  return false;
}

Variant cvTableValue::ToStorage(const Variant& candidate) { return Variant(CLng(candidate)); }

CVKIT_REGISTER_CLASS(cvTableValue, "CVKit.cvTableValue", "cvColumn");

}  // namespace cvkit
