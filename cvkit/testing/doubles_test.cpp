/*
 * Checks that the test doubles answer as their headers promise, so that other tests can rely on
 * them. The ScopedComponent cases treat the component registry as shared state: each override ends
 * with its block, and the checks after the block see whatever was there before, whether the
 * built-in default, a host installation or no entry. The other cases drive one double each through
 * its setters and then read back its answers, recorded calls and call counts, including calls made
 * to fail.
 */
#include "cvkit/testing/doubles.h"

#include <gtest/gtest.h>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/system_clock.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// Checked by dynamic type, because the test holds no pointer to the default Clock instance to
// compare with.
bool IsSystemClock(const std::shared_ptr<Clock>& clock) {
  return std::dynamic_pointer_cast<SystemClock>(clock) != nullptr;
}

TEST(ScopedComponentTest, RestoresTheDefaultAfterTheScope) {
  auto fixed = std::make_shared<FixedClock>();
  {
    ScopedComponent<Clock> useClock(fixed);
    // The instance overload hands out the one instance every time.
    EXPECT_EQ(CreateComponent<Clock>(), fixed);
    EXPECT_EQ(CreateComponent<Clock>(), fixed);
  }
  EXPECT_TRUE(IsSystemClock(CreateComponent<Clock>()));
}

TEST(ScopedComponentTest, NestedScopesRestoreInReverseOrder) {
  auto outer = std::make_shared<FixedClock>(Date(1.0));
  auto inner = std::make_shared<FixedClock>(Date(2.0));
  {
    // The outer scope uses the factory overload and the inner scope the instance overload, so
    // unwinding restores through both.
    ScopedComponent<Clock> useOuter([&] { return outer; });
    {
      ScopedComponent<Clock> useInner(inner);
      EXPECT_EQ(CreateComponent<Clock>(), inner);
    }
    EXPECT_EQ(CreateComponent<Clock>(), outer);
  }
  EXPECT_TRUE(IsSystemClock(CreateComponent<Clock>()));
}

TEST(ScopedComponentTest, RestoresAHostInstallationAndAMissingEntry) {
  auto installed = std::make_shared<StubAccountService>();
  // Assumes AccountService starts with no entry; the test leaves it that way again at the end.
  EXPECT_FALSE(HasComponent<AccountService>());
  InstallComponent<AccountService>([installed] { return installed; });
  {
    ScopedComponent<AccountService> useStub(std::make_shared<StubAccountService>());
    EXPECT_NE(CreateComponent<AccountService>(), installed);
  }
  EXPECT_EQ(CreateComponent<AccountService>(), installed);

  // Removing the host installation first means the next scope has to restore a missing entry,
  // which HasComponent then confirms.
  ResetComponent<AccountService>();
  { ScopedComponent<AccountService> useStub(std::make_shared<StubAccountService>()); }
  EXPECT_FALSE(HasComponent<AccountService>());
}

TEST(ScopedComponentTest, FactoryOverloadCreatesAFreshInstanceEachTime) {
  ScopedComponent<ConfigurationService> useConfig(
      [] { return std::make_shared<InMemoryConfigurationService>(); });
  EXPECT_NE(CreateComponent<ConfigurationService>(), CreateComponent<ConfigurationService>());
}

TEST(FixedClockTest, ReturnsTheTimeSetAndAdvancesByTheStep) {
  // Starts 500 ms before midnight with a 250 ms step, so the readings are .500, .750, then .750 +
  // 250 = 1000 ms, which rolls into the next day; 2024 is a leap year, so 29 February gives way to
  // 1 March.
  FixedClock clock(DateParts{2024, 2, 29, 23, 59, 59, 500}, 250);
  EXPECT_EQ(SplitDate(clock.Now().serial), (DateParts{2024, 2, 29, 23, 59, 59, 500}));
  EXPECT_EQ(SplitDate(clock.Now().serial), (DateParts{2024, 2, 29, 23, 59, 59, 750}));
  // Across midnight and the end of a leap-year February.
  EXPECT_EQ(SplitDate(clock.Now().serial), (DateParts{2024, 3, 1, 0, 0, 0, 0}));
  EXPECT_EQ(clock.CallCount(), 3);

  clock.SetAdvance(0);
  clock.Set(Date(JoinDate({2024, 1, 1, 0, 0, 0, 0})));
  // One millisecond back from midnight on 1 January crosses into 2023-12-31 23:59:59.999.
  clock.Advance(-1);
  EXPECT_EQ(SplitDate(clock.Now().serial), (DateParts{2023, 12, 31, 23, 59, 59, 999}));
  EXPECT_EQ(clock.Now(), clock.Now());

  // From 2023-12-31 23:59:59.999, the extra 1 ms reaches 2024-01-01 00:00:00.000 and the three
  // days then reach 4 January.
  clock.Advance(3 * kMillisecondsPerDay + 1);
  EXPECT_EQ(SplitDate(clock.Now().serial), (DateParts{2024, 1, 4, 0, 0, 0, 0}));
}

