/*
 * Defines the column layouts of five configuration records. Each constructor passes its class name
 * and SQL table name to TableRecord, then declares its columns in order with Declare. Only
 * cvDefaultValues also sets keepsLastUpdated and StampRule::kLoaded, and it is the only one that
 * declares a LastUpdated timestamp. The four module records leave every other TableRecord option
 * at its default member value.
 */
#include "cvkit/records/cv_configuration_records.h"

#include "cvkit/columns/cv_byte.h"
#include "cvkit/columns/cv_integer.h"
#include "cvkit/columns/cv_number_columns.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_timestamp.h"

namespace cvkit {

// keepsLastUpdated with StampRule::kLoaded goes together with the LastUpdated column declared last
// below; the module records set neither option.
cvDefaultValues::cvDefaultValues()
    : TableRecord({.className = "cvDefaultValues",
                   .sqlTableName = "DefaultValues",
                   .keepsLastUpdated = true,
                   .stampRule = StampRule::kLoaded}) {
  // ModuleKey is declared with the same trailing arguments (0, 20) in all five records here, so
  // the key column has one shape wherever it appears.
  Declare<cvString>("ModuleKey", true, false, 0, 20);
  // ModuleKey and SeqNo both get true as their second argument; ModuleAttribute is the only column
  // here with true in the third position.
  Declare<cvInteger>("SeqNo", true);
  Declare<cvString>("ModuleAttribute", false, true, 0, 30);
  Declare<cvString>("AttributeValue", false, false, 0, 50);
  Declare<cvString>("Description", false, false, 0, 50);
  Declare<cvInteger>("TableNo");
  Declare<cvInteger>("ValueNo");
  Declare<cvByte>("ActiveFlag");
  Declare<cvTimestamp>("LastUpdated");
}

// Only className and sqlTableName are set, so every other option keeps its default.
cvModuleList::cvModuleList()
    : TableRecord({.className = "cvModuleList", .sqlTableName = "ModuleList"}) {
  // Here ModuleNo and ModuleKey are the two columns that get a second true argument, unlike the
  // permission and field records, which pair ModuleKey with OrderNum.
  Declare<cvByte>("ModuleNo", true);
  Declare<cvString>("ModuleKey", true, false, 0, 20);
  Declare<cvString>("ModuleName", false, false, 0, 25);
  Declare<cvLong>("InstallOptions");
  Declare<cvLong>("RequiredFields");
  Declare<cvLong>("ActivatedFields");
  Declare<cvByte>("ActiveFlag");
  Declare<cvByte>("OrderNum");
}

// The table name is plural while the class name is singular; both strings are used exactly as
// written.
cvModulePermission::cvModulePermission()
    : TableRecord({.className = "cvModulePermission", .sqlTableName = "ModulePermissions"}) {
  Declare<cvString>("ModuleKey", true, false, 0, 20);
  Declare<cvString>("PermissionsDesc", false, false, 0, 50);
  Declare<cvByte>("ActiveFlag");
  // OrderNum gets a second true argument here, as it does in the two field records below, but not
  // in cvModuleList.
  Declare<cvByte>("OrderNum", true);
}

cvModuleReqField::cvModuleReqField()
    : TableRecord({.className = "cvModuleReqField", .sqlTableName = "ModuleReqFields"}) {
  Declare<cvString>("ModuleKey", true, false, 0, 20);
  Declare<cvString>("SubModule", false, false, 0, 20);
  Declare<cvString>("TableName", false, false, 0, 50);
  Declare<cvString>("ReqFieldName", false, false, 0, 50);
  Declare<cvString>("ReqFieldDesc", false, false, 0, 50);
  Declare<cvByte>("ActiveFlag");
  Declare<cvByte>("OrderNum", true);
}

cvModuleActiveField::cvModuleActiveField()
    : TableRecord({.className = "cvModuleActiveField", .sqlTableName = "ModuleActiveFields"}) {
  Declare<cvString>("ModuleKey", true, false, 0, 20);
  Declare<cvString>("TableName", false, false, 0, 50);
  Declare<cvString>("ActiveName", false, false, 0, 50);
  Declare<cvString>("ActiveDesc", false, false, 0, 50);
  Declare<cvByte>("ActiveFlag");
  Declare<cvByte>("OrderNum", true);
}

}  // namespace cvkit
