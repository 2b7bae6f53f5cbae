#pragma once
// An account service that answers the install-options question with a document the test
// sets (none until one is set), counts the calls and can be made to fail.
//
//   auto accounts = std::make_shared<cvkit::StubAccountService>();
//   accounts->SetInstallOptions(optionsDocument);
//   cvkit::ScopedComponent<cvkit::AccountService> useAccounts(accounts);
//
// Safe to share between threads: every member locks.

#include <memory>
#include <mutex>
#include <optional>

#include "cvkit/automation/error.h"
#include "cvkit/external/account_service.h"

namespace cvkit {

class StubAccountService : public AccountService {
 public:
  // The document set by SetInstallOptions (nullptr before), or throws the error set by
  // FailWith.
  std::shared_ptr<XmlDocument> GetInstallOptions() override;

  void SetInstallOptions(std::shared_ptr<XmlDocument> document);
  // Makes GetInstallOptions throw `error` (nullopt: answer again).
  void FailWith(std::optional<Error> error);
  int InstallOptionsCalls() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<XmlDocument> installOptions_;
  std::optional<Error> failure_;
  int installOptionsCalls_ = 0;
};

}  // namespace cvkit
