/*
 * Answers questions about the installation, the home agency and the signed-in user: agency fields,
 * versions, permissions, report protection, configuration values and per-user temporary folders.
 * Most answers come from per-thread caches and services held in ThreadState or created on demand.
 * SetCurrentUser stores the user's account document in thread state, and the identity and
 * permission methods then read it field by field. Report checks map a report module to the module
 * that governs its permissions, derive the user's level from print permissions and compare it with
 * a report's ProtectInd. Failed lookups mostly become fixed fallback texts or false, while user
 * setup, module access and report definitions log and abort.
 */
#include "cvkit/common/cv_system_info.h"

#include <filesystem>
#include <map>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/like.h"
#include "cvkit/automation/locale.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/locale_api.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/external/accident_history_service.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/application_info.h"
#include "cvkit/external/client_utility.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/runtime_context.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_master_list_cache.h"
#include "cvkit/reference/cv_report_defs_cache.h"
#include "cvkit/reference/cv_user_groups_cache.h"
#include "cvkit/workstation/cv_preferences.h"
#include "cvkit/xml/xml_document.h"

// The build passes the library's version; a build without one counts as a development build.
#ifndef CVKIT_VERSION_TEXT
#define CVKIT_VERSION_TEXT "0.0.0"
#endif

namespace cvkit {
namespace {

constexpr const char* kClassName = "cvSystemInfo";
constexpr int16_t kHomeAgencyNo = 1;
// Returned in place of any agency field when the agency lookup fails.
constexpr const char* kAgencyNotDefined = "<agency record not properly defined>";
// Reported when the server's version cannot be read.
constexpr const char* kServerVersionUnknown = "3.0.0";
constexpr const char* kProductVersionUnknown =
    "<database error - check error log for more information>";
// MaximumCommentLength uses 1000 unless a configured value is numeric and above
// kShortestMaximumCommentLength.
constexpr int16_t kDefaultMaximumCommentLength = 1000;
constexpr int16_t kShortestMaximumCommentLength = 200;
// Folder name used when no user id is set, so that all anonymous sessions share one folder.
constexpr const char* kNoUserFolder = "_nouser";

ClientUtility& ThreadClientUtility() {
  auto& state = ThreadState();
  // The utility is created on first use and kept in the thread's state, so each thread reuses one
  // instance.
  if (!state.clientUtility) state.clientUtility = CreateComponent<ClientUtility>();
  return *state.clientUtility;
}

ApplicationInfo& ThreadApplicationInfo() {
  auto& state = ThreadState();
  // Uses the same lazy per-thread creation as ThreadClientUtility.
  if (!state.applicationInfo) state.applicationInfo = CreateComponent<ApplicationInfo>();
  return *state.applicationInfo;
}

// The text of the element at `path` below `node`. Error 91 when either is missing, as
// reading the text of a node that is not there raises it.
std::string RequiredText(const XmlNodePtr& node, const std::string& path) {
  XmlNodePtr found = RequireObject(node)->SelectSingleNode(path);
  return RequireObject(found)->Text();
}

// The text of `field` of the current user's account. Error 91 when no user is current.
std::string CurrentUserField(const std::string& field) {
  const std::shared_ptr<XmlDocument>& account = RequireObject(ThreadState().currentUser);
  // Fields lie below the root's UserAccount element; the field "OfficerNo" reads
  // UserAccount/OfficerNo.
  return RequiredText(account->DocumentElement(), "UserAccount/" + field);
}

// The folder name of a user below the temporary-files root. The folder is deleted with
// everything in it when the user's temporary files go, so a user id that is not one plain
// folder name ("..", "a/b", "/etc") must not reach the path: it would name a folder outside
// the root.
std::string UserFolderName(const std::string& userId) {
  if (userId.empty()) return kNoUserFolder;
  // Rejects exactly ".", ".." and ids containing '/' or a NUL character. Any other text is
  // returned unchanged as the folder name.
  if (userId == "." || userId == ".." || userId.find('/') != std::string::npos ||
      userId.find('\0') != std::string::npos)
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), LogSource(kClassName),
                "The user id '" + userId + "' cannot name a folder");
  return userId;
}

}  // namespace

