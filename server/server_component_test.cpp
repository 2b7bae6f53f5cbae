/*
 * Tests the server component end to end on each dialect. The cases cover Install under every
 * SchemaPolicy, CreateDatabase, MigrateDatabase and LoadSampleData against the database of
 * testing::DatabaseTest, and then drive the installed services through CreateComponent.
 * InstallTest's InstallScope member empties and restores the registry entries and the database
 * location around each case, and TearDown clears thread state before the database fixture ends.
 * ScopedSchemaFolder and testing::SchemaCopy point the component at another folder of schema files
 * through CVKIT_SQL_DIR for cases that need an earlier version or a failing sample.
 */
#include "server/server_component.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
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
#include "cvkit/external/custom_dictionary_service.h"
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
#include "server/install_test_support.h"
#include "server/custom_dictionary_component.h"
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
    DatabaseTest::TearDown();
  }

  // Takes the first column of the first row; at() throws when the query returns nothing.
  int32_t Count(const std::string& sql) { return CLng(Db()->Query(sql).Rows().at(0).at(0)); }

 private:
  testing::InstallScope install_;
};

std::string Text(const XmlDocumentPtr& doc, const std::string& xpath) {
  XmlNodePtr node = doc->DocumentElement()->SelectSingleNode(xpath);
  return node ? node->Text() : "<none>";
}

TEST_P(InstallTest, OneCallMakesEveryComponentWorkOnANewDatabase) {
  Install(Location(), SchemaPolicy::kCreate);
  EXPECT_EQ(DatabaseLocation(), Location());
  // kCreate leaves the database at the last step version of the real schema folder.
  EXPECT_EQ(CurrentSchemaVersion(*Db()), ListSchemaSteps(SchemaFolder(), Dialect()).back().version);

  auto db = CreateComponent<DataAccess>();
  // The count read through DataAccess must match the one read directly through the test's
  // connection.
  EXPECT_EQ(CLng(db->QueryRow("SELECT COUNT(*) AS N FROM ModuleList")->Item(Variant("N"))),
            Count("SELECT COUNT(*) FROM ModuleList"));
  EXPECT_EQ(Text(CreateComponent<MasterListService>()->GetModules(),
                 "Module[ModuleKey='Incident']/ModuleName"),
            "Incidents");
  EXPECT_EQ(CreateComponent<CarrierListService>()->GetCarriers()->DocumentElement()->NodeName(),
            "Carriers");
  EXPECT_EQ(CreateComponent<VendorListService>()->GetVendors()->DocumentElement()->NodeName(),
            "Vendors");
  // The module names come from the product definition the schema steps insert, with no sample
  // data.
  EXPECT_EQ(CreateComponent<ConfigurationService>()->GetModuleName("K9"), "K-9 Units");
  EXPECT_EQ(CreateComponent<AccountService>()->GetConnectionCount(), 0);
}

TEST_P(InstallTest, TheCustomDictionaryMovesWordsThroughTheDatabase) {
  Install(Location(), SchemaPolicy::kCreate);
  // The word list lives in a random temporary file. Afterwards the component is pointed away from
  // it, and both the list and its ".synced" file are deleted.
  const auto list = std::filesystem::temp_directory_path() / testing::RandomName("cvkit-words-");
  SetCustomDictionaryFile(list.string());
  std::ofstream(list) << "warrant\n";
  CreateComponent<CustomDictionaryService>()->PushToDatabase();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CustomDictionary WHERE Word = 'warrant'"), 1);
  SetCustomDictionaryFile("");
  std::filesystem::remove(list);
  std::filesystem::remove(list.string() + ".synced");
}

TEST_P(InstallTest, OldAccidentsExistOnceTheOldModuleLeftOne) {
  Install(Location(), SchemaPolicy::kCreate);
  // The answer follows the table's contents on each call: false, true after one insert, false
  // again after the delete.
  auto systemInfo = std::make_shared<cvSystemInfo>();
  EXPECT_FALSE(systemInfo->OldAccidentsExist());
  Db()->Execute("INSERT INTO OldAccident (AccidentNo, ReportNo, AccidentDate) VALUES (?, ?, ?)",
                {Variant(1), Variant("A-1998-0042"), Variant(DateSerial(1998, 3, 14))});
  EXPECT_TRUE(systemInfo->OldAccidentsExist());
  Db()->Execute("DELETE FROM OldAccident");
  EXPECT_FALSE(CreateComponent<AccidentHistoryService>()->OldAccidentsExist());
}

