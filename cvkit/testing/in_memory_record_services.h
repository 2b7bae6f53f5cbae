#pragma once
// Doubles of the three record services: each loads the documents a test gives it, records
// every call with the document it received, and reports Save and Delete through its events
// before the call returns, as the server component does. A test can make the calls throw,
// make Save report a concurrency conflict or another failure, and make Delete fail.
//
//   auto agencies = std::make_shared<cvkit::InMemoryAgencyService>();
//   cvkit::ScopedComponent<cvkit::AgencyService> useAgencies(agencies);
//   agencies->SetDocument("1", "<AgencyRoot><Agency>...</Agency><Contacts/></AgencyRoot>");
//   agencies->SetSaveKey(cvkit::Variant(int32_t{7}));
//   ... a cvAgencyBO loads agency 1 and saves ...
//   agencies->Calls().back().document;        // the persist form it sent
//   agencies->ConflictOnSave(true);           // the next saves report cvUpdateConflict
//
// A key without a document fails Load with cvNoRowsFound, except for user defaults, which
// give an empty "UserDefaultsRoot" as the server component does for a user with none stored.
// Each double belongs to one thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/automation/variant.h"
#include "cvkit/external/record_services.h"

namespace cvkit {

// What the three doubles share: the documents, the recorded calls and the outcomes.
class InMemoryRecordService {
 public:
  // One call that reached the service, in call order.
  struct Call {
    std::string operation;                  // "Load", "Save" or "Delete"
    std::string key;                        // the key of Load and Delete, as text
    std::string text;                       // the text argument of Save and Delete
    std::shared_ptr<XmlDocument> document;  // the document Save received
  };

  // What Load(`key`) returns: a new document holding `xml` on every call.
  void SetDocument(const std::string& key, const std::string& xml);

  // Makes every Load, Save and Delete throw `error` (nullopt: work again).
  void FailCallsWith(std::optional<Error> error) { callFailure_ = std::move(error); }
  // Makes Save report SaveFailed with (cvUpdateConflict, the service's name, the catalogue
  // text) in place of SaveCompleted.
  void ConflictOnSave(bool conflict) { conflict_ = conflict; }
  // Makes Save report SaveFailed with `err` (nullopt: SaveCompleted again).
  void FailSaveWith(std::optional<Variant> err) { saveFailure_ = std::move(err); }
  // Makes Delete report DeleteFailed with `err` (nullopt: DeleteCompleted again).
  void FailDeleteWith(std::optional<Variant> err) { deleteFailure_ = std::move(err); }
  // The key and the messages SaveCompleted reports; 1 and Empty unless set.
  void SetSaveKey(const Variant& key) { saveKey_ = key; }
  void SetSaveMessages(const Variant& messages) { saveMessages_ = messages; }

  // Every call so far.
  const std::vector<Call>& Calls() const { return calls_; }
  // The documents Save received, in order, as XML text.
  std::vector<std::string> SavedXml() const;
  // How many Save and Delete calls have returned after raising their event.
  int FinishedCalls() const { return finished_; }

 protected:
  InMemoryRecordService(std::string serviceName, std::string emptyDocument);

  // The outcome of a Save or Delete: the event to raise and its arguments.
  struct Outcome {
    bool completed = true;
    Variant first;   // pkValue of SaveCompleted, or err of a failure
    Variant second;  // messages of SaveCompleted
  };

  std::shared_ptr<XmlDocument> LoadDocument(const std::string& key);
  Outcome RecordSave(const std::shared_ptr<XmlDocument>& document, const std::string& text);
  Outcome RecordDelete(const std::string& key, const std::string& text);
  void Finished() { ++finished_; }

 private:
  void ThrowIfFailing() const;

  std::string serviceName_;
  std::string emptyDocument_;  // what Load gives for a key without a document; "" fails
  std::vector<std::pair<std::string, std::string>> documents_;
  std::vector<Call> calls_;
  std::optional<Error> callFailure_;
  std::optional<Variant> saveFailure_;
  std::optional<Variant> deleteFailure_;
  bool conflict_ = false;
  Variant saveKey_ = Variant(int32_t{1});
  Variant saveMessages_;
  int finished_ = 0;
};

// Raises the events of the recorded outcomes on the service `Service`.
template <class Service>
class RecordServiceDouble : public Service, public InMemoryRecordService {
 protected:
  using InMemoryRecordService::InMemoryRecordService;

  void SaveAndReport(const std::shared_ptr<XmlDocument>& document, const std::string& text) {
    const Outcome outcome = RecordSave(document, text);
    if (outcome.completed)
      this->RaiseSaveCompleted(outcome.first, outcome.second);
    else
      this->RaiseSaveFailed(outcome.first);
    Finished();
  }

  void DeleteAndReport(const std::string& key, const std::string& text) {
    const Outcome outcome = RecordDelete(key, text);
    if (outcome.completed)
      this->RaiseDeleteCompleted();
    else
      this->RaiseDeleteFailed(outcome.first);
    Finished();
  }
};

class InMemoryAgencyService : public RecordServiceDouble<AgencyService> {
 public:
  InMemoryAgencyService() : RecordServiceDouble("AgencyService", "") {}
  std::shared_ptr<XmlDocument> Load(int32_t agencyNo) override {
    return LoadDocument(std::to_string(agencyNo));
  }
  void Delete(int32_t agencyNo, const std::string& agencyId) override {
    DeleteAndReport(std::to_string(agencyNo), agencyId);
  }
  void Save(const std::shared_ptr<XmlDocument>& document, const std::string& agencyId) override {
    SaveAndReport(document, agencyId);
  }
};

class InMemoryUserDefaultsService : public RecordServiceDouble<UserDefaultsService> {
 public:
  InMemoryUserDefaultsService() : RecordServiceDouble("UserDefaultsService", "<UserDefaultsRoot/>") {}
  std::shared_ptr<XmlDocument> Load(const std::string& userId) override {
    return LoadDocument(userId);
  }
  void Delete(const std::string& userId, const std::string& ownerUserId) override {
    DeleteAndReport(userId, ownerUserId);
  }
  void Save(const std::shared_ptr<XmlDocument>& document, const std::string& userId) override {
    SaveAndReport(document, userId);
  }
};

class InMemoryUserTaskService : public RecordServiceDouble<UserTaskService> {
 public:
  InMemoryUserTaskService() : RecordServiceDouble("UserTaskService", "") {}
  std::shared_ptr<XmlDocument> Load(int32_t taskNo) override {
    return LoadDocument(std::to_string(taskNo));
  }
  void Delete(int32_t taskNo, const std::string& createdBy) override {
    DeleteAndReport(std::to_string(taskNo), createdBy);
  }
  void Save(const std::shared_ptr<XmlDocument>& document, const std::string& userId) override {
    SaveAndReport(document, userId);
  }
};

}  // namespace cvkit