cvSystemInfo::cvSystemInfo() {
  int step = 0;
  try {
    step = 1;
    // A failed creation is logged and not raised, which leaves dataAccess_ empty. IsAccess and
    // IsSQLServer then fail in RequireObject.
    dataAccess_ = CreateComponent<DataAccess>();
  } catch (...) {
    LogOnce({kClassName, "Class_Initialize", step, LogStyle::kLineColon,
             "Error initializing cvSystemInfo instance: "},
            CurrentError());
  }
}

cvSystemInfo::~cvSystemInfo() = default;

// --- the home agency -------------------------------------------------------------------------

int16_t cvSystemInfo::AgencyNo() { return kHomeAgencyNo; }

std::string cvSystemInfo::AgencyText(std::string (cvAgenciesCache::*field)(const Variant&)) {
  try {
    // Calls one getter of the thread's agency cache through a member pointer, for agency number 1.
    // Any failure yields kAgencyNotDefined, so the Agency text getters below return text instead
    // of raising.
    return (*ThreadAgenciesCache().*field)(Variant(AgencyNo()));
  } catch (...) {
    return kAgencyNotDefined;
  }
}

std::string cvSystemInfo::AgencyORINbr() { return AgencyText(&cvAgenciesCache::GetORINbr); }
std::string cvSystemInfo::AgencyName() { return AgencyText(&cvAgenciesCache::GetName); }
std::string cvSystemInfo::AgencyAddress() { return AgencyText(&cvAgenciesCache::GetAddress); }
std::string cvSystemInfo::AgencyAddress2() { return AgencyText(&cvAgenciesCache::GetAddress2); }
std::string cvSystemInfo::AgencyCity() { return AgencyText(&cvAgenciesCache::GetCity); }
std::string cvSystemInfo::AgencyState() { return AgencyText(&cvAgenciesCache::GetState); }
std::string cvSystemInfo::AgencyStateName() { return AgencyText(&cvAgenciesCache::GetStateName); }
std::string cvSystemInfo::AgencyZip() { return AgencyText(&cvAgenciesCache::GetZip); }
std::string cvSystemInfo::AgencyPhone() { return AgencyText(&cvAgenciesCache::GetPhone); }
std::string cvSystemInfo::AgencyCounty() { return AgencyText(&cvAgenciesCache::GetCounty); }
std::string cvSystemInfo::AgencyJurisdiction() {
  return AgencyText(&cvAgenciesCache::GetJurisdiction);
}

std::string cvSystemInfo::AgencyPopulation() {
  try {
    // Population is numeric, so it is converted to text here instead of going through AgencyText.
    return CStr(Variant(ThreadAgenciesCache()->GetPopulation(Variant(AgencyNo()))));
  } catch (...) {
    return kAgencyNotDefined;
  }
}

// --- versions and environment ----------------------------------------------------------------

std::string cvSystemInfo::ServerVersion() {
  try {
    // The server info document's root must have a Version child. A missing document or node, or
    // any other failure, reports kServerVersionUnknown.
    return RequiredText(RequireObject(ThreadMasterListCache()->GetServerInfo())->DocumentElement(),
                        "Version");
  } catch (...) {
    return kServerVersionUnknown;
  }
}

std::string cvSystemInfo::UserId() { return CurrentUserId(); }

std::string cvSystemInfo::LejisId() { return CurrentUserField("JnetID"); }

std::string cvSystemInfo::AppPath() { return ThreadApplicationInfo().AppPath(); }

bool cvSystemInfo::IsAccess() { return RequireObject(dataAccess_)->IsAccess(); }

bool cvSystemInfo::IsSQLServer() { return RequireObject(dataAccess_)->IsSQLServer(); }