TEST_P(InstallTest, TheConfigurationIsOneInstanceForEveryThread) {
  Install(Location(), SchemaPolicy::kCreate);
  auto here = CreateComponent<ConfigurationService>();
  std::shared_ptr<ConfigurationService> there;
  // An instance requested on another thread is the same pointer, because the factory returns the
  // one shared configuration.
  std::thread other([&] { there = CreateComponent<ConfigurationService>(); });
  other.join();
  EXPECT_EQ(here, there);
  EXPECT_EQ(here, CreateComponent<ConfigurationService>());
}

// Two list instances are distinct objects but share one cache. The update is invisible to the
// second until RefreshAll, which the first then sees as well. A new Install brings a new cache, so
// a fresh instance reads "Service Calls" without any refresh.
TEST_P(InstallTest, ListInstancesShareOneCacheUntilTheNextInstall) {
  Install(Location(), SchemaPolicy::kCreate);
  auto first = CreateComponent<MasterListService>();
  auto second = CreateComponent<MasterListService>();
  EXPECT_NE(first, second);
  EXPECT_EQ(Text(first->GetModules(), "Module[ModuleNo='2']/ModuleName"), "Complaints");
  Db()->Execute("UPDATE ModuleList SET ModuleName = 'Calls' WHERE ModuleNo = 2");
  EXPECT_EQ(Text(second->GetModules(), "Module[ModuleNo='2']/ModuleName"), "Complaints");
  second->RefreshAll();
  EXPECT_EQ(Text(first->GetModules(), "Module[ModuleNo='2']/ModuleName"), "Calls");

  Db()->Execute("UPDATE ModuleList SET ModuleName = 'Service Calls' WHERE ModuleNo = 2");
  Install(Location(), SchemaPolicy::kCreate);
  EXPECT_EQ(
      Text(CreateComponent<MasterListService>()->GetModules(), "Module[ModuleNo='2']/ModuleName"),
      "Service Calls");
}

TEST_P(InstallTest, ADatabaseThatCannotBeOpenedInstallsNothing) {
  // A file in a folder that does not exist; a server port nobody listens on.
  const std::string nowhere = Dialect() == SqlDialect::kSQLite
                                  ? (Database().Folder() / "no-such-folder" / "records.db").string()
                                  : "host=127.0.0.1 port=1 dbname=nowhere connect_timeout=5";
  // A location that cannot be opened must leave the registry without any service and the location
  // unchanged.
  EXPECT_THROW(Install(nowhere, SchemaPolicy::kCreate), Error);
  EXPECT_FALSE(HasComponent<MasterListService>());
  EXPECT_FALSE(HasComponent<DataAccess>());
  EXPECT_NE(DatabaseLocation(), nowhere);
}

