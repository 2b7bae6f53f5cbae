/*
 * Builds XML list documents for code tables, personnel, offenses, agencies, users and other master
 * lists, caching each list's query rows by section name in a shared ListCache. Each getter passes
 * a section key and a loader to ListCache::Rows. On a miss, the loader queries the thread's
 * connection for the component's location. The rows then go to ListDocument (one element per row,
 * one child per column) or FieldsDocument (first row only). The document is built with pugixml,
 * saved as text and parsed again into an XmlDocument. Invalidation methods drop sections, and a
 * generation counter keeps a load that overlapped a drop from being stored.
 */
#include "server/master_list_component.h"

#include <pugixml.hpp>
#include <sstream>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/external/binary_codec.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/xml/xml_document.h"
#include "server/configuration_component.h"
#include "server/schema.h"
#include "server/server_component.h"

namespace cvkit::server {
namespace {

// Source reported by the errors thrown in this file.
constexpr const char* kSource = "CVKit.Server";

// Cache sections.
constexpr const char* kPersonnel = "Personnel";
// These section keys are shared between the getters and InvalidateCacheSection. A getter that
// cached under a different literal would never be dropped by the matching invalidation name.
constexpr const char* kStreets = "Streets";
constexpr const char* kUsers = "Users";
constexpr const char* kUserGroups = "UserGroups";
constexpr const char* kUserGroupPermissions = "UserGroupPermissions";
constexpr const char* kStorageLocations = "StorageLocations";

// "Whitaker, Daniel R.": the name personnel lists show.
std::string DisplayName(const Variant& last, const Variant& first, const Variant& middle) {
  // Only the first and middle names are trimmed, and only the middle name's first letter is kept:
  // ("Whitaker", "Daniel", "Ray") gives "Whitaker, Daniel R.", while empty first and middle names
  // give just "Whitaker".
  std::string name = FieldText(last);
  const std::string firstText = Trim(FieldText(first));
  const std::string middleText = Trim(FieldText(middle));
  if (!firstText.empty()) name += ", " + firstText;
  if (!middleText.empty()) name += " " + Left(middleText, 1) + ".";
  return name;
}

// Inserts "Name" at index 2 in both the column list and every row, so the two stay aligned. In
// GetPersonnel that places it right after OfficerNo and OfficerId. The rows are copied, and the
// input is left as it was.
QueryResult WithPersonnelNames(const QueryResult& rows) {
  std::vector<std::string> columns = rows.Columns();
  columns.insert(columns.begin() + 2, "Name");
  std::vector<std::vector<Variant>> named;
  named.reserve(rows.RowCount());
  for (size_t i = 0; i < rows.RowCount(); ++i) {
    std::vector<Variant> row = rows.Rows()[i];
    row.insert(row.begin() + 2,
               Variant(DisplayName(rows.Value(i, "LastName"), rows.Value(i, "FirstName"),
                                   rows.Value(i, "MiddleName"))));
    named.push_back(std::move(row));
  }
  return QueryResult(std::move(columns), std::move(named));
}

// The database computes HasLogo as 0/1; the list gives it as a boolean on both databases.
QueryResult WithBooleanColumn(const QueryResult& rows, const std::string& column) {
  // Null values stay null, so the XML still marks them type="Null". Every other value goes through
  // CBool, so the database's 0/1 becomes false/true.
  const int index = rows.ColumnIndex(column);
  std::vector<std::vector<Variant>> converted = rows.Rows();
  for (auto& row : converted) {
    if (!row[index].IsNull()) row[index] = Variant(CBool(row[index]));
  }
  return QueryResult(rows.Columns(), std::move(converted));
}

// Any dialect other than SQLite is reported as PostgreSQL.
const char* DialectName(SqlDialect dialect) {
  return dialect == SqlDialect::kSQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace

// --- ListCache ------------------------------------------------------------------------------

std::shared_ptr<const QueryResult> ListCache::Rows(const std::string& section, const Loader& load) {
  // The generation is read under the lock before loading. If a Drop, DropPrefix or DropAll bumps
  // it while the query runs, the rows are returned to this caller but not stored, so stale data
  // never outlives an invalidation. If two threads miss at once, both load, and emplace keeps the
  // first entry. If load throws, nothing is cached.
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    auto found = rows_.find(section);
    // Callers share the same immutable rows; the cache never copies them.
    if (found != rows_.end()) return found->second;
    generation = generation_;
  }
  // Read outside the lock so that one slow list does not hold up every other thread.
  auto rows = std::make_shared<const QueryResult>(load());
  std::lock_guard lock(mutex_);
  if (generation_ == generation) rows_.emplace(section, rows);
  return rows;
}

void ListCache::Drop(const std::string& section) {
  std::lock_guard lock(mutex_);
  // The generation rises even when the section is not cached. That discards every load in flight,
  // not just loads of this section.
  ++generation_;
  rows_.erase(section);
}

void ListCache::DropPrefix(const std::string& prefix) {
  std::lock_guard lock(mutex_);
  ++generation_;
  for (auto it = rows_.begin(); it != rows_.end();) {
    // rfind(prefix, 0) == 0 is a starts-with test: the prefix "ReportDefs:" removes both
    // "ReportDefs:" and "ReportDefs:crime". An empty prefix removes every section.
    it = it->first.rfind(prefix, 0) == 0 ? rows_.erase(it) : std::next(it);
  }
}

void ListCache::DropAll() {
  std::lock_guard lock(mutex_);
  ++generation_;
  rows_.clear();
}

// The answer is only a snapshot; another thread may load or drop the section right after the lock
// is released.
bool ListCache::Holds(const std::string& section) const {
  std::lock_guard lock(mutex_);
  return rows_.contains(section);
}

// --- documents ------------------------------------------------------------------------------

std::string FieldText(const Variant& value) {
  // Null becomes an empty string, a Date becomes ISO text and a non-null byte array goes through
  // the registered BinaryCodec. A byte-array Variant holding a null pointer falls through to CStr.
  if (value.IsNull()) return std::string();
  if (const Date* date = value.GetIf<Date>()) return ConfigurationComponent::IsoDateText(*date);
  if (const auto* bytes = value.GetIf<std::shared_ptr<const ByteArray>>(); bytes && *bytes)
    return CreateComponent<BinaryCodec>()->Encode(**bytes);
  return CStr(value);
}

// The column name becomes the element name. A null value gets type="Null" and no text, while an
// empty string gets neither, so readers can tell the two apart.
void AppendFieldElement(pugi::xml_node parent, const std::string& name, const Variant& value) {
  pugi::xml_node field = parent.append_child(name.c_str());
  if (value.IsNull()) {
    field.append_attribute("type").set_value("Null");
    return;
  }
  const std::string text = FieldText(value);
  if (!text.empty()) field.append_child(pugi::node_pcdata).set_value(text.c_str());
}

std::shared_ptr<XmlDocument> ToXmlDocument(const pugi::xml_document& built) {
  std::ostringstream text;
  // Saved raw (no indentation) and without an XML declaration, in UTF-8, before being parsed again
  // into the library's document type.
  built.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return XmlDocument::FromText(text.str());
}

// Values are matched to columns by position, so each row needs at least as many values as there
// are columns. With no rows, only the root element is written.
std::shared_ptr<XmlDocument> ListDocument(const QueryResult& rows, const std::string& rootName,
                                          const std::string& rowName) {
  pugi::xml_document built;
  pugi::xml_node root = built.append_child(rootName.c_str());
  const auto& columns = rows.Columns();
  for (const auto& values : rows.Rows()) {
    pugi::xml_node row = root.append_child(rowName.c_str());
    for (size_t i = 0; i < columns.size(); ++i) AppendFieldElement(row, columns[i], values[i]);
  }
  return ToXmlDocument(built);
}

// Only the first row is written, as child elements of the root; with no rows the root is empty.
std::shared_ptr<XmlDocument> FieldsDocument(const QueryResult& rows, const std::string& rootName) {
  pugi::xml_document built;
  pugi::xml_node root = built.append_child(rootName.c_str());
  if (!rows.Empty()) {
    const auto& columns = rows.Columns();
    for (size_t i = 0; i < columns.size(); ++i)
      AppendFieldElement(root, columns[i], rows.Rows()[0][i]);
  }
  return ToXmlDocument(built);
}

// --- MasterListComponent --------------------------------------------------------------------

MasterListComponent::MasterListComponent(std::string location, std::shared_ptr<ListCache> cache)
    : location_(std::move(location)), cache_(std::move(cache)) {}

// The SQL and parameters are not part of the cache key, so each distinct query needs its own
// section name; otherwise a cached section returns another query's rows. The loader captures by
// reference, which is fine only because Rows calls it before returning.
std::shared_ptr<XmlDocument> MasterListComponent::List(const std::string& section,
                                                       const std::string& sql,
                                                       const std::vector<Variant>& params,
                                                       const std::string& rootName,
                                                       const std::string& rowName) {
  auto rows =
      cache_->Rows(section, [&] { return ThreadConnection(location_)->Query(sql, params); });
  return ListDocument(*rows, rootName, rowName);
}

// Each table gets its own section, e.g. table 5 is cached as "Table:5".
std::shared_ptr<XmlDocument> MasterListComponent::GetTable(int16_t tableNo) {
  return List("Table:" + std::to_string(tableNo),
              "SELECT TableNo, ValueNo, ValueCode, ValueDesc, GlobalStdValue, StdValueCode, "
              "RptSubCode, IBRSubCode, ActiveFlag FROM CodeTable WHERE TableNo = ? "
              "ORDER BY ValueNo",
              {Variant(tableNo)}, "TableCodes", "TableCode");
}

std::shared_ptr<XmlDocument> MasterListComponent::GetTables() {
  return List("Tables", "SELECT TableNo, TableName FROM CodeTableList ORDER BY TableNo", {},
              "Tables", "Table");
}

void MasterListComponent::InvalidateEmployeeCache() { cache_->Drop(kPersonnel); }

// Matching ignores case. "UserAccounts" drops the users, groups and permissions sections together.
// Any other name throws kInvalidProcedureCall. Lists such as Personnel, Agencies or ReportDefs are
// not reachable from here; they go through InvalidateEmployeeCache or RefreshAll.
void MasterListComponent::InvalidateCacheSection(const std::string& sectionName) {
  const std::string name = LCase(sectionName);
  if (name == "streetnames") {
    cache_->Drop(kStreets);
  } else if (name == "useraccounts") {
    cache_->Drop(kUsers);
    cache_->Drop(kUserGroups);
    cache_->Drop(kUserGroupPermissions);
  } else if (name == "storagelocations") {
    cache_->Drop(kStorageLocations);
  } else {
    throw Error(kInvalidProcedureCall, kSource,
                "Unknown cache section '" + sectionName +
                    "': expected StreetNames, UserAccounts or StorageLocations");
  }
}

// The display name is computed once at load time and cached with the rows, so a name change shows
// only after the Personnel section is dropped.
std::shared_ptr<XmlDocument> MasterListComponent::GetPersonnel() {
  auto rows = cache_->Rows(kPersonnel, [&] {
    return WithPersonnelNames(ThreadConnection(location_)->Query(
        "SELECT OfficerNo, OfficerId, LastName, FirstName, MiddleName, BadgeNo, MptNo, TitleNo, "
        "DeptDivNo, DeptTeamNo, CurrStatusNo, IsK9Handler, ActiveFlag, AgencyNo FROM Personnel "
        "ORDER BY LastName, FirstName, OfficerNo"));
  });
  return ListDocument(*rows, "Personnel", "Employee");
}

std::shared_ptr<XmlDocument> MasterListComponent::GetK9s() {
  return List("K9s",
              "SELECT K9No, K9Id, Name, HandlerNo, BreedNo, GenderNo, RoleNo, CurrStatusNo, "
              "DateOfBirth FROM K9 ORDER BY Name, K9No",
              {}, "K9s", "K9");
}

std::shared_ptr<XmlDocument> MasterListComponent::GetOffenses() {
  return List("Offenses",
              "SELECT OffenseNo, OffenseId, Description, Chapter, Section, SubSection, Degree, "
              "Category, RptCode, RptSubCode, IBRCode, CleryCode, NCICCodeNo, ActiveFlag "
              "FROM Offense ORDER BY Description, OffenseNo",
              {}, "Offenses", "Offense");
}

// Not cached: each call queries. A missing offense and a null text both give an empty string.
std::string MasterListComponent::GetOffenseText(int16_t offenseNo) {
  QueryResult rows = ThreadConnection(location_)->Query(
      "SELECT OffenseText FROM Offense WHERE OffenseNo = ?", {Variant(offenseNo)});
  return rows.Empty() ? std::string() : FieldText(rows.Value(0, "OffenseText"));
}

std::shared_ptr<XmlDocument> MasterListComponent::GetTicketViolations() {
  return List("TicketViolations",
              "SELECT ViolationNo, Name, Description, FineAmount, PenaltyAmount, GracePeriodDays, "
              "ActiveFlag FROM TicketViolation ORDER BY ViolationNo",
              {}, "TicketViolations", "TicketViolation");
}

// The logo bytes are never read; only whether a logo exists, as a boolean HasLogo.
std::shared_ptr<XmlDocument> MasterListComponent::GetAgencies() {
  auto rows = cache_->Rows("Agencies", [&] {
    return WithBooleanColumn(
        ThreadConnection(location_)->Query(
            "SELECT AgencyNo, AgencyId, AgencyName, Address, Address2, City, State, ZipCode, "
            "PhonTypNo, PhoneNo, PhoneExt, EmailAddress, CountyNo, JurisdicNo, ORINbr, "
            "Population, CASE WHEN Logo IS NULL THEN 0 ELSE 1 END AS HasLogo, ActiveFlag "
            "FROM Agency ORDER BY AgencyNo"),
        "HasLogo");
  });
  return ListDocument(*rows, "Agencies", "Agency");
}

std::shared_ptr<XmlDocument> MasterListComponent::GetStorageLocations() {
  return List(kStorageLocations,
              "SELECT IdNo, Name, Path, ActiveFlag FROM StorageLocation ORDER BY Name, IdNo", {},
              "StorageLocations", "StorageLocation");
}

// With an empty moduleKey all definitions are cached under "ReportDefs:". Otherwise the lowercased
// key is both the filter (against LOWER(ModuleKey)) and part of the section name, so "Crime" and
// "CRIME" share "ReportDefs:crime".
std::shared_ptr<XmlDocument> MasterListComponent::GetReportDefs(const std::string& moduleKey) {
  static const std::string kColumns =
      "SELECT ModuleKey, ReportCategory, ReportOption, Description, ReportFileName, "
      "ReportClassName, ProtectInd, ActiveFlag FROM ReportDef ";
  static const std::string kOrder = " ORDER BY ModuleKey, ReportCategory, ReportOption";
  if (moduleKey.empty()) return List("ReportDefs:", kColumns + kOrder, {}, "ReportDefs", "Report");
  return List("ReportDefs:" + LCase(moduleKey), kColumns + "WHERE LOWER(ModuleKey) = ?" + kOrder,
              {Variant(LCase(moduleKey))}, "ReportDefs", "Report");
}

std::shared_ptr<XmlDocument> MasterListComponent::GetAttachmentFolders() {
  return List("AttachmentFolders",
              "SELECT FolderNo, FolderName, Path FROM AttachmentFolder ORDER BY FolderName, "
              "FolderNo",
              {}, "AttachmentFolders", "AttachmentFolder");
}

// The LEFT JOIN keeps streets whose type has no entry in table 68; their StreetEnding is null and
// is written with type="Null".
std::shared_ptr<XmlDocument> MasterListComponent::GetStreetNames() {
  return List(kStreets,
              "SELECT s.StreetNo AS StreetNo, s.StreetName AS StreetName, "
              "s.StreetTypeNo AS StreetTypeNo, c.ValueCode AS StreetEnding, "
              "s.StreetAliasNo AS StreetAliasNo, s.StreetAliasNo2 AS StreetAliasNo2, "
              "s.ZipCode AS ZipCode, s.ActiveFlag AS ActiveFlag "
              "FROM Street s LEFT JOIN CodeTable c ON c.TableNo = 68 AND c.ValueNo = "
              "s.StreetTypeNo ORDER BY s.StreetName, c.ValueCode, s.StreetNo",
              {}, "Streets", "Street");
}

// Built in memory rather than read from a table, yet still cached, so the schema version is read
// once until the section is dropped.
std::shared_ptr<XmlDocument> MasterListComponent::GetServerInfo() {
  auto rows = cache_->Rows("ServerInfo", [&] {
    auto db = ThreadConnection(location_);
    return QueryResult({"Version", "DatabaseType", "SchemaVersion"},
                       {{Variant(ComponentVersion()), Variant(DialectName(db->Dialect())),
                         Variant(static_cast<int32_t>(CurrentSchemaVersion(*db)))}});
  });
  return FieldsDocument(*rows, "ServerInfo");
}

// Clears every section of this component's cache, whatever list it belongs to.
void MasterListComponent::RefreshAll() { cache_->DropAll(); }

std::shared_ptr<XmlDocument> MasterListComponent::GetUsers() {
  return List(kUsers,
              "SELECT UserId, UserGroupNo, OfficerNo, FirstName, LastName, Suffix, TitleNo, "
              "EmailAddress, IsActive FROM UserAccount ORDER BY UserId",
              {}, "UserAccounts", "UserAccount");
}

// GetUserGroupPermissions reads UserGroup as several rows per group, one per ModuleKey. GROUP BY
// with MIN(UserGroupName) therefore yields one row per group.
std::shared_ptr<XmlDocument> MasterListComponent::GetUserGroups() {
  return List(kUserGroups,
              "SELECT UserGroupNo, MIN(UserGroupName) AS UserGroupName FROM UserGroup "
              "GROUP BY UserGroupNo ORDER BY UserGroupNo",
              {}, "UserGroups", "UserGroup");
}

// The row element is named "UserGroup", as in GetUserGroups, but each row carries ModuleKey and
// PermissionsValue.
std::shared_ptr<XmlDocument> MasterListComponent::GetUserGroupPermissions() {
  return List(kUserGroupPermissions,
              "SELECT UserGroupNo, ModuleKey, PermissionsValue FROM UserGroup "
              "ORDER BY UserGroupNo, ModuleKey",
              {}, "UserGroupPermissions", "UserGroup");
}

std::shared_ptr<XmlDocument> MasterListComponent::GetModules() {
  return List("Modules",
              "SELECT ModuleNo, ModuleKey, ModuleName, InstallOptions, RequiredFields, "
              "ActivatedFields, ActiveFlag, OrderNum FROM ModuleList ORDER BY OrderNum, ModuleNo",
              {}, "Modules", "Module");
}

// --- carriers and vendors -------------------------------------------------------------------

CarrierListComponent::CarrierListComponent(std::string location, std::shared_ptr<ListCache> cache)
    : location_(std::move(location)), cache_(std::move(cache)) {}

// Cached as "Carriers"; it changes only when that section is dropped or the whole cache is
// cleared.
std::shared_ptr<XmlDocument> CarrierListComponent::GetCarriers() {
  auto rows = cache_->Rows("Carriers", [&] {
    return ThreadConnection(location_)->Query(
        "SELECT CarrierNo, CarrierName, Address, City, State, ZipCode, PhoneNo, ActiveFlag "
        "FROM Carrier ORDER BY CarrierName, CarrierNo");
  });
  return ListDocument(*rows, "Carriers", "Carrier");
}

VendorListComponent::VendorListComponent(std::string location, std::shared_ptr<ListCache> cache)
    : location_(std::move(location)), cache_(std::move(cache)) {}

// Cached as "Vendors"; it changes only when that section is dropped or the whole cache is cleared.
std::shared_ptr<XmlDocument> VendorListComponent::GetVendors() {
  auto rows = cache_->Rows("Vendors", [&] {
    return ThreadConnection(location_)->Query(
        "SELECT VendorNo, VendorName, Address, City, State, ZipCode, PhoneNo, ActiveFlag "
        "FROM Vendor ORDER BY VendorName, VendorNo");
  });
  return ListDocument(*rows, "Vendors", "Vendor");
}

}  // namespace cvkit::server
