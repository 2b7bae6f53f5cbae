/*
 * Reads and writes the thread's current user id and install options through ThreadState, and
 * creates the account service on first need.
 */
#include "cvkit/core/system_info_module.h"

#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {

std::string CurrentUserId() { return ThreadState().currentUserId; }

void SetCurrentUserId(const std::string& userId) { ThreadState().currentUserId = userId; }

std::shared_ptr<AccountService> GetAccountService() {
  auto& state = ThreadState();
  if (!state.accountService) state.accountService = CreateComponent<AccountService>();
  return state.accountService;
}

void LoadInstallOptions() {
  // step records which statement failed and becomes the logged location. A failure at step 1
  // leaves the previous installOptions in place.
  int step = 0;
  try {
    step = 1;
    auto options = GetAccountService()->GetInstallOptions();
    step = 2;
    ThreadState().installOptions = std::move(options);
  } catch (...) {
    LogAndAbort({"cvSystemInfo", "LoadInstallOptions", step});
  }
}

}  // namespace cvkit
