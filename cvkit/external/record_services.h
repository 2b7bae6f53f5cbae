#pragma once
// The server component's record data services, one per business object: agency, user
// defaults and user task. Each loads, deletes and saves one aggregate as an XML document,
// and reports the outcome of Save and Delete through its completion events.
//
//   class AgencyRelay : public cvkit::RecordServiceEvents { ... };
//   auto service = cvkit::CreateComponent<cvkit::AgencyService>();
//   service->Subscribe(relay);                       // held weakly
//   auto document = service->Load(1);                // "AgencyRoot" -> "Agency", "Contacts"
//   service->Save(persistDocument, "PSP01");         // then SaveCompleted or SaveFailed
//
// Events arrive synchronously on the thread that owns the service, possibly before Save or
// Delete returns (whether they come before or after is the service's business). A business
// object creates its own service and releases it with itself. There is no shipped default;
// the server component implements them. Errors of Load, Save and Delete themselves reach
// the caller unchanged.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/events.h"
#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"

namespace cvkit {

class XmlDocument;

// What a record service reports when a Save or Delete has finished.
class RecordServiceEvents {
 public:
  virtual ~RecordServiceEvents() = default;

  // The document was stored. `pkValue` is the key the saved records are to hold (the new
  // key of an inserted main record); `messages` carries the service's remarks, if any.
  virtual void SaveCompleted(const Variant& pkValue, const Variant& messages) = 0;
  // The document was not stored (nothing of it was written). `err` describes why, typically
  // an array of number, source and description.
  virtual void SaveFailed(const Variant& err) = 0;
  // The aggregate was deleted.
  virtual void DeleteCompleted() = 0;
  // The aggregate was not deleted; `err` as for SaveFailed.
  virtual void DeleteFailed(const Variant& err) = 0;
};

// The event plumbing shared by the three services.
class RecordService : public virtual Object {
 public:
  // Adds `listener` to the completion events, after earlier ones. Held weakly: a listener
  // that is gone is skipped.
  void Subscribe(const std::shared_ptr<RecordServiceEvents>& listener) {
    events_.Subscribe(listener);
  }
  // Removes `listener`; nothing happens when it is not subscribed.
  void Unsubscribe(const RecordServiceEvents* listener) { events_.Unsubscribe(listener); }

 protected:
  // For implementations: tell every listener, in subscription order.
  void RaiseSaveCompleted(const Variant& pkValue, const Variant& messages) {
    events_.Raise([&](RecordServiceEvents& l) { l.SaveCompleted(pkValue, messages); });
  }
  void RaiseSaveFailed(const Variant& err) {
    events_.Raise([&](RecordServiceEvents& l) { l.SaveFailed(err); });
  }
  void RaiseDeleteCompleted() {
    events_.Raise([](RecordServiceEvents& l) { l.DeleteCompleted(); });
  }
  void RaiseDeleteFailed(const Variant& err) {
    events_.Raise([&](RecordServiceEvents& l) { l.DeleteFailed(err); });
  }

 private:
  EventSource<RecordServiceEvents> events_;
};

// An agency with its contacts: "AgencyRoot" holding "Agency" and "Contacts" (one "Contact"
// per contact).
class AgencyService : public RecordService {
 public:
  // The agency `agencyNo` as a document "AgencyRoot".
  virtual std::shared_ptr<XmlDocument> Load(int32_t agencyNo) = 0;
  // Deletes agency `agencyNo`, whose id is `agencyId` ("" when it has none); reports
  // DeleteCompleted or DeleteFailed.
  virtual void Delete(int32_t agencyNo, const std::string& agencyId) = 0;
  // Stores the persist form `document` of the agency whose id is `agencyId`; reports
  // SaveCompleted (with the agency number) or SaveFailed.
  virtual void Save(const std::shared_ptr<XmlDocument>& document, const std::string& agencyId) = 0;
};

// One user's defaults: "UserDefaultsRoot" holding "UserDefaults", or an empty document
// element when the user has none stored.
class UserDefaultsService : public RecordService {
 public:
  // The defaults of user `userId`.
  virtual std::shared_ptr<XmlDocument> Load(const std::string& userId) = 0;
  // Deletes the defaults of `userId`; `ownerUserId` is the record's user id ("" when it has
  // none). Reports DeleteCompleted or DeleteFailed.
  virtual void Delete(const std::string& userId, const std::string& ownerUserId) = 0;
  // Stores the persist form `document` of the defaults of `userId`; reports SaveCompleted or
  // SaveFailed.
  virtual void Save(const std::shared_ptr<XmlDocument>& document, const std::string& userId) = 0;
};

// One user task: "UserTaskRoot" holding "UserTask".
class UserTaskService : public RecordService {
 public:
  // The task `taskNo`.
  virtual std::shared_ptr<XmlDocument> Load(int32_t taskNo) = 0;
  // Deletes task `taskNo`, created by `createdBy`; reports DeleteCompleted or DeleteFailed.
  virtual void Delete(int32_t taskNo, const std::string& createdBy) = 0;
  // Stores the persist form `document` on behalf of the current user `userId`; reports
  // SaveCompleted (with the task number) or SaveFailed.
  virtual void Save(const std::shared_ptr<XmlDocument>& document, const std::string& userId) = 0;
};

}  // namespace cvkit
