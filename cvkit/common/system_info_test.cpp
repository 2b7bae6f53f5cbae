// cvSystemInfo over the in-memory server component: the configuration rules, the home
// agency with its fallback, versions and their fallbacks, the host components, and the
// user's temporary-files folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/locale.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/accident_history_service.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/application_info.h"
#include "cvkit/external/client_utility.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/process_application_info.h"
#include "cvkit/testing/fixtures.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/stub_account_service.h"
#include "cvkit/testing/stub_host_components.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

namespace fs = std::filesystem;

// Attribute of the _Global module option that switches the SSN label to SIN.
constexpr const char* kCanadianFormat = "Use Canadian Format for Postal Codes and SINs";
// Text each agency member returns when it has no value to give.
constexpr const char* kAgencyNotDefined = "<agency record not properly defined>";
// Text ProductVersion returns when no version could be read.
constexpr const char* kProductVersionUnknown =
    "<database error - check error log for more information>";

// A user-account document as the account service gives it.
XmlDocumentPtr Account(const std::string& userId) {
  // Built node by node, so the user id goes in as a text node. Ids such as "..", "../victim" or an
  // absolute path reach the account stub as given.
  auto document = std::make_shared<XmlDocument>();
  auto root = document->AppendChild(document->CreateElement("UserAccounts"));
  auto account = root->AppendChild(document->CreateElement("UserAccount"));
  auto id = account->AppendChild(document->CreateElement("UserId"));
  id->AppendChild(document->CreateTextNode(userId));
  return document;
}

