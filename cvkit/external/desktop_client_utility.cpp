/*
 * Desktop client utility: whether the process is the mobile field client comes from one
 * process-wide atomic flag set by the host; the other methods keep no state.
 */
#include "cvkit/external/desktop_client_utility.h"

#include <atomic>

#include "cvkit/automation/text_functions.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

namespace {

std::atomic<bool>& HostIsMobileFieldClient() {
  static std::atomic<bool> mobile{false};
  return mobile;
}

}  // namespace

bool DesktopClientUtility::IsMobileFieldClient() { return HostIsMobileFieldClient().load(); }

void DesktopClientUtility::SetHostIsMobileFieldClient(bool mobile) {
  HostIsMobileFieldClient().store(mobile);
}

std::shared_ptr<XmlDocument> DesktopClientUtility::NewDocument() {
  return std::make_shared<XmlDocument>();
}

bool DesktopClientUtility::IsBlank(const Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return true;
  // Only strings are trimmed, so " 12 " is not blank, and zero or false never are.
  return value.IsString() && Trim(value.StringRef()).empty();
}

}  // namespace cvkit
