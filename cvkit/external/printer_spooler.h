#pragma once
// The workstation's print spooler as PrinterUtils sees it: the printers' names, one
// printer's settings, and the system default printer. The Linux default speaks to CUPS
// (cvkit_linux/cups_printer_spooler.h); tests install FakePrinterSpooler (cvkit/testing).
//
//   auto spooler = cvkit::CreateComponent<cvkit::PrinterSpooler>();
//   for (const auto& name : spooler->PrinterNames()) ...
//   auto office = spooler->FindPrinter("Office");   // none when there is no such printer
//
// A spooler reports its own failures (an unreachable server, no access) as empty answers:
// no names, no printer, no default. There is no shipped default in cvkit: a host installs
// one (InstallLinuxDefaults does). A new instance is created for each call of PrinterUtils.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cvkit/automation/object.h"

namespace cvkit {

// One printer's settings, in the codes of the device mode: duplex 1 (one-sided),
// 2 (two-sided, long edge) or 3 (two-sided, short edge); the paper size as a PaperSizes code.
struct SpooledPrinter {
  std::string driverName;
  std::string port;
  int16_t duplex = 1;
  int32_t paperSize = 0;
};

class PrinterSpooler : public virtual Object {
 public:
  // Every printer, each once, in the spooler's order; empty on failure.
  virtual std::vector<std::string> PrinterNames() = 0;
  // The settings of the printer `name`; none when there is no such printer or on failure.
  virtual std::optional<SpooledPrinter> FindPrinter(const std::string& name) = 0;
  // The user's default printer; "" when there is none or on failure.
  virtual std::string DefaultPrinter() = 0;
};

}  // namespace cvkit
