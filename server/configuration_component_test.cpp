/*
 * Checks ConfigurationComponent against a fresh sample database on each SQL dialect, and checks
 * its date formatting with no database at all. The fixture builds the database and one component
 * per test. Tests ask questions, change rows through Db(), and check that the answers change only
 * after RefreshCache or ReloadConfiguration. Further checks cover case-insensitive names, the
 * answers for missing rows, sub-module scoping of required fields, concurrent use of one instance
 * while it is refreshed, and that formatted dates read back exactly and sort in date order.
 */
#include "server/configuration_component.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/locale.h"
#include "server/connection_test_support.h"
#include "server/server_component.h"

namespace cvkit::server {
namespace {

class ConfigurationTest : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // When the fixture skips this dialect, no database is created and config stays null.
    if (IsSkipped()) return;
    CreateDatabase(Location(), /*withSampleData=*/true);
    config = std::make_shared<ConfigurationComponent>(Location());
  }

  std::shared_ptr<ConfigurationComponent> config;
};

TEST_P(ConfigurationTest, DefaultValuesComeFromTheActiveRows) {
  struct Case {
    const char* module;
    const char* attribute;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"_Global", "Max Failed Logins Before Lockout", "3"},
      {"_GLOBAL", "max failed logins before lockout", "3"},  // names compare without case
      {"_Global", "Area Code", "814"},
      {"_Global", "State", "39"},  // a code-table value: its value number
      {"K9", "Active Status Value", "1"},
      {"_Global", "Alternate Area Label", ""},  // the row is switched off
      {"_Global", "No Such Setting", ""},
      {"NoSuchModule", "City", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(config->GetDefaultValue(c.module, c.attribute), c.expected)
        << c.module << " / " << c.attribute;
  }
  // A row with a code but no text gives the code's value number.
  Db()->Execute(
      "UPDATE DefaultValues SET AttributeValue = NULL WHERE ModuleKey = '_Global' "
      "AND ModuleAttribute = 'County'");
  // This is needed because the earlier cases already took the snapshot; without it the old County
  // text would still come back.
  config->RefreshCache();
  EXPECT_EQ(config->GetDefaultValue("_Global", "County"), "2");
}

TEST_P(ConfigurationTest, ModuleOptionsNamesAndActivity) {
  EXPECT_TRUE(config->ModuleOptionOn("_Global", "Generate ID Numbers on Save"));
  EXPECT_TRUE(config->ModuleOptionOn("incident", "require supervisor review"));
  EXPECT_FALSE(config->ModuleOptionOn("_Global", "Use Canadian Format for Postal Codes and SINs"));
  EXPECT_FALSE(config->ModuleOptionOn("_Global", "No Such Option"));

  EXPECT_TRUE(config->ModuleIsActive("Incident"));
  EXPECT_TRUE(config->ModuleIsActive("mIpErSoN"));
  EXPECT_FALSE(config->ModuleIsActive("Restraint"));  // listed, switched off
  EXPECT_FALSE(config->ModuleIsActive("NoSuchModule"));

  EXPECT_EQ(config->GetModuleName("Property"), "Property & Evidence");
  EXPECT_EQ(config->GetModuleName("NoSuchModule"), "");
}

TEST_P(ConfigurationTest, ActivatedAndRequiredFields) {
  struct Case {
    const char* module;
    const char* table;
    const char* field;
    bool activated;
  };
  // PhotoId has a row with a non-zero flag and LastName has no row, so both count as activated;
  // only the StudentId row gives false, whatever the letter case.
  for (const Case& c : std::vector<Case>{
           {"MIPerson", "Person", "StudentId", false},  // switched off
           {"MIPerson", "Person", "PhotoId", true},     // listed, on
           {"mipersoN", "PERSON", "studentid", false},
           {"MIPerson", "Person", "LastName", true},  // not listed: in use
       }) {
    EXPECT_EQ(config->FieldIsActivated(c.module, c.table, c.field), c.activated) << c.field;
  }

  struct RequiredCase {
    const char* module;
    const char* table;
    const char* field;
    const char* subModule;
    bool required;
  };
  // The DateOfBirth row belongs to the Arrest sub-module only, so "" and Referral build other
  // keys; the BadgeNo row is inactive and never loaded.
  for (const RequiredCase& c : std::vector<RequiredCase>{
           {"Agency", "Agency", "PhoneNo", "", true},
           {"agency", "agency", "phoneno", "", true},
           {"Agency", "Agency", "EmailAddress", "", false},
           {"Incident", "IncdSuspect", "DateOfBirth", "Arrest", true},
           {"Incident", "IncdSuspect", "DateOfBirth", "", false},  // other sub-module
           {"Incident", "IncdSuspect", "DateOfBirth", "Referral", false},
           {"Citation", "Citation", "BadgeNo", "", false},  // switched off
       }) {
    EXPECT_EQ(config->FieldIsRequired(c.module, c.table, c.field, c.subModule), c.required)
        << c.table << "." << c.field << " in '" << c.subModule << "'";
  }
}

