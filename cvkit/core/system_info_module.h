#pragma once
// Per-thread user and installation values, for the library's own use.

#include <memory>
#include <string>

namespace cvkit {

class AccountService;

// A copy of the current user id: empty until a login stores one.
std::string CurrentUserId();

// Stores the current user id of this thread (the login path).
void SetCurrentUserId(const std::string& userId);

// The thread's account service, created on the first call.
std::shared_ptr<AccountService> GetAccountService();

// Asks the account service for the install options and keeps them as the thread's install
// options document (none when the service gives none). Failures are logged once and
// raised as cvAbort.
void LoadInstallOptions();

}  // namespace cvkit
