#pragma once
// The server component's account service: the install options (the module permission
// catalogue), the installation information, user-account documents and the connection
// count; and, for administrators, creating accounts and setting passwords.
//
//   cvkit::server::AccountComponent accounts(location);
//   accounts.CreateUser({.userId = "admin", .userGroupNo = 1}, password);
//   accounts.VerifyPassword("admin", password);                  // true
//   accounts.Authenticate("admin", password);     // the account document, or nullptr
//   auto account = accounts.GetUserAccount("admin");
//   // <UserAccounts><UserAccount><UserId>admin</UserId>...<IsActive>True</IsActive>...
//
// Passwords are kept only as Argon2id hash strings (libsodium's crypto_pwhash_str) in
// UserAccount.PasswordHash, made with the cost of the server settings
// (GetPasswordHashSettings); no operation returns, stores or logs a password or its hash in
// any other place. An account without a hash matches no password.
//
// Threads: an instance belongs to one thread at a time (the library keeps one per thread);
// the statements run on the calling thread's connection. Errors of the database pass up
// unchanged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cvkit/automation/variant.h"
#include "cvkit/external/account_service.h"
#include "server/server_settings.h"

namespace cvkit::server {

// What an administrator gives for a new account.
struct NewUserAccount {
  std::string userId = {};
  int32_t userGroupNo = 1;
  Variant officerNo = Variant::Null();
  std::string firstName = {};
  std::string lastName = {};
  std::string emailAddress = {};
  // True makes the user choose a new password at the first sign-in.
  bool passwordReset = false;
};

class AccountComponent : public AccountService {
 public:
  // A service over the database at `location` (see server/connection.h).
  explicit AccountComponent(std::string location);

  // <InstallOptions> with one <Module> per row of ModuleList (in OrderNum order): ModuleNo,
  // ModuleKey, ModuleName, ActiveFlag, InstallOptions and <Permissions> holding one
  // <Permission> per row of ModulePermissions of the module (OrderNum, PermissionsDesc,
  // ActiveFlag), by OrderNum. Never nullptr.
  std::shared_ptr<XmlDocument> GetInstallOptions() override;

  // <ProductRegistration> with Registration, ProductName, VersionNumber, LicensedTo,
  // LicenseCount and DateEntered directly under the document element, from the registration
  // row (not the "UPDATE_LOCK" row); nullptr when there is none.
  std::shared_ptr<XmlDocument> GetInstallationInfo() override;

  // <UserAccounts> holding one <UserAccount> with UserId, UserGroupNo, OfficerNo, JnetID,
  // FailedLoginAttempts, LockedUntilDate, IsActive, PasswordReset, PasswordDate, FirstName,
  // LastName and EmailAddress (a NULL as an empty element with type="Null"); nullptr when
  // `userId` has no account. Never the password hash.
  std::shared_ptr<XmlDocument> GetUserAccount(const std::string& userId) override;

  // GetUserAccount(userId) when `password` matches the account's stored hash (compared in
  // constant time by libsodium); nullptr for an unknown user, an account without a hash and
  // a wrong password. Disabled, locked and expired accounts authenticate like any other.
  // After a match, a hash weaker than the configured cost (NeedsStrongerHash) is replaced
  // by one of the configured cost; a hash stronger in any respect is kept.
  std::shared_ptr<XmlDocument> Authenticate(const std::string& userId,
                                            const std::string& password) override;

  // The number of open user sessions (rows of UserSession): what the licence counts.
  int32_t GetConnectionCount() override;

  // --- administration (for the cvkit command and admin tools; not part of the library's
  // --- interface) ----------------------------------------------------------------------

  // The longest user id the UserAccount table holds, in characters.
  static constexpr size_t kUserIdMaxLength = 30;

  // Throws Error 5, its description saying why, unless `userId` is a user id an account may
  // have: not blank, well-formed UTF-8 without control or format characters (no tab, line
  // break or U+202E), at most kUserIdMaxLength characters.
  static void CheckUserId(const std::string& userId);

  // Creates the active account `account` with `password`, dated now (the Clock component).
  // Throws Error 5 when the user id fails CheckUserId or the password is empty, and the
  // database's constraint error when the user id is taken.
  void CreateUser(const NewUserAccount& account, const std::string& password);

  // Gives `userId` the password `password`, dated now, sets its reset flag to
  // `passwordReset` (true makes the user choose another at the next sign-in), and clears its
  // failed-login count and its lock. Throws Error 5 when the password is empty or there is
  // no such account.
  void SetPassword(const std::string& userId, const std::string& password,
                   bool passwordReset = false);

  // True when `userId` has an account whose stored hash matches `password`; false for an
  // unknown user, an account without a hash, and a wrong password. Nothing is counted or
  // locked here.
  bool VerifyPassword(const std::string& userId, const std::string& password);

  // An Argon2id hash string of `password` with a fresh random salt, at the configured cost
  // (or `cost`). Throws Error 5 for an empty password, Error 7 when the memory for hashing
  // is not available.
  static std::string HashPassword(const std::string& password);
  static std::string HashPassword(const std::string& password, const PasswordHashSettings& cost);

  // The cost written in Argon2id hash string `hash` ("$argon2id$v=19$m=<KiB>,t=<passes>,
  // p=<lanes>$..."); nullopt for any other text.
  static std::optional<PasswordHashSettings> HashCost(const std::string& hash);

  // True when `configured` is stronger than the cost of `hash`: no lower in passes or
  // memory, and higher in at least one. False for a hash whose cost cannot be read, so a
  // lowered setting never weakens a stored hash.
  static bool NeedsStrongerHash(const std::string& hash, const PasswordHashSettings& configured);

  // True when `hash` is a password hash string that `password` matches.
  static bool PasswordMatchesHash(const std::string& password, const std::string& hash);

 private:
  const std::string location_;
};

}  // namespace cvkit::server
