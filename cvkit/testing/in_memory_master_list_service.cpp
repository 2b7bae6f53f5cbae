/*
 * Implements the in-memory list-service doubles: the master list keeps parsed documents by name,
 * while the carrier and vendor lists each keep one. Every service operation calls
 * ServiceCallRecorder::Enter before it reads anything stored; Enter counts the call and then
 * throws any injected failure, so a failing call still shows in the counts. Named documents come
 * through Serve, except for two cases: GetTable falls back to an empty table, and GetReportDefs
 * filters rows into a new document. Recorded arguments (table numbers, section names, report
 * module keys) are stored before Enter runs.
 */
#include "cvkit/testing/in_memory_master_list_service.h"

#include "cvkit/automation/text_functions.h"
#include "cvkit/testing/fixtures.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

// --- ServiceCallRecorder ----------------------------------------------------------------------

void ServiceCallRecorder::Enter(const std::string& operation) {
  // The count goes up before the failure check, so a call that throws is still counted.
  ++calls_[operation];
  // An error set for this operation wins over one set for every operation (key ""). With
  // FailWith(a) and FailWith(b, "GetTable"), GetTable throws b and GetPersonnel throws a.
  auto failure = failures_.find(operation);
  if (failure == failures_.end()) failure = failures_.find("");
  // The stored Error stays in the map, so every later call throws it again until StopFailing.
  if (failure != failures_.end()) throw failure->second;
}

int ServiceCallRecorder::CallCount(const std::string& operation) const {
  // find rather than operator[] keeps the lookup from adding an entry; an operation never called
  // gives 0.
  auto found = calls_.find(operation);
  return found == calls_.end() ? 0 : found->second;
}

int ServiceCallRecorder::TotalCalls() const {
  int total = 0;
  for (const auto& [operation, count] : calls_) total += count;
  return total;
}

void ServiceCallRecorder::FailWith(const Error& error, const std::string& operation) {
  // A second FailWith for the same operation replaces the first error.
  failures_.insert_or_assign(operation, error);
}

void ServiceCallRecorder::StopFailing() { failures_.clear(); }

void ServiceCallRecorder::ResetCounts() { calls_.clear(); }

// --- InMemoryMasterListService ----------------------------------------------------------------

InMemoryMasterListService::InMemoryMasterListService() {
  // Carriers and Vendors are left out because InMemoryCarrierListService and
  // InMemoryVendorListService serve those fixtures.
  for (const std::string& name : FixtureNames())
    if (name != "Carriers" && name != "Vendors") SetDocument(name, FixtureDocument(name));
  offenseTexts_ = {
      {101,
       "A person commits the offense of burglary if, with the intent to commit a crime "
       "therein, the person enters a building or occupied structure."},
      {102,
       "A person is guilty of theft if he unlawfully takes movable property of another "
       "with intent to deprive him thereof."},
      {103, "Criminal homicide constitutes murder when it is committed intentionally."},
      {104,
       "A person is guilty of robbery if, in the course of committing a theft, he "
       "threatens another with or intentionally puts him in fear of serious bodily "
       "injury."},
      {105,
       "A person commits robbery of a motor vehicle by stealing or taking a motor vehicle "
       "from another person in the presence of that person."},
      {106,
       "A person is guilty of public drunkenness if he appears in any public place "
       "manifestly under the influence of alcohol."},
      {107, "Whoever violates O'Brien's Law commits a summary offense."},
  };
}

void InMemoryMasterListService::SetDocument(const std::string& name, const std::string& xml) {
  // Parsing here rather than on each request is what lets every later Get hand out the same
  // object. Replacing the entry does not touch documents callers already hold.
  documents_[name] = XmlDocument::FromText(xml);
}

void InMemoryMasterListService::SetOffenseText(int16_t offenseNo, const std::string& text) {
  offenseTexts_[offenseNo] = text;
}

