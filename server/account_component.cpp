/*
 * Serves the account operations over the database at location_, each statement running on the
 * calling thread's connection from ThreadConnection. Read queries become XML documents through
 * AppendFieldElement, FieldsDocument and ListDocument, and an empty result gives nullptr. Password
 * work goes through libsodium's Argon2id string API. EnsureSodium runs before any hashing or
 * verifying. Authenticate chains PasswordMatchesHash, NeedsStrongerHash (which reads the stored
 * cost with HashCost) and HashPassword, then returns the account through GetUserAccount. The
 * administration methods validate and hash first, then write rows dated by the Clock component.
 */
#include "server/account_component.h"

#include <sodium.h>

#include <cinttypes>
#include <cstdio>
#include <map>
#include <pugixml.hpp>
#include <utility>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/xml/xml_document.h"
#include "server/connection.h"
#include "server/master_list_component.h"
#include "server/text_checks.h"

namespace cvkit::server {
namespace {

// Source name given to every Error thrown in this file.
constexpr const char* kSource = "CVKit.Server";
// Error number used when crypto_pwhash_str_alg reports failure.
constexpr int32_t kOutOfMemory = 7;

void EnsureSodium() {
  // A function-local static, so sodium_init runs once per process even with several threads. A
  // failed start is cached too: it is never retried, and every later call throws.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw Error(kCannotCreateObject, kSource, "The password library could not start");
}

void RequirePassword(const std::string& password) {
  if (password.empty()) throw Error(kInvalidProcedureCall, kSource, "A password must not be empty");
}

// The time comes from the registered Clock component rather than the system clock, so a test can
// install a FixedClock and compare the stored dates exactly.
Date Now() { return CreateComponent<Clock>()->Now(); }

}  // namespace

AccountComponent::AccountComponent(std::string location) : location_(std::move(location)) {}

std::shared_ptr<XmlDocument> AccountComponent::GetInstallOptions() {
  auto db = ThreadConnection(location_);
  const QueryResult modules = db->Query(
      "SELECT ModuleNo, ModuleKey, ModuleName, ActiveFlag, InstallOptions FROM ModuleList "
      "ORDER BY OrderNum, ModuleNo");
  const QueryResult permissions = db->Query(
      "SELECT ModuleKey, OrderNum, PermissionsDesc, ActiveFlag FROM ModulePermissions "
      "ORDER BY ModuleKey, OrderNum");

  pugi::xml_document built;
  pugi::xml_node root = built.append_child("InstallOptions");
  // Maps each ModuleKey to that module's <Permissions> node. The second loop uses it to attach
  // permission rows without searching the XML.
  std::map<std::string, pugi::xml_node> permissionsOf;
  for (size_t i = 0; i < modules.RowCount(); ++i) {
    pugi::xml_node module = root.append_child("Module");
    for (size_t c = 0; c < modules.Columns().size(); ++c) {
      AppendFieldElement(module, modules.Columns()[c], modules.Rows()[i][c]);
    }
    // Every module gets a <Permissions> element, even one with no permission rows. emplace keeps
    // the first entry for a repeated ModuleKey, so permissions of a duplicated key all go under
    // the first such module.
    permissionsOf.emplace(CStr(modules.Value(i, "ModuleKey")), module.append_child("Permissions"));
  }
  // The query sorts permission rows by ModuleKey, then OrderNum, so the rows of one module are
  // appended in OrderNum order.
  for (size_t i = 0; i < permissions.RowCount(); ++i) {
    auto module = permissionsOf.find(CStr(permissions.Value(i, "ModuleKey")));
    if (module == permissionsOf.end()) continue;  // a definition of a module not in the list
    pugi::xml_node permission = module->second.append_child("Permission");
    // ModuleKey is not copied into <Permission>, because the parent <Module> already carries it.
    for (const char* field : {"OrderNum", "PermissionsDesc", "ActiveFlag"}) {
      AppendFieldElement(permission, field, permissions.Value(i, field));
    }
  }
  return ToXmlDocument(built);
}

std::shared_ptr<XmlDocument> AccountComponent::GetInstallationInfo() {
  // The "UPDATE_LOCK" marker row is bound as a parameter and excluded. The ORDER BY makes the row
  // order stable when several registrations exist.
  const QueryResult rows = ThreadConnection(location_)->Query(
      "SELECT Registration, ProductName, VersionNumber, LicensedTo, LicenseCount, DateEntered "
      "FROM ProductRegistration WHERE Registration <> ? ORDER BY DateEntered, Registration",
      {Variant("UPDATE_LOCK")});
  if (rows.Empty()) return nullptr;
  return FieldsDocument(rows, "ProductRegistration");
}

std::shared_ptr<XmlDocument> AccountComponent::GetUserAccount(const std::string& userId) {
  const QueryResult rows = ThreadConnection(location_)->Query(
      "SELECT UserId, UserGroupNo, OfficerNo, JnetID, FailedLoginAttempts, LockedUntilDate, "
      "IsActive, PasswordReset, PasswordDate, FirstName, LastName, EmailAddress "
      "FROM UserAccount WHERE UserId = ?",
      {Variant(userId)});
  if (rows.Empty()) return nullptr;
  return ListDocument(rows, "UserAccounts", "UserAccount");
}

std::shared_ptr<XmlDocument> AccountComponent::Authenticate(const std::string& userId,
                                                            const std::string& password) {
  auto db = ThreadConnection(location_);
  const QueryResult rows =
      db->Query("SELECT PasswordHash FROM UserAccount WHERE UserId = ?", {Variant(userId)});
  // An unknown user, a NULL hash and a wrong password all return the same nullptr.
  if (rows.Empty()) return nullptr;
  const Variant& stored = rows.Value(0, "PasswordHash");
  if (stored.IsNull()) return nullptr;
  const std::string hash = CStr(stored);
  if (!PasswordMatchesHash(password, hash)) return nullptr;
  // The settings are read only after a successful match, so a wrong password never costs a second
  // hash.
  const PasswordHashSettings configured = GetPasswordHashSettings();
  if (NeedsStrongerHash(hash, configured)) {
    // Only over the hash just verified: a password changed meanwhile is kept.
    db->Execute("UPDATE UserAccount SET PasswordHash = ? WHERE UserId = ? AND PasswordHash = ?",
                {Variant(HashPassword(password, configured)), Variant(userId), Variant(hash)});
  }
  // A second query builds the document. The hash column is not in its select list, so it cannot
  // leak into the result.
  return GetUserAccount(userId);
}

int32_t AccountComponent::GetConnectionCount() {
  const QueryResult rows =
      ThreadConnection(location_)->Query("SELECT COUNT(*) AS ConnectionCount FROM UserSession");
  // COUNT(*) always yields exactly one row, so row 0 exists even with no sessions. CLng normalises
  // whatever integer type the dialect returns.
  return CLng(rows.Value(0, "ConnectionCount"));
}

void AccountComponent::CheckUserId(const std::string& userId) {
  // Each call throws, so only the first failed check is reported. The order is blank, then a bad
  // byte or control character, then length.
  auto refuse = [](const std::string& why) {
    throw Error(kInvalidProcedureCall, kSource, "the user id " + why);
  };
  if (Trim(userId).empty()) refuse("may not be blank");
  const std::u32string characters = CodePoints(userId);
  for (char32_t c : characters) {
    // CodePoints gives a byte outside a well-formed sequence as U+DC80-U+DCFF.
    if (c >= 0xDC80 && c <= 0xDCFF) refuse("is not valid UTF-8 text");
    if (IsControlOrFormatCharacter(c))
      refuse("may not hold control or format characters (tabs, line breaks, direction marks)");
  }
  // The length counts code points, not bytes. Thirty two-byte characters (60 bytes) pass, and 31
  // characters fail.
  if (characters.size() > kUserIdMaxLength)
    refuse("may have at most " + std::to_string(kUserIdMaxLength) + " characters");
}

void AccountComponent::CreateUser(const NewUserAccount& account, const std::string& password) {
  CheckUserId(account.userId);
  // CheckUserId runs first and hashing second. Either can throw Error 5 before the clock is read
  // or anything is written.
  const std::string hash = HashPassword(password);
  const Date now = Now();
  // Empty optional text is stored as NULL rather than as an empty string.
  auto text = [](const std::string& value) {
    return value.empty() ? Variant::Null() : Variant(value);
  };
  // New accounts start active with zero failed logins. PasswordDate, DateEntered and LastUpdated
  // share one timestamp. A taken UserId makes the INSERT fail with the database's own error.
  ThreadConnection(location_)->Execute(
      "INSERT INTO UserAccount (UserId, UserGroupNo, OfficerNo, FirstName, LastName, "
      "EmailAddress, IsActive, FailedLoginAttempts, PasswordReset, PasswordDate, PasswordHash, "
      "DateEntered, LastUpdated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {Variant(account.userId), Variant(account.userGroupNo), account.officerNo,
       text(account.firstName), text(account.lastName), text(account.emailAddress), Variant(true),
       Variant(int16_t{0}), Variant(account.passwordReset), Variant(now), Variant(hash),
       Variant(now), Variant(now)});
}

