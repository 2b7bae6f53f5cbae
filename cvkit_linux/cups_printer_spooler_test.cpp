#include "cvkit_linux/cups_printer_spooler.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/core/singletons.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/printer_doubles.h"
#include "cvkit/workstation/paper_sizes.h"
#include "cvkit/workstation/printer_utils.h"
#include "cvkit_linux/linux_defaults.h"

namespace cvkit {
namespace {

TEST(CupsMappings, SidesGiveTheDuplexCode) {
  const std::pair<const char*, int16_t> cases[] = {{"one-sided", 1},
                                                   {"two-sided-long-edge", 2},
                                                   {"two-sided-short-edge", 3},
                                                   {"", 1},
                                                   {"something-else", 1}};
  for (const auto& [sides, duplex] : cases)
    EXPECT_EQ(CupsPrinterSpooler::DuplexOfSides(sides), duplex) << sides;
}

TEST(CupsMappings, MediaGiveThePaperSizeOfTheSameSize) {
  const std::pair<const char*, int32_t> cases[] = {
      {"na_letter_8.5x11in", PaperSizeLetter},
      {"Letter", PaperSizeLetter},
      {"letter.Fullbleed", PaperSizeLetter},
      {"na_legal_8.5x14in", PaperSizeLegal},
      {"Legal", PaperSizeLegal},
      {"iso_a4_210x297mm", PaperSizeA4},
      {"A4", PaperSizeA4},
      {"iso_a3_297x420mm", PaperSizeA3},
      {"iso_a5_148x210mm", PaperSizeA5},
      {"na_ledger_11x17in", PaperSizeTabloid},
      {"Ledger", PaperSizeLedger},
      {"na_executive_7.25x10.5in", PaperSizeExecutive},
      {"na_number-10_4.125x9.5in", PaperSizeEnvelope10},
      {"Env10", PaperSizeEnvelope10},
      {"iso_dl_110x220mm", PaperSizeEnvelopeDL},
      {"jis_b5_182x257mm", PaperSizeB5},
      {"iso_b4_250x353mm", PaperSizeIsoB4},
      {"jpn_hagaki_100x148mm", PaperSizeJapanesePostcard},
      {"iso_a2_420x594mm", PaperSizeA2},
      {"om_folio_210x330mm", PaperSizeA4Plus},
      {"na_index-4x6_4x6in", PaperSizeUser},
      {"custom_100x100mm_100x100mm", PaperSizeUser},
      {"Custom.4x6in", PaperSizeUser},
      {"", PaperSizeNotSet},
      {"none", PaperSizeNotSet},
  };
  for (const auto& [media, code] : cases)
    EXPECT_EQ(CupsPrinterSpooler::PaperSizeOfMedia(media), code) << media;
}

TEST(CupsMappings, DeviceUrisLoseTheirCredentials) {
  const std::pair<const char*, const char*> cases[] = {
      {"ipp://user:s3cret@printhost:631/ipp/print", "ipp://printhost:631/ipp/print"},
      {"smb://DOMAIN;user:p%40ss@server/queue", "smb://server/queue"},
      {"socket://10.0.0.7:9100", "socket://10.0.0.7:9100"},
      {"ipp://printhost/queue?user=a@b", "ipp://printhost/queue?user=a@b"},
      {"file:///dev/null", "file:///dev/null"},
      {"usb://Acme/Laser?serial=1", "usb://Acme/Laser?serial=1"},
  };
  for (const auto& [uri, port] : cases)
    EXPECT_EQ(CupsPrinterSpooler::WithoutCredentials(uri), port) << uri;
}

// Runs `command` through the shell; true when it succeeds.
bool Shell(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// A private cupsd with three queues: "Office" (the PPD, A4, two-sided on the long edge, the
// server's default), "Front desk" (a raw queue) and "Upstairs" (the PPD with its defaults,
// and a device URI with a password). The scheduler is the one CI started (CVKIT_TEST_CUPS),
// or one this suite starts and stops itself.
class CupsSpoolerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ =
        std::filesystem::temp_directory_path() / ("cvkit-cups-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);  // no lpoptions of the real user
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    const char* given = std::getenv("CVKIT_TEST_CUPS");
    if (given && *given) {
      socket_ = given;
    } else {
      const std::string script = std::string(CVKIT_SOURCE_DIR) + "/scripts/cups-test-server";
      const std::string env = (home_ / "server.env").string();
      if (Shell(script + " start >" + env)) {
        FILE* f = std::fopen(env.c_str(), "r");
        char line[1024];
        while (f && std::fgets(line, sizeof line, f)) {
          std::string text(line);
          const auto quote = text.find('\'');
          const auto value = text.substr(quote + 1, text.rfind('\'') - quote - 1);
          if (text.find("CVKIT_CUPS_DIR=") != std::string::npos) ownServer_ = value;
          if (text.find("CVKIT_TEST_CUPS=") != std::string::npos) socket_ = value;
        }
        if (f) std::fclose(f);
      }
    }
    if (socket_.empty()) return;
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    cupsSetServer(socket_.c_str());
    const std::string ppd = std::string(CVKIT_SOURCE_DIR) + "/cvkit_linux/testdata/acme-laser.ppd";
    ready_ =
        Shell("lpadmin -p Office -E -v file:///dev/null -P " + ppd +
              " -o PageSize=A4 -o Duplex=DuplexNoTumble") &&
        Shell("lpadmin -p 'Front_desk' -E -v file:///dev/null") &&
        Shell("lpadmin -p Upstairs -E -v 'ipp://clerk:s3cret@printhost:631/ipp/print' -P " + ppd) &&
        Shell("lpadmin -d Office");
  }

  static void TearDownTestSuite() {
    if (!ownServer_.empty())
      Shell(std::string(CVKIT_SOURCE_DIR) + "/scripts/cups-test-server stop '" + ownServer_ + "'");
    else if (ready_)
      Shell("lpadmin -x Office; lpadmin -x Front_desk; lpadmin -x Upstairs");
    std::filesystem::remove_all(home_);
  }

  void SetUp() override {
    if (ready_) return;
    const bool ci = std::getenv("CI") && std::string(std::getenv("CI")) == "true";
    if (ci) FAIL() << "no private cupsd with the test queues could be started";
    GTEST_SKIP() << "no private cupsd could be started (is cups-daemon installed?), and no "
                    "CUPS with the test queues is reachable";
  }

  static inline std::filesystem::path home_;
  static inline std::string socket_;
  static inline std::string ownServer_;
  static inline bool ready_ = false;
};

TEST_F(CupsSpoolerTest, ListsEachQueueOnceAndReadsItsSettings) {
  CupsPrinterSpooler spooler;
  EXPECT_EQ(spooler.PrinterNames(), (std::vector<std::string>{"Front_desk", "Office", "Upstairs"}));

  const auto office = spooler.FindPrinter("office");
  ASSERT_TRUE(office);
  EXPECT_EQ(office->driverName, "Acme Laser 2000");
  EXPECT_EQ(office->port, "file:///dev/null");
  EXPECT_EQ(office->duplex, 2);
  EXPECT_EQ(office->paperSize, PaperSizeA4);

  const auto upstairs = spooler.FindPrinter("Upstairs");
  ASSERT_TRUE(upstairs);
  EXPECT_EQ(upstairs->port, "ipp://printhost:631/ipp/print");
  EXPECT_EQ(upstairs->duplex, 1);
  EXPECT_EQ(upstairs->paperSize, PaperSizeLetter);

  const auto raw = spooler.FindPrinter("Front_desk");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->driverName, "Local Raw Printer");

