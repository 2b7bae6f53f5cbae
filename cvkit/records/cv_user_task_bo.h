#pragma once
// One user task, loaded and saved as one document ("UserTaskRoot" holding "UserTask")
// through the server component's UserTaskService. Registered as "CVKit.cvUserTaskBO".
//
//   auto bo = std::make_shared<cvUserTaskBO>();
//   auto task = std::dynamic_pointer_cast<cvTableObject>(bo->Item(Variant("UserTask")));
//   task->Column(Variant("TaskName"))->SetValue(Variant("Review report 24-0012"));
//   bo->Save();        // on behalf of the current user; SaveCompleted brings the TaskNo
//
// The part "UserTask" is a cvUserTask; InternalID is TaskNo. Save sends the current user's
// id; Delete sends TaskNo and CreatedBy ("" when Null, as for a task never loaded, which
// Delete then refuses with DeleteFailed). Its log entries carry the source
// "CVKit: cvUserTaskBO"; a failure of its construction is logged under "Class_Initialize"
// and raised as cvAbort.

#include <cstdint>
#include <memory>

#include "cvkit/external/record_services.h"
#include "cvkit/records/record_business_object.h"

namespace cvkit {

class cvUserTaskBO : public RecordBusinessObject {
 public:
  // A new task and a new UserTaskService.
  cvUserTaskBO();

 protected:
  // Loads the task, which is clean afterwards.
  void LoadRecords(int32_t lKey, int& step) override;
  void SendSave(const std::shared_ptr<XmlDocument>& document) override;
  std::string DeleteText() const override;
  void SendDelete(const std::string& text) override;

 private:
  struct Parts;
  explicit cvUserTaskBO(Parts parts);

  std::shared_ptr<UserTaskService> service_;
};

}  // namespace cvkit
