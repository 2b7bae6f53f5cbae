#pragma once
// The library's window on the installation: the home agency's identity, the system
// configuration (module options, activated and required fields, default values, module
// names), version texts, paths, the current user and what that user may do, and which
// reports the user may see and print. Reached as `Singletons::CorvaneCore()->SystemInfo()`,
// one per thread; hosts cannot create it by name.
//
//   auto info = Singletons::CorvaneCore()->SystemInfo();
//   info->FieldIsRequired("Incident", "Incident", "ReportDate");
//   info->AgencyName();                       // "Harrisville Police Department"
//   info->SwitchUser("jsmith");
//   info->ActionPermitted("Incident", prmtEdit);
//   info->CanPrintReport("IncdVictim", 2, 1);
//
// Configuration questions go to the thread's configuration service and pass its errors up
// unchanged. The other members say how they fail: most fall back to a fixed answer, a few
// log once and raise cvAbort (the library's error convention).

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/automation/variant.h"
#include "cvkit/common/cv_report_protection_levels.h"
#include "cvkit/reference/cv_permission_constants.h"

namespace cvkit {

class DataAccess;
class XmlDocument;
class XmlNodeList;
class cvAgenciesCache;
class cvPreferences;

class cvSystemInfo : public virtual Object {
 public:
  // Creates the instance's own data access object. A failure there is logged and the
  // instance is still created (without one).
  cvSystemInfo();
  ~cvSystemInfo() override;

  // --- the home agency ------------------------------------------------------------------
  // The home agency's number: always 1.
  int16_t AgencyNo();
  // The home agency's fields, from the thread's agencies cache: "" for a field the agency
  // does not fill, and "<agency record not properly defined>" when the lookup fails for any
  // reason (nothing is logged or raised here). State and jurisdiction are codes, the state
  // name and county descriptions; the population is a number as text.
  std::string AgencyORINbr();
  std::string AgencyName();
  std::string AgencyAddress();
  std::string AgencyAddress2();
  std::string AgencyCity();
  std::string AgencyState();
  std::string AgencyStateName();
  std::string AgencyZip();
  std::string AgencyPhone();
  std::string AgencyCounty();
  std::string AgencyJurisdiction();
  std::string AgencyPopulation();

  // --- versions and environment -----------------------------------------------------------
  // The server component's version ("Version" of its server information); "3.0.0" when it
  // cannot be read.
  std::string ServerVersion();
  // The current user's id; "" until a login or SwitchUser makes a user current.
  std::string UserId();
  // The current user's id with the state's justice network (JnetID). Throws Error 91 when no
  // user is current.
  std::string LejisId();
  // The application's folder, from the ApplicationInfo component.
  std::string AppPath();
  // Whether the database is a Microsoft Access or a SQL Server database, as this instance's
  // data access object says. Throws Error 91 when it has none; its errors pass up.
  bool IsAccess();
  bool IsSQLServer();
  // The current user's officer number as a Long, or Null when the account has none (or a
  // text that is no number). Throws Error 91 when no user is current.
  Variant OfficerNo();
  // The installed product's version ("VersionNumber" of the installation information, read
  // once per thread through the account service). A failure to read it is logged; then, and
  // when the installation is not registered, the answer is
  // "<database error - check error log for more information>".
  std::string ProductVersion();
  // True when this process is the mobile field client (the ClientUtility component).
  bool IsWirelessMode();

  // --- the current user and permissions ---------------------------------------------------
  // Makes `sUserId` the current user without a login, reading the account from the account
  // service. Nothing happens when `sUserId` is the current user (ignoring case). A failure,
  // an unknown user among them, is logged and not raised; the previous user then stays
  // current.
  void SwitchUser(const std::string& sUserId);
  // Whether the current user's group may perform `lAction` in module `sModuleKey` (the
  // user-groups cache decides). False when no user is current; any failure is logged and
  // answers false.
  bool ActionPermitted(const std::string& sModuleKey, cvPermissionConstants lAction);
  // Whether the current user may use module `sModuleKey`: the module is active and the user
  // holds at least one of the permissions the install options define for it. Loads the
  // install options when the thread has none. Failures are logged once and raised as cvAbort.
  bool UserHasModuleAccess(const std::string& sModuleKey);
  // Whether the current user may print anything in module `sModuleKey` (open, general or
  // secured reports). Failures are logged once and raised as cvAbort.
  bool UserHasPrintAccess(const std::string& sModuleKey);