// Without the sample, Agency and CodeTable stay empty, while the permissions definition and one
// registration row exist.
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
  // The administrator's account is created active, and only its own password verifies.
  EXPECT_EQ(Text(admin, "UserAccount/IsActive"), "True");
  EXPECT_TRUE(accounts.VerifyPassword("admin", "Adm1n passphrase"));
  EXPECT_FALSE(accounts.VerifyPassword("admin", "admin"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserAccount"), 1);
}

TEST_P(InstallTest, CreateDatabaseAgainKeepsWhatIsThereAndRefusesToRepeatIt) {
  CreateDatabase(Location(), /*withSampleData=*/true, Administrator{"admin", "first secret"});
  // The sample holds 4 agencies and more than 200 code rows.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Agency"), 4);
  const int32_t codes = Count("SELECT COUNT(*) FROM CodeTable");
  EXPECT_GT(codes, 200);

  // Bringing the database up to date again changes nothing.
  CreateDatabase(Location(), /*withSampleData=*/false);
  // The second run updated the registration instead of adding another one.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ProductRegistration"), 1);

  auto expectError5 = [](const std::function<void()>& call, const char* what) {
    try {
      call();
      ADD_FAILURE() << what << ": expected Error 5";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall) << what << ": " << e.Description();
    }
  };
  // Each of the four calls must fail with Error 5: the sample finds agencies already present, the
  // account already exists, the password is empty, the user id is empty. Afterwards the codes, the
  // first password and the absence of "root" show that nothing was written.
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

// Points the component at another folder of schema files for the life of the object.
class ScopedSchemaFolder {
 public:
  // The previous value is saved so the destructor can restore it, or unset the variable when there
  // was none.
  explicit ScopedSchemaFolder(const std::filesystem::path& folder) {
    if (const char* previous = std::getenv("CVKIT_SQL_DIR")) previous_ = previous;
    setenv("CVKIT_SQL_DIR", folder.c_str(), 1);
  }
  ~ScopedSchemaFolder() {
    if (previous_) {
      setenv("CVKIT_SQL_DIR", previous_->c_str(), 1);
    } else {
      unsetenv("CVKIT_SQL_DIR");
    }
  }

 private:
  std::optional<std::string> previous_;
};

// The first statement succeeds on its own and the second fails, so a leftover agency would reveal
// a partial load.
const char* kBrokenSample =
    "INSERT INTO Agency (AgencyNo, AgencyId, AgencyName) VALUES (1, 'A', 'Agency');\n"
    "INSERT INTO NoSuchTable (X) VALUES (1);\n";

TEST_P(InstallTest, ASampleThatFailsHalfwayLeavesNothingBehind) {
  CreateDatabase(Location(), /*withSampleData=*/false);
  testing::SchemaCopy copy(Dialect(), 0, kBrokenSample);
  {
    ScopedSchemaFolder useCopy(copy.Folder());
    EXPECT_THROW(LoadSampleData(Location()), Error);
  }
  // The failed sample leaves no agency behind.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Agency"), 0);
}

TEST_P(InstallTest, AFailedCreationLeavesNothingBehind) {
  testing::SchemaCopy copy(Dialect(), 0, kBrokenSample);
  {
    ScopedSchemaFolder useCopy(copy.Folder());
    EXPECT_THROW(CreateDatabase(Location(), /*withSampleData=*/true,
                                Administrator{"admin", "Adm1n passphrase"}),
                 Error);
  }
  // On SQLite the created file is gone; on PostgreSQL the database has no tables of its own.
  // Either way, nothing is installed.
  if (Dialect() == SqlDialect::kSQLite) {
    EXPECT_FALSE(std::filesystem::exists(Location()));
  } else {
    EXPECT_EQ(OwnTableNames(*Db()), std::vector<std::string>{});
  }
  EXPECT_FALSE(HasComponent<DataAccess>());
}

TEST_P(InstallTest, TheAdministratorsUserIdIsCheckedBeforeAnythingIsWritten) {
  // The ids tried are whitespace only, one with a tab, one with a non-printing code point, one
  // with a byte that is not UTF-8, and 31 characters. Each must be refused with a message starting
  // "the user id "; rfind at position 0 tests that prefix.
  for (const std::string& userId :
       {std::string("   "), std::string("ad\tmin"), std::string("adm\u202Ein"),
        std::string("ad\xffmin"), std::string(31, 'a')}) {
    try {
      CreateDatabase(Location(), false, Administrator{userId, "Adm1n passphrase"});
      ADD_FAILURE() << "accepted user id '" << userId << "'";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall);
      EXPECT_EQ(e.Description().rfind("the user id ", 0), 0u) << e.Description();
    }
  }
  // Every refusal happened before UpdateSchema, so no SQLite file was created.
  if (Dialect() == SqlDialect::kSQLite) {
    EXPECT_FALSE(std::filesystem::exists(Location()));
  }
  // Thirty characters is the longest id accepted.
  CreateDatabase(Location(), false, Administrator{std::string(30, 'a'), "Adm1n passphrase"});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserAccount"), 1);
}

TEST_P(InstallTest, ReadingNeverWritesAndRefusesWhatItCannotUse) {
  // Every refusal must carry the exact message and leave DataAccess uninstalled.
  auto expectRefused = [&](const std::string& what, const std::string& message) {
    try {
      Install(Location(), SchemaPolicy::kRefuse);
      ADD_FAILURE() << what << " was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.Description(), message) << what;
    }
    EXPECT_FALSE(HasComponent<DataAccess>()) << what;
  };
  if (Dialect() == SqlDialect::kSQLite) {
    expectRefused("a missing file",
                  "no database at '" + Location() + "': create one with `cvkit init`");
    EXPECT_FALSE(std::filesystem::exists(Location()));
  }
  // An empty database, then another program's.
  Db()->Query("SELECT 1 AS One");
  expectRefused("an empty database", "not a cvkit database: create one with `cvkit init`");
  EXPECT_EQ(OwnTableNames(*Db()), std::vector<std::string>{});
  Db()->Execute("CREATE TABLE Other (Id INTEGER)");
  expectRefused("another program's database", "not a cvkit database: create one with `cvkit init`");
  // MigrateDatabase refuses another program's database as well; CreateDatabase names its tables in
  // its own message and adds none.
  EXPECT_THROW(MigrateDatabase(Location()), Error);
  try {
    CreateDatabase(Location(), false);
    ADD_FAILURE() << "init wrote into another program's database";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("another program's tables"), std::string::npos);
  }
  EXPECT_EQ(OwnTableNames(*Db()), std::vector<std::string>{"Other"});
}

