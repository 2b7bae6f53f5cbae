#pragma once
// The shipped client utility: every process is taken for the desktop records client.
//
//   cvkit::DesktopClientUtility().IsMobileFieldClient();   // false
//   cvkit::DesktopClientUtility().IsBlank(Variant("  "));  // true

#include "cvkit/external/client_utility.h"

namespace cvkit {

class DesktopClientUtility : public ClientUtility {
 public:
  // Always false.
  bool IsMobileFieldClient() override;
  // A new XmlDocument.
  std::shared_ptr<XmlDocument> NewDocument() override;
  // Empty, Null and texts that are empty once blanks are trimmed are blank; numbers, dates,
  // booleans, objects and arrays never are.
  bool IsBlank(const Variant& value) override;
};

}  // namespace cvkit
