#pragma once
// The server component's master-list service: the reference data as whole XML documents.
// Each list document holds one child element of the document element per row, and each
// field of a row is a child element whose text is the value (the server-information
// document holds its fields directly under the document element).
//
//   auto service = cvkit::CreateComponent<cvkit::MasterListService>();
//   auto states = service->GetTable(59);   // <...><TableCode><ValueNo>1</ValueNo>...
//   service->InvalidateCacheSection("StreetNames");
//
// The master-list cache creates one with itself. There is no shipped default; the server
// component implements it. Errors of the service reach the caller unchanged; every list
// operation returns a document (never nullptr) or throws.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class XmlDocument;

class MasterListService : public virtual Object {
 public:
  // The code table `tableNo` (a cvTableNumbers value): rows "TableCode".
  virtual std::shared_ptr<XmlDocument> GetTable(int16_t tableNo) = 0;
  // The list of code tables.
  virtual std::shared_ptr<XmlDocument> GetTables() = 0;

  // Makes the next read of the personnel fresh.
  virtual void InvalidateEmployeeCache() = 0;
  // Makes the next read of one section fresh: "StreetNames", "UserAccounts" or
  // "StorageLocations".
  virtual void InvalidateCacheSection(const std::string& sectionName) = 0;

  // Personnel: rows "Employee".
  virtual std::shared_ptr<XmlDocument> GetPersonnel() = 0;
  // K9 dogs: rows "K9".
  virtual std::shared_ptr<XmlDocument> GetK9s() = 0;
  // Offenses: rows "Offense".
  virtual std::shared_ptr<XmlDocument> GetOffenses() = 0;

  // The statute text of offense `offenseNo`.
  virtual std::string GetOffenseText(int16_t offenseNo) = 0;

  // Ticket violations.
  virtual std::shared_ptr<XmlDocument> GetTicketViolations() = 0;
  // Agencies: rows "Agency".
  virtual std::shared_ptr<XmlDocument> GetAgencies() = 0;
  // Property storage locations.
  virtual std::shared_ptr<XmlDocument> GetStorageLocations() = 0;
  // The report definitions of module `moduleKey`; which definitions a key selects is the
  // service's business.
  virtual std::shared_ptr<XmlDocument> GetReportDefs(const std::string& moduleKey) = 0;

  // Attachment folders: rows "AttachmentFolder".
  virtual std::shared_ptr<XmlDocument> GetAttachmentFolders() = 0;
  // Streets: rows "Street".
  virtual std::shared_ptr<XmlDocument> GetStreetNames() = 0;
  // Server information: fields (among them "Version") directly under the document element.
  virtual std::shared_ptr<XmlDocument> GetServerInfo() = 0;

  // Makes every later read fresh.
  virtual void RefreshAll() = 0;

  // User accounts.
  virtual std::shared_ptr<XmlDocument> GetUsers() = 0;
  // User groups: rows "UserGroup".
  virtual std::shared_ptr<XmlDocument> GetUserGroups() = 0;
  // The permissions of the user groups.
  virtual std::shared_ptr<XmlDocument> GetUserGroupPermissions() = 0;
  // Modules: rows "Module".
  virtual std::shared_ptr<XmlDocument> GetModules() = 0;
};

}  // namespace cvkit
