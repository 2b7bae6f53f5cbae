#pragma once
// The library's gateway to the reference data: code tables, personnel, K9 dogs, offenses,
// agencies, streets, attachment folders, modules, user groups and the smaller lists. Whole
// lists come from the server component as XML documents; single values are answered by
// selecting a row of such a document.
//
//   auto cache = ThreadMasterListCache();
//   cache->GetDescForNo(cvTblState, Variant(12));       // "Pennsylvania", or Null
//   cache->GetValueNoForCode(cvTblState, "pa");          // 12: codes match ignoring case
//   cache->GetPersonnelNameForNo(Variant(7));            // "" when there is no officer 7
//   cache->GetStreetAliasForNo(Variant(3), 3);           // throws cvAbort
//   cache->RefreshStreetNames();                         // the next street lookup asks anew
//
// What is remembered, and for how long:
//   - Code-table fields, offense fields (with the offense text) and street fields are
//     memoised under "K" + table number + "_" + value number + "_" + field,
//     "K" + offense number + "_" + field and "K" + street number + "_" + field. A number
//     enters a key as the text the caller's value converts to, so 12 and "12" share an
//     entry and "012" has its own. Only answers found are kept: a missing row or field asks
//     the server again on every lookup.
//   - The modules, street-names and user-groups documents are fetched once and held.
//   - Every other whole list is asked of the server on every call (the server caches).
//   - Nothing expires by time; the refresh members drop what they name.
//
// Failures: the whole-list members log the error once (source "cvKit: cvMasterListCache")
// and raise cvAbort. Single-value lookups give their default (Null, 0, "" or false) for a
// missing row, a missing field or a failed fetch, except where a member says it raises.
//
// Keys from the caller never change the shape of a query: a key holding an apostrophe
// (O'Brien) is compared as the text it is.
//
// Ownership and threads: one instance per thread, created by start-up and held in the
// thread's library state (ThreadMasterListCache()); it owns the three service objects, the
// held documents and the memos. Use it only on the thread that created it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"
#include "cvkit/reference/cv_table_numbers.h"

namespace cvkit {

class CarrierListService;
class MasterListService;
class VendorListService;
class XmlDocument;

class cvMasterListCache : public virtual Object {
 public:
  // Creates the three service objects through the component registry. Throws Error 429
  // when one of MasterListService, CarrierListService or VendorListService is not installed.
  cvMasterListCache();
  ~cvMasterListCache() override;

  // --- whole lists --------------------------------------------------------------------------
  // Each returns the server's document (never nullptr). On any failure each logs once and
  // throws cvAbort carrying the first error's source and description.

  // The code table `nTableNo`: rows "TableCode". A server call on every call.
  std::shared_ptr<XmlDocument> GetTable(int16_t nTableNo);
  // The list of code tables. A server call on every call.
  std::shared_ptr<XmlDocument> GetTables();
  // Personnel: rows "Employee". A server call on every call.
  std::shared_ptr<XmlDocument> GetPersonnel();
  // K9 dogs: rows "K9". A server call on every call.
  std::shared_ptr<XmlDocument> GetK9s();
  // Offenses: rows "Offense". A server call on every call.
  std::shared_ptr<XmlDocument> GetOffenses();
  // Ticket violations: rows "TicketViolation". A server call on every call.
  std::shared_ptr<XmlDocument> GetTicketViolations();
  // Agencies: rows "Agency". A server call on every call.
  std::shared_ptr<XmlDocument> GetAgencies();
  // Property storage locations. A server call on every call.
  std::shared_ptr<XmlDocument> GetStorageLocations();
  // Attachment folders: rows "AttachmentFolder". A server call on every call.
  std::shared_ptr<XmlDocument> GetAttachmentFolders();
  // User accounts: rows "UserAccount". A server call on every call.
  std::shared_ptr<XmlDocument> GetUsers();
  // The permissions of the user groups: rows "UserGroup" with "ModuleKey" and
  // "PermissionsValue". A server call on every call.
  std::shared_ptr<XmlDocument> GetUserGroupPermissions();
  // Server information ("Version" under the document element). A server call on every call.
  std::shared_ptr<XmlDocument> GetServerInfo();
  // Carriers, from the carrier list service. A server call on every call.
  std::shared_ptr<XmlDocument> GetCarriers();
  // Vendors, from the vendor list service. A server call on every call.
  std::shared_ptr<XmlDocument> GetVendors();
  // Modules: rows "Module". Fetched on the first call, then held until RefreshAll.
  std::shared_ptr<XmlDocument> GetModules();
  // Streets: rows "Street". Fetched on the first call, then held until RefreshAll or
  // RefreshStreetNames.
  std::shared_ptr<XmlDocument> GetStreetNames();
  // User groups: rows "UserGroup". Fetched on the first call, then held until RefreshAll.
  std::shared_ptr<XmlDocument> GetUserGroups();
  // The report definitions of module `sModuleKey`, filtered for the home agency (agency 1):
  // a report file ending in "IncidentCC.rpt", "IncidentJA.rpt", "IncidentPAD.rpt" or
  // "AccidentState.rpt" (in any case) stays only when it is exactly the home state's code
  // followed by that suffix; the fingerprint card of an arrest ("StateReports.{State}
  // FingerprintCard") stays only when the home state's class is installed, and then names
  // it. Every other definition stays. A new document; the server's stays untouched.
  std::shared_ptr<XmlDocument> GetReportDefs(const std::string& sModuleKey);

