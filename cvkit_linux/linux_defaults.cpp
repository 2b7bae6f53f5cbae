/*
 * Registers factories for the printer spooler, SMTP client and mail relay settings interfaces,
 * each building the CUPS, libcurl or settings-file implementation with make_shared.
 */
#include "cvkit_linux/linux_defaults.h"

#include <memory>

#include "cvkit/external/component_registry.h"
#include "cvkit_linux/cups_printer_spooler.h"
#include "cvkit_linux/curl_smtp_client.h"
#include "cvkit_linux/mail_settings_file.h"

namespace cvkit {

void InstallLinuxDefaults() {
  InstallComponent<PrinterSpooler>([] { return std::make_shared<CupsPrinterSpooler>(); });
  InstallComponent<SmtpClient>([] { return std::make_shared<CurlSmtpClient>(); });
  InstallComponent<MailRelaySettings>([] { return std::make_shared<MailSettingsFile>(); });
}

}  // namespace cvkit
