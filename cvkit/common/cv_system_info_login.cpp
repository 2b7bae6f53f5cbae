// Login, logout and account lockout of cvSystemInfo.
#include <climits>
#include <cstdlib>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/format.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/text_formatter.h"
#include "cvkit/external/workstation_info.h"
#include "cvkit/workstation/session_manager.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// Used as the source of cvInvalidUserLogin and as the prefix of the source raised by
// GetSessionTypeString.
constexpr const char* kClassName = "cvSystemInfo";
// The source of every refusal raised by HandleSuccessfulAuthentication, including the error for an
// account that cannot be found.
constexpr const char* kChecksSource = "HandleSuccessfulAuthentication";
// LockUser adds this many minutes ("n" interval of DateAdd) to the current time to get
// LockedUntilDate.
constexpr int32_t kLockMinutes = 10;

// Runs `body`; any failure becomes Error 5 with `source` and the description `leading` +
// the failure's source + "] " + its description.
template <class Body>
auto Wrapped(const char* source, const std::string& leading, Body&& body) {
  // The return type is deduced from `body`, so callers get its value (a count, a flag or the
  // Execute result) when nothing fails.
  try {
    return body();
  } catch (...) {
    // Only the caught error's source and description survive, inside the new text; its number is
    // replaced by Error 5.
    const Error caught = CurrentError();
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), source,
                leading + caught.Source() + "] " + caught.Description());
  }
}

// The reader's form: "An unexpected error occurred while <activity>: [".
template <class Body>
auto Reading(const char* reader, const std::string& activity, Body&& body) {
  // Example: activity "checking account lockout status" and a failure with source "X" and
  // description "Y" give source "IsAccountLocked" and "An unexpected error occurred while checking
  // account lockout status: [X] Y".
  return Wrapped(reader, "An unexpected error occurred while " + activity + ": [",
                 std::forward<Body>(body));
}

// The element `field` of the account's UserAccount, or nullptr when it is absent.
XmlNodePtr AccountField(const std::shared_ptr<XmlDocument>& account, const std::string& field) {
  // A null account or a document without a root element fails in RequireObject; the readers below
  // turn that into Error 5 through Reading.
  return RequireObject(RequireObject(account)->DocumentElement())
      ->SelectSingleNode("UserAccount/" + field);
}

