/*
 * Holds the documents, accounts, passwords, connection count and optional failure that a test
 * sets, behind one mutex, and answers each query from them. Every query goes through Enter while
 * holding the lock, which bumps that query's counter and then throws any set failure, so failed
 * calls are counted too. Documents are handed back as the same shared objects that were set.
 */
#include "cvkit/testing/stub_account_service.h"

namespace cvkit {

void StubAccountService::Enter(int& counter) {
  ++counter;
  // Throwing here releases the caller's lock_guard as the stack unwinds.
  if (failure_) throw *failure_;
}

std::shared_ptr<XmlDocument> StubAccountService::GetInstallOptions() {
  std::lock_guard lock(mutex_);
  Enter(installOptionsCalls_);
  return installOptions_;
}

std::shared_ptr<XmlDocument> StubAccountService::GetInstallationInfo() {
  std::lock_guard lock(mutex_);
  Enter(installationInfoCalls_);
  return installationInfo_;
}

std::shared_ptr<XmlDocument> StubAccountService::GetUserAccount(const std::string& userId) {
  std::lock_guard lock(mutex_);
  Enter(userAccountCalls_);
  auto found = userAccounts_.find(userId);
  // Lookup is by exact key, so an id with different case finds nothing.
  return found == userAccounts_.end() ? nullptr : found->second;
}

std::shared_ptr<XmlDocument> StubAccountService::Authenticate(const std::string& userId,
                                                              const std::string& password) {
  std::lock_guard lock(mutex_);
  Enter(authenticateCalls_);
  auto account = userAccounts_.find(userId);
  auto stored = passwords_.find(userId);
  // Needs both an account and a stored password equal to the given one; an empty stored password
  // matches only an empty one.
  if (account == userAccounts_.end() || stored == passwords_.end() || stored->second != password)
    return nullptr;
  return account->second;
}

void StubAccountService::SetPassword(const std::string& userId, const std::string& password) {
  std::lock_guard lock(mutex_);
  passwords_[userId] = password;
}

int StubAccountService::AuthenticateCalls() const {
  std::lock_guard lock(mutex_);
  return authenticateCalls_;
}

int32_t StubAccountService::GetConnectionCount() {
  std::lock_guard lock(mutex_);
  Enter(connectionCountCalls_);
  return connectionCount_;
}

void StubAccountService::SetInstallOptions(std::shared_ptr<XmlDocument> document) {
  std::lock_guard lock(mutex_);
  installOptions_ = std::move(document);
}

void StubAccountService::SetInstallationInfo(std::shared_ptr<XmlDocument> document) {
  std::lock_guard lock(mutex_);
  installationInfo_ = std::move(document);
}

void StubAccountService::SetUserAccount(const std::string& userId,
                                        std::shared_ptr<XmlDocument> document) {
  std::lock_guard lock(mutex_);
  if (document) {
    userAccounts_.insert_or_assign(userId, std::move(document));
  } else {
    // Only the account is removed; any password set for the id stays, so a later SetUserAccount
    // with the same id authenticates again.
    userAccounts_.erase(userId);
  }
}

void StubAccountService::SetConnectionCount(int32_t count) {
  std::lock_guard lock(mutex_);
  connectionCount_ = count;
}

void StubAccountService::FailWith(std::optional<Error> error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

int StubAccountService::InstallOptionsCalls() const {
  std::lock_guard lock(mutex_);
  return installOptionsCalls_;
}

int StubAccountService::InstallationInfoCalls() const {
  std::lock_guard lock(mutex_);
  return installationInfoCalls_;
}

int StubAccountService::UserAccountCalls() const {
  std::lock_guard lock(mutex_);
  return userAccountCalls_;
}

int StubAccountService::ConnectionCountCalls() const {
  std::lock_guard lock(mutex_);
  return connectionCountCalls_;
}

}  // namespace cvkit
