#pragma once
// The records of users: user groups, a user's stored preferences and user tasks.
//
//   auto task = std::make_shared<cvUserTask>();      // new: TaskNo is Null, RecurTypeInd 2
//   task->Column(Variant("TaskName"))->SetValue(Variant("Review report 24-0012"));
//   task->FillXMLElement(element, true);             // DBAction="1"; DateEntered, AgencyNo
//                                                    // and CreatedBy filled in
//   task->SaveCompleted(Variant(int32_t{42}));       // TaskNo 42: no longer new, clean
//
// cvUserGroup (table "UserGroup") is never new and has no LastUpdated column: a changed or
// deleted group is written with its DBAction but without OldLastUpdated and without a new
// LastUpdated (the table keeps no stamp for groups).
//
// cvUserDefaults (table "UserDefaults", key UserId) is new while its LastUpdated is Null;
// Preferences carries the user's whole preferences document as text, without a limit.
//
// cvUserTask (table "UserTask", key TaskNo) gives every column the module key and table name
// "UserTask". A new task takes the present time as DateEntered, the system information's
// agency number as AgencyNo and, when CreatedBy is Null, the current user's id. FirstName
// and LastName are for display only and stay out of the persist form. Its log entries carry
// the source "CVKit: cvUserTask".

#include "cvkit/records/table_record.h"

namespace cvkit {

class cvUserGroup : public TableRecord {
 public:
  cvUserGroup();
};

class cvUserDefaults : public TableRecord {
 public:
  cvUserDefaults();
};

class cvUserTask : public TableRecord {
 public:
  cvUserTask();

 protected:
  void ApplyInsertDefaults(Date now) override;
};

}  // namespace cvkit