  // --- invalidation -------------------------------------------------------------------------

  // Makes the server's next read of the personnel fresh. Errors of the server pass up
  // unchanged.
  void InvalidateEmployeeCache();
  // Makes the server's next read of `sSectionName` ("StreetNames", "UserAccounts" or
  // "StorageLocations") fresh. Errors of the server pass up unchanged.
  void InvalidateCacheSection(const std::string& sSectionName);
  // Makes every later read fresh: the server refreshes, the three memos empty, the street
  // grid (DropStreetGrid) and the three held documents are dropped. What was learnt about the
  // fingerprint card stays. Errors of the server pass up unchanged.
  void RefreshAll();
  // Drops the street memo, the street grid and the held street names, makes the server's
  // next read of the streets fresh and forgets the thread's street UI list (9995).
  void RefreshStreetNames();
  // Makes the server's next read of the personnel fresh and forgets the thread's personnel
  // UI list (9999).
  void RefreshEmployees();
  // Makes the server's next read of the user accounts fresh.
  void RefreshUsers();

  // --- code tables --------------------------------------------------------------------------
  // Each gives one field of the row of table `nTableNo` whose ValueNo is `vNo`, as text in
  // a Variant. Null when `vNo` is Null, Empty or "" (without asking the server), when the
  // field is empty, or when the table, row or field is missing. Never raises.

  // The ValueCode field.
  Variant GetCodeForNo(int16_t nTableNo, const Variant& vNo);
  // The ValueDesc field.
  Variant GetDescForNo(int16_t nTableNo, const Variant& vNo);
  // The GlobalStdValue field.
  Variant GetGlobalStdValueForNo(int16_t nTableNo, const Variant& vNo);
  // The StdValueCode field.
  Variant GetStdValueCodeForNo(int16_t nTableNo, const Variant& vNo);
  // The ActiveFlag field.
  Variant GetCodeActiveFlagForNo(int16_t nTableNo, const Variant& vNo);
  // The IBRSubCode field.
  Variant GetIBRSubCodeForNo(int16_t nTableNo, const Variant& vNo);
  // The RptSubCode field when it is one of the table's crime-reporting codes
  // (cvCommon::ValidUCRCodeOrNull), else Null.
  Variant GetSubCodeForNo(int16_t nTableNo, const Variant& vNo);

  // The ValueNo of the first row of table `nTableNo` whose ValueCode equals `sCode`
  // ignoring the case of the letters A to Z; failing that, of the first whose
  // GlobalStdValue, then StdValueCode, then RptSubCode, then IBRSubCode does. 0 when none
  // does or on any failure. Asks the server on every call.
  int32_t GetValueNoForCode(int16_t nTableNo, const std::string& sCode);
  // As GetValueNoForCode, matching the RptSubCode field only.
  int32_t GetValueNoForSubCode(int16_t nTableNo, const std::string& sSubCode);

  // --- personnel, by officer number ---------------------------------------------------------
  // Each reads the employee's field from a fresh GetPersonnel(); "" when `vNo` is Null, the
  // row or field is missing, or the fetch fails. Never raises.

  std::string GetPersonnelIdForNo(const Variant& vNo);       // OfficerId
  std::string GetPersonnelNameForNo(const Variant& vNo);     // Name
  std::string GetPersonnelStatusForNo(const Variant& vNo);   // CurrStatusNo
  std::string GetPersonnelBadgeNoForNo(const Variant& vNo);  // BadgeNo
  std::string GetPersonnelMPTNoForNo(const Variant& vNo);    // MptNo
  Variant GetPersonnelActiveFlagForNo(const Variant& vNo);   // ActiveFlag, as text
  Variant GetPersonnelTitleForNo(const Variant& vNo);        // TitleNo, as text
  Variant GetPersonnelDivisionForNo(const Variant& vNo);     // DeptDivNo, as text
  Variant GetPersonnelTeamForNo(const Variant& vNo);         // DeptTeamNo, as text

