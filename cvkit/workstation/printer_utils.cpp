/*
 * Answers printer questions by asking the printer spooler, per-user registry keys and the host's
 * printer object. Each is created through the component registry on every call rather than kept.
 * The application default is stored in the "Device" value as the printer name, a comma and further
 * fields.
 */
#include "cvkit/workstation/printer_utils.h"

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/variant.h"
#include "cvkit/external/application_printer.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/printer_spooler.h"
#include "cvkit/external/user_registry.h"

namespace cvkit {
namespace {

constexpr const char* kDevicesKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices";
constexpr const char* kWindowsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

std::shared_ptr<RegistryKey> OpenKey(const char* path) {
  return CreateComponent<UserRegistry>()->OpenUserKey(path);
}

}  // namespace

std::shared_ptr<Collection> PrinterUtils::GetPrinterNames() {
  auto names = std::make_shared<Collection>();
  for (const auto& name : CreateComponent<PrinterSpooler>()->PrinterNames())
    names->Add(Variant(name));
  return names;
}

std::shared_ptr<PrinterInfo> PrinterUtils::GetPrinterInfo(const std::string& sPrinterName) {
  const auto printer = CreateComponent<PrinterSpooler>()->FindPrinter(sPrinterName);
  if (!printer) return nullptr;
  auto info = std::make_shared<PrinterInfo>();
  info->Init(sPrinterName);
  info->SetDriverName(printer->driverName);
  info->SetPort(printer->port);
  info->SetDuplex(printer->duplex);
  info->SetPaperSize(static_cast<PaperSizes>(printer->paperSize));
  return info;
}

std::string PrinterUtils::GetWindowsDefaultPrinter() {
  return CreateComponent<PrinterSpooler>()->DefaultPrinter();
}

void PrinterUtils::SetAppDefaultPrinter(const std::string& sPrinterName) {
  std::string device;
  auto devices = OpenKey(kDevicesKey);
  // A printer listed in the Devices key takes the rest of its Device text from that value.
  // Otherwise the spooler's driver and port are used, and an unknown printer leaves the value
  // unchanged.
  if (devices->ValueExists(sPrinterName)) {
    device = sPrinterName + "," + CStr(devices->ReadValue(sPrinterName, Variant("")));
  } else {
    const auto info = GetPrinterInfo(sPrinterName);
    if (!info) return;
    device = info->DeviceName() + "," + info->DriverName() + "," + info->Port();
  }
  auto windows = OpenKey(kWindowsKey);
  std::shared_ptr<ApplicationPrinter> printer;
  // The printer object is optional: when none is registered, the value is written with no tracking
  // to switch.
  if (HasComponent<ApplicationPrinter>()) printer = CreateComponent<ApplicationPrinter>();
  if (printer) printer->SetTrackDefault(false);
  try {
    windows->WriteText("Device", device);
  } catch (...) {
    // The printer object must not be left deaf to the default because the write failed.
    if (printer) printer->SetTrackDefault(true);
    throw;
  }
  if (printer) printer->SetTrackDefault(true);
}

std::string PrinterUtils::GetAppDefaultPrinter() {
  const std::string device = CStr(OpenKey(kWindowsKey)->ReadValue("Device", Variant("")));
  // find gives npos when there is no comma, so the whole value is returned. For "Office,drv,port"
  // the result is "Office".
  return device.substr(0, device.find(','));
}

bool PrinterUtils::IsWindowsManagingDefaultPrinter() {
  auto windows = OpenKey(kWindowsKey);
  if (!windows->ValueExists("LegacyDefaultPrinterMode")) return false;
  // Only a numeric value equal to 0 counts, so text or the default 1 gives false.
  const Variant mode = windows->ReadValue("LegacyDefaultPrinterMode", Variant(int32_t{1}));
  return IsNumeric(mode) && CDbl(mode) == 0;
}

}  // namespace cvkit