void AccountComponent::SetPassword(const std::string& userId, const std::string& password,
                                   bool passwordReset) {
  // Hashing comes before the UPDATE, so an empty password throws without touching the row.
  const std::string hash = HashPassword(password);
  const Date now = Now();
  const int64_t changed = ThreadConnection(location_)->Execute(
      "UPDATE UserAccount SET PasswordHash = ?, PasswordDate = ?, PasswordReset = ?, "
      "FailedLoginAttempts = ?, LockedUntilDate = NULL, LastUpdated = ? WHERE UserId = ?",
      {Variant(hash), Variant(now), Variant(passwordReset), Variant(int16_t{0}), Variant(now),
       Variant(userId)});
  // Execute returns the number of rows changed. Zero means no row had this UserId, which becomes
  // Error kInvalidProcedureCall.
  if (changed == 0) {
    throw Error(kInvalidProcedureCall, kSource, "There is no user account '" + userId + "'");
  }
}

bool AccountComponent::VerifyPassword(const std::string& userId, const std::string& password) {
  const QueryResult rows = ThreadConnection(location_)->Query(
      "SELECT PasswordHash FROM UserAccount WHERE UserId = ?", {Variant(userId)});
  if (rows.Empty()) return false;
  const Variant& hash = rows.Value(0, "PasswordHash");
  return !hash.IsNull() && PasswordMatchesHash(password, CStr(hash));
}