  EXPECT_FALSE(spooler.FindPrinter("Basement"));
  EXPECT_FALSE(spooler.FindPrinter(""));
}

TEST_F(CupsSpoolerTest, TheDefaultIsTheUsersAsCupsResolvesIt) {
  CupsPrinterSpooler spooler;
  EXPECT_EQ(spooler.DefaultPrinter(), "Office");
  setenv("LPDEST", "Upstairs", 1);
  EXPECT_EQ(spooler.DefaultPrinter(), "Upstairs");
  unsetenv("LPDEST");
}

TEST_F(CupsSpoolerTest, PrinterUtilsWorksOverTheInstalledLinuxDefaults) {
  InstallLinuxDefaults();
  ResetThreadState();
  auto registry = std::make_shared<InMemoryUserRegistry>();
  ScopedComponent<UserRegistry> useRegistry(registry);
  auto printers = Singletons::PrinterUtils();
  EXPECT_EQ(printers->GetPrinterNames()->Count(), 3);
  printers->SetAppDefaultPrinter("Upstairs");
  EXPECT_EQ(CStr(registry->OpenUserKey("Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows")
                     ->ReadValue("Device", Variant(""))),
            "Upstairs,Acme Laser 2000,ipp://printhost:631/ipp/print");
  ResetComponent<PrinterSpooler>();
  ResetThreadState();
}

TEST_F(CupsSpoolerTest, AnUnreachableServerGivesEmptyAnswers) {
  const std::string servers[] = {"/nonexistent/cups.sock", "127.0.0.1:1", "192.0.2.1:631"};
  for (const auto& server : servers) {
    cupsSetServer(server.c_str());
    CupsPrinterSpooler spooler(300);
    EXPECT_TRUE(spooler.PrinterNames().empty()) << server;
    EXPECT_FALSE(spooler.FindPrinter("Office")) << server;
    EXPECT_EQ(spooler.DefaultPrinter(), "") << server;
  }
  cupsSetServer(socket_.c_str());
}

}  // namespace
}  // namespace cvkit