Variant cvSystemInfo::OfficerNo() {
  const Variant officerNo(CurrentUserField("OfficerNo"));
  // A non-numeric officer number, including an empty one, gives Null rather than an error.
  return IsNumeric(officerNo) ? Variant(CLng(officerNo)) : Variant::Null();
}

void cvSystemInfo::LoadProductRegInfo() {
  int step = 0;
  try {
    step = 1;
    auto info = GetAccountService()->GetInstallationInfo();
    step = 2;
    // The document is stored only after the service returns, so a failed fetch leaves the earlier
    // installation info in place.
    ThreadState().installationInfo = std::move(info);
  } catch (...) {
    LogAndAbort({kClassName, "LoadProductRegInfo", step});
  }
}

std::string cvSystemInfo::ProductVersion() {
  try {
    // The installation info is loaded on the first request and kept in thread state, and later
    // calls reuse it.
    if (!ThreadState().installationInfo) LoadProductRegInfo();
    return RequiredText(RequireObject(ThreadState().installationInfo)->DocumentElement(),
                        "VersionNumber");
  } catch (...) {
    // Any failure, including a load that aborts, gives the database-error text instead of a
    // version.
    return kProductVersionUnknown;
  }
}

bool cvSystemInfo::IsWirelessMode() { return ThreadClientUtility().IsMobileFieldClient(); }

// --- the current user and permissions --------------------------------------------------------

void cvSystemInfo::SetCurrentUser(const std::shared_ptr<XmlDocument>& document) {
  int step = 0;
  try {
    // Read the id first: a document without one must leave the previous user current, not
    // half replaced.
    step = 1;
    // The id is read before any state changes.
    const std::string userId =
        RequiredText(RequireObject(document)->DocumentElement(), "UserAccount/UserId");
    step = 2;
    // The document, the id and the runtime context are updated in that order. Dropping userPrefs_
    // makes the next UserPrefs call load the new user's preferences.
    ThreadState().currentUser = document;
    SetCurrentUserId(userId);
    step = 3;
    userPrefs_.reset();
    step = 4;
    ThreadRuntimeContext().SetCurrentUserId(userId);
  } catch (...) {
    LogAndAbort({kClassName, "SetCurrentUser", step});
  }
}

void cvSystemInfo::SwitchUser(const std::string& sUserId) {
  int step = 0;
  try {
    step = 1;
    // Ids compare without regard to case, so switching to "ADMIN" while "admin" is current does
    // nothing.
    if (StrComp(sUserId, UserId(), vbTextCompare) == 0) return;
    step = 2;
    auto account = GetAccountService()->GetUserAccount(sUserId);
    step = 3;
    SetCurrentUser(account);
  } catch (...) {
    // A failed switch is logged and not raised. When the account fetch fails, the previous user
    // stays current.
    LogOnce({kClassName, "SwitchUser", step}, CurrentError());
  }
}

std::shared_ptr<cvPreferences> cvSystemInfo::UserPrefs() {
  if (!userPrefs_) {
    auto prefs = std::make_shared<cvPreferences>();
    // Preferences are loaded once for the user who is current at that time and reused until
    // SetCurrentUser clears them.
    prefs->Load(CurrentUserId());
    userPrefs_ = std::move(prefs);
  }
  return userPrefs_;
}

bool cvSystemInfo::ActionPermitted(const std::string& sModuleKey, cvPermissionConstants lAction) {
  int step = 0;
  try {
    step = 1;
    // With no current user every action is refused without consulting the cache.
    if (!ThreadState().currentUser) return false;
    step = 2;
    // Rights belong to the user's group: the account's UserGroupNo selects what the user groups
    // cache checks.
    const int32_t groupNo = CLng(Variant(CurrentUserField("UserGroupNo")));
    step = 3;
    return ThreadUserGroupsCache()->ActionPermitted(Variant(groupNo), sModuleKey, lAction);
  } catch (...) {
    LogOnce({kClassName, "ActionPermitted", step}, CurrentError());
    // Any failure refuses the action, for example a non-numeric group number.
    return false;
  }
}

