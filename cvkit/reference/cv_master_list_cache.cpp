/*
 * Reference-list access over three server components created once per cache: master list, carriers
 * and vendors. Most whole lists are fetched fresh on every call; modules, street names and user
 * groups are kept after the first successful fetch. Field lookups select a row with XPath using
 * bound variables, then read one child element's text. Code-table values, offense fields and
 * street fields are memoised in maps until RefreshAll, or RefreshStreetNames for streets.
 * Whole-list getters log and raise cvAbort on failure, while lookups by number swallow failures
 * and return "", Null or 0.
 */
#include "cvkit/reference/cv_master_list_cache.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/vendor_list_service.h"
#include "cvkit/reference/cv_street_grid.h"
#include "cvkit/reference/ui_list_helper.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvMasterListCache";
// Raised whenever a required document, root element, row or field is absent.
constexpr int32_t kObjectNotSet = 91;

// The home agency, whose state decides which state-specific reports are offered.
constexpr int32_t kHomeAgencyNo = 1;

// The report files that exist once per state, named by the state's code and this suffix.
constexpr std::array<const char*, 4> kStateReportSuffixes = {
    "IncidentCC.rpt", "IncidentJA.rpt", "IncidentPAD.rpt", "AccidentState.rpt"};

// Folds A-Z to a-z inside XPath 1.0, which has no lower-case function.
std::string LowerCased(const std::string& expression) {
  // Only the ASCII letters A to Z fold, so LowerCased("ValueCode") gives translate(ValueCode, ...)
  // and accented letters compare unchanged.
  return "translate(" + expression +
         ", 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')";
}

// The names of cvMasterListCache::TableField's fields, in its order.
constexpr std::array<const char*, 7> kTableFieldNames = {
    "ValueCode",  "ValueDesc",  "GlobalStdValue", "StdValueCode",
    "ActiveFlag", "IBRSubCode", "RptSubCode"};

// The number `value` stands for when the text it converts to (as CStr writes it) is a plain
// whole number: digits without a leading zero, perhaps after "-", or "0" itself; so 12, 12.0
// and "12" give 12. nullopt otherwise, with that text in `text` ("012", "12.5", "" for Empty).
std::optional<int64_t> WholeNumberKey(const Variant& value, std::string& text) {
  // Integer types return directly and leave `text` untouched; callers read `text` only when
  // nullopt comes back.
  if (const int32_t* l = value.GetIf<int32_t>()) return *l;
  if (const int16_t* n = value.GetIf<int16_t>()) return *n;
  if (const uint8_t* b = value.GetIf<uint8_t>()) return *b;
  const std::string* given = value.GetIf<std::string>();
  // Other types go through CStr: Double 12 gives "12" and so key 12, while 12.5 gives "12.5" and
  // nullopt.
  text = given ? *given : CStr(value);
  // A leading '-' is skipped by testing it as a prefix, so "-7" leaves digits "7".
  const std::string_view digits = std::string_view(text).substr(text.rfind('-', 0) == 0 ? 1 : 0);
  // At most 18 digits keeps number * 10 inside int64. A leading zero is refused, because "012" and
  // "12" are different texts to the row search; "-0" is refused too, since its text is not "0".
  if (digits.empty() || digits.size() > 18 || (digits[0] == '0' && text != "0"))
    return std::nullopt;
  int64_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // Digits shorter than the text means a '-' was skipped: "-7" gives -7.
  return digits.size() == text.size() ? number : -number;
}

[[noreturn]] void RaiseObjectNotSet() {
  RaiseRuntimeError(kObjectNotSet, "Object variable or With block variable not set");
}

XmlDocumentPtr Required(XmlDocumentPtr document) {
  if (!document) RaiseObjectNotSet();
  return document;
}

// The first row of `list` whose `keyField` text equals `key` exactly, or nullptr. The key is
// bound as a variable, so a key holding quotes is compared as the text it is and can never
// change what the query asks.
XmlNodePtr SelectRow(const XmlDocumentPtr& list, const std::string& rowName,
                     const std::string& keyField, const std::string& key) {
  XmlNodePtr root = list->DocumentElement();
  if (!root) RaiseObjectNotSet();
  // Returns the first matching row; for example "Employee[OfficerNo = $key]" compares each row's
  // OfficerNo text with the key as a string.
  return root->SelectSingleNode(rowName + "[" + keyField + " = $key]", {{"key", key}});
}

