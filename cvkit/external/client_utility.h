#pragma once
// The product's client utility: what kind of host application is running.
//
//   auto client = cvkit::CreateComponent<cvkit::ClientUtility>();
//   if (client->IsMobileFieldClient()) { /* sessions of the mobile field client */ }
//
// The library keeps one per thread. The shipped default is DesktopClientUtility, which
// answers as the desktop records client; the mobile field client installs its own.

#include "cvkit/automation/object.h"

namespace cvkit {

class ClientUtility : public virtual Object {
 public:
  // True when this process is the mobile field client.
  virtual bool IsMobileFieldClient() = 0;
};

}  // namespace cvkit
