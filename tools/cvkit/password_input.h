#pragma once
// Reading a password for the cvkit command: typed at the terminal without echo, or one line
// of standard input for scripts. A password is never a command-line argument of the
// commands that use this, since arguments show in the process list and the shell history.
//
//   std::string password = ReadPassword("Password for jdoe: ", /*confirm=*/true,
//                                       /*fromStandardInput=*/false);

#include <optional>
#include <string>

namespace cvkit::cli {

// What stopped a password from being read, in words for the user (exit status 2).
struct PasswordInputError {
  std::string message;
};

// One line typed at the terminal without echo, after `prompt` on standard error; nullopt at
// the end of input.
std::optional<std::string> ReadSilently(const std::string& prompt);

// A password: one line of standard input when `fromStandardInput` is true or standard input
// is no terminal; otherwise typed after `prompt` without echo, and with `confirm` typed a
// second time. Throws PasswordInputError when there is no line or the two differ.
std::string ReadPassword(const std::string& prompt, bool confirm, bool fromStandardInput);

}  // namespace cvkit::cli