int InMemoryMasterListService::TableCallCount(int16_t tableNo) const {
  auto found = tableCalls_.find(tableNo);
  return found == tableCalls_.end() ? 0 : found->second;
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::Serve(const std::string& operation,
                                                              const std::string& name) {
  // Enter runs before the lookup, so an injected failure wins over a missing document, and both
  // cases count the call.
  Enter(operation);
  auto found = documents_.find(name);
  // A name with no document raises kInvalidProcedureCall rather than giving an empty result.
  if (found == documents_.end())
    RaiseRuntimeError(kInvalidProcedureCall, "No document is set for " + name + ".");
  return found->second;
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetTable(int16_t tableNo) {
  // Counted per table before Enter, so TableCallCount includes calls that then throw.
  ++tableCalls_[tableNo];
  Enter("GetTable");
  // Table 59 is looked up under the name "Table59".
  auto found = documents_.find("Table" + std::to_string(tableNo));
  // A new empty table is parsed on each such call, so callers never share it.
  if (found == documents_.end()) return XmlDocument::FromText("<TableCodes/>");
  return found->second;
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetTables() {
  return Serve("GetTables", "Tables");
}

void InMemoryMasterListService::InvalidateEmployeeCache() { Enter("InvalidateEmployeeCache"); }

void InMemoryMasterListService::InvalidateCacheSection(const std::string& sectionName) {
  // Recorded before Enter, so a section name is kept even when the call throws.
  invalidatedSections_.push_back(sectionName);
  Enter("InvalidateCacheSection");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetPersonnel() {
  return Serve("GetPersonnel", "Personnel");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetK9s() { return Serve("GetK9s", "K9s"); }

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetOffenses() {
  return Serve("GetOffenses", "Offenses");
}

std::string InMemoryMasterListService::GetOffenseText(int16_t offenseNo) {
  Enter("GetOffenseText");
  auto found = offenseTexts_.find(offenseNo);
  return found == offenseTexts_.end() ? "" : found->second;
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetTicketViolations() {
  return Serve("GetTicketViolations", "TicketViolations");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetAgencies() {
  return Serve("GetAgencies", "Agencies");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetStorageLocations() {
  return Serve("GetStorageLocations", "StorageLocations");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetReportDefs(
    const std::string& moduleKey) {
  // Kept before Serve, so the key is recorded even when Serve throws or finds no document.
  reportDefsModuleKeys_.push_back(moduleKey);
  XmlNodePtr all = Serve("GetReportDefs", "ReportDefs")->DocumentElement();
  auto selected = std::make_shared<XmlDocument>();
  // A shallow clone copies the root element without its rows, so the new document keeps the stored
  // root's name.
  XmlNodePtr root = selected->AppendChild(all->CloneNode(false));
  for (const XmlNodePtr& row : all->ChildNodes()) {
    // Non-element children, such as text or comments between rows, are skipped.
    if (row->NodeType() != NODE_ELEMENT) continue;
    XmlNodePtr key = row->SelectSingleNode("ModuleKey");
    // An empty key selects every row. Otherwise a row needs a ModuleKey child whose text matches
    // ignoring case: "agency" selects <ModuleKey>Agency</ModuleKey>, and a row without ModuleKey
    // is left out.
    if (moduleKey.empty() || (key && StrComp(key->Text(), moduleKey, vbTextCompare) == 0))
      root->AppendChild(row->CloneNode(true));
  }
  // Rows are deep-cloned, so changes to the returned document do not reach the stored ReportDefs.
  return selected;
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetAttachmentFolders() {
  return Serve("GetAttachmentFolders", "AttachmentFolders");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetStreetNames() {
  return Serve("GetStreetNames", "Streets");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetServerInfo() {
  return Serve("GetServerInfo", "ServerInfo");
}

void InMemoryMasterListService::RefreshAll() { Enter("RefreshAll"); }

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetUsers() {
  return Serve("GetUsers", "Users");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetUserGroups() {
  return Serve("GetUserGroups", "UserGroups");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetUserGroupPermissions() {
  return Serve("GetUserGroupPermissions", "UserGroupPermissions");
}

std::shared_ptr<XmlDocument> InMemoryMasterListService::GetModules() {
  return Serve("GetModules", "Modules");
}

// --- carriers and vendors ---------------------------------------------------------------------

InMemoryCarrierListService::InMemoryCarrierListService() {
  SetDocument(FixtureDocument("Carriers"));
}

std::shared_ptr<XmlDocument> InMemoryCarrierListService::GetCarriers() {
  // Returns the same object on every call until SetDocument swaps in a new one.
  Enter("GetCarriers");
  return document_;
}

void InMemoryCarrierListService::SetDocument(const std::string& xml) {
  document_ = XmlDocument::FromText(xml);
}

InMemoryVendorListService::InMemoryVendorListService() { SetDocument(FixtureDocument("Vendors")); }

std::shared_ptr<XmlDocument> InMemoryVendorListService::GetVendors() {
  Enter("GetVendors");
  return document_;
}

void InMemoryVendorListService::SetDocument(const std::string& xml) {
  document_ = XmlDocument::FromText(xml);
}

}  // namespace cvkit
