#pragma once
// In-memory doubles of the server component's list services, for tests: they serve the
// fixture documents (cvkit/testing/fixtures.h), count every call, and can be made to fail.
//
//   auto service = std::make_shared<cvkit::InMemoryMasterListService>();
//   cvkit::ScopedComponent<cvkit::MasterListService> useService(service);
//   ... cache->GetDescForNo(59, Variant(12)) ...
//   service->CallCount("GetTable");          // how often any table was asked for
//   service->TableCallCount(59);             // how often table 59 was
//   service->FailWith(cvkit::Error(3265, "ZEDezuri", "Item not found"), "GetPersonnel");
//   service->SetDocument("Personnel", changedXml);   // served from now on
//
// Documents are parsed when set and handed out as the same document object on every call,
// as a caching server would; a test that wants to change one sets a new text. The
// exceptions are GetReportDefs, which builds a new document of the definitions of the
// module asked for, and GetTable of a table without a document, which gives a new empty
// table. The invalidation and refresh operations only count their calls (and the section
// names asked for): nothing here is cached.
//
// Threads: the documents belong to one thread. A test that uses several threads installs a
// factory that makes one double per thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/vendor_list_service.h"

namespace cvkit {

// Call counting and fault injection shared by the three doubles.
class ServiceCallRecorder {
 public:
  // How often `operation` ("GetTable", "InvalidateCacheSection", ...) was called.
  int CallCount(const std::string& operation) const;
  // Calls of every operation together.
  int TotalCalls() const;
  // Makes `operation` ("" for every operation) throw `error` from now on.
  void FailWith(const Error& error, const std::string& operation = "");
  // Makes every operation succeed again.
  void StopFailing();
  // Forgets the counts (failures stay).
  void ResetCounts();

 protected:
  // Counts the call and throws the configured failure, if any.
  void Enter(const std::string& operation);

 private:
  std::map<std::string, int> calls_;
  std::map<std::string, Error> failures_;
};

class InMemoryMasterListService : public MasterListService, public ServiceCallRecorder {
 public:
  // Serves every fixture document: "Table" + number for GetTable, "Tables", "Personnel",
  // "K9s", "Offenses", "TicketViolations", "Agencies", "StorageLocations", "ReportDefs",
  // "AttachmentFolders", "Streets", "ServerInfo", "Users", "UserGroups",
  // "UserGroupPermissions" and "Modules" for the others. Offenses 101 to 107 have a text.
  InMemoryMasterListService();

  // --- the service: each counts its call under its own name, then fails if told to ---------
  std::shared_ptr<XmlDocument> GetTable(int16_t tableNo) override;
  std::shared_ptr<XmlDocument> GetTables() override;
  void InvalidateEmployeeCache() override;
  void InvalidateCacheSection(const std::string& sectionName) override;
  std::shared_ptr<XmlDocument> GetPersonnel() override;
  std::shared_ptr<XmlDocument> GetK9s() override;
  std::shared_ptr<XmlDocument> GetOffenses() override;
  // The text set for `offenseNo`; "" when none is.
  std::string GetOffenseText(int16_t offenseNo) override;
  std::shared_ptr<XmlDocument> GetTicketViolations() override;
  std::shared_ptr<XmlDocument> GetAgencies() override;
  std::shared_ptr<XmlDocument> GetStorageLocations() override;
  // A new document with the definitions whose ModuleKey equals `moduleKey` ignoring case;
  // every definition for "".
  std::shared_ptr<XmlDocument> GetReportDefs(const std::string& moduleKey) override;
  std::shared_ptr<XmlDocument> GetAttachmentFolders() override;
  std::shared_ptr<XmlDocument> GetStreetNames() override;
  std::shared_ptr<XmlDocument> GetServerInfo() override;
  void RefreshAll() override;
  std::shared_ptr<XmlDocument> GetUsers() override;
  std::shared_ptr<XmlDocument> GetUserGroups() override;
  std::shared_ptr<XmlDocument> GetUserGroupPermissions() override;
  std::shared_ptr<XmlDocument> GetModules() override;

  // --- settings ----------------------------------------------------------------------------
  // Serves `xml` under `name` (a name above, or "Table" + number) from now on. Throws Error 5
  // when `xml` is not well formed.
  void SetDocument(const std::string& name, const std::string& xml);
  // Makes GetOffenseText(`offenseNo`) give `text`.
  void SetOffenseText(int16_t offenseNo, const std::string& text);

  // --- inspection --------------------------------------------------------------------------
  // How often GetTable(`tableNo`) was called.
  int TableCallCount(int16_t tableNo) const;
  // The section names InvalidateCacheSection was called with, in order.
  const std::vector<std::string>& InvalidatedSections() const { return invalidatedSections_; }
  // The module keys GetReportDefs was called with, in order.
  const std::vector<std::string>& ReportDefsModuleKeys() const { return reportDefsModuleKeys_; }

 private:
  std::shared_ptr<XmlDocument> Serve(const std::string& operation, const std::string& name);

  std::map<std::string, std::shared_ptr<XmlDocument>> documents_;
  std::map<int16_t, std::string> offenseTexts_;
  std::map<int16_t, int> tableCalls_;
  std::vector<std::string> invalidatedSections_;
  std::vector<std::string> reportDefsModuleKeys_;
};

class InMemoryCarrierListService : public CarrierListService, public ServiceCallRecorder {
 public:
  // Serves the fixture "Carriers".
  InMemoryCarrierListService();
  std::shared_ptr<XmlDocument> GetCarriers() override;
  // Serves `xml` from now on. Throws Error 5 when it is not well formed.
  void SetDocument(const std::string& xml);

 private:
  std::shared_ptr<XmlDocument> document_;
};

class InMemoryVendorListService : public VendorListService, public ServiceCallRecorder {
 public:
  // Serves the fixture "Vendors".
  InMemoryVendorListService();
  std::shared_ptr<XmlDocument> GetVendors() override;
  // Serves `xml` from now on. Throws Error 5 when it is not well formed.
  void SetDocument(const std::string& xml);

 private:
  std::shared_ptr<XmlDocument> document_;
};

}  // namespace cvkit
