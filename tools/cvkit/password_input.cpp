/*
 * Reads a password, either as a plain line of standard input or typed at a terminal with echo
 * turned off. ReadPassword picks the path and calls ReadSilently for terminal input. Prompts go to
 * standard error, so standard output carries only results.
 */
#include "tools/cvkit/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace cvkit::cli {

std::optional<std::string> ReadSilently(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios silent = saved;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &silent);
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  // Echo comes back right after the read, whether or not a line arrived.
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  // Ends the prompt line, since the typed Enter was not echoed.
  std::cerr << "\n";
  if (!read) return std::nullopt;
  return line;
}

std::string ReadPassword(const std::string& prompt, bool confirm, bool fromStandardInput) {
  if (fromStandardInput || !isatty(STDIN_FILENO)) {
    std::string password;
    if (!std::getline(std::cin, password))
      throw PasswordInputError{"no password on standard input"};
    return password;
  }
  const auto password = ReadSilently(prompt);
  if (!password) throw PasswordInputError{"no password given"};
  if (!confirm) return *password;
  const auto again = ReadSilently("The same password again: ");
  // End of input at the second prompt also counts as the two differing.
  if (!again || *again != *password) throw PasswordInputError{"the two passwords differ"};
  return *password;
}

}  // namespace cvkit::cli
