#pragma once
// The product's account and login service. The library reaches one per thread through
// GetAccountService (cvkit/core/system_info_module.h).
//
//   auto options = cvkit::GetAccountService()->GetInstallOptions();
//   if (options) { /* read the installation's options */ }
//
// There is no shipped default; the server component implements it.

#include <memory>

#include "cvkit/automation/object.h"

namespace cvkit {

class XmlDocument;

class AccountService : public virtual Object {
 public:
  // The installation's options as an XML document, or nullptr when the installation has
  // none. Errors of the service pass up unchanged.
  virtual std::shared_ptr<XmlDocument> GetInstallOptions() = 0;
};

}  // namespace cvkit