  // --- login, logout and account lockout --------------------------------------------------
  // Logs `sUserId` in with `sPswd` from device `DeviceName` (the workstation's computer name
  // when ""), and returns the new session's id. In order:
  //   - a locked account (LockedUntilDate later than now) raises cvUserAccountLocked, naming
  //     the moment it unlocks, before the password is tried;
  //   - refused credentials raise cvInvalidUserLogin (source "cvSystemInfo"); with the
  //     _Global setting "Max Failed Logins Before Lockout" above 0, the failure is counted
  //     on an existing, active account, and the count reaching the maximum locks the account
  //     for 10 minutes and starts the count again from 0;
  //   - older sessions of the user, client kind and device are deleted;
  //   - a disabled account raises cvUserAccountDisabled, a session of the same client kind
  //     cvAlreadyLoggedIn, a required reset cvPasswordResetRequired, a password older than
  //     "Password Reset Schedule" days cvPasswordExpired (all with source
  //     "HandleSuccessfulAuthentication"); no session is created then;
  //   - the user becomes current and the session is created: cvDbUpdateInProgress, passed
  //     up unchanged, while the database is being updated.
  // The password goes only to the account service: no error text or log entry holds it.
  std::string Login(const std::string& sUserId, const std::string& sPswd,
                    const std::string& DeviceName = "");
  // Deletes the session `SessionId` (through the thread's session registry); "" does
  // nothing. The current user stays current.
  void Logout(const std::string& SessionId);
  // Unlocks `sUserId` at once and sets its failure count to 0. Throws Error 5 (source
  // "UnlockUser") naming the user and the database's error when the update fails.
  void UnlockUser(const std::string& sUserId);

  // --- the current user's preferences -----------------------------------------------------
  // The current user's preferences: read when first asked for, then the same object until
  // the current user changes (SwitchUser, a login), which drops it. Throws Error 5 when no
  // user is current; a failure to read them is logged once and raised as cvAbort. Nothing is
  // kept after a failure, so the next call tries again.
  std::shared_ptr<cvPreferences> UserPrefs();

 private:
  std::shared_ptr<cvPreferences> userPrefs_;

 public:
  // --- reports ----------------------------------------------------------------------------
  // The module whose permissions govern the reports of report module `sReportModule`
  // (compared exactly): "Adult" and "Juvenile" give "MIPerson"; "Person", "Business",
  // "Property", "Vehicle" and "Location" give "MI" + the name; "Arrest", "Clery" and the
  // incident parts ("IncdArrest", "IncdVictim", ...) give "Incident"; any other text is
  // returned as it is.
  std::string GetCorvaneModuleForReportModule(const std::string& sReportModule);
  // The active report definitions ("Report" elements) of `sReportModule` that the current
  // user's report level allows, leaving out category 4. "Adult" and "Juvenile" read the
  // definitions of "Person". Errors of the report definitions pass up (as cvAbort).
  std::shared_ptr<XmlNodeList> GetReportDefsVisibleToUser(const std::string& sReportModule);
  // Whether the current user's report level in `sReportModule` reaches the protection of
  // report (`nCategory`, `nOption`). Any failure is logged (unless already logged) and
  // answers false.
  bool CanPrintReport(const std::string& sReportModule, int16_t nCategory, int16_t nOption);
  // The protection of report (`nCategory`, `nOption`) of `sReportModule` (its ProtectInd).
  // Throws cvAbort, not logged, with the source "GetReportProtectionLevel" and a description
  // naming module, category and option when the report is not defined; other failures are
  // logged once and raised as cvAbort.
  cvReportProtectionLevels GetReportProtectionLevel(const std::string& sReportModule,
                                                    int16_t nCategory, int16_t nOption);

