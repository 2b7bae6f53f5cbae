#include "cvkit/testing/stub_account_service.h"

namespace cvkit {

std::shared_ptr<XmlDocument> StubAccountService::GetInstallOptions() {
  std::lock_guard lock(mutex_);
  ++installOptionsCalls_;
  if (failure_) throw *failure_;
  return installOptions_;
}

void StubAccountService::SetInstallOptions(std::shared_ptr<XmlDocument> document) {
  std::lock_guard lock(mutex_);
  installOptions_ = std::move(document);
}

void StubAccountService::FailWith(std::optional<Error> error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

int StubAccountService::InstallOptionsCalls() const {
  std::lock_guard lock(mutex_);
  return installOptionsCalls_;
}

}  // namespace cvkit
