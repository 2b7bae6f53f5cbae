#pragma once
// The shipped client utility: every process is taken for the desktop records client.
//
//   cvkit::DesktopClientUtility().IsMobileFieldClient();   // false

#include "cvkit/external/client_utility.h"

namespace cvkit {

class DesktopClientUtility : public ClientUtility {
 public:
  // Always false.
  bool IsMobileFieldClient() override;
};

}  // namespace cvkit