// The leading whole number of `text` as a setting reads it: blanks, an optional sign and
// digits; 0 when the text starts otherwise.
int32_t LeadingNumber(const std::string& text) {
  // strtol skips leading blanks, takes a sign and stops at the first non-digit: "  12 days" gives
  // 12, "abc" gives 0. The clamping keeps a wider long inside int32_t.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Every moment in this file (lock end, expiry test) comes from this Clock component, so lock and
// expiry use the same time source.
Date Now() { return CreateComponent<Clock>()->Now(); }

// A missing FailedLoginAttempts element counts as 0, so an account that has never failed starts
// from nothing.
int32_t GetFailedLoginAttempts(const std::shared_ptr<XmlDocument>& account) {
  return Reading("GetFailedLoginAttempts", "retrieving login attempts", [&] {
    XmlNodePtr field = AccountField(account, "FailedLoginAttempts");
    return field ? LeadingNumber(field->Text()) : 0;
  });
}

// A missing IsActive element means active; only a present element whose text converts to false
// disables the account.
bool IsAccountDisabled(const std::shared_ptr<XmlDocument>& account) {
  return Reading("IsAccountDisabled", "checking account disabled status", [&] {
    XmlNodePtr field = AccountField(account, "IsActive");
    return field && !CBool(Variant(field->Text()));
  });
}

// A missing PasswordReset element means no reset is required.
bool IsPasswordResetRequired(const std::shared_ptr<XmlDocument>& account) {
  return Reading("IsPasswordResetRequired", "checking account password reset status", [&] {
    XmlNodePtr field = AccountField(account, "PasswordReset");
    return field && CBool(Variant(field->Text()));
  });
}

// A missing element or a text that is not a date means unlocked; otherwise the account stays
// locked until DateHasExpired reports the date as past.
bool IsAccountLocked(const std::shared_ptr<XmlDocument>& account) {
  return Reading("IsAccountLocked", "checking account lockout status", [&] {
    XmlNodePtr field = AccountField(account, "LockedUntilDate");
    if (!field) return false;
    const Variant until(field->Text());
    if (!IsDate(until)) return false;
    return !cvCommon::Global()->DateHasExpired(Variant(CDate(until)));
  });
}

// The moment the lock ends, or Empty when the account holds no date.
Variant GetLockedUntilDate(const std::shared_ptr<XmlDocument>& account) {
  // Login calls this only after IsAccountLocked answered true, so there a date is present.
  return Reading("GetLockedUntilDate", "getting account locked until date", [&] {
    XmlNodePtr field = AccountField(account, "LockedUntilDate");
    if (!field) return Variant::Empty();
    const Variant until(field->Text());
    return IsDate(until) ? Variant(CDate(until)) : Variant::Empty();
  });
}

// A schedule of 0, a negative one or a non-numeric one turns expiry off. Example: schedule "90"
// and PasswordDate 1 January give expiry once now is later than 1 April.
bool IsPasswordExpired(cvSystemInfo& info, const std::shared_ptr<XmlDocument>& account) {
  return Reading("IsPasswordExpired", "checking expired password status", [&] {
    const int32_t days = LeadingNumber(info.GetDefaultValue("_Global", "Password Reset Schedule"));
    if (days <= 0) return false;
    XmlNodePtr field = AccountField(account, "PasswordDate");
    if (!field) return false;
    const Variant changed(field->Text());
    if (!IsDate(changed)) return false;
    return Now() > DateAdd("d", days, CDate(changed));
  });
}

// Counts the user's sessions of this type on every device. Login deletes this device's sessions
// first, so a true answer means a session elsewhere. No row answers false.
bool HasUserSession(DataAccess& db, const std::string& userId, int32_t sessionType) {
  return Reading("HasUserSession", "checking for existing user session", [&] {
    auto row = db.QueryRow(
        "SELECT COUNT(*) AS SessionCount FROM UserSession WHERE UserId = " + db.QuoteText(userId) +
        " AND SessionType = " + std::to_string(sessionType));
    return row && CLng(row->Item(Variant("SessionCount"))) > 0;
  });
}

// Gives the client name placed into the cvAlreadyLoggedIn message. Any other type raises Error 5
// with source "cvSystemInfo.GetSessionTypeString".
std::string GetSessionTypeString(int32_t sessionType) {
  switch (sessionType) {
    case CorvaneUserSession:
      return "Corvane";
    case RondelUserSession:
      return "Rondel";
    case TallyslipSession:
      return "Tallyslip";
    default:
      throw Error(RuntimeErrorNumber(kInvalidProcedureCall),
                  std::string(kClassName) + ".GetSessionTypeString",
                  "Unknown session type " + std::to_string(sessionType));
  }
}

// The catalogue text of `code` with its placeholders filled by the text formatter.
std::string FormattedMessage(int32_t code, const std::vector<Variant>& values) {
  return CreateComponent<TextFormatter>()->Format(MessageText(code), values);
}

// The user id goes in as a parameter rather than being spliced into the statement text.
void IncrementFailedLoginAttempts(DataAccess& db, const std::string& userId) {
  Wrapped("IncrementFailedLoginAttempts",
          "An unexpected error occurred while incrementing failed login counter for user "
          "account '" +
              userId + "': [",
          [&] {
            // One statement, so failures on several workstations at once each count.
            return db.Execute(std::string("UPDATE ") + "   UserAccount " + "SET " +
                                  "   FailedLoginAttempts = (FailedLoginAttempts + 1) " + "WHERE " +
                                  "   UserId = ?",
                              VariantArray{{Variant(userId)}});
          });
}

// Setting the count to 0 together with the lock means that, after the 10 minutes pass, counting
// starts again from nothing.
void LockUser(DataAccess& db, const std::string& userId) {
  Wrapped("LockUser", "An unexpected error occurred while locking user account '" + userId + "': [",
          [&] {
            return db.Execute(
                "UPDATE UserAccount SET FailedLoginAttempts = ?, LockedUntilDate = ? WHERE "
                "UserId = ?",
                VariantArray{{Variant(int16_t{0}), Variant(DateAdd("n", kLockMinutes, Now())),
                              Variant(userId)}});
          });
}

// Only sessions matching user, client kind and device are removed; the user's sessions on other
// devices remain and are then caught by HasUserSession.
void DeleteOrphanUserSessions(DataAccess& db, const std::string& userId, int32_t sessionType,
                              const std::string& deviceName) {
  Wrapped(
      "DeleteOrphanUserSessions",
      "An unexpected error occurred while cleaning up orphan sessions for user '" + userId + "': [",
      [&] {
        return db.Execute(
            "DELETE FROM UserSession WHERE UserId = ? AND SessionType = ? AND DeviceName = ?",
            VariantArray{{Variant(userId), Variant(sessionType), Variant(deviceName)}});
      });
}

// `throw;` rethrows cvDbUpdateInProgress as it was raised. Every other failure becomes Error 5
// with source "CreateUserSession".
std::shared_ptr<Session> CreateUserSession(const std::string& userId, const std::string& deviceName,
                                           int32_t sessionType) {
  try {
    return GetSessionManager()->CreateSession(userId, deviceName, sessionType);
  } catch (...) {
    const Error caught = CurrentError();
    if (caught.Number() == cvDbUpdateInProgress) throw;
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), "CreateUserSession",
                "An unexpected error occurred while creating a user session: [" + caught.Source() +
                    "] " + caught.Description());
  }
}