  // --- configuration ----------------------------------------------------------------------
  // Whether option `sOptionReq` of module `sModKey` is on. Configuration errors pass up
  // unchanged, as for every configuration member below.
  bool ModuleOptionOn(const std::string& sModKey, const std::string& sOptionReq);
  // Whether field `sField` of table `sTable` is switched on for module `sModKey`.
  bool FieldIsActivated(const std::string& sModKey, const std::string& sTable,
                        const std::string& sField);
  // Whether field `sField` of table `sTable` must be filled in module `sModKey`
  // (optionally within sub-module `sSubMod`).
  bool FieldIsRequired(const std::string& sModKey, const std::string& sTable,
                       const std::string& sField, const std::string& sSubMod = "");
  // The configured default value of `sAttr` in module `sModKey`. The alternate SSN label of
  // the person index reads "SIN" under the Canadian format when nothing but "SSN" (in any
  // case) or nothing at all is configured.
  std::string GetDefaultValue(const std::string& sModKey, const std::string& sAttr);
  // The configured display name of module `sModKey`.
  std::string GetModuleName(const std::string& sModKey);
  // Whether module `sModKey` is active.
  bool ModuleIsActive(const std::string& sModKey);

  // --- more of the installation -----------------------------------------------------------
  // The number of connections the installation counts, from the account service (its errors
  // pass up).
  int32_t GetConnectionCount();
  // Whether the database holds accidents of the old accident module (the
  // AccidentHistoryService component; its errors pass up).
  bool OldAccidentsExist();
  // Whether the user's locale shows times on the 24-hour clock.
  bool Use24HourTime();
  // The current user's temporary-files folder: the user id (or "_nouser" when no user is
  // current) under the ApplicationInfo component's temporary-files root, both created when
  // missing. A failure is logged and raised as cvAbort with the description "Error
  // retrieving temporary files path for user."; so is a user id that names no single
  // folder ("..", "a/b").
  std::string CurrentUserTempFilesPath();
  // Deletes the current user's temporary-files folder with everything in it. Raises as
  // CurrentUserTempFilesPath does, and the file system's error when deleting fails.
  void DeleteCurrentUserTempFiles();
  // The configured folder of custom reports (default value "Custom Report Files Path" of
  // "_Global").
  std::string CustomReportFilesPath();
  // The library's own version, for example "0.1.0".
  std::string Version();
  // True for a development build of the library: its version is "0.0.0" or carries
  // "+build".
  bool IsDevBuild();
  // The longest comment text allowed, as an Integer: the configured "Maximum Comment
  // Length" when it is a number above 200 that fits an Integer, otherwise 1000. Never
  // raises.
  Variant MaximumCommentLength();

  // For the library's own use.
  // The instance's data access object, or nullptr when creating it failed.
  std::shared_ptr<DataAccess> DataAccessObject() const { return dataAccess_; }
  // Whether `versionText` is that of a development build ("0.0.0", or matching "*+build*").
  static bool IsDevelopmentVersion(const std::string& versionText);

 private:
  // Makes account document `document` the current user's: the document and the user id
  // change together, the previous user's preferences are dropped, and the run-time context
  // is told. Nothing changes when the document holds no user id. Failures are logged once
  // and raised as cvAbort.
  void SetCurrentUser(const std::shared_ptr<XmlDocument>& document);
  // Reads the installation information through the account service into the thread's
  // state. Failures are logged once and raised as cvAbort.
  void LoadProductRegInfo();
  // The current user's report level in `reportModule`: the highest print permission the
  // user holds in the module that governs it, rptNoAccess when none.
  cvReportProtectionLevels UserReportLevel(const std::string& reportModule);
  // Field `field` of the home agency, or the fallback text on any failure.
  std::string AgencyText(std::string (cvAgenciesCache::*field)(const Variant&));

  std::shared_ptr<DataAccess> dataAccess_;
};

}  // namespace cvkit
