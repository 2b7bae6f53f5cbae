#pragma once
// The account and session commands of cvkit: accounts for administrators, and a login and
// logout through the library, as a workstation does them.
//
//   cvkit users add jdoe --group 2 --officer 17   # password typed twice (or --password-stdin)
//   cvkit users passwd jdoe [--reset]             # a new password; --reset: change at sign-in
//   cvkit users unlock jdoe                       # lift a lockout at once
//   cvkit login jdoe --device PC-7                # prints the new session id
//   cvkit logout 42
//   cvkit sessions list [--user jdoe] [--type 0]  # SessionId, UserId, DeviceName, ...
//   cvkit sessions delete 42                      # exit status 1 when there is no such session
//
// Passwords are read at a prompt without echo or from standard input, never from the command
// line. A refused login prints the library's message (the account is locked, the password
// has expired, ...) and exits with status 1.

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>
#include <string>

namespace cvkit::cli {

// Adds `users`, `login`, `logout` and `sessions` to `app`. When one is chosen, `action`
// becomes its work: it opens the database at `location` as it stands (nothing is created or
// migrated) and writes to `out`, as JSON when `json` is true by then.
void AddAccountCommands(CLI::App& app, std::function<void()>& action, std::ostream& out,
                        const std::string& location, const bool& json);

}  // namespace cvkit::cli