TEST(RecordingErrorLogTest, RecordsOpenAndEntriesAndFailsOpenOnRequest) {
  RecordingErrorLog log;
  std::string path;
  bool opened = true;
  // Each Open is recorded with its log name and opened flag, whether the call succeeds or throws.
  log.Open("", "CVCOMLog", true, 0, 0, true, path, opened);
  EXPECT_EQ(log.OpenCount(), 1);
  EXPECT_EQ(log.OpenCalls()[0].logName, "CVCOMLog");
  EXPECT_TRUE(log.OpenCalls()[0].opened);

  log.LogError(Error(13, "CVKit", "Type mismatch"), "cvKit: cvColumns", "Item", " Line = 1");
  ASSERT_EQ(log.Entries().size(), 1u);
  const auto entry = log.Entries()[0];
  EXPECT_EQ(entry.number, 13);
  EXPECT_EQ(entry.source, "cvKit: cvColumns");
  EXPECT_EQ(entry.procedure, "Item");
  EXPECT_EQ(entry.detail, " Line = 1");
  EXPECT_EQ(entry.description, "Type mismatch");
  EXPECT_EQ(entry.errorSource, "CVKit");

  // After FailOpenWith, Open throws the given error and leaves `opened` false, but the attempt is
  // still counted, so OpenCount reaches 2.
  log.FailOpenWith(Error(75, "CVKit", "disk full"));
  EXPECT_THROW(log.Open("", "CVCOMLog", true, 0, 0, true, path, opened), Error);
  EXPECT_FALSE(opened);
  EXPECT_EQ(log.OpenCount(), 2);
}

TEST(InMemoryConfigurationServiceTest, DefaultsSettingsAndCaseInsensitiveKeys) {
  InMemoryConfigurationService config;
  // Before anything is set, fields read as activated and not required, options as off, modules as
  // active and text answers as empty.
  EXPECT_TRUE(config.FieldIsActivated("Agency", "Agency", "AgencyName"));
  EXPECT_FALSE(config.FieldIsRequired("Agency", "Agency", "AgencyName", ""));
  EXPECT_FALSE(config.ModuleOptionOn("_Global", "Use Canadian Format"));
  EXPECT_TRUE(config.ModuleIsActive("Incident"));
  EXPECT_EQ(config.GetDefaultValue("_Global", "Maximum Comment Length"), "");
  EXPECT_EQ(config.GetModuleName("Incident"), "");

  config.SetFieldActivated("Agency", "Agency", "Fax", false);
  config.SetFieldRequired("Agency", "Agency", "AgencyName", true);
  // A requirement tied to a context module holds only when that context is passed, matched without
  // regard to case, and not for an empty context.
  config.SetFieldRequired("Incident", "IncdOffense", "OffenseNo", true, "IncdArrest");
  config.SetModuleOption("_Global", "Use Canadian Format", true);
  config.SetModuleActive("Clery", false);
  config.SetModuleName("MIPerson", "Master Index - Persons");
  config.SetDefaultValue("MIPerson", "Alternate SSN Label", "SIN");

  EXPECT_FALSE(config.FieldIsActivated("AGENCY", "agency", "FAX"));
  EXPECT_TRUE(config.FieldIsRequired("agency", "AGENCY", "agencyname", ""));
  EXPECT_TRUE(config.FieldIsRequired("Incident", "IncdOffense", "OffenseNo", "incdarrest"));
  EXPECT_FALSE(config.FieldIsRequired("Incident", "IncdOffense", "OffenseNo", ""));
  EXPECT_TRUE(config.ModuleOptionOn("_GLOBAL", "use canadian format"));
  EXPECT_FALSE(config.ModuleIsActive("clery"));
  EXPECT_EQ(config.GetModuleName("miperson"), "Master Index - Persons");
  EXPECT_EQ(config.GetDefaultValue("miperson", "alternate ssn label"), "SIN");
  // Parts of a key do not run into each other.
  EXPECT_TRUE(config.FieldIsActivated("Agenc", "yAgency", "Fax"));

  // Setters are not counted: FieldIsRequired ran four times and FieldIsActivated three, and the
  // six queries before the setters plus the nine after them make 15.
  EXPECT_EQ(config.CallCount("FieldIsRequired"), 4);
  EXPECT_EQ(config.CallCount("FieldIsActivated"), 3);
  EXPECT_EQ(config.TotalCalls(), 15);
}

TEST(InMemoryConfigurationServiceTest, FailsOneOperationOrAll) {
  InMemoryConfigurationService config;
  // Naming an operation fails only that operation; ModuleIsActive keeps answering.
  config.FailWith(Error(70, "Server", "denied"), "GetDefaultValue");
  EXPECT_THROW(config.GetDefaultValue("_Global", "x"), Error);
  EXPECT_NO_THROW(config.ModuleIsActive("Incident"));

  // With no operation named, the failure also reaches RefreshCache.
  config.FailWith(Error(71, "Server", "down"));
  try {
    config.RefreshCache();
    FAIL() << "no error raised";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 71);
  }
  config.StopFailing();
  EXPECT_NO_THROW(config.RefreshCache());
  EXPECT_EQ(config.CallCount("RefreshCache"), 2);
}

