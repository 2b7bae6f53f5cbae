/*
 * Declares the columns of the three user record classes and fills in a new task's insert defaults.
 * Whether a record counts as new, whether it keeps its LastUpdated and how it is stamped are
 * chosen by the options passed to TableRecord, not by code here. Column formats for the task's
 * dates come from the common settings at construction time.
 */
#include "cvkit/records/cv_user_records.h"

#include "cvkit/columns/cv_boolean.h"
#include "cvkit/columns/cv_date.h"
#include "cvkit/columns/cv_integer.h"
#include "cvkit/columns/cv_list_number_columns.h"
#include "cvkit/columns/cv_non_persistent.h"
#include "cvkit/columns/cv_number_columns.h"
#include "cvkit/columns/cv_string.h"
#include "cvkit/columns/cv_timestamp.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/singletons.h"

namespace cvkit {

cvUserGroup::cvUserGroup()
    : TableRecord({.className = "cvUserGroup",
                   .sqlTableName = "UserGroup",
                   .stampRule = StampRule::kNone}) {
  Declare<cvLong>("UserGroupNo", true);
  Declare<cvString>("UserGroupName", false, true, 0, 40);
  Declare<cvString>("ModuleKey", true, true, 0, 20);
  Declare<cvLong>("PermissionsValue");
}

cvUserDefaults::cvUserDefaults()
    : TableRecord({.className = "cvUserDefaults",
                   .sqlTableName = "UserDefaults",
                   .newRule = NewRule::kWhileNotStamped,
                   .keepsLastUpdated = true,
                   .stampRule = StampRule::kLoaded}) {
  Declare<cvString>("UserId", true);
  Declare<cvInteger>("AgencyNo");
  Declare<cvString>("Preferences");
  Declare<cvTimestamp>("LastUpdated");
}

cvUserTask::cvUserTask()
    : TableRecord({.className = "cvUserTask",
                   .sqlTableName = "UserTask",
                   .newRule = NewRule::kByKey,
                   .keyColumn = "TaskNo",
                   .keepsLastUpdated = true,
                   .stampRule = StampRule::kLoaded,
                   .logSource = "CVKit: cvUserTask"}) {
  Columns()->SetModuleKey("UserTask");
  Columns()->SetTableName("UserTask");
  // Read once per task. TaskDueDate takes the date format, and the three timestamp columns below
  // take the date-time format.
  const std::string dateFormat = cvCommon::Global()->CommonDateFormat();
  const std::string dateTimeFormat = cvCommon::Global()->CommonDateTimeFormat();

  Declare<cvLong>("TaskNo", true);
  Declare<cvAgencyNo>("AgencyNo");
  Declare<cvString>("CreatedBy", false, false, 0, 255);
  Declare<cvString>("LastAssignedBy", false, false, 0, 255);
  Declare<cvTimestamp>("LastAssignedDate");
  Declare<cvString>("TaskName", false, true, 0, 255);
  Declare<cvString>("TaskNote");
  // Built by hand rather than through Declare, so that future dates can be allowed before the
  // column is added.
  auto dueDate = std::make_shared<cvDateOnly>();
  dueDate->SetAllowFutureDate(true);
  DeclareColumn(dueDate, "TaskDueDate", false, false, 0, 0, "", dateFormat);
  auto recurType = Declare<cvLong>("RecurTypeInd");
  // The default 2 is marked clean again, so it does not count as a change made to that column.
  recurType->SetValue(Variant(int32_t{2}));
  recurType->SetIsDirty(false);
  Declare<cvString>("AssignedTo", false, false, 0, 300);
  Declare<cvUserGroupNo>("UserGroupNo");
  Declare<cvString>("ModuleKey");
  Declare<cvLong>("RecordNo");
  Declare<cvBoolean>("TaskCompleted");
  Declare<cvString>("CompletedBy", false, false, 0, 255);
  // DateCompleted refuses future times, unlike TaskDueDate, which allows them.
  auto completed = std::make_shared<cvTimestamp>();
  completed->SetAllowFutureDate(false);
  DeclareColumn(completed, "DateCompleted", false, false, 0, 0, "", dateTimeFormat);
  Declare<cvTimestamp>("DateEntered", false, false, 0, 0, "", dateTimeFormat);
  Declare<cvTimestamp>("LastUpdated", false, false, 0, 0, "", dateTimeFormat);
  Declare<cvNonPersistent>("FirstName");
  Declare<cvNonPersistent>("LastName");
}

// AgencyNo and DateEntered are always overwritten here, while CreatedBy keeps any value the host
// set before the insert.
void cvUserTask::ApplyInsertDefaults(Date now) {
  // Read through the core singleton on each insert, so the values follow the system information
  // current at save time.
  const auto systemInfo = Singletons::CorvaneCore()->SystemInfo();
  Column(Variant("DateEntered"))->SetValue(Variant(now));
  Column(Variant("AgencyNo"))->SetValue(Variant(systemInfo->AgencyNo()));
  const auto createdBy = Column(Variant("CreatedBy"));
  if (createdBy->Value().IsNull()) createdBy->SetValue(Variant(systemInfo->UserId()));
}

}  // namespace cvkit