  // The employee's IsK9Handler as a boolean; false when it does not convert (also for a
  // missing employee). Never raises.
  bool EmployeeIsK9Handler(const Variant& vNo);
  // True when a dog has the employee as its handler; false for Null or on any failure.
  bool EmployeeHasK9(const Variant& vNo);
  // The K9No (a Long) of the dog whose handler is the employee; Null for a Null `vNo`, when
  // there is none, or on any failure.
  Variant GetK9ForEmployee(const Variant& vNo);

  // --- K9 dogs, by K9 number ----------------------------------------------------------------
  // "" when `vNo` is Null, the dog or field is missing, or the fetch fails.

  std::string GetK9IdForNo(const Variant& vNo);      // K9Id
  std::string GetK9NameForNo(const Variant& vNo);    // Name
  std::string GetK9StatusForNo(const Variant& vNo);  // CurrStatusNo

  // --- offenses, by offense number (memoised) -----------------------------------------------
  // "" when `vNo` is Null, the offense or field is missing (then not memoised), or the
  // fetch fails. An empty field gives "" and is memoised.

  std::string GetOffenseIdForNo(const Variant& vNo);          // OffenseId
  std::string GetOffenseDescForNo(const Variant& vNo);        // Description
  std::string GetOffenseCleryCodeForNo(const Variant& vNo);   // CleryCode
  std::string GetOffenseRptCodeForNo(const Variant& vNo);     // RptCode
  std::string GetOffenseRptSubCodeForNo(const Variant& vNo);  // RptSubCode
  std::string GetOffenseChapterForNo(const Variant& vNo);     // Chapter
  std::string GetOffenseIBRCodeForNo(const Variant& vNo);     // IBRCode
  std::string GetOffenseSectionForNo(const Variant& vNo);     // Section
  std::string GetOffenseSubSectionForNo(const Variant& vNo);  // SubSection
  std::string GetOffenseDegreeForNo(const Variant& vNo);      // Degree
  std::string GetOffenseCategoryForNo(const Variant& vNo);    // Category
  std::string GetOffenseNCICForNo(const Variant& vNo);        // NCICCodeNo

  // The statute text of the offense, from the server's GetOffenseText, memoised. "" for a
  // Null `vNo`. Raises what the conversion of `vNo` to an Integer or the server raises.
  std::string GetOffenseTextForNo(const Variant& vNo);
  // The OffenseNo of the offense whose OffenseId is `vId`; 0 when there is none or on any
  // failure.
  int16_t GetOffenseNoForID(const Variant& vId);

  // --- agencies, by agency number -----------------------------------------------------------
  // "" when `vNo` is Null, the agency or field is missing, or the fetch fails.

  // The field `sFieldName` of the agency.
  std::string GetAgencyValueForNo(const Variant& vNo, const std::string& sFieldName);
  std::string GetAgencyIdForNo(const Variant& vNo);        // AgencyId
  std::string GetAgencyNameForNo(const Variant& vNo);      // AgencyName
  std::string GetAgencyAddressForNo(const Variant& vNo);   // Address
  std::string GetAgencyAddress2ForNo(const Variant& vNo);  // Address2
  std::string GetAgencyCityForNo(const Variant& vNo);      // City
  std::string GetAgencyZipForNo(const Variant& vNo);       // ZipCode
  std::string GetAgencyPhoneForNo(const Variant& vNo);     // PhoneNo
  std::string GetAgencyORINbrForNo(const Variant& vNo);    // ORINbr
  // The code (table 59) of the agency's State.
  std::string GetAgencyStateForNo(const Variant& vNo);
  // The description (table 59) of the agency's State.
  std::string GetAgencyStateNameForNo(const Variant& vNo);
  // The description (table 52) of the agency's CountyNo.
  std::string GetAgencyCountyForNo(const Variant& vNo);
  // The code (table 62) of the agency's JurisdicNo.
  std::string GetAgencyJurisdicForNo(const Variant& vNo);
  // The agency's Population as an Integer; 0 for a Null `vNo`. Throws Error 13 when the
  // agency or field is missing or not a number, Error 6 when it is beyond an Integer.
  int16_t GetAgencyPopulationForNo(const Variant& vNo);
  // The agency's HasLogo as a boolean; false for a Null `vNo`. Throws Error 13 when the
  // agency or field is missing or not a boolean.
  bool GetAgencyHasLogoForNo(const Variant& vNo);

  // --- attachment folders, streets, user groups, modules -------------------------------------
  // "" when the number or key is Null, the row or field is missing, or the fetch fails.

  std::string GetAttachmentFolderNameForNo(const Variant& vNo);  // FolderName
  std::string GetAttachmentFolderPathForNo(const Variant& vNo);  // Path

