#pragma once
// The server component's reference data as list documents: the master-list service with
// its code tables, personnel, K9 dogs, offenses, agencies, streets, users and modules, and
// the carrier and vendor lists.
//
//   auto cache = std::make_shared<cvkit::server::ListCache>();
//   cvkit::server::MasterListComponent lists(location, cache);
//   auto states = lists.GetTable(59);
//   // <TableCodes><TableCode><TableNo>59</TableNo><ValueNo>1</ValueNo>
//   //   <ValueCode>AL</ValueCode><ValueDesc>Alabama</ValueDesc>...</TableCode>...
//   lists.InvalidateCacheSection("StreetNames");   // the next GetStreetNames reads again
//
// Every list document has one child element of the document element per row and one child
// element per field, named as the columns are (the row elements are named in each
// member's comment). Field texts are the automation text forms of the values (CStr: numbers
// in the calling thread's locale, booleans "True"/"False"), dates are ISO 8601 texts with
// milliseconds (ConfigurationComponent::IsoDateText), and a NULL is an empty element with
// the attribute type="Null".
//
// Caching: the rows each list is built from are kept in a ListCache shared by every instance
// the install call creates, so one thread's read serves the others and one thread's
// invalidation (RefreshAll, InvalidateEmployeeCache, InvalidateCacheSection) makes every
// thread's next read fresh. Each call builds a new document from the kept rows, so the
// caller owns its document outright and may change it. Nothing expires by time.
//
// Threads: an instance belongs to the thread that created it (the library keeps one per
// thread); the shared ListCache is thread-safe. Errors of the database pass up unchanged.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/vendor_list_service.h"
#include "server/connection.h"

namespace cvkit::server {

// The rows of the lists read so far, by section ("Personnel", "Table:59", ...), for every
// thread of the process. Rows once read never change; dropping a section makes the next
// read fetch it again.
//
//   auto rows = cache->Rows("Personnel", [&] { return db->Query("SELECT ..."); });
//   cache->Drop("Personnel");
//
// Thread-safe. A read that overlaps a drop hands its rows to its caller but does not keep
// them, so a drop is never undone by rows fetched before it.
class ListCache {
 public:
  using Loader = std::function<QueryResult()>;

  // The kept rows of `section`, or the rows `load` fetches (kept from then on). Errors of
  // `load` pass up and nothing is kept.
  std::shared_ptr<const QueryResult> Rows(const std::string& section, const Loader& load);
  // Drops the rows of `section`; nothing happens when none are kept.
  void Drop(const std::string& section);
  // Drops the rows of every section whose name starts with `prefix`.
  void DropPrefix(const std::string& prefix);
  // Drops every section.
  void DropAll();
  // True when rows of `section` are kept.
  bool Holds(const std::string& section) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const QueryResult>> rows_;
  uint64_t generation_ = 0;  // counts the drops
};

// A new document <rootName> holding one <rowName> element per row of `rows`, each with one
// child element per column (FieldText of the value; Null as an empty element with
// type="Null").
std::shared_ptr<XmlDocument> ListDocument(const QueryResult& rows, const std::string& rootName,
                                          const std::string& rowName);

// A new document <rootName> holding the columns of the first row of `rows` directly as its
// child elements (the shape of the server-information document); only the document
// element when there is no row.
std::shared_ptr<XmlDocument> FieldsDocument(const QueryResult& rows, const std::string& rootName);

// The text of a field value: the ISO text for a date, the BinaryCodec's text for binary
// data, CStr for every other value, "" for Null.
std::string FieldText(const Variant& value);

// Appends the field element <name> holding FieldText(value) to `parent`; a Null value gives
// the empty element <name type="Null"/>. For documents of other shapes built with pugixml.
void AppendFieldElement(pugi::xml_node parent, const std::string& name, const Variant& value);

// A new document holding what `built` holds.
std::shared_ptr<XmlDocument> ToXmlDocument(const pugi::xml_document& built);

class MasterListComponent : public MasterListService {
 public:
  // A service over the database at `location` that keeps what it reads in `cache`.
  MasterListComponent(std::string location, std::shared_ptr<ListCache> cache);

  // Code table `tableNo`: <TableCodes>, rows <TableCode> with TableNo, ValueNo, ValueCode,
  // ValueDesc, GlobalStdValue, StdValueCode, RptSubCode, IBRSubCode, ActiveFlag, in ValueNo
  // order. A table without codes gives the document element alone.
  std::shared_ptr<XmlDocument> GetTable(int16_t tableNo) override;
  // <Tables>, rows <Table> with TableNo, TableName.
  std::shared_ptr<XmlDocument> GetTables() override;

  // Drops the personnel.
  void InvalidateEmployeeCache() override;
  // "StreetNames" drops the streets; "UserAccounts" the users, user groups and their
  // permissions; "StorageLocations" the storage locations (names without regard to case).
  // Throws Error 5 for any other name.
  void InvalidateCacheSection(const std::string& sectionName) override;

