#pragma once
// The product's account and login service. The library reaches one per thread through
// GetAccountService (cvkit/core/system_info_module.h).
//
//   auto accounts = cvkit::GetAccountService();
//   auto options = accounts->GetInstallOptions();
//   if (options) { /* read the installation's options */ }
//   auto account = accounts->GetUserAccount("jdoe");
//   if (account) account->SelectSingleNode("*/UserAccount/FailedLoginAttempts")->Text();
//   accounts->GetInstallationInfo()->DocumentElement()->SelectSingleNode("VersionNumber");
//   accounts->Authenticate("jdoe", password);   // the account, or nullptr when refused
//
// There is no shipped default; the server component implements it. Errors of the service
// pass up unchanged.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"

namespace cvkit {

class XmlDocument;

class AccountService : public virtual Object {
 public:
  // The installation's options as an XML document, or nullptr when the installation has
  // none: the module permission catalogue, one element "Module" per module under the
  // document element, each with the children "ModuleKey" and "Permissions", which holds one
  // "Permission" per defined permission with the children "OrderNum" (the permission's bit)
  // and "ActiveFlag".
  virtual std::shared_ptr<XmlDocument> GetInstallOptions() = 0;

  // The installation information (the product registration) as an XML document whose
  // document element holds the fields as child elements, among them "VersionNumber"; nullptr
  // when the installation is not registered.
  virtual std::shared_ptr<XmlDocument> GetInstallationInfo() = 0;

  // The account of `userId` (compared exactly) as a user-account document: the document
  // element holds one "UserAccount" element with the children "UserId", "UserGroupNo",
  // "OfficerNo", "JnetID", "FailedLoginAttempts", "LockedUntilDate", "IsActive",
  // "PasswordReset" and "PasswordDate" (booleans "True"/"False", dates as text CDate reads,
  // a field without a value empty). nullptr when there is no such account.
  virtual std::shared_ptr<XmlDocument> GetUserAccount(const std::string& userId) = 0;

  // The account of `userId` as GetUserAccount gives it when `password` is that account's
  // password; nullptr when the credentials are refused (an unknown user, a wrong password,
  // an account without a password). Disabled, locked and expired accounts authenticate like
  // any other: the library's own checks decide what follows. Nothing is counted or locked
  // here, and the password is never logged or kept.
  virtual std::shared_ptr<XmlDocument> Authenticate(const std::string& userId,
                                                    const std::string& password) = 0;

  // The number of connections the installation counts against its licence.
  virtual int32_t GetConnectionCount() = 0;
};

}  // namespace cvkit
