#pragma once
// The Linux defaults of the outside components that need system libraries: the printer
// spooler over CUPS and the SMTP client over libcurl, with the mail relay settings of the
// installed settings file and the environment (mail_settings_file.h). They live in their own
// library, cvkit_linux, so that cvkit itself needs nothing beyond pugixml, spdlog and fmt. A host
// that links cvkit_linux installs them once at start, before its threads use the library:
//
//   cvkit::InstallLinuxDefaults();
//   cvkit::CreateComponent<cvkit::PrinterSpooler>();   // a CupsPrinterSpooler
//
// Installing replaces whatever the registry held for those interfaces.

namespace cvkit {

void InstallLinuxDefaults();

}  // namespace cvkit
