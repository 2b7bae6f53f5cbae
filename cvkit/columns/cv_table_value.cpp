#include "cvkit/columns/cv_table_value.h"

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/reference/cv_tables_cache.h"

namespace cvkit {

int32_t cvTableValue::InvalidValueCode() const { return cvInvalidLongValue; }

bool cvTableValue::CheckValue(const Variant& candidate) {
  const int32_t number = CLng(candidate);
  if (ThreadTablesCache()->GetCode(TableNumber(), Variant(number)).IsNull()) {
    SetErrorCode(cvTableValueNotFound);
    return false;
  }
  return true;
}

Variant cvTableValue::ToStorage(const Variant& candidate) { return Variant(CLng(candidate)); }

CVKIT_REGISTER_CLASS(cvTableValue, "CVKit.cvTableValue", "cvColumn");

}  // namespace cvkit