// The text of the child element `field` of `row`. Throws when the row or the field is
// missing. The name is bound, not spliced, since some callers take it from the host.
std::string FieldText(const XmlNodePtr& row, const std::string& field) {
  if (!row) RaiseObjectNotSet();
  // Picks the first child element with that name, whatever its namespace prefix handling.
  XmlNodePtr child = row->SelectSingleNode("*[name() = $field]", {{"field", field}});
  if (!child) RaiseObjectNotSet();
  return child->Text();
}

std::string TextOrEmpty(const Variant& value) { return value.IsNull() ? "" : CStr(value); }

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix) {
  const int32_t length = Len(suffix);
  // This is a case-insensitive suffix test: "paincidentcc.RPT" ends with "IncidentCC.rpt".
  return Len(text) >= length && StrComp(Right(text, length), suffix, vbTextCompare) == 0;
}

}  // namespace

// Every list read in this class goes through these three components, created once per cache
// object.
cvMasterListCache::cvMasterListCache()
    : masterList_(CreateComponent<MasterListService>()),
      carrierList_(CreateComponent<CarrierListService>()),
      vendorList_(CreateComponent<VendorListService>()) {}

cvMasterListCache::~cvMasterListCache() = default;

// --- whole lists ------------------------------------------------------------------------------

