#pragma once
// The printer spooler over CUPS: the queues of the CUPS server the client library finds
// (CUPS_SERVER, the user's client.conf, or the local scheduler), each once in the server's
// own order; lpoptions instances are left out.
//
//   cvkit::CupsPrinterSpooler spooler;
//   spooler.FindPrinter("Office")->driverName;   // "Acme Laser 2000": the make and model
//
// A printer's driver is the queue's make and model, its port the device URI without any
// "user:password@" part, its duplex the "sides" default (one-sided 1, two-sided-long-edge 2,
// two-sided-short-edge 3, none 1), its paper size the default media's PaperSizes code
// (PaperSizeUser for a size without one, PaperSizeNotSet when there is no default). The
// default printer is the user's default as CUPS resolves it (LPDEST, PRINTER, lpoptions,
// then the server's). Every failure, an unreachable server too, gives an empty answer.
// Each call opens its own connection, so one object may serve any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "cvkit/external/printer_spooler.h"

namespace cvkit {

class CupsPrinterSpooler : public PrinterSpooler {
 public:
  // `connectTimeoutMilliseconds` bounds the wait for the server.
  explicit CupsPrinterSpooler(int32_t connectTimeoutMilliseconds = 5000);

  std::vector<std::string> PrinterNames() override;
  std::optional<SpooledPrinter> FindPrinter(const std::string& name) override;
  std::string DefaultPrinter() override;

  // For the library's own use: the mappings from what CUPS reports.
  // The duplex code of a "sides" keyword.
  static int16_t DuplexOfSides(std::string_view sides);
  // The PaperSizes code of a media name: a PWG self-describing name ("iso_a4_210x297mm") or
  // a common legacy name ("A4", "Letter", "Env10"), compared without regard to case.
  static int32_t PaperSizeOfMedia(std::string_view media);
  // `uri` without the "user:password@" part of its authority.
  static std::string WithoutCredentials(std::string_view uri);

 private:
  int32_t timeoutMilliseconds_;
};

}  // namespace cvkit
