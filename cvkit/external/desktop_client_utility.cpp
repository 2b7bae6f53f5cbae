#include "cvkit/external/desktop_client_utility.h"

#include "cvkit/automation/text_functions.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

bool DesktopClientUtility::IsMobileFieldClient() { return false; }

std::shared_ptr<XmlDocument> DesktopClientUtility::NewDocument() {
  return std::make_shared<XmlDocument>();
}

bool DesktopClientUtility::IsBlank(const Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return true;
  return value.IsString() && Trim(value.StringRef()).empty();
}

}  // namespace cvkit
