/*
 * Checks the printer helper reached through Singletons::PrinterUtils() against three test doubles:
 * a fake spooler holding two printers, an in-memory per-user registry and a recording application
 * printer, each installed as a component for the test's lifetime. The registry and the printer
 * append to one shared journal, so a test can assert the exact order of tracking calls and
 * registry writes. A test can narrow a double to its own scope with another ScopedComponent, and
 * the helper's answers then follow the component in place at the call.
 */
#include "cvkit/workstation/printer_utils.h"

#include <gtest/gtest.h>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/singletons.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/printer_doubles.h"

namespace cvkit {
namespace {

// The per-user key that holds the Device value (printer name, driver and port joined by commas)
// and the LegacyDefaultPrinterMode value.
constexpr const char* kWindows = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
// Per-user key mapping a printer name to the rest of its device text; when a printer is listed
// here, its data replaces the spooler's driver and port.
constexpr const char* kDevices = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices";

class PrinterUtilsTest : public LibraryTest {
 protected:
  // Registration order sets the order of GetPrinterNames, and the default is the second printer,
  // so reading the default cannot pass by returning the first entry.
  PrinterUtilsTest() {
    spooler->Add("Office", {"HP LaserJet 4250", "socket://10.0.0.7:9100", 2, PaperSizeLetter});
    spooler->Add("Front desk", {"Generic PCL", "ipp://frontdesk/ipp", 1, PaperSizeA4});
    spooler->SetDefault("Front desk");
  }
  std::string Device() {
    return CStr(registry->OpenUserKey(kWindows)->ReadValue("Device", Variant("<none>")));
  }

