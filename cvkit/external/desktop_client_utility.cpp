#include "cvkit/external/desktop_client_utility.h"

namespace cvkit {

bool DesktopClientUtility::IsMobileFieldClient() { return false; }

}  // namespace cvkit
