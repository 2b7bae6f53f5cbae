/*
 * Builds a MailRelay from the settings file's name = value lines, then lets each set environment
 * variable overwrite the same field, so the environment wins over the file. Both sources pass
 * through Apply, which maps a name to a field, parses port and timeout with PositiveNumber and
 * ignores unknown names. The path is fixed at construction, and the file is read again on every
 * Relay call.
 */
#include "cvkit_linux/mail_settings_file.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "cvkit/automation/error.h"
#include "cvkit/automation/text_functions.h"

namespace cvkit {
namespace {

constexpr const char* kSource = "CVKit.MailSettings";

int32_t PositiveNumber(const std::string& text, const std::string& where) {
  int32_t value = 0;
  // In base 10, from_chars accepts no leading '+' or space, the end check rejects trailing text,
  // and overflow sets an error, so "587" gives 587 while " 587", "587x", "0", "-5" and
  // "99999999999" all throw.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0)
    throw Error(5, kSource, where + ": '" + text + "' is not a positive decimal number");
  return value;
}

void Apply(MailRelay& relay, const std::string& name, const std::string& value,
           const std::string& where) {
  if (name == "host")
    relay.host = value;
  else if (name == "port")
    relay.port = PositiveNumber(value, where);
  else if (name == "timeout_ms")
    relay.timeoutMilliseconds = PositiveNumber(value, where);
  else if (name == "account")
    relay.account = value;
  else if (name == "password")
    relay.password = value;
  else if (name == "ca_file")
    relay.caFile = value;
}

}  // namespace

std::string MailSettingsFile::InstalledPath() {
#ifdef CVKIT_INSTALLED_MAIL_SETTINGS
  return CVKIT_INSTALLED_MAIL_SETTINGS;
#else
  return "/etc/cvkit/mail.conf";
#endif
}

MailSettingsFile::MailSettingsFile() {
  const char* given = std::getenv("CVKIT_MAIL_SETTINGS");
  // An empty CVKIT_MAIL_SETTINGS counts as unset.
  path_ = given && *given ? given : InstalledPath();
}

MailSettingsFile::MailSettingsFile(std::string path) : path_(std::move(path)) {}

MailRelay MailSettingsFile::Relay() {
  MailRelay relay;
  std::ifstream in(path_);
  std::string line;
  int number = 0;
  // A file that cannot be opened leaves the stream failed, so the loop is skipped and the defaults
  // stand.
  while (in && std::getline(in, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const size_t equals = trimmed.find('=');
    const std::string where = "line " + std::to_string(number) + " of '" + path_ + "'";
    if (equals == std::string::npos) throw Error(5, kSource, where + " has no \"=\"");
    Apply(relay, Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1)), where);
  }
  const std::pair<const char*, const char*> variables[] = {{"CVKIT_MAIL_HOST", "host"},
                                                           {"CVKIT_MAIL_PORT", "port"},
                                                           {"CVKIT_MAIL_TIMEOUT_MS", "timeout_ms"},
                                                           {"CVKIT_MAIL_ACCOUNT", "account"},
                                                           {"CVKIT_MAIL_PASSWORD", "password"},
                                                           {"CVKIT_MAIL_CA_FILE", "ca_file"}};
  for (const auto& [variable, name] : variables) {
    const char* value = std::getenv(variable);
    // Values here are not trimmed, and an error names the variable instead of a line.
    if (value) Apply(relay, name, value, variable);
  }
  return relay;
}

}  // namespace cvkit