std::string AccountComponent::HashPassword(const std::string& password) {
  // The server settings are read on each call, so a changed cost applies to the next hash made.
  return HashPassword(password, GetPasswordHashSettings());
}

std::string AccountComponent::HashPassword(const std::string& password,
                                           const PasswordHashSettings& cost) {
  RequirePassword(password);
  EnsureSodium();
  // crypto_pwhash_STRBYTES bounds the string libsodium writes, including its terminating zero. The
  // return converts the buffer up to that zero.
  char hash[crypto_pwhash_STRBYTES];
  // passes is the opslimit and memoryBytes the memlimit. A nonzero result, such as an unattainable
  // memory limit, is thrown as kOutOfMemory.
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), cost.passes, cost.memoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw Error(kOutOfMemory, kSource, "Out of memory while hashing a password");
  }
  return hash;
}

bool AccountComponent::PasswordMatchesHash(const std::string& password, const std::string& hash) {
  EnsureSodium();
  // The hash string must hold its terminating zero within crypto_pwhash_STRBYTES.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  // Only 0 means a match. A malformed hash string gives a nonzero result and therefore false, not
  // an error.
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::optional<PasswordHashSettings> AccountComponent::HashCost(const std::string& hash) {
  uintmax_t memoryKiB = 0;
  uintmax_t passes = 0;
  unsigned version = 0;
  unsigned lanes = 0;
  int consumed = 0;
  // Exactly four conversions are required. consumed stays 0 unless the text matched through the
  // "$" after p. For example, "$argon2id$v=19$m=16,t=2,p=1$..." gives KiB 16 and 2 passes, while
  // "$argon2id$v=19$m=16" converts only two values and fails. The SIZE_MAX/1024 bound keeps the
  // multiplication below from wrapping.
  if (std::sscanf(hash.c_str(), "$argon2id$v=%u$m=%" SCNuMAX ",t=%" SCNuMAX ",p=%u$%n", &version,
                  &memoryKiB, &passes, &lanes, &consumed) != 4 ||
      consumed == 0 || memoryKiB == 0 || passes == 0 || memoryKiB > SIZE_MAX / 1024) {
    return std::nullopt;
  }
  // Version and lanes are parsed to check the shape but are not returned. In the example above,
  // m=16 yields 16 × 1024 = 16384 bytes.
  return PasswordHashSettings{.passes = passes, .memoryBytes = memoryKiB * 1024};
}

bool AccountComponent::NeedsStrongerHash(const std::string& hash,
                                         const PasswordHashSettings& configured) {
  const std::optional<PasswordHashSettings> stored = HashCost(hash);
  if (!stored) return false;
  // libsodium writes the memory in whole KiB.
  const size_t configuredMemory = configured.memoryBytes / 1024 * 1024;
  const bool noneLower =
      configured.passes >= stored->passes && configuredMemory >= stored->memoryBytes;
  const bool oneHigher =
      configured.passes > stored->passes || configuredMemory > stored->memoryBytes;
  // Both conditions must hold. Against a stored {2 passes, 16384}, a setting of {3, 8192} raises
  // passes but lowers memory, so noneLower is false and the hash is kept.
  return noneLower && oneHigher;
}

}  // namespace cvkit::server