template <class Fetch>
std::shared_ptr<XmlDocument> cvMasterListCache::WholeList(const char* procedure, Fetch fetch) {
  int step = 0;
  try {
    step = 1;
    // Any exception, including Required's null check, is logged under the procedure's name at step
    // 1 and becomes cvAbort.
    return Required(fetch());
  } catch (...) {
    LogAndAbort({kClassName, procedure, step, LogStyle::kSpaceLineColon});
  }
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetTable(int16_t nTableNo) {
  return WholeList("GetTable", [&] { return masterList_->GetTable(nTableNo); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetTables() {
  return WholeList("GetTables", [&] { return masterList_->GetTables(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetPersonnel() {
  return WholeList("GetPersonnel", [&] { return masterList_->GetPersonnel(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetK9s() {
  return WholeList("GetK9s", [&] { return masterList_->GetK9s(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetOffenses() {
  return WholeList("GetOffenses", [&] { return masterList_->GetOffenses(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetTicketViolations() {
  return WholeList("GetTicketViolations", [&] { return masterList_->GetTicketViolations(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetAgencies() {
  return WholeList("GetAgencies", [&] { return masterList_->GetAgencies(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetStorageLocations() {
  return WholeList("GetStorageLocations", [&] { return masterList_->GetStorageLocations(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetAttachmentFolders() {
  return WholeList("GetAttachmentFolders", [&] { return masterList_->GetAttachmentFolders(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetUsers() {
  return WholeList("GetUsers", [&] { return masterList_->GetUsers(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetUserGroupPermissions() {
  return WholeList("GetUserGroupPermissions",
                   [&] { return masterList_->GetUserGroupPermissions(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetServerInfo() {
  return WholeList("GetServerInfo", [&] { return masterList_->GetServerInfo(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetCarriers() {
  return WholeList("GetCarriers", [&] { return carrierList_->GetCarriers(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetVendors() {
  return WholeList("GetVendors", [&] { return vendorList_->GetVendors(); });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetModules() {
  return WholeList("GetModules", [&] {
    // The loaded flag is set only after Required succeeds, so a null or failed fetch is retried on
    // the next call.
    if (!modulesLoaded_) {
      modules_ = Required(masterList_->GetModules());
      modulesLoaded_ = true;
    }
    return modules_;
  });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetStreetNames() {
  return WholeList("GetStreetNames", [&] {
    if (!streetNamesLoaded_) {
      streetNames_ = Required(masterList_->GetStreetNames());
      streetNamesLoaded_ = true;
    }
    return streetNames_;
  });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetUserGroups() {
  return WholeList("GetUserGroups", [&] {
    if (!userGroupsLoaded_) {
      userGroups_ = Required(masterList_->GetUserGroups());
      userGroupsLoaded_ = true;
    }
    return userGroups_;
  });
}

std::shared_ptr<XmlDocument> cvMasterListCache::GetReportDefs(const std::string& sModuleKey) {
  int step = 0;
  try {
    step = 1;
    // Report definitions are fetched fresh on each call and then filtered.
    XmlDocumentPtr source = Required(masterList_->GetReportDefs(sModuleKey));
    step = 2;
    return FilterReportDefs(source);
  } catch (...) {
    LogAndAbort({kClassName, "GetReportDefs", step, LogStyle::kSpaceLineColon});
  }
}

std::shared_ptr<XmlDocument> cvMasterListCache::FilterReportDefs(
    const std::shared_ptr<XmlDocument>& oSource) {
  int step = 0;
  try {
    step = 1;
    std::string state = GetAgencyStateForNo(Variant(kHomeAgencyNo));
    // "XXX" stands in for a missing state, so that a bare "IncidentCC.rpt" with no state prefix is
    // not offered.
    if (state.empty()) state = "XXX";

    step = 2;
    XmlNodePtr sourceRoot = Required(oSource)->DocumentElement();
    if (!sourceRoot) RaiseObjectNotSet();
    auto filtered = std::make_shared<XmlDocument>();
    // A shallow clone keeps the root's name and attributes but none of its rows.
    XmlNodePtr root = filtered->AppendChild(sourceRoot->CloneNode(false));

    step = 3;
    for (const XmlNodePtr& row : sourceRoot->ChildNodes()) {
      // Text and comment nodes between rows are skipped.
      if (row->NodeType() != NODE_ELEMENT) continue;
      // A row without ReportFileName makes FieldText throw, which aborts the whole filter.
      const std::string file = FieldText(row, "ReportFileName");
      bool include = true;
      for (const char* suffix : kStateReportSuffixes)
        if (EndsWithIgnoringCase(file, suffix)) include = file == state + suffix;

      const bool fingerprintCard =
          FieldText(row, "ModuleKey") == "IncdArrest" &&
          FieldText(row, "ReportClassName") == "StateReports.{State}FingerprintCard";
      // For the fingerprint row, the component's availability overrides the suffix test.
      if (fingerprintCard) include = FingerprintCardAvailable(state);
      if (!include) continue;

      XmlNodePtr copy = row->CloneNode(true);
      // Only the copy is changed: "StateReports.{State}FingerprintCard" becomes, for example,
      // "StateReports.PAFingerprintCard".
      if (fingerprintCard)
        copy->SelectSingleNode("ReportClassName")
            ->SetText("StateReports." + state + "FingerprintCard");
      root->AppendChild(copy);
    }
    return filtered;
  } catch (...) {
    LogAndAbort({kClassName, "FilterReportDefs", step, LogStyle::kSpaceLineColon});
  }
}

bool cvMasterListCache::FingerprintCardAvailable(const std::string& sState) {
  // This is a one-entry memo for the last state asked; another state probes again. RefreshAll does
  // not clear it.
  if (fingerprintCardKnown_ && fingerprintCardState_ == sState) return fingerprintCardAvailable_;
  const std::string progId = "StateReports." + sState + "FingerprintCard";
  bool available = false;
  try {
    // Created only to learn that it can be; released at once.
    available = IsClassRegistered(progId) && CreateObject(progId) != nullptr;
  } catch (...) {
    available = false;
  }
  // The result is remembered whether the probe succeeded or failed.
  fingerprintCardKnown_ = true;
  fingerprintCardState_ = sState;
  fingerprintCardAvailable_ = available;
  return available;
}

// --- invalidation -----------------------------------------------------------------------------

void cvMasterListCache::InvalidateEmployeeCache() { masterList_->InvalidateEmployeeCache(); }

void cvMasterListCache::InvalidateCacheSection(const std::string& sSectionName) {
  masterList_->InvalidateCacheSection(sSectionName);
}

void cvMasterListCache::RefreshAll() {
  // The server-side caches are refreshed first. Then every local memo and kept list is dropped, so
  // the next call fetches again.
  masterList_->RefreshAll();
  tableValues_ = {};
  tableValuesByText_ = Memo();
  offenseValues_ = Memo();
  streetValues_ = Memo();
  DropStreetGrid();
  modules_.reset();
  streetNames_.reset();
  userGroups_.reset();
  modulesLoaded_ = false;
  streetNamesLoaded_ = false;
  userGroupsLoaded_ = false;
}

void cvMasterListCache::RefreshStreetNames() {
  // Street data is dropped at every level: the memo, the grid, the kept list, the server section
  // and the UI list.
  streetValues_ = Memo();
  DropStreetGrid();
  streetNames_.reset();
  streetNamesLoaded_ = false;
  InvalidateCacheSection("StreetNames");
  InvalidateUIList(cvTblStreetsList);
}

void cvMasterListCache::RefreshEmployees() {
  // Personnel is not memoised here, so only the server section and the UI list need clearing.
  InvalidateEmployeeCache();
  InvalidateUIList(cvTblEmployeesList);
}

// Only the server's user-account section is invalidated; nothing local holds users.
void cvMasterListCache::RefreshUsers() { InvalidateCacheSection("UserAccounts"); }

// --- code tables ------------------------------------------------------------------------------

size_t cvMasterListCache::TableValueKeyHash::operator()(const TableValueKey& key) const noexcept {
  // This is only a hash; equality still compares the whole key. The table goes through uint16_t so
  // a negative table number does not sign-extend into the upper bits. Table and field share the
  // low bits, and the number is spread by the multiply.
  const uint64_t packed = static_cast<uint64_t>(key.number) * 0x9E3779B97F4A7C15u ^
                          (static_cast<uint64_t>(static_cast<uint16_t>(key.table)) << 16 |
                           static_cast<uint64_t>(key.field));
  // Folds the high bits down into the low ones used for bucketing.
  return static_cast<size_t>(packed ^ (packed >> 29));
}

Variant cvMasterListCache::GetTableValue(int16_t nTableNo, const Variant& vNo, TableField field) {
  // A Null number answers Null without touching any list.
  if (vNo.IsNull()) return Variant::Null();
  // The field value indexes kTableFieldNames, so the TableField enum must keep the same order.
  const char* fieldName = kTableFieldNames[field];
  const std::string* found = nullptr;
  try {
    // Asked for once per displayed value: a value number is found without building its text.
    std::string number;
    // Whole numbers go to tableValues_ keyed by (number, table, field), with no string built.
    // Anything else goes to tableValuesByText_, keyed for example "K12_A1_ValueDesc" for table 12,
    // value "A1", field ValueDesc.
    const std::optional<int64_t> whole = WholeNumberKey(vNo, number);
    if (whole) {
      const TableValueKey key{*whole, nTableNo, field};
      auto entry = tableValues_.find(key);
      if (entry == tableValues_.end()) {
        std::string text =
            FieldText(SelectRow(GetTable(nTableNo), "TableCode", "ValueNo", std::to_string(*whole)),
                      fieldName);
        // Only found rows are memoised: a missing row or field throws before this point, returns
        // Null and is retried on the next call. An empty field is memoised as "".
        entry = tableValues_.emplace(key, std::move(text)).first;
      }
      found = &entry->second;
    } else {
      // Empty converts to "", which gives Null without a lookup.
      if (number.empty()) return Variant::Null();
      std::string key =
          "K" + std::to_string(nTableNo) + "_" + number + "_" + std::string(fieldName);
      auto entry = tableValuesByText_.find(key);
      if (entry == tableValuesByText_.end()) {
        std::string text =
            FieldText(SelectRow(GetTable(nTableNo), "TableCode", "ValueNo", number), fieldName);
        entry = tableValuesByText_.emplace(std::move(key), std::move(text)).first;
      }
      found = &entry->second;
    }
  } catch (...) {
    return Variant::Null();
  }
  // An empty field and a failed lookup both reach the caller as Null.
  if (found->empty()) return Variant::Null();
  return Variant(*found);
}

Variant cvMasterListCache::GetCodeForNo(int16_t nTableNo, const Variant& vNo) {
  return GetTableValue(nTableNo, vNo, kValueCode);
}

Variant cvMasterListCache::GetDescForNo(int16_t nTableNo, const Variant& vNo) {
  return GetTableValue(nTableNo, vNo, kValueDesc);
}

Variant cvMasterListCache::GetGlobalStdValueForNo(int16_t nTableNo, const Variant& vNo) {
  return GetTableValue(nTableNo, vNo, kGlobalStdValue);
}

Variant cvMasterListCache::GetStdValueCodeForNo(int16_t nTableNo, const Variant& vNo) {
  return GetTableValue(nTableNo, vNo, kStdValueCode);
}

Variant cvMasterListCache::GetCodeActiveFlagForNo(int16_t nTableNo, const Variant& vNo) {
  return GetTableValue(nTableNo, vNo, kActiveFlag);
}

Variant cvMasterListCache::GetIBRSubCodeForNo(int16_t nTableNo, const Variant& vNo) {
  return GetTableValue(nTableNo, vNo, kIBRSubCode);
}

Variant cvMasterListCache::GetSubCodeForNo(int16_t nTableNo, const Variant& vNo) {
  // The report sub-code goes through ValidUCRCodeOrNull for this table before it is returned.
  return cvCommon::Global()->ValidUCRCodeOrNull(static_cast<cvTableNumbers>(nTableNo),
                                                GetTableValue(nTableNo, vNo, kRptSubCode));
}

int32_t cvMasterListCache::FindValueNo(int16_t nTableNo, const std::string& code,
                                       const char* field) {
  try {
    XmlNodePtr root = GetTable(nTableNo)->DocumentElement();
    // Returns 0 when the table has no root, no match, a ValueNo that CLng rejects, or any other
    // failure.
    if (!root) return 0;
    // The code is bound, not spliced between quotes: a code such as O'Brien is compared as
    // the text it is instead of breaking the query.
    XmlNodePtr row = root->SelectSingleNode(
        "TableCode[" + LowerCased(field) + " = " + LowerCased("$code") + "]", {{"code", code}});
    if (!row) return 0;
    return CLng(Variant(FieldText(row, "ValueNo")));
  } catch (...) {
    return 0;
  }
}

int32_t cvMasterListCache::GetValueNoForCode(int16_t nTableNo, const std::string& sCode) {
  // The fields are tried in this order and the first non-zero answer wins. A row whose ValueNo is
  // 0 therefore counts as not found.
  for (const char* field :
       {"ValueCode", "GlobalStdValue", "StdValueCode", "RptSubCode", "IBRSubCode"}) {
    const int32_t valueNo = FindValueNo(nTableNo, sCode, field);
    if (valueNo != 0) return valueNo;
  }
  return 0;
}

int32_t cvMasterListCache::GetValueNoForSubCode(int16_t nTableNo, const std::string& sSubCode) {
  return FindValueNo(nTableNo, sSubCode, "RptSubCode");
}

// --- rows of the other lists ------------------------------------------------------------------

std::string cvMasterListCache::RowField(ListGetter list, const char* rowName, const char* keyField,
                                        const Variant& key, const std::string& field) {
  // Nothing is memoised here: the list getter runs on every call, and any failure gives "".
  if (key.IsNull()) return "";
  try {
    // The key is compared as CStr text, so a Double 5.5 searches for "5.5".
    return FieldText(SelectRow((this->*list)(), rowName, keyField, CStr(key)), field);
  } catch (...) {
    return "";
  }
}

std::string cvMasterListCache::MemoisedRowField(Memo& memo, ListGetter list, const char* rowName,
                                                const char* keyField, const Variant& key,
                                                const std::string& field) {
  if (key.IsNull()) return "";
  try {
    const std::string number = CStr(key);
    // The key is "K<number>_<field>", for example "K42_Description". Each list has its own map, so
    // equal keys from different lists cannot meet. Failed lookups are not stored.
    std::string memoKey = "K" + number + "_" + field;
    auto found = memo.find(memoKey);
    if (found == memo.end()) {
      std::string text = FieldText(SelectRow((this->*list)(), rowName, keyField, number), field);
      found = memo.emplace(std::move(memoKey), std::move(text)).first;
    }
    return found->second;
  } catch (...) {
    return "";
  }
}

std::string cvMasterListCache::PersonnelField(const Variant& vNo, const char* field) {
  return RowField(&cvMasterListCache::GetPersonnel, "Employee", "OfficerNo", vNo, field);
}

std::string cvMasterListCache::GetPersonnelIdForNo(const Variant& vNo) {
  return PersonnelField(vNo, "OfficerId");
}
std::string cvMasterListCache::GetPersonnelNameForNo(const Variant& vNo) {
  return PersonnelField(vNo, "Name");
}
std::string cvMasterListCache::GetPersonnelStatusForNo(const Variant& vNo) {
  return PersonnelField(vNo, "CurrStatusNo");
}
std::string cvMasterListCache::GetPersonnelBadgeNoForNo(const Variant& vNo) {
  return PersonnelField(vNo, "BadgeNo");
}
std::string cvMasterListCache::GetPersonnelMPTNoForNo(const Variant& vNo) {
  return PersonnelField(vNo, "MptNo");
}
Variant cvMasterListCache::GetPersonnelActiveFlagForNo(const Variant& vNo) {
  // The text is wrapped as is, so an unknown officer gives a Variant holding "".
  return Variant(PersonnelField(vNo, "ActiveFlag"));
}
Variant cvMasterListCache::GetPersonnelTitleForNo(const Variant& vNo) {
  return Variant(PersonnelField(vNo, "TitleNo"));
}
Variant cvMasterListCache::GetPersonnelDivisionForNo(const Variant& vNo) {
  return Variant(PersonnelField(vNo, "DeptDivNo"));
}
Variant cvMasterListCache::GetPersonnelTeamForNo(const Variant& vNo) {
  return Variant(PersonnelField(vNo, "DeptTeamNo"));
}

bool cvMasterListCache::EmployeeIsK9Handler(const Variant& vNo) {
  try {
    // A missing flag gives "", which CBool rejects, and that rejection is caught here as false.
    return CBool(Variant(PersonnelField(vNo, "IsK9Handler")));
  } catch (...) {
    return false;
  }
}

bool cvMasterListCache::EmployeeHasK9(const Variant& vNo) {
  if (vNo.IsNull()) return false;
  try {
    // True when any dog's HandlerNo text equals the officer number.
    return SelectRow(GetK9s(), "K9", "HandlerNo", CStr(vNo)) != nullptr;
  } catch (...) {
    return false;
  }
}

Variant cvMasterListCache::GetK9ForEmployee(const Variant& vNo) {
  if (vNo.IsNull()) return Variant::Null();
  try {
    // Takes the first dog naming this handler. A K9No that CLng rejects is caught and gives Null.
    XmlNodePtr dog = SelectRow(GetK9s(), "K9", "HandlerNo", CStr(vNo));
    if (!dog) return Variant::Null();
    return Variant(CLng(Variant(FieldText(dog, "K9No"))));
  } catch (...) {
    return Variant::Null();
  }
}

std::string cvMasterListCache::K9Field(const Variant& vNo, const char* field) {
  return RowField(&cvMasterListCache::GetK9s, "K9", "K9No", vNo, field);
}

std::string cvMasterListCache::GetK9IdForNo(const Variant& vNo) { return K9Field(vNo, "K9Id"); }
std::string cvMasterListCache::GetK9NameForNo(const Variant& vNo) { return K9Field(vNo, "Name"); }
std::string cvMasterListCache::GetK9StatusForNo(const Variant& vNo) {
  return K9Field(vNo, "CurrStatusNo");
}

// --- offenses ---------------------------------------------------------------------------------

std::string cvMasterListCache::OffenseField(const Variant& vNo, const char* field) {
  return MemoisedRowField(offenseValues_, &cvMasterListCache::GetOffenses, "Offense", "OffenseNo",
                          vNo, field);
}

std::string cvMasterListCache::GetOffenseIdForNo(const Variant& vNo) {
  return OffenseField(vNo, "OffenseId");
}
std::string cvMasterListCache::GetOffenseDescForNo(const Variant& vNo) {
  return OffenseField(vNo, "Description");
}
std::string cvMasterListCache::GetOffenseCleryCodeForNo(const Variant& vNo) {
  return OffenseField(vNo, "CleryCode");
}
std::string cvMasterListCache::GetOffenseRptCodeForNo(const Variant& vNo) {
  return OffenseField(vNo, "RptCode");
}
std::string cvMasterListCache::GetOffenseRptSubCodeForNo(const Variant& vNo) {
  return OffenseField(vNo, "RptSubCode");
}
std::string cvMasterListCache::GetOffenseChapterForNo(const Variant& vNo) {
  return OffenseField(vNo, "Chapter");
}
std::string cvMasterListCache::GetOffenseIBRCodeForNo(const Variant& vNo) {
  return OffenseField(vNo, "IBRCode");
}
std::string cvMasterListCache::GetOffenseSectionForNo(const Variant& vNo) {
  return OffenseField(vNo, "Section");
}
std::string cvMasterListCache::GetOffenseSubSectionForNo(const Variant& vNo) {
  return OffenseField(vNo, "SubSection");
}
std::string cvMasterListCache::GetOffenseDegreeForNo(const Variant& vNo) {
  return OffenseField(vNo, "Degree");
}
std::string cvMasterListCache::GetOffenseCategoryForNo(const Variant& vNo) {
  return OffenseField(vNo, "Category");
}
std::string cvMasterListCache::GetOffenseNCICForNo(const Variant& vNo) {
  return OffenseField(vNo, "NCICCodeNo");
}

std::string cvMasterListCache::GetOffenseTextForNo(const Variant& vNo) {
  if (vNo.IsNull()) return "";
  // This shares offenseValues_ with the field lookups, told apart by the "_OffenseText" suffix.
  // There is no try here: failures of CStr, CInt or the server call reach the caller, and nothing
  // is stored then.
  std::string key = "K" + CStr(vNo) + "_OffenseText";
  auto found = offenseValues_.find(key);
  if (found == offenseValues_.end())
    found = offenseValues_.emplace(std::move(key), masterList_->GetOffenseText(CInt(vNo))).first;
  return found->second;
}

// This has no Null check; any failure, a missing offense included, returns 0.
int16_t cvMasterListCache::GetOffenseNoForID(const Variant& vId) {
  try {
    XmlNodePtr offense = SelectRow(GetOffenses(), "Offense", "OffenseId", CStr(vId));
    if (!offense) return 0;
    return CInt(Variant(FieldText(offense, "OffenseNo")));
  } catch (...) {
    return 0;
  }
}

// --- agencies ---------------------------------------------------------------------------------

std::string cvMasterListCache::GetAgencyValueForNo(const Variant& vNo,
                                                   const std::string& sFieldName) {
  return RowField(&cvMasterListCache::GetAgencies, "Agency", "AgencyNo", vNo, sFieldName);
}

std::string cvMasterListCache::GetAgencyIdForNo(const Variant& vNo) {
  return GetAgencyValueForNo(vNo, "AgencyId");
}
std::string cvMasterListCache::GetAgencyNameForNo(const Variant& vNo) {
  return GetAgencyValueForNo(vNo, "AgencyName");
}
std::string cvMasterListCache::GetAgencyAddressForNo(const Variant& vNo) {
  return GetAgencyValueForNo(vNo, "Address");
}
std::string cvMasterListCache::GetAgencyAddress2ForNo(const Variant& vNo) {
  return GetAgencyValueForNo(vNo, "Address2");
}
std::string cvMasterListCache::GetAgencyCityForNo(const Variant& vNo) {
  return GetAgencyValueForNo(vNo, "City");
}
std::string cvMasterListCache::GetAgencyZipForNo(const Variant& vNo) {
  return GetAgencyValueForNo(vNo, "ZipCode");
}
std::string cvMasterListCache::GetAgencyPhoneForNo(const Variant& vNo) {
  return GetAgencyValueForNo(vNo, "PhoneNo");
}
std::string cvMasterListCache::GetAgencyORINbrForNo(const Variant& vNo) {
  return GetAgencyValueForNo(vNo, "ORINbr");
}

std::string cvMasterListCache::GetAgencyStateForNo(const Variant& vNo) {
  // The agency row's State holds a value number in the state table, which resolves to its code; a
  // Null code gives "".
  return TextOrEmpty(GetCodeForNo(cvTblState, Variant(GetAgencyValueForNo(vNo, "State"))));
}

std::string cvMasterListCache::GetAgencyStateNameForNo(const Variant& vNo) {
  return TextOrEmpty(GetDescForNo(cvTblState, Variant(GetAgencyValueForNo(vNo, "State"))));
}

std::string cvMasterListCache::GetAgencyCountyForNo(const Variant& vNo) {
  // The county comes back as the description of the value, not its code.
  return TextOrEmpty(GetDescForNo(cvTblCountyCode, Variant(GetAgencyValueForNo(vNo, "CountyNo"))));
}

std::string cvMasterListCache::GetAgencyJurisdicForNo(const Variant& vNo) {
  return TextOrEmpty(
      GetCodeForNo(cvTblJurisdictionNo, Variant(GetAgencyValueForNo(vNo, "JurisdicNo"))));
}

int16_t cvMasterListCache::GetAgencyPopulationForNo(const Variant& vNo) {
  if (vNo.IsNull()) return 0;
  // An unknown agency gives "", and CInt raises on it here, uncaught.
  return CInt(Variant(GetAgencyValueForNo(vNo, "Population")));
}

bool cvMasterListCache::GetAgencyHasLogoForNo(const Variant& vNo) {
  if (vNo.IsNull()) return false;
  // The HasLogo text goes through CBool, so an unknown agency raises here too.
  return CBool(Variant(GetAgencyValueForNo(vNo, "HasLogo")));
}

// --- attachment folders, streets, user groups, modules ----------------------------------------

std::string cvMasterListCache::GetAttachmentFolderNameForNo(const Variant& vNo) {
  return RowField(&cvMasterListCache::GetAttachmentFolders, "AttachmentFolder", "FolderNo", vNo,
                  "FolderName");
}

std::string cvMasterListCache::GetAttachmentFolderPathForNo(const Variant& vNo) {
  return RowField(&cvMasterListCache::GetAttachmentFolders, "AttachmentFolder", "FolderNo", vNo,
                  "Path");
}

std::string cvMasterListCache::StreetField(const Variant& vNo, const char* field) {
  return MemoisedRowField(streetValues_, &cvMasterListCache::GetStreetNames, "Street", "StreetNo",
                          vNo, field);
}

std::string cvMasterListCache::GetStreetNameForNo(const Variant& vNo) {
  return StreetField(vNo, "StreetName");
}

std::string cvMasterListCache::GetStreetTypeNoForNo(const Variant& vNo) {
  return StreetField(vNo, "StreetTypeNo");
}

std::string cvMasterListCache::GetStreetAliasForNo(const Variant& vNo, int32_t lAliasNo) {
  if (lAliasNo == 1) return StreetField(vNo, "StreetAliasNo");
  if (lAliasNo == 2) return StreetField(vNo, "StreetAliasNo2");
  // Any alias number other than 1 or 2 is rejected with cvAbort, and the number is quoted in the
  // message.
  throw Error(cvAbort, LogSource(kClassName),
              "GetStreetAliasForNo: Invalid nAliasNo parameter (" + std::to_string(lAliasNo) +
                  "). Must be 1 or 2.");
}

std::string cvMasterListCache::GetUserGroupValueForNo(const Variant& vNo,
                                                      const std::string& sFieldName) {
  return RowField(&cvMasterListCache::GetUserGroups, "UserGroup", "UserGroupNo", vNo, sFieldName);
}

std::string cvMasterListCache::GetUserGroupNameForNo(const Variant& vNo) {
  return GetUserGroupValueForNo(vNo, "UserGroupName");
}

std::string cvMasterListCache::GetModuleValueForNo(const Variant& vNo,
                                                   const std::string& sFieldName) {
  return RowField(&cvMasterListCache::GetModules, "Module", "ModuleNo", vNo, sFieldName);
}

std::string cvMasterListCache::GetModuleValueForKey(const Variant& vKey,
                                                    const std::string& sFieldName) {
  // The same lookup as by number, but matching the ModuleKey text.
  return RowField(&cvMasterListCache::GetModules, "Module", "ModuleKey", vKey, sFieldName);
}

std::string cvMasterListCache::GetModuleNameForNo(const Variant& vNo) {
  return GetModuleValueForNo(vNo, "ModuleName");
}

std::string cvMasterListCache::GetModuleNameForKey(const Variant& vKey) {
  return GetModuleValueForKey(vKey, "ModuleName");
}

std::string cvMasterListCache::GetModuleKeyForNo(const Variant& vNo) {
  return GetModuleValueForNo(vNo, "ModuleKey");
}

std::shared_ptr<cvMasterListCache> ThreadMasterListCache() {
  std::shared_ptr<cvMasterListCache> cache = ThreadState().masterListCache;
  // Raises error 91 when this thread's state holds no cache.
  if (!cache) RaiseObjectNotSet();
  return cache;
}

}  // namespace cvkit
