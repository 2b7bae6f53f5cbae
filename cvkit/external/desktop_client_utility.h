#pragma once
// The shipped client utility: a process is the desktop records client unless its host says
// otherwise through the process-wide setting.
//
//   cvkit::DesktopClientUtility().IsMobileFieldClient();   // false
//   cvkit::DesktopClientUtility::SetHostIsMobileFieldClient(true);   // once, at start
//   cvkit::DesktopClientUtility().IsMobileFieldClient();   // true
//   cvkit::DesktopClientUtility().IsBlank(Variant("  "));  // true

#include "cvkit/external/client_utility.h"

namespace cvkit {

class DesktopClientUtility : public ClientUtility {
 public:
  // The host setting: false unless SetHostIsMobileFieldClient(true) was called.
  bool IsMobileFieldClient() override;
  // Sets what IsMobileFieldClient answers in this process from now on. A host sets it once
  // at start; any thread may read it.
  static void SetHostIsMobileFieldClient(bool mobile);
  // A new XmlDocument.
  std::shared_ptr<XmlDocument> NewDocument() override;
  // Empty, Null and texts that are empty once blanks are trimmed are blank; numbers, dates,
  // booleans, objects and arrays never are.
  bool IsBlank(const Variant& value) override;
};

}  // namespace cvkit
