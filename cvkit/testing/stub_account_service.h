#pragma once
// An account service whose answers the test sets: the install options and the installation
// information (none until set), user accounts by id, and the connection count. Every call is
// counted, and the calls can be made to fail.
//
//   auto accounts = std::make_shared<cvkit::StubAccountService>();
//   accounts->SetInstallOptions(optionsDocument);
//   accounts->SetUserAccount("jdoe", accountDocument);
//   accounts->SetPassword("jdoe", "s3cret");     // Authenticate("jdoe", "s3cret") answers it
//   cvkit::ScopedComponent<cvkit::AccountService> useAccounts(accounts);
//
// Safe to share between threads: every member locks.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cvkit/automation/error.h"
#include "cvkit/external/account_service.h"

namespace cvkit {

class StubAccountService : public AccountService {
 public:
  // Each answers what was set (nullptr, or 0, before), or throws the error set by FailWith.
  std::shared_ptr<XmlDocument> GetInstallOptions() override;
  std::shared_ptr<XmlDocument> GetInstallationInfo() override;
  // The document set for exactly `userId`, nullptr for any other id.
  std::shared_ptr<XmlDocument> GetUserAccount(const std::string& userId) override;
  // The account set for `userId` when `password` is the password set for it, else nullptr
  // (also for an account without a password). Counted with AuthenticateCalls.
  std::shared_ptr<XmlDocument> Authenticate(const std::string& userId,
                                            const std::string& password) override;
  int32_t GetConnectionCount() override;

  void SetInstallOptions(std::shared_ptr<XmlDocument> document);
  void SetInstallationInfo(std::shared_ptr<XmlDocument> document);
  // Makes GetUserAccount(userId) answer `document` (nullptr removes the account).
  void SetUserAccount(const std::string& userId, std::shared_ptr<XmlDocument> document);
  // Makes `password` the password of `userId` (the account itself is set apart).
  void SetPassword(const std::string& userId, const std::string& password);
  void SetConnectionCount(int32_t count);
  // Makes every operation throw `error` (nullopt: answer again).
  void FailWith(std::optional<Error> error);

  int InstallOptionsCalls() const;
  int InstallationInfoCalls() const;
  int UserAccountCalls() const;
  int ConnectionCountCalls() const;
  int AuthenticateCalls() const;

 private:
  // Counts a call in `counter` and throws the failure, if one is set. Called with the lock.
  void Enter(int& counter);

  mutable std::mutex mutex_;
  std::shared_ptr<XmlDocument> installOptions_;
  std::shared_ptr<XmlDocument> installationInfo_;
  std::map<std::string, std::shared_ptr<XmlDocument>> userAccounts_;
  std::map<std::string, std::string> passwords_;
  int32_t connectionCount_ = 0;
  std::optional<Error> failure_;
  int installOptionsCalls_ = 0;
  int installationInfoCalls_ = 0;
  int userAccountCalls_ = 0;
  int connectionCountCalls_ = 0;
  int authenticateCalls_ = 0;
};

}  // namespace cvkit
