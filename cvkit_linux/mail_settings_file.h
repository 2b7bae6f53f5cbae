#pragma once
// The mail relay settings a host reads from a settings file and its environment. The file
// holds "name = value" lines (blank lines and lines starting with "#" are skipped): host,
// port, timeout_ms, account, password, ca_file. The environment variables CVKIT_MAIL_HOST,
// CVKIT_MAIL_PORT, CVKIT_MAIL_TIMEOUT_MS, CVKIT_MAIL_ACCOUNT, CVKIT_MAIL_PASSWORD and
// CVKIT_MAIL_CA_FILE override the file. Unset values keep the defaults of MailRelay (port 587,
// 5000 ms, account "corvane-mailer", no host).
//
//   cvkit::MailSettingsFile settings;   // $CVKIT_MAIL_SETTINGS, else the installed mail.conf
//   settings.Relay().port;              // 587
//
// `cmake --install` puts the default file, readable by its owner only, in the installed
// configuration folder (<prefix>/etc/cvkit/mail.conf); an administrator changes the relay
// there or through the environment, without a rebuild. The file is read on every Relay().

#include <string>

#include "cvkit/external/smtp_client.h"

namespace cvkit {

class MailSettingsFile : public MailRelaySettings {
 public:
  // $CVKIT_MAIL_SETTINGS when set, else the installed default file.
  MailSettingsFile();
  explicit MailSettingsFile(std::string path);

  // Throws Error 5 naming the line for a port or timeout that is not a positive decimal
  // number, or for a line without "="; a missing file gives the defaults.
  MailRelay Relay() override;

  // The installed default file.
  static std::string InstalledPath();

 private:
  std::string path_;
};

}  // namespace cvkit
