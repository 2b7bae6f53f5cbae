#include "server/server_component.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/accident_history_service.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/vendor_list_service.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/testing/scoped_component.h"
#include "cvkit/xml/xml_document.h"
#include "server/account_component.h"
#include "server/connection_test_support.h"
#include "server/schema.h"
#include "server/server_settings.h"

namespace cvkit::server {
namespace {

// Empties the registry entries Install fills and restores them, and the database location,
// when the test ends.
class InstallTest : public testing::DatabaseTest {
 protected:
  void TearDown() override {
    ResetThreadState();  // a test that used the library leaves no instance of the component
    SetDatabaseLocation(previousLocation_);
    DatabaseTest::TearDown();
  }

  int32_t Count(const std::string& sql) { return CLng(Db()->Query(sql).Rows().at(0).at(0)); }

 private:
  std::string previousLocation_ = DatabaseLocation();
  ScopedComponent<DataAccess> dataAccess_{ComponentFactory<DataAccess>{}};
  ScopedComponent<MasterListService> masterLists_{ComponentFactory<MasterListService>{}};
  ScopedComponent<CarrierListService> carriers_{ComponentFactory<CarrierListService>{}};
  ScopedComponent<VendorListService> vendors_{ComponentFactory<VendorListService>{}};
  ScopedComponent<ConfigurationService> configuration_{ComponentFactory<ConfigurationService>{}};
  ScopedComponent<AccountService> accounts_{ComponentFactory<AccountService>{}};
  ScopedComponent<AccidentHistoryService> accidents_{ComponentFactory<AccidentHistoryService>{}};
};

std::string Text(const XmlDocumentPtr& doc, const std::string& xpath) {
  XmlNodePtr node = doc->DocumentElement()->SelectSingleNode(xpath);
  return node ? node->Text() : "<none>";
}

TEST_P(InstallTest, OneCallMakesEveryComponentWorkOnANewDatabase) {
  Install(Location());
  EXPECT_EQ(DatabaseLocation(), Location());
  EXPECT_EQ(CurrentSchemaVersion(*Db()), ListSchemaSteps(SchemaFolder(), Dialect()).back().version);

  auto db = CreateComponent<DataAccess>();
  EXPECT_EQ(CLng(db->QueryRow("SELECT COUNT(*) AS N FROM ModuleList")->Item(Variant("N"))),
            Count("SELECT COUNT(*) FROM ModuleList"));
  EXPECT_EQ(Text(CreateComponent<MasterListService>()->GetModules(),
                 "Module[ModuleKey='Incident']/ModuleName"),
            "Incidents");
  EXPECT_EQ(CreateComponent<CarrierListService>()->GetCarriers()->DocumentElement()->NodeName(),
            "Carriers");
  EXPECT_EQ(CreateComponent<VendorListService>()->GetVendors()->DocumentElement()->NodeName(),
            "Vendors");
  EXPECT_EQ(CreateComponent<ConfigurationService>()->GetModuleName("K9"), "K-9 Units");
  EXPECT_EQ(CreateComponent<AccountService>()->GetConnectionCount(), 0);
}

TEST_P(InstallTest, OldAccidentsExistOnceTheOldModuleLeftOne) {
  Install(Location());
  auto systemInfo = std::make_shared<cvSystemInfo>();
  EXPECT_FALSE(systemInfo->OldAccidentsExist());
  Db()->Execute("INSERT INTO OldAccident (AccidentNo, ReportNo, AccidentDate) VALUES (?, ?, ?)",
                {Variant(1), Variant("A-1998-0042"), Variant(DateSerial(1998, 3, 14))});
  EXPECT_TRUE(systemInfo->OldAccidentsExist());
  Db()->Execute("DELETE FROM OldAccident");
  EXPECT_FALSE(CreateComponent<AccidentHistoryService>()->OldAccidentsExist());
}

TEST_P(InstallTest, TheConfigurationIsOneInstanceForEveryThread) {
  Install(Location());
  auto here = CreateComponent<ConfigurationService>();
  std::shared_ptr<ConfigurationService> there;
  std::thread other([&] { there = CreateComponent<ConfigurationService>(); });
  other.join();
  EXPECT_EQ(here, there);
  EXPECT_EQ(here, CreateComponent<ConfigurationService>());
}

TEST_P(InstallTest, ListInstancesShareOneCacheUntilTheNextInstall) {
  Install(Location());
  auto first = CreateComponent<MasterListService>();
  auto second = CreateComponent<MasterListService>();
  EXPECT_NE(first, second);
  EXPECT_EQ(Text(first->GetModules(), "Module[ModuleNo='2']/ModuleName"), "Complaints");
  Db()->Execute("UPDATE ModuleList SET ModuleName = 'Calls' WHERE ModuleNo = 2");
  EXPECT_EQ(Text(second->GetModules(), "Module[ModuleNo='2']/ModuleName"), "Complaints");
  second->RefreshAll();
  EXPECT_EQ(Text(first->GetModules(), "Module[ModuleNo='2']/ModuleName"), "Calls");

  Db()->Execute("UPDATE ModuleList SET ModuleName = 'Service Calls' WHERE ModuleNo = 2");
  Install(Location());
  EXPECT_EQ(
      Text(CreateComponent<MasterListService>()->GetModules(), "Module[ModuleNo='2']/ModuleName"),
      "Service Calls");
}

TEST_P(InstallTest, ADatabaseThatCannotBeOpenedInstallsNothing) {
  // A file in a folder that does not exist; a server port nobody listens on.
  const std::string nowhere = Dialect() == SqlDialect::kSQLite
                                  ? (Database().Folder() / "no-such-folder" / "records.db").string()
                                  : "host=127.0.0.1 port=1 dbname=nowhere connect_timeout=5";
  EXPECT_THROW(Install(nowhere), Error);
  EXPECT_FALSE(HasComponent<MasterListService>());
  EXPECT_FALSE(HasComponent<DataAccess>());
  EXPECT_NE(DatabaseLocation(), nowhere);
}

TEST_P(InstallTest, CreateDatabaseWithoutSampleHasTheProductDefinitionAndTheAdministrator) {
  CreateDatabase(Location(), /*withSampleData=*/false,
                 Administrator{"admin", "Adm1n passphrase", "Site", "Administrator"});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Agency"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CodeTable"), 0);
  EXPECT_GT(Count("SELECT COUNT(*) FROM ModulePermissions"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ProductRegistration"), 1);
  // The administrator belongs to the group that holds every permission of every module.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserGroup WHERE UserGroupNo = 1 AND PermissionsValue = -1"),
            Count("SELECT COUNT(*) FROM ModuleList"));

  AccountComponent accounts(Location());
  XmlDocumentPtr admin = accounts.GetUserAccount("admin");
  ASSERT_NE(admin, nullptr);
  EXPECT_EQ(Text(admin, "UserAccount/UserGroupNo"), "1");
  EXPECT_EQ(Text(admin, "UserAccount/IsActive"), "True");
  EXPECT_TRUE(accounts.VerifyPassword("admin", "Adm1n passphrase"));
  EXPECT_FALSE(accounts.VerifyPassword("admin", "admin"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserAccount"), 1);
}

TEST_P(InstallTest, CreateDatabaseAgainKeepsWhatIsThereAndRefusesToRepeatIt) {
  CreateDatabase(Location(), /*withSampleData=*/true, Administrator{"admin", "first secret"});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Agency"), 4);
  const int32_t codes = Count("SELECT COUNT(*) FROM CodeTable");
  EXPECT_GT(codes, 200);

  // Bringing the database up to date again changes nothing.
  CreateDatabase(Location(), /*withSampleData=*/false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ProductRegistration"), 1);

  auto expectError5 = [](const std::function<void()>& call, const char* what) {
    try {
      call();
      ADD_FAILURE() << what << ": expected Error 5";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall) << what << ": " << e.Description();
    }
  };
  expectError5([&] { CreateDatabase(Location(), true); }, "sample twice");
  expectError5(
      [&] {
        CreateDatabase(Location(), false, Administrator{"admin", "second"});
      },
      "administrator twice");
  expectError5(
      [&] {
        CreateDatabase(Location(), false, Administrator{"root", ""});
      },
      "administrator without a password");
  expectError5(
      [&] {
        CreateDatabase(Location(), false, Administrator{"", "secret"});
      },
      "administrator without a user id");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CodeTable"), codes);
  EXPECT_TRUE(AccountComponent(Location()).VerifyPassword("admin", "first secret"));
  EXPECT_EQ(AccountComponent(Location()).GetUserAccount("root"), nullptr);
}

TEST_P(InstallTest, ASampleThatFailsHalfwayLeavesNothingBehind) {
  // A copy of the schema files beside a sample whose second statement fails.
  const auto folder = std::filesystem::temp_directory_path() / testing::RandomName("cvkit-sql-");
  std::filesystem::create_directories(folder);
  for (const auto& step : ListSchemaSteps(SchemaFolder(), Dialect())) {
    std::filesystem::copy_file(step.file, folder / step.file.filename());
  }
  std::ofstream(folder / "sample_data.sql")
      << "INSERT INTO Agency (AgencyNo, AgencyId, AgencyName) VALUES (1, 'A', 'Agency');\n"
         "INSERT INTO NoSuchTable (X) VALUES (1);\n";
  const char* previous = std::getenv("CVKIT_SQL_DIR");
  const std::string restore = previous ? previous : "";
  setenv("CVKIT_SQL_DIR", folder.c_str(), 1);
  EXPECT_THROW(LoadSampleData(Location()), Error);
  if (previous) {
    setenv("CVKIT_SQL_DIR", restore.c_str(), 1);
  } else {
    unsetenv("CVKIT_SQL_DIR");
  }
  std::filesystem::remove_all(folder);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Agency"), 0);
}

TEST_P(InstallTest, TheLibraryReadsItsReferenceDataThroughTheComponent) {
  CreateDatabase(Location(), /*withSampleData=*/true);
  Install(Location());
  ResetThreadState();  // start-up creates the caches over the installed component
  cvTablesCache tables;
  EXPECT_EQ(CStr(tables.GetCode(59, Variant(39))), "PA");
  EXPECT_TRUE(tables.GetDesc(59, Variant(999)).IsNull());
  EXPECT_EQ(tables.GetValueNoForCode(8, "dr"), 4);
  cvAgenciesCache agencies;
  EXPECT_EQ(agencies.GetState(Variant(1)), "PA");
  EXPECT_EQ(agencies.GetCounty(Variant(1)), "Centre");
  EXPECT_EQ(agencies.GetPopulation(Variant(1)), 18342);
  EXPECT_FALSE(agencies.GetHasLogo(Variant(1)));
  cvEmployeesCache employees;
  EXPECT_EQ(employees.GetName(Variant(1)), "Whitaker, Daniel R.");
  EXPECT_EQ(ThreadConfigurationService().GetDefaultValue("_Global", "Area Code"), "814");
}

INSTANTIATE_TEST_SUITE_P(Databases, InstallTest, testing::AllDialects(), testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