bool cvSystemInfo::UserHasModuleAccess(const std::string& sModuleKey) {
  int step = 0;
  try {
    step = 1;
    // Install options are loaded into thread state only when absent.
    if (!ThreadState().installOptions) LoadInstallOptions();
    step = 2;
    // An inactive module denies access whatever the user's permissions are.
    if (!ModuleIsActive(sModuleKey)) return false;
    step = 3;
    // The module key is bound as a value, so no key can change what the query selects.
    const auto permissions =
        RequireObject(ThreadState().installOptions)
            ->DocumentElement()
            ->SelectNodes("Module[ModuleKey = $moduleKey]/Permissions/Permission",
                          {{"moduleKey", sModuleKey}});
    step = 4;
    for (const XmlNodePtr& permission : permissions) {
      // Each listed permission's OrderNum is the action checked. Access is granted as soon as the
      // user holds any one of them, and a module that lists none denies access.
      const int32_t orderNum = CLng(Variant(RequiredText(permission, "OrderNum")));
      if (ActionPermitted(sModuleKey, static_cast<cvPermissionConstants>(orderNum))) return true;
    }
    return false;
  } catch (...) {
    LogAndAbort({kClassName, "UserHasModuleAccess", step});
  }
}

bool cvSystemInfo::UserHasPrintAccess(const std::string& sModuleKey) {
  try {
    // Holding any one of the three print permissions grants print access.
    return ActionPermitted(sModuleKey, prmtPrint) || ActionPermitted(sModuleKey, prmtPrintOpen) ||
           ActionPermitted(sModuleKey, prmtPrintSecured);
  } catch (...) {
    LogAndAbort({kClassName, "UserHasPrintAccess", 0});
  }
}

int32_t cvSystemInfo::GetConnectionCount() { return GetAccountService()->GetConnectionCount(); }

// --- reports ---------------------------------------------------------------------------------

std::string cvSystemInfo::GetCorvaneModuleForReportModule(const std::string& sReportModule) {
  // Keys match case-sensitively, and unlisted names map to themselves: "Arrest" becomes
  // "Incident", while "MIPerson" stays "MIPerson".
  static const std::map<std::string, std::string> kGoverningModule = {
      {"Adult", "MIPerson"},        {"Juvenile", "MIPerson"},       {"Person", "MIPerson"},
      {"Business", "MIBusiness"},   {"Property", "MIProperty"},     {"Vehicle", "MIVehicle"},
      {"Location", "MILocation"},   {"Arrest", "Incident"},         {"IncdArrest", "Incident"},
      {"IncdReferral", "Incident"}, {"IncdAssociate", "Incident"},  {"IncdOffense", "Incident"},
      {"IncdProperty", "Incident"}, {"IncdSupplement", "Incident"}, {"IncdSuspect", "Incident"},
      {"IncdVehicle", "Incident"},  {"IncdVictim", "Incident"},     {"Clery", "Incident"},
  };
  auto found = kGoverningModule.find(sReportModule);
  return found == kGoverningModule.end() ? sReportModule : found->second;
}

cvReportProtectionLevels cvSystemInfo::UserReportLevel(const std::string& reportModule) {
  const std::string moduleKey = GetCorvaneModuleForReportModule(reportModule);
  // Levels are checked from the highest down, so a user with both Print and PrintSecured gets
  // rptSecured. Holding none of the three gives rptNoAccess.
  if (ActionPermitted(moduleKey, prmtPrintSecured)) return rptSecured;
  if (ActionPermitted(moduleKey, prmtPrint)) return rptGeneral;
  if (ActionPermitted(moduleKey, prmtPrintOpen)) return rptOpen;
  return rptNoAccess;
}