  // <Personnel>, rows <Employee> with OfficerNo, OfficerId, Name ("Last, First M."),
  // LastName, FirstName, MiddleName, BadgeNo, MptNo, TitleNo, DeptDivNo, DeptTeamNo,
  // CurrStatusNo, IsK9Handler, ActiveFlag, AgencyNo; by name.
  std::shared_ptr<XmlDocument> GetPersonnel() override;
  // <K9s>, rows <K9> with K9No, K9Id, Name, HandlerNo, BreedNo, GenderNo, RoleNo,
  // CurrStatusNo, DateOfBirth; by name.
  std::shared_ptr<XmlDocument> GetK9s() override;
  // <Offenses>, rows <Offense> with OffenseNo, OffenseId, Description, Chapter, Section,
  // SubSection, Degree, Category, RptCode, RptSubCode, IBRCode, CleryCode, NCICCodeNo,
  // ActiveFlag; by description.
  std::shared_ptr<XmlDocument> GetOffenses() override;

  // The statute text of offense `offenseNo`; "" when it has none or there is no such
  // offense. Read from the database on every call.
  std::string GetOffenseText(int16_t offenseNo) override;

  // <TicketViolations>, rows <TicketViolation> with ViolationNo, Name, Description,
  // FineAmount, PenaltyAmount, GracePeriodDays, ActiveFlag.
  std::shared_ptr<XmlDocument> GetTicketViolations() override;
  // <Agencies>, rows <Agency> with AgencyNo, AgencyId, AgencyName, Address, Address2, City,
  // State, ZipCode, PhonTypNo, PhoneNo, PhoneExt, EmailAddress, CountyNo, JurisdicNo,
  // ORINbr, Population, HasLogo ("True" when a logo is stored), ActiveFlag.
  std::shared_ptr<XmlDocument> GetAgencies() override;
  // <StorageLocations>, rows <StorageLocation> with IdNo, Name, Path, ActiveFlag; by name.
  std::shared_ptr<XmlDocument> GetStorageLocations() override;
  // <ReportDefs>, rows <Report> with ModuleKey, ReportCategory, ReportOption, Description,
  // ReportFileName, ReportClassName, ProtectInd, ActiveFlag: the definitions whose ModuleKey
  // equals `moduleKey` without regard to case (every definition for ""), by category and
  // option.
  std::shared_ptr<XmlDocument> GetReportDefs(const std::string& moduleKey) override;

  // <AttachmentFolders>, rows <AttachmentFolder> with FolderNo, FolderName, Path.
  std::shared_ptr<XmlDocument> GetAttachmentFolders() override;
  // <Streets>, rows <Street> with StreetNo, StreetName, StreetTypeNo, StreetEnding (the code
  // of StreetTypeNo in table 68), StreetAliasNo, StreetAliasNo2, ZipCode, ActiveFlag; by
  // name.
  std::shared_ptr<XmlDocument> GetStreetNames() override;
  // <ServerInfo> with Version (the component's version), DatabaseType ("SQLite" or
  // "PostgreSQL") and SchemaVersion directly under the document element.
  std::shared_ptr<XmlDocument> GetServerInfo() override;

  // Drops every list this and every other instance sharing the cache has kept.
  void RefreshAll() override;

  // <UserAccounts>, rows <UserAccount> with UserId, UserGroupNo, OfficerNo, FirstName,
  // LastName, Suffix, TitleNo, EmailAddress, IsActive (never a password hash).
  std::shared_ptr<XmlDocument> GetUsers() override;
  // <UserGroups>, rows <UserGroup> with UserGroupNo, UserGroupName: one row per group.
  std::shared_ptr<XmlDocument> GetUserGroups() override;
  // <UserGroupPermissions>, rows <UserGroup> with UserGroupNo, ModuleKey, PermissionsValue:
  // one row per group and module.
  std::shared_ptr<XmlDocument> GetUserGroupPermissions() override;
  // <Modules>, rows <Module> with ModuleNo, ModuleKey, ModuleName, InstallOptions,
  // RequiredFields, ActivatedFields, ActiveFlag, OrderNum; in OrderNum order.
  std::shared_ptr<XmlDocument> GetModules() override;

 private:
  // The document of `section`, built from the cached rows or from `sql` (with `params`).
  std::shared_ptr<XmlDocument> List(const std::string& section, const std::string& sql,
                                    const std::vector<Variant>& params, const std::string& rootName,
                                    const std::string& rowName);

  const std::string location_;
  const std::shared_ptr<ListCache> cache_;
};

// The carriers: <Carriers>, rows <Carrier> with CarrierNo, CarrierName, Address, City, State,
// ZipCode, PhoneNo, ActiveFlag; by name. Cached as the master lists are (RefreshAll drops
// them too).
class CarrierListComponent : public CarrierListService {
 public:
  CarrierListComponent(std::string location, std::shared_ptr<ListCache> cache);
  std::shared_ptr<XmlDocument> GetCarriers() override;

 private:
  const std::string location_;
  const std::shared_ptr<ListCache> cache_;
};

// The vendors: <Vendors>, rows <Vendor> with VendorNo, VendorName, Address, City, State,
// ZipCode, PhoneNo, ActiveFlag; by name. Cached as the master lists are.
class VendorListComponent : public VendorListService {
 public:
  VendorListComponent(std::string location, std::shared_ptr<ListCache> cache);
  std::shared_ptr<XmlDocument> GetVendors() override;

 private:
  const std::string location_;
  const std::shared_ptr<ListCache> cache_;
};

}  // namespace cvkit::server