  // Declared before the registry and the printer because both receive it at construction, and
  // members initialize in declaration order.
  CallJournal journal = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<FakePrinterSpooler> spooler = std::make_shared<FakePrinterSpooler>();
  std::shared_ptr<InMemoryUserRegistry> registry = std::make_shared<InMemoryUserRegistry>(journal);
  std::shared_ptr<RecordingApplicationPrinter> printer =
      std::make_shared<RecordingApplicationPrinter>(journal);
  // These come after the doubles they install, which must already exist when they are constructed.
  ScopedComponent<PrinterSpooler> useSpooler_{spooler};
  ScopedComponent<UserRegistry> useRegistry_{registry};
  ScopedComponent<ApplicationPrinter> usePrinter_{printer};
};

TEST_F(PrinterUtilsTest, ListsPrintersAndReadsOnePrintersSettings) {
  auto printers = Singletons::PrinterUtils();
  EXPECT_EQ(Singletons::PrinterUtils(), printers);
  auto names = printers->GetPrinterNames();
  ASSERT_EQ(names->Count(), 2);
  EXPECT_EQ(CStr(names->Item(Variant(1))), "Office");
  EXPECT_EQ(CStr(names->Item(Variant(2))), "Front desk");
  EXPECT_EQ(printers->GetWindowsDefaultPrinter(), "Front desk");

  // The lookup ignores case: "office" finds the printer registered as "Office", yet DeviceName
  // echoes the requested spelling, not the registered one.
  auto info = printers->GetPrinterInfo("office");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->DeviceName(), "office");  // the name asked for
  EXPECT_EQ(info->DriverName(), "HP LaserJet 4250");
  EXPECT_EQ(info->Port(), "socket://10.0.0.7:9100");
  EXPECT_EQ(info->Duplex(), 2);
  EXPECT_EQ(info->PaperSize(), PaperSizeLetter);
  EXPECT_EQ(printers->GetPrinterInfo("Basement"), nullptr);
}

TEST_F(PrinterUtilsTest, NoPrintersGiveEmptyAnswers) {
  // An empty spooler replaces the fixture's one for this test only; the registry and printer
  // doubles keep their shared journal.
  ScopedComponent<PrinterSpooler> none(std::make_shared<FakePrinterSpooler>());
  auto printers = Singletons::PrinterUtils();
  EXPECT_EQ(printers->GetPrinterNames()->Count(), 0);
  EXPECT_EQ(printers->GetWindowsDefaultPrinter(), "");
  EXPECT_EQ(printers->GetPrinterInfo("Office"), nullptr);
  printers->SetAppDefaultPrinter("Office");  // known nowhere: nothing is written
  // An empty journal shows that not even the tracking calls were made, so an unknown printer is
  // rejected before tracking is turned off.
  EXPECT_TRUE(journal->empty());
  EXPECT_EQ(printers->GetAppDefaultPrinter(), "");
}

TEST_F(PrinterUtilsTest, SetAppDefaultPrinterWritesBetweenTrackingOffAndOn) {
  auto printers = Singletons::PrinterUtils();
  // Absent from the Devices key: the device text comes from the printer's own settings.
  printers->SetAppDefaultPrinter("Office");
  // The write sits between the two tracking calls, and the Device text is the name, driver and
  // port from the spooler joined by commas.
  EXPECT_EQ(*journal,
            (std::vector<std::string>{"track off",
                                      std::string("write ") + kWindows +
                                          " Device=Office,HP LaserJet 4250,socket://10.0.0.7:9100",
                                      "track on"}));
  // The read-back takes the Device text up to its first comma, giving the name just written.
  EXPECT_EQ(printers->GetAppDefaultPrinter(), "Office");

  // In the Devices key: name + "," + the value's data, whatever the spooler says.
  registry->Set(kDevices, "Front desk", Variant("winspool,Ne01:"));
  printers->SetAppDefaultPrinter("Front desk");
  EXPECT_EQ(Device(), "Front desk,winspool,Ne01:");
}

TEST_F(PrinterUtilsTest, WithoutAPrinterObjectTheDeviceIsStillWritten) {
  // An empty factory for ApplicationPrinter leaves no printer object to track; the registry write
  // must still happen with the same Device text.
  ScopedComponent<ApplicationPrinter> none(ComponentFactory<ApplicationPrinter>{});
  Singletons::PrinterUtils()->SetAppDefaultPrinter("Office");
  EXPECT_EQ(Device(), "Office,HP LaserJet 4250,socket://10.0.0.7:9100");
}

TEST_F(PrinterUtilsTest, ErrorsOfTheRegistryAndThePrinterObjectReachTheCaller) {
  auto printers = Singletons::PrinterUtils();
  registry->FailWrites(true);
  // A failing registry write reaches the caller as Error; the journal then holds no write but
  // still ends with "track on", so tracking is restored on the failure path.
  EXPECT_THROW(printers->SetAppDefaultPrinter("Office"), Error);
  EXPECT_EQ(*journal, (std::vector<std::string>{"track off", "track on"}));  // not left off

  registry->FailWrites(false);
  journal->clear();
  // Now the printer fails when tracking is turned off; the error comes before any journal entry,
  // so the registry is never written.
  printer->FailWhenTurnedOff(true);
  EXPECT_THROW(printers->SetAppDefaultPrinter("Office"), Error);
  EXPECT_TRUE(journal->empty());  // nothing written
}

TEST_F(PrinterUtilsTest, AppDefaultPrinterIsTheDeviceValueUpToItsFirstComma) {
  // The cases trace the first-comma rule: no value and an empty value give "",
  // "Office,winspool,Ne01:" gives "Office", and text without a comma comes back whole.
  struct Case {
    const char* device;  // nullptr: no value
    const char* expected;
  } cases[] = {{nullptr, ""}, {"", ""}, {"Office,winspool,Ne01:", "Office"}, {"Plain", "Plain"}};
  for (const auto& c : cases) {
    // A registry without a journal, fresh for each case, so a value set in one case cannot leak
    // into the next.
    auto fresh = std::make_shared<InMemoryUserRegistry>();
    if (c.device) fresh->Set(kWindows, "Device", Variant(std::string(c.device)));
    // Overrides the fixture's registry until the end of the iteration; each case's answer must
    // come from the registry installed in that iteration.
    ScopedComponent<UserRegistry> use(fresh);
    EXPECT_EQ(Singletons::PrinterUtils()->GetAppDefaultPrinter(), c.expected)
        << (c.device ? c.device : "(missing)");
  }
}

TEST_F(PrinterUtilsTest, WindowsManagesTheDefaultOnlyWhenLegacyModeIsZero) {
  // A text "0" counts like the number 0, while other text such as "on" reads as false instead of
  // raising.
  struct Case {
    Variant value;  // Empty: no value
    bool expected;
  } cases[] = {{Variant(), false},
               {Variant(int32_t{0}), true},
               {Variant(int32_t{1}), false},
               {Variant("0"), true},  // as a settings file keeps it
               {Variant("on"), false}};
  for (const auto& c : cases) {
    auto fresh = std::make_shared<InMemoryUserRegistry>();
    // The Empty case writes nothing, so it is the missing value that must read as false.
    if (!c.value.IsEmpty()) fresh->Set(kWindows, "LegacyDefaultPrinterMode", c.value);
    ScopedComponent<UserRegistry> use(fresh);
    EXPECT_EQ(Singletons::PrinterUtils()->IsWindowsManagingDefaultPrinter(), c.expected)
        << CStr(c.value);
  }
}

}  // namespace
}  // namespace cvkit