std::shared_ptr<XmlNodeList> cvSystemInfo::GetReportDefsVisibleToUser(
    const std::string& sReportModule) {
  // Juvenile and adult definitions are stored under Person, while the user's level still comes
  // from the original name.
  const std::string definitionsModule =
      sReportModule == "Juvenile" || sReportModule == "Adult" ? "Person" : sReportModule;
  auto definitions = std::make_shared<cvReportDefsCache>()->GetReportDefs(definitionsModule);
  const int32_t level = UserReportLevel(sReportModule);
  // Keeps active reports whose ProtectInd is at most the user's level and whose category is not 4.
  // For rptNoAccess the bound is -1, so no report with a non-negative ProtectInd passes.
  return RequireObject(RequireObject(definitions)->DocumentElement())
      ->SelectNodes("Report[(ActiveFlag=1 or ActiveFlag='True') and ProtectInd <= " +
                    std::to_string(level) + " and ReportCategory!=4]");
}

cvReportProtectionLevels cvSystemInfo::GetReportProtectionLevel(const std::string& sReportModule,
                                                                int16_t nCategory,
                                                                int16_t nOption) {
  int step = 0;
  try {
    step = 1;
    auto definitions = std::make_shared<cvReportDefsCache>()->GetReportDefs(sReportModule);
    step = 2;
    // Category and option are numbers: nothing outside can reshape the query through them.
    const std::string category = std::to_string(nCategory);
    const std::string option = std::to_string(nOption);
    XmlNodePtr report = RequireObject(RequireObject(definitions)->DocumentElement())
                            ->SelectSingleNode("Report[ReportCategory=" + category +
                                               " and ReportOption=" + option + "]");
    step = 3;
    // A missing definition is raised as cvAbort with the module, category and option, and the
    // catch below then logs it and aborts.
    if (!report)
      throw Error(cvAbort, "GetReportProtectionLevel",
                  "Could not find report definition in cache for the report (ModuleKey = '" +
                      sReportModule + "', Category = " + category + ", Option = " + option + ")");
    step = 4;
    // ProtectInd is cast as it stands onto cvReportProtectionLevels.
    return static_cast<cvReportProtectionLevels>(CLng(Variant(RequiredText(report, "ProtectInd"))));
  } catch (...) {
    LogAndAbort({kClassName, "GetReportProtectionLevel", step});
  }
}

bool cvSystemInfo::CanPrintReport(const std::string& sReportModule, int16_t nCategory,
                                  int16_t nOption) {
  int step = 0;
  try {
    step = 1;
    const cvReportProtectionLevels userLevel = UserReportLevel(sReportModule);
    step = 2;
    // Printing is allowed when the user's level is at least the report's, so rptGeneral (1) may
    // print reports marked 0 or 1 but not 2. Any failure, such as a missing definition, is logged
    // and returns false.
    return userLevel >= GetReportProtectionLevel(sReportModule, nCategory, nOption);
  } catch (...) {
    LogOnce({kClassName, "CanPrintReport", step}, CurrentError());
    return false;
  }
}

// --- configuration ---------------------------------------------------------------------------

bool cvSystemInfo::ModuleOptionOn(const std::string& sModKey, const std::string& sOptionReq) {
  // This and the configuration queries below pass their arguments unchanged to the thread's
  // configuration service.
  return ThreadConfigurationService().ModuleOptionOn(sModKey, sOptionReq);
}

bool cvSystemInfo::FieldIsActivated(const std::string& sModKey, const std::string& sTable,
                                    const std::string& sField) {
  return ThreadConfigurationService().FieldIsActivated(sModKey, sTable, sField);
}

bool cvSystemInfo::FieldIsRequired(const std::string& sModKey, const std::string& sTable,
                                   const std::string& sField, const std::string& sSubMod) {
  return ThreadConfigurationService().FieldIsRequired(sModKey, sTable, sField, sSubMod);
}

std::string cvSystemInfo::GetDefaultValue(const std::string& sModKey, const std::string& sAttr) {
  std::string value = ThreadConfigurationService().GetDefaultValue(sModKey, sAttr);
  // Only the MIPerson alternate SSN label is adjusted, matched without regard to case and only on
  // Canadian installations. A blank or "ssn" value becomes "SIN", and any other configured label
  // is kept.
  if (LCase(sModKey) == "miperson" && LCase(sAttr) == "alternate ssn label" &&
      cvCommon::Global()->UseCanadianFormat()) {
    const std::string folded = LCase(Trim(value));
    if (folded == "ssn" || folded.empty()) value = "SIN";
  }
  return value;
}

