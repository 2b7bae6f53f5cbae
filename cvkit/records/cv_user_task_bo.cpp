/*
 * Ties one cvUserTask to a UserTaskService. LoadRecords fills the task from the UserTask element
 * of the service's document, and SendSave passes the persist document with the current user's id.
 * Delete sends the TaskNo with the CreatedBy text. Construction builds the service and the task
 * first in Parts, so a failure there is logged with the step it reached before the base class
 * receives either object.
 */
#include "cvkit/records/cv_user_task_bo.h"

#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/records/cv_user_records.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvUserTaskBO";
constexpr const char* kLogSource = "CVKit: cvUserTaskBO";

}  // namespace

// What the constructor makes before the base class takes it.
struct cvUserTaskBO::Parts {
  std::shared_ptr<cvUserTask> task;
  std::shared_ptr<UserTaskService> service;

  static Parts Make() {
    // Step 1 covers creating the service and step 2 the task, so the log shows which of the two
    // failed.
    int step = 1;
    try {
      Parts parts;
      parts.service = CreateComponent<UserTaskService>();
      step = 2;
      parts.task = std::make_shared<cvUserTask>();
      return parts;
    } catch (...) {
      LogAndAbort({.className = kClassName,
                   .procedure = "Class_Initialize",
                   .location = step,
                   .style = LogStyle::kSpaceLineColon,
                   .source = kLogSource});
    }
  }
};

cvUserTaskBO::cvUserTaskBO() : cvUserTaskBO(Parts::Make()) {}

cvUserTaskBO::cvUserTaskBO(Parts parts)
    : RecordBusinessObject({.className = kClassName,
                            .documentName = "UserTaskRoot",
                            .recordKey = "UserTask",
                            .idColumn = "TaskNo",
                            .logSource = kLogSource},
                           parts.task, parts.service),
      service_(std::move(parts.service)) {}

void cvUserTaskBO::LoadRecords(int32_t lKey, int& step) {
  step = 1;
  const auto document = service_->Load(lKey);
  step = 2;
  // RequireElement raises error 91 when the server's document lacks a UserTask element, and Load
  // then logs that at step 2.
  MainRecord()->FillColumns(RequireElement(document, "UserTask"));
  step = 3;
  // The whole business object is cleared after filling, so the loaded task starts with no pending
  // changes.
  SetIsDirty(false);
}

void cvUserTaskBO::SendSave(const std::shared_ptr<XmlDocument>& document) {
  service_->Save(document, CurrentUserId());
}

std::string cvUserTaskBO::DeleteText() const { return ColumnText("CreatedBy"); }

void cvUserTaskBO::SendDelete(const std::string& text) {
  // CLng turns the TaskNo into the service's integer key; Delete has already refused a Null TaskNo
  // before this call.
  service_->Delete(CLng(InternalID()), text);
}

CVKIT_REGISTER_CLASS(cvUserTaskBO, "CVKit.cvUserTaskBO", "cvBusinessObject");

}  // namespace cvkit