TEST_P(InstallTest, AnOlderDatabaseIsMigratedOnlyWhenAskedAndANewerOneIsRefused) {
  {
    // Creates the database from a schema folder that stops at version 1.
    testing::SchemaCopy versionOne(Dialect(), 1);
    ScopedSchemaFolder useIt(versionOne.Folder());
    const SchemaChange created = CreateDatabase(Location(), false);
    EXPECT_EQ(created.fromVersion, 0);
    EXPECT_EQ(created.toVersion, 1);
  }
  // The latest version is read from the real folder, once the scoped folder has been restored.
  const int latest = LatestSchemaVersion(Dialect());
  const auto before = OwnTableNames(*Db());
  try {
    // kRefuse names `cvkit migrate` for an older database and changes neither its tables nor its
    // version.
    Install(Location(), SchemaPolicy::kRefuse);
    ADD_FAILURE() << "an older database was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Description(), "made by an older cvkit: run `cvkit migrate`");
  }
  EXPECT_EQ(OwnTableNames(*Db()), before);
  EXPECT_EQ(CurrentSchemaVersion(*Db()), 1);

  // Migration goes from 1 to the latest, starting with step 2. A second migration applies nothing,
  // and kRefuse then accepts the database.
  const SchemaChange migrated = MigrateDatabase(Location());
  EXPECT_EQ(migrated.fromVersion, 1);
  EXPECT_EQ(migrated.toVersion, latest);
  ASSERT_FALSE(migrated.appliedSteps.empty());
  EXPECT_EQ(migrated.appliedSteps.front(), 2);
  EXPECT_EQ(MigrateDatabase(Location()).appliedSteps, std::vector<int>{});
  Install(Location(), SchemaPolicy::kRefuse);
  EXPECT_TRUE(HasComponent<DataAccess>());

  // A version row five past the latest makes the database newer, and every policy must then refuse
  // it with both numbers in the message.
  Db()->Execute("INSERT INTO SchemaVersion (Version, Name, AppliedAt) VALUES (?, 'future', ?)",
                {Variant(latest + 5), Variant(DateSerial(2030, 1, 1))});
  for (SchemaPolicy policy :
       {SchemaPolicy::kRefuse, SchemaPolicy::kMigrate, SchemaPolicy::kCreate}) {
    try {
      Install(Location(), policy);
      ADD_FAILURE() << "a newer database was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.Description(), "made by a newer cvkit (schema version " +
                                     std::to_string(latest + 5) + "; this cvkit knows up to " +
                                     std::to_string(latest) + ")");
    }
  }
}

// UserId is limited to 30 characters, counted as characters: 30 ASCII or 30 two-byte characters
// fit. Thirty-one characters either way must fail with SQLSTATE 22001 and PostgreSQL's wording on
// both databases.
TEST_P(InstallTest, BothDatabasesRefuseATextLongerThanItsColumnAlike) {
  CreateDatabase(Location(), false);
  const std::string insert =
      "INSERT INTO UserAccount (UserId, UserGroupNo, IsActive, FailedLoginAttempts, "
      "PasswordReset) VALUES (?, 1, TRUE, 0, FALSE)";
  Db()->Execute(insert, {Variant(std::string(30, 'x'))});
  // Thirty characters of two bytes each fit: the limit counts characters.
  std::string thirtyAccents;
  for (int i = 0; i < 30; ++i) thirtyAccents += "\u00e9";
  Db()->Execute(insert, {Variant(thirtyAccents)});
  for (const std::string& tooLong : {std::string(31, 'z'), thirtyAccents + "e"}) {
    try {
      Db()->Execute(insert, {Variant(tooLong)});
      ADD_FAILURE() << "a 31-character user id was stored";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.SqlState(), "22001");
      EXPECT_EQ(e.Description(), "value too long for type character varying(30)");
    }
  }
  // The length check also applies to an UPDATE, here a 21-character FirstName.
  try {
    Db()->Execute("UPDATE UserAccount SET FirstName = ? WHERE UserId = ?",
                  {Variant(std::string(21, 'f')), Variant(std::string(30, 'x'))});
    ADD_FAILURE() << "an update past the column's length was stored";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.SqlState(), "22001");
  }
  // Only the two inserts that fit were stored.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserAccount"), 2);
}

TEST_P(InstallTest, TheLibraryReadsItsReferenceDataThroughTheComponent) {
  CreateDatabase(Location(), /*withSampleData=*/true);
  Install(Location(), SchemaPolicy::kCreate);
  // Clearing thread state makes the caches below start over against the component just installed.
  ResetThreadState();  // start-up creates the caches over the installed component
  cvTablesCache tables;
  // The expected codes, agency details, employee name and area code are values from the sample
  // data.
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

// Runs every InstallTest case once per dialect.
INSTANTIATE_TEST_SUITE_P(Databases, InstallTest, testing::AllDialects(), testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