// Counts a refused login against an existing, active account when lockout is on, and locks
// the account once the count reaches the maximum.
void HandleFailedLogin(cvSystemInfo& info, DataAccess& db, const std::string& userId) {
  // An unknown user id counts nothing. A failure anywhere in this function propagates out of Login
  // in place of cvInvalidUserLogin.
  auto account = GetAccountService()->GetUserAccount(userId);
  if (!account) return;
  // A setting that is missing or not a number reads 0, which turns lockout off.
  const int32_t maximum =
      LeadingNumber(info.GetDefaultValue("_Global", "Max Failed Logins Before Lockout"));
  if (maximum < 1) return;
  if (IsAccountDisabled(account)) return;
  IncrementFailedLoginAttempts(db, userId);
  // Read the count back: other workstations may have counted failures meanwhile.
  const int32_t attempts = GetFailedLoginAttempts(GetAccountService()->GetUserAccount(userId));
  // The lock is taken once attempts reach the maximum. Example: with maximum 3, the third failure
  // reads back 3, and 3 - 3 = 0 < 1 locks the account.
  if (maximum - attempts < 1) LockUser(db, userId);
}

// The checks after the password was accepted, in order; the account to make current.
std::shared_ptr<XmlDocument> HandleSuccessfulAuthentication(cvSystemInfo& info, DataAccess& db,
                                                            const std::string& userId,
                                                            int32_t sessionType) {
  // Looks the account up by the id as typed. The first failing check below decides the error, in
  // the order disabled, session, reset, expired.
  auto account = GetAccountService()->GetUserAccount(userId);
  if (!account)
    throw Error(RuntimeErrorNumber(kInvalidProcedureCall), kChecksSource,
                "Unexpected error: User '" + userId + "' not found");
  if (IsAccountDisabled(account))
    throw Error(cvUserAccountDisabled, kChecksSource, MessageText(cvUserAccountDisabled));
  if (HasUserSession(db, userId, sessionType))
    throw Error(cvAlreadyLoggedIn, kChecksSource,
                FormattedMessage(cvAlreadyLoggedIn, {Variant(GetSessionTypeString(sessionType))}));
  if (IsPasswordResetRequired(account))
    throw Error(cvPasswordResetRequired, kChecksSource, MessageText(cvPasswordResetRequired));
  if (IsPasswordExpired(info, account))
    throw Error(cvPasswordExpired, kChecksSource, MessageText(cvPasswordExpired));
  return account;
}

}  // namespace

std::string cvSystemInfo::Login(const std::string& sUserId, const std::string& sPswd,
                                const std::string& DeviceName) {
  const std::string deviceName =
      DeviceName.empty() ? CreateComponent<WorkstationInfo>()->ComputerName() : DeviceName;
  // Without a data access object, Login fails here before any account is read.
  DataAccess& db = *RequireObject(dataAccess_);

  // The lock is checked before Authenticate, so a locked account's password is never tried. An
  // unknown id skips this check.
  auto known = GetAccountService()->GetUserAccount(sUserId);
  if (known && IsAccountLocked(known)) {
    // The unlock moment is shown in the library's common date-time format inside the catalogue
    // message.
    const std::string until =
        Format(GetLockedUntilDate(known), cvCommon::Global()->CommonDateTimeFormat());
    throw Error(cvUserAccountLocked, kLibrarySource,
                FormattedMessage(cvUserAccountLocked, {Variant(until)}));
  }

  // A null document means the credentials were refused. It is the only path that counts failures.
  auto account = GetAccountService()->Authenticate(sUserId, sPswd);
  if (!account) {
    HandleFailedLogin(*this, db, sUserId);
    throw Error(cvInvalidUserLogin, kClassName, MessageText(cvInvalidUserLogin));
  }

  const int32_t sessionType = GetSessionManager()->ClientSessionType();
  // Orphan deletion and the new session use the authenticated account's own UserId. A missing
  // element fails through RequireObject.
  const std::string userId = RequireObject(AccountField(account, "UserId"))->Text();
  // Deleting before the checks means old sessions on this device go even when a check then refuses
  // the login.
  DeleteOrphanUserSessions(db, userId, sessionType, deviceName);
  // The user becomes current before the session is created, so a failure in CreateUserSession
  // leaves this user current.
  SetCurrentUser(HandleSuccessfulAuthentication(*this, db, sUserId, sessionType));
  return CreateUserSession(userId, deviceName, sessionType)->SessionId();
}

void cvSystemInfo::Logout(const std::string& SessionId) {
  if (!SessionId.empty()) GetSessionManager()->DeleteSession(SessionId);
}

void cvSystemInfo::UnlockUser(const std::string& sUserId) {
  DataAccess& db = *RequireObject(dataAccess_);
  Wrapped("UnlockUser",
          "An unexpected error occurred while unlocking user account '" + sUserId + "': [", [&] {
            // Clearing LockedUntilDate and the count lets the next Login pass the lock check and
            // start counting from 0.
            return db.Execute(
                "UPDATE UserAccount SET FailedLoginAttempts = ?, LockedUntilDate = NULL WHERE "
                "UserId = ?",
                VariantArray{{Variant(int16_t{0}), Variant(sUserId)}});
          });
}

}  // namespace cvkit