// A folder of its own for each test, removed afterwards.
class Sandbox {
 public:
  // The name joins the process id and the running test's name, so separate processes and tests
  // never share a folder. It needs a running test for current_test_info(). Any leftover from an
  // earlier run is removed before the folder is made.
  Sandbox()
      : root_(fs::temp_directory_path() /
              ("cvkit-system-info-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~Sandbox() { fs::remove_all(root_); }
  const fs::path& path() const { return root_; }

 private:
  fs::path root_;
};

// Stubs are installed for accounts, application info, the client utility and accident history.
// sandbox is declared before application, so its path exists when the application stub takes its
// temporary root under it.
class SystemInfoTest : public LibraryTest {
 protected:
  // The destructor body runs before the members are destroyed, so thread state is reset while the
  // scopes are still in place.
  ~SystemInfoTest() override { ResetThreadState(); }

  static std::shared_ptr<cvSystemInfo> info() { return Singletons::CorvaneCore()->SystemInfo(); }

  Sandbox sandbox;
  std::shared_ptr<StubAccountService> accounts = std::make_shared<StubAccountService>();
  std::shared_ptr<StubApplicationInfo> application =
      std::make_shared<StubApplicationInfo>("/opt/corvane/bin", (sandbox.path() / "temp").string());
  std::shared_ptr<StubClientUtility> client = std::make_shared<StubClientUtility>();
  std::shared_ptr<StubAccidentHistory> accidents = std::make_shared<StubAccidentHistory>();

 private:
  ScopedComponent<AccountService> accountsScope_{accounts};
  ScopedComponent<ApplicationInfo> applicationScope_{application};
  ScopedComponent<ClientUtility> clientScope_{client};
  ScopedComponent<AccidentHistoryService> accidentsScope_{accidents};
};

// --- configuration rules ---------------------------------------------------------------------

TEST_F(SystemInfoTest, AlternateSsnLabelReadsSinUnderTheCanadianFormat) {
  // The cases expect SIN under the Canadian format for MIPerson's Alternate SSN Label when it is
  // empty or SSN. Case and surrounding spaces in the value, module key and attribute are ignored.
  // Other labels are kept, the value is returned as configured without the format, and other
  // modules and attributes are unaffected.
  struct Case {
    bool canadian;
    std::string moduleKey, attribute, configured, expected;
  };
  for (const Case& c : std::vector<Case>{
           {true, "MIPerson", "Alternate SSN Label", "", "SIN"},
           {true, "MIPerson", "Alternate SSN Label", "SSN", "SIN"},
           {true, "miperson", "ALTERNATE SSN LABEL", " sSn ", "SIN"},
           {true, "MIPerson", "Alternate SSN Label", "Social Insurance No", "Social Insurance No"},
           {false, "MIPerson", "Alternate SSN Label", "", ""},
           {false, "MIPerson", "Alternate SSN Label", "SSN", "SSN"},
           {true, "MIBusiness", "Alternate SSN Label", "SSN", "SSN"},
           {true, "MIPerson", "Alternate Area Label", "", ""},
       }) {
    config->SetModuleOption("_Global", kCanadianFormat, c.canadian);
    config->SetDefaultValue(c.moduleKey, c.attribute, c.configured);
    EXPECT_EQ(info()->GetDefaultValue(c.moduleKey, c.attribute), c.expected)
        << c.moduleKey << " / " << c.attribute << " = '" << c.configured << "'";
  }
}

TEST_F(SystemInfoTest, MaximumCommentLengthTakesOnlyIntegersAbove200) {
  struct Case {
    std::string configured;
    int16_t expected;
  };
  // Only integers from 201 to 32767 are taken; anything else gives 1000. For example, "200" gives
  // 1000, "201" gives 201, and "32768" gives 1000 because it is too large for a 16-bit Integer.
  for (const Case& c : std::vector<Case>{{"150", 1000},
                                         {"500", 500},
                                         {"200", 1000},
                                         {"201", 201},
                                         {"32767", 32767},
                                         {"32768", 1000},
                                         {"40000", 1000},
                                         {"-5000", 1000},
                                         {"abc", 1000},
                                         {"", 1000}}) {
    config->SetDefaultValue("_Global", "Maximum Comment Length", c.configured);
    const Variant length = info()->MaximumCommentLength();
    EXPECT_EQ(length.VarType(), 2) << c.configured;  // an Integer
    EXPECT_EQ(CInt(length), c.expected) << c.configured;
  }
  // A failing configuration read also gives 1000 rather than an error.
  config->FailWith(Error(-2147467259, "ConfigService", "Configuration unavailable"));
  EXPECT_EQ(CInt(info()->MaximumCommentLength()), 1000);
}

TEST_F(SystemInfoTest, ForwardedSettings) {
  config->SetDefaultValue("_Global", "Custom Report Files Path", "/srv/cvkit/reports");
  EXPECT_EQ(info()->CustomReportFilesPath(), "/srv/cvkit/reports");

  // Each pass installs a locale that differs only in the 24-hour flag, and Use24HourTime must
  // follow it.
  for (bool use24Hour : {true, false}) {
    LocaleSettings locale = EnUsLocale();
    locale.use24HourClock = use24Hour;
    ScopedLocale scoped(locale);
    EXPECT_EQ(info()->Use24HourTime(), use24Hour);
  }
}

// --- the home agency -------------------------------------------------------------------------

TEST_F(SystemInfoTest, AgencyIdentityIsTheHomeAgencysRecord) {
  // All values come from the fixture's home agency record, number 1.
  auto si = info();
  EXPECT_EQ(si->AgencyNo(), 1);
  EXPECT_EQ(si->AgencyORINbr(), "PA0220100");
  EXPECT_EQ(si->AgencyName(), "Harrisville Police Department");
  EXPECT_EQ(si->AgencyAddress(), "100 Market St");
  EXPECT_EQ(si->AgencyAddress2(), "Suite 2");
  EXPECT_EQ(si->AgencyCity(), "Harrisville");
  EXPECT_EQ(si->AgencyState(), "PA");
  EXPECT_EQ(si->AgencyStateName(), "Pennsylvania");
  EXPECT_EQ(si->AgencyZip(), "17101");
  EXPECT_EQ(si->AgencyPhone(), "717-555-0100");
  EXPECT_EQ(si->AgencyCounty(), "Dauphin");
  EXPECT_EQ(si->AgencyJurisdiction(), "MUN");
  EXPECT_EQ(si->AgencyPopulation(), "24500");
}

TEST_F(SystemInfoTest, AgencyMembersFallBackWhenTheLookupFails) {
  auto si = info();
  // Pointers to member functions let one loop call each string member the same way.
  const std::vector<std::string (cvSystemInfo::*)()> members = {
      &cvSystemInfo::AgencyORINbr,       &cvSystemInfo::AgencyName,
      &cvSystemInfo::AgencyAddress,      &cvSystemInfo::AgencyAddress2,
      &cvSystemInfo::AgencyCity,         &cvSystemInfo::AgencyState,
      &cvSystemInfo::AgencyStateName,    &cvSystemInfo::AgencyZip,
      &cvSystemInfo::AgencyPhone,        &cvSystemInfo::AgencyCounty,
      &cvSystemInfo::AgencyJurisdiction, &cvSystemInfo::AgencyPopulation};
  // Start-up could not create the agencies cache.
  ThreadState().agenciesCache.reset();
  // With no agencies cache, every string member returns kAgencyNotDefined.
  for (auto member : members) EXPECT_EQ(((*si).*member)(), kAgencyNotDefined);
  ResetThreadState();
  si = info();

  // A failed read and a missing home agency leave the text fields blank (the cache's own
  // rule), but the population has no value to give and falls back.
  masterList->FailWith(Error(3704, "ZEDezuri", "Connection closed"), "GetAgencies");
  EXPECT_EQ(si->AgencyName(), "");
  EXPECT_EQ(si->AgencyPopulation(), kAgencyNotDefined);
  masterList->StopFailing();
  // "<AgencyNo>1<" is 12 characters. Replacing it with "<AgencyNo>91<" leaves no record numbered
  // 1, so there is no home agency.
  std::string agencies = FixtureDocument("Agencies");
  masterList->SetDocument("Agencies",
                          agencies.replace(agencies.find("<AgencyNo>1<"), 12, "<AgencyNo>91<"));
  EXPECT_EQ(si->AgencyName(), "");
  EXPECT_EQ(si->AgencyPopulation(), kAgencyNotDefined);
}

// --- versions --------------------------------------------------------------------------------

TEST_F(SystemInfoTest, ServerVersionFallsBackTo300) {
  // The version comes from the ServerInfo document. A document without it, or a failed read, gives
  // "3.0.0".
  EXPECT_EQ(info()->ServerVersion(), "4.2.1");
  masterList->SetDocument("ServerInfo", "<ServerInfo><DatabaseName>X</DatabaseName></ServerInfo>");
  EXPECT_EQ(info()->ServerVersion(), "3.0.0");
  masterList->FailWith(Error(3704, "ZEDezuri", "Connection closed"), "GetServerInfo");
  EXPECT_EQ(info()->ServerVersion(), "3.0.0");
}

TEST_F(SystemInfoTest, ProductVersionIsReadOnceAndFallsBack) {
  accounts->SetInstallationInfo(XmlDocument::FromText(
      "<ProductRegistration><ProductName>Corvane</ProductName><VersionNumber>7.3.0</VersionNumber>"
      "</ProductRegistration>"));
  // Two reads but one service call: the first read is kept and returned again.
  EXPECT_EQ(info()->ProductVersion(), "7.3.0");
  EXPECT_EQ(info()->ProductVersion(), "7.3.0");
  EXPECT_EQ(accounts->InstallationInfoCalls(), 1);
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(SystemInfoTest, ProductVersionFallbacks) {
  // Not registered, and then registered without a version: nothing to log.
  EXPECT_EQ(info()->ProductVersion(), kProductVersionUnknown);
  accounts->SetInstallationInfo(XmlDocument::FromText("<ProductRegistration/>"));
  EXPECT_EQ(info()->ProductVersion(), kProductVersionUnknown);
  EXPECT_TRUE(errorLog->Entries().empty());

  // A failing service is logged once, by the load.
  ResetThreadState();
  accounts->FailWith(Error(3704, "AccountService", "Connection closed"));
  EXPECT_EQ(info()->ProductVersion(), kProductVersionUnknown);
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "LoadProductRegInfo");
  EXPECT_EQ(errorLog->Entries()[0].detail, " Line = 1 >> Connection closed");
}

TEST(SystemInfoVersion, DevelopmentBuildsAreMarkedByTheirVersionText) {
  struct Case {
    std::string version;
    bool dev;
  };
  for (const Case& c : std::vector<Case>{{"0.0.0", true},
                                         {"1.2.3+build.45", true},
                                         {"0.1.0+build", true},
                                         {"+build", true},
                                         {"0.1.0", false},
                                         {"0.0.0.0", false},
                                         {"1.2.3-beta", false},
                                         {"1.2.3+Build7", false},
                                         {"1.2.3+buil", false},
                                         {"", false}})
    EXPECT_EQ(cvSystemInfo::IsDevelopmentVersion(c.version), c.dev) << c.version;
}

TEST_F(SystemInfoTest, VersionIsTheLibrarysOwn) {
  // IsDevBuild must agree with IsDevelopmentVersion applied to the library's own Version text.
  const std::string version = info()->Version();
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(info()->IsDevBuild(), cvSystemInfo::IsDevelopmentVersion(version));
}

// --- host components -------------------------------------------------------------------------

TEST_F(SystemInfoTest, HostComponentsAnswer) {
  EXPECT_EQ(info()->AppPath(), "/opt/corvane/bin");
  EXPECT_FALSE(info()->IsWirelessMode());
  client->SetMobileFieldClient(true);
  EXPECT_TRUE(info()->IsWirelessMode());

  // OldAccidentsExist returns the stub's answer and passes a failure through with its number and
  // source unchanged.
  EXPECT_FALSE(info()->OldAccidentsExist());
  accidents->SetOldAccidentsExist(true);
  EXPECT_TRUE(info()->OldAccidentsExist());
  accidents->FailWith(Error(3704, "ZEDezuri", "Connection closed"));
  try {
    info()->OldAccidentsExist();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 3704);
    EXPECT_EQ(e.Source(), "ZEDezuri");
  }

  // Both database kinds read false here, and the connection count is the account stub's.
  EXPECT_FALSE(info()->IsAccess());
  EXPECT_FALSE(info()->IsSQLServer());
  accounts->SetConnectionCount(12);
  EXPECT_EQ(info()->GetConnectionCount(), 12);
}

TEST_F(SystemInfoTest, ShippedHostDefaults) {
  // With the three stubs removed, the shipped components answer. The application path is the
  // folder of the running executable, read through /proc/self/exe. The temporary root is "cvkit"
  // under the system temp folder.
  ResetComponent<ClientUtility>();
  ResetComponent<ApplicationInfo>();
  ResetComponent<AccidentHistoryService>();
  ResetThreadState();
  EXPECT_FALSE(info()->IsWirelessMode());
  EXPECT_FALSE(info()->OldAccidentsExist());
  EXPECT_EQ(info()->AppPath(), fs::read_symlink("/proc/self/exe").parent_path().string());
  EXPECT_EQ(ProcessApplicationInfo().TempFilesRoot(),
            (fs::temp_directory_path() / "cvkit").string());
}

TEST_F(SystemInfoTest, WithoutItsDataAccessTheDatabaseKindIsAnError) {
  // The data-access factory throws. Constructing cvSystemInfo is expected to log this once under
  // Class_Initialize rather than throw. The database-kind check afterwards throws
  // kObjectVariableNotSet.
  ScopedComponent<DataAccess> failing(
      []() -> std::shared_ptr<DataAccess> { throw Error(429, "CVKit", "No data access"); });
  cvSystemInfo orphan;
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "Class_Initialize");
  EXPECT_EQ(errorLog->Entries()[0].detail,
            "Line: 1 >> Error initializing cvSystemInfo instance: No data access");
  try {
    orphan.IsAccess();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kObjectVariableNotSet);
  }
}