std::string cvSystemInfo::GetModuleName(const std::string& sModKey) {
  return ThreadConfigurationService().GetModuleName(sModKey);
}

bool cvSystemInfo::ModuleIsActive(const std::string& sModKey) {
  return ThreadConfigurationService().ModuleIsActive(sModKey);
}

// --- more of the installation ----------------------------------------------------------------

bool cvSystemInfo::OldAccidentsExist() {
  return CreateComponent<AccidentHistoryService>()->OldAccidentsExist();
}

bool cvSystemInfo::Use24HourTime() {
  // A locale time setting of "1" means a 24-hour clock, and any other value reads as 12-hour.
  return GetLocaleInfoString(kLocaleUserDefault, kLocaleITime) == "1";
}

std::string cvSystemInfo::CurrentUserTempFilesPath() {
  namespace fs = std::filesystem;
  int step = 0;
  std::string name;
  std::string path;
  try {
    step = 1;
    path = ThreadApplicationInfo().TempFilesRoot();
    step = 2;
    // The root is created with any missing parents, so the user's folder then needs only one
    // level.
    if (!fs::is_directory(path)) fs::create_directories(path);
    step = 3;
    // An empty id uses the shared kNoUserFolder folder.
    name = UserFolderName(UserId());
    step = 4;
    path = (fs::path(path) / name).string();
    step = 5;
    if (!fs::is_directory(path)) fs::create_directory(path);
    return path;
  } catch (...) {
    // The log records how far the path was built; the caller then gets a generic cvAbort.
    LogOnce({kClassName, "CurrentUserTempFilesPath", step, LogStyle::kLineEquals, "",
             ", Me.UserId = '" + UserId() + "', sTempName = '" + name + "', sTempPath = '" + path +
                 "'"},
            CurrentError());
    throw Error(cvAbort, LogSource(kClassName), "Error retrieving temporary files path for user.");
  }
}

void cvSystemInfo::DeleteCurrentUserTempFiles() {
  // Getting the path creates the folder when it is absent, so remove_all then deletes the folder
  // itself along with everything in it.
  const std::string path = CurrentUserTempFilesPath();
  try {
    if (std::filesystem::is_directory(path)) std::filesystem::remove_all(path);
  } catch (...) {
    // Filesystem errors are rethrown through CurrentError().
    throw CurrentError();
  }
}

std::string cvSystemInfo::CustomReportFilesPath() {
  // The path is read from the _Global module's default values on every call.
  return GetDefaultValue("_Global", "Custom Report Files Path");
}

std::string cvSystemInfo::Version() { return CVKIT_VERSION_TEXT; }

bool cvSystemInfo::IsDevBuild() { return IsDevelopmentVersion(Version()); }

bool cvSystemInfo::IsDevelopmentVersion(const std::string& versionText) {
  // "0.0.0", which the build sets when it passes no version, counts as a development build, and so
  // does any text containing "+build".
  return versionText == "0.0.0" || Like(versionText, "*+build*");
}

Variant cvSystemInfo::MaximumCommentLength() {
  Variant result(kDefaultMaximumCommentLength);
  try {
    const Variant configured = cvCommon::Global()->GetGlobalDefaultValue("Maximum Comment Length");
    if (IsNumeric(configured)) {
      // A configured value must be numeric and above 200 to replace 1000, so 150 keeps 1000 and
      // 500 gives 500. A value beyond the 16-bit range fails CInt and also keeps the default.
      const int16_t length = CInt(configured);
      if (length > kShortestMaximumCommentLength) result = Variant(length);
    }
  } catch (...) {
    // Anything unreadable leaves the default.
  }
  return result;
}

}  // namespace cvkit
