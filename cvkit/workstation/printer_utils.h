#pragma once
// The workstation's printers: their names, one printer's settings, the system default
// printer, and the printer the host application prints to (the application default, kept
// as the per-user "Device" value, which the host's printer object follows).
//
//   auto printers = cvkit::Singletons::PrinterUtils();     // one per thread
//   printers->GetPrinterNames();                           // "Office", "Front desk"
//   printers->GetPrinterInfo("Office")->Duplex();          // 2: two-sided, long edge
//   printers->SetAppDefaultPrinter("Front desk");
//   printers->GetAppDefaultPrinter();                      // "Front desk"
//
// The printers come from the printer spooler, the settings from the user registry, and the
// host's printer object (ApplicationPrinter) is told around a change; all three through the
// component registry. Spooler failures show only as empty answers; errors of the registry
// and of the printer object pass up.

#include <cstdint>
#include <memory>
#include <string>

#include "cvkit/automation/object.h"
#include "cvkit/workstation/paper_sizes.h"

namespace cvkit {

class Collection;

// One printer's settings. Not creatable by hosts: PrinterUtils fills it.
class PrinterInfo : public virtual Object {
 public:
  // The printer name it was asked for.
  const std::string& DeviceName() const { return deviceName_; }
  // The printer's driver (on CUPS, the queue's make and model).
  const std::string& DriverName() const { return driverName_; }
  void SetDriverName(const std::string& value) { driverName_ = value; }
  // Where the printer prints (on CUPS, the queue's device URI without any user or password).
  const std::string& Port() const { return port_; }
  void SetPort(const std::string& value) { port_ = value; }
  // 1 one-sided, 2 two-sided on the long edge, 3 two-sided on the short edge.
  int16_t Duplex() const { return duplex_; }
  void SetDuplex(int16_t value) { duplex_ = value; }
  PaperSizes PaperSize() const { return paperSize_; }
  void SetPaperSize(PaperSizes value) { paperSize_ = value; }

  // For the library's own use.
  void Init(const std::string& deviceName) { deviceName_ = deviceName; }

 private:
  std::string deviceName_;
  std::string driverName_;
  std::string port_;
  int16_t duplex_ = 0;
  PaperSizes paperSize_ = PaperSizeNotSet;
};

class PrinterUtils : public virtual Object {
 public:
  // Every printer's name, in the spooler's order; an empty collection when there is none.
  std::shared_ptr<Collection> GetPrinterNames();

  // The settings of the printer `sPrinterName`; nullptr when there is no such printer.
  std::shared_ptr<PrinterInfo> GetPrinterInfo(const std::string& sPrinterName);

  // The system's default printer (on CUPS, the user's default as CUPS resolves it); ""
  // when there is none.
  std::string GetWindowsDefaultPrinter();

  // Makes `sPrinterName` the printer the application prints to: writes the "Device" value
  // (name, driver and port) with the printer object's tracking of the default turned off
  // around the write. Does nothing for a printer the Devices key and the spooler both lack.
  // Errors of the registry and of the printer object pass up; tracking is turned on again
  // when the write fails.
  void SetAppDefaultPrinter(const std::string& sPrinterName);

  // The application's default printer: the "Device" value up to its first ","; "" when
  // there is none.
  std::string GetAppDefaultPrinter();

  // True only when the "LegacyDefaultPrinterMode" value exists and is 0.
  bool IsWindowsManagingDefaultPrinter();
};

}  // namespace cvkit