// --- temporary files -------------------------------------------------------------------------

TEST_F(SystemInfoTest, TempFilesFolderIsCreatedPerUser) {
  // The root lies two folders below the sandbox, and both are expected to be created. With no user
  // the folder is "_nouser".
  application->SetTempFilesRoot((sandbox.path() / "a" / "b").string());
  const std::string nobody = info()->CurrentUserTempFilesPath();
  EXPECT_EQ(nobody, (sandbox.path() / "a" / "b" / "_nouser").string());
  EXPECT_TRUE(fs::is_directory(nobody));

  accounts->SetUserAccount("jsmith", Account("jsmith"));
  // After SwitchUser the folder takes the user id. Asking again once it exists returns the same
  // path.
  info()->SwitchUser("jsmith");
  const std::string own = info()->CurrentUserTempFilesPath();
  EXPECT_EQ(own, (sandbox.path() / "a" / "b" / "jsmith").string());
  EXPECT_TRUE(fs::is_directory(own));
  EXPECT_EQ(info()->CurrentUserTempFilesPath(), own);  // an existing folder is fine

  std::ofstream(fs::path(own) / "report.pdf") << "%PDF";
  fs::create_directory(fs::path(own) / "nested");
  // Deleting removes the user's folder with its files and subfolders but leaves "_nouser" and logs
  // nothing.
  info()->DeleteCurrentUserTempFiles();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_TRUE(fs::is_directory(nobody));
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(SystemInfoTest, TempFilesFolderFailureIsLoggedAndAborts) {
  const fs::path blocker = sandbox.path() / "blocker";
  // A file where the root should be makes the folder's creation fail.
  std::ofstream(blocker) << "a file where the root should be";
  application->SetTempFilesRoot(blocker.string());
  try {
    info()->CurrentUserTempFilesPath();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    EXPECT_EQ(e.Description(), "Error retrieving temporary files path for user.");
  }
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  const auto entry = errorLog->Entries()[0];
  EXPECT_EQ(entry.source, "cvKit: cvSystemInfo");
  EXPECT_EQ(entry.procedure, "CurrentUserTempFilesPath");
  EXPECT_EQ(entry.detail.rfind(" Line = 2 >> ", 0), 0u) << entry.detail;
  const std::string extra =
      ", Me.UserId = '', sTempName = '', sTempPath = '" + blocker.string() + "'";
  EXPECT_TRUE(entry.detail.ends_with(extra)) << entry.detail;
}

// A user id is one folder name: deleting the user's temporary files must never reach a folder
// outside the root.
TEST_F(SystemInfoTest, UserIdsThatAreNoFolderNameCannotEscapeTheRoot) {
  // The root is the application stub's temporary root. victim is a sibling folder holding a file
  // that must survive.
  const fs::path root = sandbox.path() / "temp";
  const fs::path victim = sandbox.path() / "victim";
  fs::create_directories(root);
  fs::create_directories(victim);
  std::ofstream(victim / "keep.txt") << "keep";

  // Each id would resolve to the root itself or to a folder outside it. SwitchUser accepts every
  // one, but deleting must throw, keep keep.txt and the root, and log "cannot name a folder".
  for (const std::string& userId :
       {std::string(".."), std::string("."), std::string("../victim"), victim.string()}) {
    accounts->SetUserAccount(userId, Account(userId));
    info()->SwitchUser(userId);
    ASSERT_EQ(info()->UserId(), userId);
    EXPECT_THROW(info()->DeleteCurrentUserTempFiles(), Error) << userId;
    EXPECT_TRUE(fs::exists(victim / "keep.txt")) << userId;
    EXPECT_TRUE(fs::is_directory(root)) << userId;
    const auto entries = errorLog->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_NE(entries.back().detail.find("cannot name a folder"), std::string::npos);
  }
}

}  // namespace
}  // namespace cvkit