TEST(InMemoryConfigurationServiceTest, DateTextKeepsMillisecondsAndSorts) {
  InMemoryConfigurationService config;
  const Date stamp(JoinDate({2024, 5, 1, 10, 20, 30, 125}));
  // The year is padded to four digits and the milliseconds to three, as 0999 and .006 show.
  EXPECT_EQ(config.FormatDate(stamp), "2024-05-01T10:20:30.125");
  EXPECT_EQ(InMemoryConfigurationService::DateText(Date(JoinDate({999, 1, 2, 3, 4, 5, 6}))),
            "0999-01-02T03:04:05.006");
  // Every field has a fixed width, so text order follows time order: .999 of one second sorts
  // before .000 of the next.
  EXPECT_LT(InMemoryConfigurationService::DateText(Date(JoinDate({2024, 5, 1, 10, 20, 30, 999}))),
            InMemoryConfigurationService::DateText(Date(JoinDate({2024, 5, 1, 10, 20, 31, 0}))));
}

TEST(StubAccountServiceTest, AnswersTheDocumentSetOrFails) {
  StubAccountService accounts;
  EXPECT_FALSE(accounts.GetInstallOptions());
  auto options = XmlDocument::FromText("<InstallOptions><Wireless>0</Wireless></InstallOptions>");
  accounts.SetInstallOptions(options);
  EXPECT_TRUE(accounts.GetInstallOptions() == options);
  accounts.FailWith(Error(5, "AccountService", "no"));
  EXPECT_THROW(accounts.GetInstallOptions(), Error);
  // The empty answer, the set document and the failed call each count, making three.
  EXPECT_EQ(accounts.InstallOptionsCalls(), 3);
}

TEST(MinimalDataAccessTest, AnswersAsAnEmptyDatabaseAndRecordsStatements) {
  MinimalDataAccess db;
  EXPECT_FALSE(db.IsAccess());
  EXPECT_FALSE(db.IsSQLServer());
  // Behaves as an empty database: lookups give an empty value, Execute affects 0 rows, QueryRows
  // gives an empty set rather than null, and QueryRow gives null.
  EXPECT_TRUE(db.LookupValue("UserSession", "1", {"SessionId = 4", "UserId = 'ada'"}).IsEmpty());
  EXPECT_EQ(db.Execute("DELETE FROM UserSession WHERE SessionId = ?", VariantArray{{Variant("4")}}),
            0);
  auto rows = db.QueryRows("SELECT * FROM UserSession");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->Count(), 0);
  EXPECT_EQ(db.QueryRow("SELECT 1"), nullptr);

  const auto statements = db.Statements();
  ASSERT_EQ(statements.size(), 4u);
  EXPECT_EQ(statements[0].operation, "LookupValue");
  // A lookup is recorded as table, field and criteria joined by " | ", with the criteria
  // themselves joined by spaces.
  EXPECT_EQ(statements[0].sql, "UserSession | 1 | SessionId = 4 UserId = 'ada'");
  EXPECT_EQ(statements[1].sql, "DELETE FROM UserSession WHERE SessionId = ?");
  ASSERT_EQ(statements[1].values.size(), 1u);
  EXPECT_EQ(statements[1].values[0].StringRef(), "4");
  EXPECT_EQ(statements[2].operation, "QueryRows");
  EXPECT_EQ(statements[3].operation, "QueryRow");
}

TEST(MinimalDataAccessTest, Literals) {
  MinimalDataAccess db;
  struct Case {
    Variant value;
    std::string literal;
  };
  // Currency is scaled by 10000 and printed with four decimals, so -15000 gives -1.5000 and
  // INT64_MIN gives -922337203685477.5808. Null and empty both give NULL, and strings are quoted
  // with each ' doubled.
  const std::vector<Case> cases = {
      {Variant::Null(), "NULL"},
      {Variant(), "NULL"},
      {Variant(true), "1"},
      {Variant(false), "0"},
      {Variant(int16_t{-32768}), "-32768"},
      {Variant(int32_t{2147483647}), "2147483647"},
      {Variant(uint8_t{255}), "255"},
      {Variant(0.1), "0.1"},
      {Variant(-1.5f), "-1.5"},
      {Variant(Currency(-15000)), "-1.5000"},
      {Variant(Currency(INT64_MIN)), "-922337203685477.5808"},
      {Variant(Date(JoinDate({2024, 5, 1, 10, 20, 30, 125}))), "'2024-05-01T10:20:30.125'"},
      {Variant("O'Brien"), "'O''Brien'"},
      {Variant(""), "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.FormatLiteral(c.value), c.literal) << c.literal;
  EXPECT_EQ(db.QuoteText("it's 'quoted'"), "'it''s ''quoted'''");
  try {
    // A Variant that holds an object has no literal form, so error 13 is raised.
    db.FormatLiteral(Variant(std::make_shared<Collection>()));
    FAIL() << "no error raised";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 13);
  }
}

}  // namespace
}  // namespace cvkit