TEST_P(ConfigurationTest, ChangesShowAfterARefreshOrReload) {
  EXPECT_EQ(config->GetDefaultValue("_Global", "City"), "Maple Grove");
  Db()->Execute(
      "UPDATE DefaultValues SET AttributeValue = 'Bellefonte' WHERE ModuleKey = "
      "'_Global' AND ModuleAttribute = 'City'");
  // This is still the old text, since the snapshot from the first question is kept until it is
  // dropped.
  EXPECT_EQ(config->GetDefaultValue("_Global", "City"), "Maple Grove");
  config->RefreshCache();
  EXPECT_EQ(config->GetDefaultValue("_Global", "City"), "Bellefonte");

  Db()->Execute("UPDATE ModuleList SET ActiveFlag = 0 WHERE ModuleKey = 'Incident'");
  EXPECT_TRUE(config->ModuleIsActive("Incident"));
  // A reload reads at once rather than on the next question, so the very next answer already shows
  // the change.
  config->ReloadConfiguration();
  EXPECT_FALSE(config->ModuleIsActive("Incident"));
}

TEST_P(ConfigurationTest, ASharedInstanceAnswersManyThreadsAtOnce) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // Thread 0 drops the snapshot at i = 0, 5, 10, 15 and 20, five times in all, while all four
  // threads keep asking. Drops, first reads and overlapping reads therefore race, each through its
  // thread's own connection, and every answer must still match the data.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        if (t == 0 && i % 5 == 0) config->RefreshCache();
        if (config->GetDefaultValue("_Global", "Area Code") != "814") ++wrong;
        if (!config->FieldIsRequired("Agency", "Agency", "PhoneNo", "")) ++wrong;
        if (config->GetModuleName("K9") != "K-9 Units") ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, ConfigurationTest, testing::AllDialects(),
                         testing::DialectTestName);

TEST(FormatDateTest, IsIsoTextThatCDateReadsBackToTheMillisecond) {
  // FormatDate reads no snapshot, so this location is never opened.
  ConfigurationComponent config("unused.db");  // formatting reads no database
  struct Case {
    DateParts parts;
    const char* text;
  };
  // The cases cover milliseconds 0, 1, 125, 500 and 999, a leap day, one millisecond past the
  // automation date zero, a date before that zero, and the years 100 and 9999. Year 100 must still
  // print as four digits.
  const std::vector<Case> cases = {
      {{2024, 1, 2, 13, 5, 30, 125}, "2024-01-02T13:05:30.125"},
      {{2024, 2, 29, 23, 59, 59, 999}, "2024-02-29T23:59:59.999"},
      {{2024, 5, 1, 0, 0, 0, 0}, "2024-05-01T00:00:00.000"},
      {{1899, 12, 30, 0, 0, 0, 1}, "1899-12-30T00:00:00.001"},
      {{1850, 7, 4, 6, 30, 0, 500}, "1850-07-04T06:30:00.500"},  // a negative serial
      {{100, 1, 1, 0, 0, 0, 0}, "0100-01-01T00:00:00.000"},
      {{9999, 12, 31, 23, 59, 59, 999}, "9999-12-31T23:59:59.999"},
  };
  for (const Case& c : cases) {
    const Date date(JoinDate(c.parts));
    const std::string text = config.FormatDate(date);
    EXPECT_EQ(text, c.text);
    // Reading the text back must give the very same Date, so no millisecond is lost on the way.
    EXPECT_EQ(CDate(Variant(text)), date) << text;
  }
}

TEST(FormatDateTest, ReadsBackAlikeInEveryLocaleAndSortsAsTheDates) {
  ConfigurationComponent config("unused.db");
  const Date date(JoinDate({2023, 11, 5, 17, 45, 12, 37}));
  LocaleSettings german = EnUsLocale();
  german.decimalSeparator = ",";
  german.thousandsSeparator = ".";
  german.dateSeparator = ".";
  german.dateOrder = DateOrder::kDayMonthYear;
  german.shortDatePattern = "dd.MM.yyyy";
  german.longTimePattern = "HH:mm:ss";
  german.use24HourClock = true;
  LocaleSettings finnish = german;  // "." between hours and minutes too
  finnish.timeSeparator = ".";
  finnish.longTimePattern = "H.mm.ss";
  LocaleSettings yearFirst = EnUsLocale();
  yearFirst.dateOrder = DateOrder::kYearMonthDay;
  yearFirst.dateSeparator = "-";
  // The four locales differ in separators, date order and time pattern; the ISO text follows none
  // of them, so it must read back alike under each.
  for (const LocaleSettings& locale : {EnUsLocale(), german, finnish, yearFirst}) {
    ScopedLocale scoped(locale);
    EXPECT_EQ(CDate(Variant(config.FormatDate(date))), date) << locale.shortDatePattern;
  }
  const Date earlier(JoinDate({2023, 11, 5, 17, 45, 12, 36}));
  const Date later(JoinDate({2023, 11, 5, 17, 45, 12, 38}));
  // Dates one millisecond apart must give texts in the same order, so stored texts compare as
  // their dates do.
  EXPECT_LT(config.FormatDate(earlier), config.FormatDate(date));
  EXPECT_LT(config.FormatDate(date), config.FormatDate(later));
}

}  // namespace
}  // namespace cvkit::server
