#pragma once
// The server component's record services: an agency with its contacts, a user's defaults and
// a user task, each loaded as one document and saved or deleted as one transaction.
//
//   cvkit::server::AgencyComponent agencies(location);
//   agencies.Subscribe(relay);
//   auto document = agencies.Load(1);    // <AgencyRoot><Agency>...</Agency><Contacts>
//                                        //   <Contact>...</Contact>...</Contacts></AgencyRoot>
//   agencies.Save(persistDocument, "MGTPD");   // SaveCompleted(AgencyNo) or SaveFailed
//
// Load gives one element per column, holding the text the record classes read back: numbers
// and booleans in the automation text forms (CStr), dates in the configuration's date form,
// binary data through the BinaryCodec, and an empty element for NULL. A key without a row
// fails with cvNoRowsFound; user defaults without a row give an empty "UserDefaultsRoot".
//
// Save stores the persist form in one transaction, row by row in a fixed order: the main
// row, then the child rows by key, a removed child before another with the same key. Each
// row element's DBAction says what happens: 0 nothing, 1 insert, 2 update, 3 delete. Table
// and column names come from the service's own table definitions, never from the document:
// a persistable element that names no column of its table fails the save. Every value is
// bound as a parameter. An insert leaves a NULL to the column's default (ActiveFlag,
// TaskCompleted, LastUpdated). A new task takes the number its identity column gives; a new
// agency the next number after the highest stored, in the same transaction (two workstations
// inserting agencies at once on PostgreSQL: the later one meets the key and gets a conflict).
//
// The stamp check. An update is one compare-and-set statement
//   UPDATE <table> SET ... WHERE <key> AND LastUpdated = <OldLastUpdated>
//                                AND LastUpdated < <new LastUpdated>
// whose affected-row count must be 1: the update lands only when the row still holds the
// stamp the document was read with and the new stamp is later. Anything else is a conflict:
// another save came first, the row is gone, or a second save of the row falls within the
// same millisecond. An insert whose key exists is a conflict too. Deletes carry no stamp,
// and a row already gone is no error. A conflict rolls the whole document back and reports
// SaveFailed with (cvUpdateConflict, the service's name, the catalogue text followed by the
// table and key); any other failure rolls back and reports SaveFailed with its own number,
// source and description. SaveCompleted carries the main row's key (the new one of an
// inserted agency or task; every contact saved takes its agency's key).
//
// Delete removes the aggregate in one transaction and reports DeleteCompleted, or
// DeleteFailed with cvNoRowsFound when there is no such row (or the failure's own number).
//
// Events are raised on the calling thread before Save or Delete returns. Threads: an
// instance belongs to the thread that created it and works on that thread's connection.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/error.h"
#include "cvkit/automation/variant.h"
#include "cvkit/external/record_services.h"

namespace cvkit::server {

// The rows, documents and transactions the three services share (record_service_component.cpp).
class RecordStore;

// Which aggregate a record service stores.
enum class RecordAggregate { kAgency, kUserDefaults, kUserTask };

// A record service over the database at a location: Save and Delete of the aggregate, with
// their events. The three services below add their Load and the types of their keys.
template <class Service>
class StoredRecordService : public Service {
 public:
  ~StoredRecordService() override;

 protected:
  StoredRecordService(std::string location, RecordAggregate aggregate);
  // The document of the aggregate whose key is `key`; nullptr when there is no such row.
  std::shared_ptr<XmlDocument> LoadDocument(const Variant& key);
  // cvNoRowsFound naming `what` ("agency 7").
  Error NoRow(const std::string& what) const;
  // Stores `document`, then raises SaveCompleted or SaveFailed.
  void SaveDocument(const std::shared_ptr<XmlDocument>& document);
  // Deletes the aggregate whose key is `key` (`what` names it), then raises DeleteCompleted
  // or DeleteFailed.
  void DeleteAggregate(const Variant& key, const std::string& what);

 private:
  std::unique_ptr<RecordStore> store_;
};

// The agency with its contacts (tables Agency and AgenContact).
class AgencyComponent : public StoredRecordService<AgencyService> {
 public:
  explicit AgencyComponent(std::string location);
  std::shared_ptr<XmlDocument> Load(int32_t agencyNo) override;
  void Delete(int32_t agencyNo, const std::string& agencyId) override;
  void Save(const std::shared_ptr<XmlDocument>& document, const std::string& agencyId) override;
};

// A user's defaults (table UserDefaults).
class UserDefaultsComponent : public StoredRecordService<UserDefaultsService> {
 public:
  explicit UserDefaultsComponent(std::string location);
  std::shared_ptr<XmlDocument> Load(const std::string& userId) override;
  void Delete(const std::string& userId, const std::string& ownerUserId) override;
  void Save(const std::shared_ptr<XmlDocument>& document, const std::string& userId) override;
};

// A user task (table UserTask).
class UserTaskComponent : public StoredRecordService<UserTaskService> {
 public:
  explicit UserTaskComponent(std::string location);
  std::shared_ptr<XmlDocument> Load(int32_t taskNo) override;
  void Delete(int32_t taskNo, const std::string& createdBy) override;
  void Save(const std::shared_ptr<XmlDocument>& document, const std::string& userId) override;
};

}  // namespace cvkit::server
