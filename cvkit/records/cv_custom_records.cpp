/*
 * Defines the column layouts of the two custom-field records. Both constructors set newRule kByKey
 * with their own keyColumn, keep LastUpdated with StampRule::kLoaded, and declare that timestamp
 * using the common date-time format taken from cvCommon::Global(). cvCustomValue passes an empty
 * sqlTableName, so its layout fixes no table name.
 */
#include "cvkit/records/cv_custom_records.h"

#include "cvkit/columns/cv_byte.h"
#include "cvkit/columns/cv_integer.h"
#include "cvkit/columns/cv_number_columns.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/common/cv_common.h"

namespace cvkit {

// The key column named in the options, IdNo, is declared first below as a cvLong.
cvCustomValue::cvCustomValue()
    : TableRecord({.className = "cvCustomValue",
                   .sqlTableName = "",
                   .newRule = NewRule::kByKey,
                   .keyColumn = "IdNo",
                   .keepsLastUpdated = true,
                   .stampRule = StampRule::kLoaded}) {
  Declare<cvLong>("IdNo", true);
  // FldNo is the second column with a second true argument, alongside IdNo.
  Declare<cvInteger>("FldNo", true);
  Declare<cvString>("FldValue", false, false, 0, 40);
  // The format is read from cvCommon::Global() each time a record is constructed.
  Declare<cvTimestamp>("LastUpdated", false, false, 0, 0, "",
                       cvCommon::Global()->CommonDateTimeFormat());
}

// keyColumn names FldNo, which is declared first below as a cvLong.
cvCustomField::cvCustomField()
    : TableRecord({.className = "cvCustomField",
                   .sqlTableName = "CustomField",
                   .newRule = NewRule::kByKey,
                   .keyColumn = "FldNo",
                   .keepsLastUpdated = true,
                   .stampRule = StampRule::kLoaded}) {
  Declare<cvLong>("FldNo", true);
  Declare<cvString>("FldLabel", false, true, 0, 15);
  Declare<cvString>("FldDesc", false, true, 0, 255);
  // FldType, a byte column, is given true in the third position like the label, description and
  // ModuleKey.
  Declare<cvByte>("FldType", false, true);
  Declare<cvByte>("FldLen");
  Declare<cvString>("ModuleKey", false, true, 0, 20);
  Declare<cvByte>("SubModNo");
  Declare<cvByte>("DisplaySeqNo");
  Declare<cvTimestamp>("LastUpdated", false, false, 0, 0, "",
                       cvCommon::Global()->CommonDateTimeFormat());
}

}  // namespace cvkit