  // Street fields are memoised as offense fields are.
  std::string GetStreetNameForNo(const Variant& vNo);    // StreetName
  std::string GetStreetTypeNoForNo(const Variant& vNo);  // StreetTypeNo
  // StreetAliasNo (`lAliasNo` 1) or StreetAliasNo2 (`lAliasNo` 2) of the street. Any other
  // `lAliasNo` throws cvAbort, described "GetStreetAliasForNo: Invalid nAliasNo parameter ("
  // + lAliasNo + "). Must be 1 or 2.", without a log entry.
  std::string GetStreetAliasForNo(const Variant& vNo, int32_t lAliasNo);

  // The field `sFieldName` of the user group (from the held user groups).
  std::string GetUserGroupValueForNo(const Variant& vNo, const std::string& sFieldName);
  std::string GetUserGroupNameForNo(const Variant& vNo);  // UserGroupName

  // The field `sFieldName` of the module with ModuleNo `vNo` or ModuleKey `vKey` (from the
  // held modules). Keys compare exactly, case included.
  std::string GetModuleValueForNo(const Variant& vNo, const std::string& sFieldName);
  std::string GetModuleValueForKey(const Variant& vKey, const std::string& sFieldName);
  std::string GetModuleNameForNo(const Variant& vNo);    // ModuleName
  std::string GetModuleNameForKey(const Variant& vKey);  // ModuleName
  std::string GetModuleKeyForNo(const Variant& vNo);     // ModuleKey

  // For the library's own use.

  // The report definitions of `oSource` filtered for the home agency's state (see
  // GetReportDefs). On any failure logs once and throws cvAbort.
  std::shared_ptr<XmlDocument> FilterReportDefs(const std::shared_ptr<XmlDocument>& oSource);

  // True when the class "StateReports." + `sState` + "FingerprintCard" can be created. The
  // answer for the last state asked is remembered (RefreshAll keeps it). Never raises.
  bool FingerprintCardAvailable(const std::string& sState);

 private:
  using Memo = std::unordered_map<std::string, std::string>;
  using ListGetter = std::shared_ptr<XmlDocument> (cvMasterListCache::*)();

  // Runs `fetch` under the whole-list failure rule: log once, raise cvAbort.
  template <class Fetch>
  std::shared_ptr<XmlDocument> WholeList(const char* procedure, Fetch fetch);

  // The code-table fields, by the number their memo keys hold.
  enum TableField : int16_t {
    kValueCode,
    kValueDesc,
    kGlobalStdValue,
    kStdValueCode,
    kActiveFlag,
    kIBRSubCode,
    kRptSubCode,
  };
  // A code-table answer's memo key when the number's text is a plain whole number, as value
  // numbers are: found by hashing three numbers, without putting a text together.
  struct TableValueKey {
    int64_t number;
    int16_t table;
    TableField field;
    friend bool operator==(const TableValueKey&, const TableValueKey&) = default;
  };
  struct TableValueKeyHash {
    size_t operator()(const TableValueKey& key) const noexcept;
  };

  Variant GetTableValue(int16_t nTableNo, const Variant& vNo, TableField field);
  int32_t FindValueNo(int16_t nTableNo, const std::string& code, const char* field);
  // The field of the row whose `keyField` is `key`, in the list `list` gives; "" on any
  // failure. The memoised form keeps what it finds under "K" + key + "_" + field.
  std::string RowField(ListGetter list, const char* rowName, const char* keyField,
                       const Variant& key, const std::string& field);
  std::string MemoisedRowField(Memo& memo, ListGetter list, const char* rowName,
                               const char* keyField, const Variant& key, const std::string& field);
  std::string PersonnelField(const Variant& vNo, const char* field);
  std::string K9Field(const Variant& vNo, const char* field);
  std::string OffenseField(const Variant& vNo, const char* field);
  std::string StreetField(const Variant& vNo, const char* field);

  std::shared_ptr<MasterListService> masterList_;
  std::shared_ptr<CarrierListService> carrierList_;
  std::shared_ptr<VendorListService> vendorList_;

  std::shared_ptr<XmlDocument> modules_;
  std::shared_ptr<XmlDocument> streetNames_;
  std::shared_ptr<XmlDocument> userGroups_;
  bool modulesLoaded_ = false;
  bool streetNamesLoaded_ = false;
  bool userGroupsLoaded_ = false;

  // Code-table answers: those of plain whole numbers by number, the rest ("012", "12.5") by
  // their text key. Together they are the one memo the header comment describes.
  std::unordered_map<TableValueKey, std::string, TableValueKeyHash> tableValues_;
  Memo tableValuesByText_;
  Memo offenseValues_;
  Memo streetValues_;

  bool fingerprintCardKnown_ = false;
  std::string fingerprintCardState_;
  bool fingerprintCardAvailable_ = false;
};

// The thread's master-list cache (created by start-up). Throws Error 91 ("Object variable or
// With block variable not set") when the thread has none.
std::shared_ptr<cvMasterListCache> ThreadMasterListCache();

}  // namespace cvkit
