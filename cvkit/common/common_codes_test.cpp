// cvCommon's crime-reporting code lists, validators and small helpers.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/columns/cv_base_column.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/external/custom_dictionary_service.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/recording_custom_dictionary_service.h"
#include "cvkit/workstation/date_time_value.h"

namespace cvkit {
namespace {

class CommonCodesTest : public LibraryTest {
 protected:
  // The campus site-type list depends on this global option, so tests that read that list set it
  // first.
  void SetClery(bool on) { config->SetModuleOption("_Global", "Activate Clery Reporting", on); }

  // Renders each entry as text so that key arrays and item arrays compare as plain string vectors.
  static std::vector<std::string> Texts(const VariantArray& values) {
    std::vector<std::string> texts;
    for (const Variant& v : values.items) texts.push_back(CStr(v));
    return texts;
  }

  std::shared_ptr<cvCommon> common = cvCommon::Global();
};

// Checks the count and the first and last code and text of every crime-reporting list. Clery
// reporting is on so that the site-type list is filled.
TEST_F(CommonCodesTest, EachCodeListHasTheStandardsEntriesInOrder) {
  SetClery(true);
  struct Case {
    cvTableNumbers table;
    int32_t count;
    std::string firstCode, firstText, lastCode, lastText;
  };
  const std::vector<Case> cases = {
      {cvTblSex, 3, "M", "Male", "U", "Unknown"},
      {cvTblRace, 5, "I", "American Indian/Alaskan Native", "U", "Unknown"},
      {cvTblEthnicOrigin, 3, "H", "Hispanic", "U", "Unknown"},
      {cvTblPropertyCat, 11, "A", "Currency, Notes, Etc.", "K", "Miscellaneous"},
      {cvTblDrugControlledSubstance, 4, "A", "Opium-Cocaine", "D", "Other"},
      {cvTblVehicleCat, 3, "A", "Autos", "C", "Other Vehicles"},
      {cvTblSiteType, 4, "A", "On Campus Property", "D", "Public Property"},
      {cvTblReligionType, 5, "C", "Catholic", "U", "Unknown/Other"},
      {cvTblRelationship, 30, "AQ", "Acquaintance", "WI", "Wife"},
      {cvTblPersnlActivity, 11, "1", "Responding to Disturbance Calls", "11", "All Other"},
      {cvTblPersnlAssignment, 7, "I", "Detective or Special Assignment (Alone)", "F",
       "Two-Officer Vehicle"},
      {cvTblOffnDispSts, 3, "A", "Guilty of Offense Charged", "C", "Acquitted/Dismissed"},
      {cvTblOffnLocType, 48, "01", "Air/Bus/Train Terminal", "90", "Gaming Establishment"},
      {cvTblOffnTheftCrimeType, 9, "A", "Pocket-Picking", "I", "Other Larceny-theft"},
      {cvTblOffnBiasCrimeType, 35, "11", "Anti-White", "99",
       "Unknown (offender's motivation not known)"},
      {cvTblOffnForceUsed, 4, "A", "Firearm", "D", "Strong Arm - Hands, Fist, Feet, Etc."},
      {cvTblOffnCriminalActivity, 2, "A", "Drug Sale/Manufacturing", "B", "Drug Possession"},
      {cvTblOffnAutoFirearmType, 24, "11", "Firearm", "95", "Unknown"},
      {cvTblVctmType, 8, "B", "Business", "U", "Unknown"},
      {cvTblVctmDeathCircumstance, 35, "32", "Abortion (Death of Mother)", "99", "Unknown"},
      {cvTblVctmAddlHomicideType, 7, "A", "Crim. Attacked Police Off. and That Off. Killed Crim.",
       "G", "Unable to Determine/Not Enough Information"},
      {cvTblVctmInjuryType, 7, "B", "Apparent Broken Bone", "T", "Loss of Teeth"},
      {cvTblSuspArrestType, 2, "A", "Arrested (Held for Prosecution)", "B",
       "Summoned, Notified, or Cited"},
      {cvTblSuspJuvRfrlType, 5, "A", "Handled in Dept. & Released", "E",
       "Referred To Criminal Or Adult Court"},
      {cvTblVehicleActivityType, 7, "2", "Burned", "8", "Unknown"},
      {cvTblPropertyActivityType, 7, "2", "Burned", "8", "Unknown"},
      {cvTblPropertyArsonGroupType, 10, "A", "Structure: Single Occupancy Residential", "J",
       "Other: Crops, Timber, Fences, Signs"},
  };
  for (const Case& c : cases) {
    const auto list = common->GetUCRCodeList(c.table);
    // ASSERT ends the whole test on a wrong count, so front() and back() never run on an empty
    // array.
    ASSERT_EQ(list->Count(), c.count) << c.table;
    const VariantArray keys = list->Keys();
    const VariantArray items = list->Items();
    EXPECT_EQ(CStr(keys.items.front()), c.firstCode) << c.table;
    EXPECT_EQ(CStr(items.items.front()), c.firstText) << c.table;
    EXPECT_EQ(CStr(keys.items.back()), c.lastCode) << c.table;
    EXPECT_EQ(CStr(items.items.back()), c.lastText) << c.table;
  }
}

TEST_F(CommonCodesTest, CodeListsKeepTheStandardsOrderAndCase) {
  EXPECT_EQ(Texts(common->GetUCRCodeList(cvTblSex)->Keys()),
            (std::vector<std::string>{"M", "F", "U"}));
  // Not sorted: the standard's order, with "70" before "44" and "09".
  EXPECT_EQ(Texts(common->GetUCRCodeList(cvTblVctmDeathCircumstance)->Keys()).at(3), "09");
  // Codes are text, not numbers, as "11A" at index 1 shows.
  EXPECT_EQ(Texts(common->GetUCRCodeList(cvTblOffnAutoFirearmType)->Keys()).at(1), "11A");
  // The vehicle and property activity lists carry the same texts.
  EXPECT_EQ(Texts(common->GetUCRCodeList(cvTblVehicleActivityType)->Items()),
            Texts(common->GetUCRCodeList(cvTblPropertyActivityType)->Items()));

  const auto sex = common->GetUCRCodeList(cvTblSex);
  EXPECT_TRUE(sex->Exists(Variant("M")));
  EXPECT_FALSE(sex->Exists(Variant("m")));  // codes compare case-sensitively
}

// Adding an entry to one returned list leaves the next call's list at its three entries.
TEST_F(CommonCodesTest, EveryCallBuildsANewList) {
  const auto first = common->GetUCRCodeList(cvTblSex);
  first->Add(Variant("X"), Variant("Changed by a host"));
  const auto second = common->GetUCRCodeList(cvTblSex);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->Count(), 3);
}

// A table without a code list gives an empty list rather than an error. The site-type list is
// empty while Clery reporting is off.
TEST_F(CommonCodesTest, OtherTablesAndCampusSitesWithoutCleryAreEmpty) {
  EXPECT_EQ(common->GetUCRCodeList(cvTblState)->Count(), 0);
  EXPECT_EQ(common->GetUCRCodeList(static_cast<cvTableNumbers>(12345))->Count(), 0);
  SetClery(false);
  EXPECT_EQ(common->GetUCRCodeList(cvTblSiteType)->Count(), 0);
  SetClery(true);
  EXPECT_EQ(common->GetUCRCodeList(cvTblSiteType)->Count(), 4);
}

// A code must match in type as well as text. String "1" is valid for personnel activity, but
// integer 1 is not. Null, and codes of tables without a list, both give Null.
TEST_F(CommonCodesTest, ValidUCRCodeOrNullComparesTypeAndValue) {
  struct Case {
    cvTableNumbers table;
    Variant code;
    bool valid;
  };
  const std::vector<Case> cases = {
      {cvTblOffnForceUsed, Variant("A"), true},  {cvTblOffnForceUsed, Variant("a"), false},
      {cvTblOffnForceUsed, Variant("E"), false}, {cvTblPersnlActivity, Variant("1"), true},
      {cvTblPersnlActivity, Variant(1), false},  {cvTblOffnForceUsed, Variant::Null(), false},
      {cvTblState, Variant("PA"), false},
  };
  for (const Case& c : cases) {
    const Variant result = common->ValidUCRCodeOrNull(c.table, c.code);
    if (c.valid)
      EXPECT_EQ(CStr(result), CStr(c.code)) << c.table << " " << CStr(c.code);
    else
      EXPECT_TRUE(result.IsNull()) << c.table;
  }
}

// Only the site-type list reads configuration. With ModuleOptionOn failing, the sex list still
// builds. The site-type list raises the configuration's error unchanged, and nothing is logged.
TEST_F(CommonCodesTest, CodeListsPassAConfigurationFailureUp) {
  config->FailWith(Error(3704, "ZEDezuri", "Connection closed"), "ModuleOptionOn");
  EXPECT_EQ(common->GetUCRCodeList(cvTblSex)->Count(), 3);  // no question asked
  try {
    common->GetUCRCodeList(cvTblSiteType);
    ADD_FAILURE() << "no error raised";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 3704);
    EXPECT_EQ(e.Source(), "ZEDezuri");
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

// Each entry is a two-text array read through 1-based Item indexes. With one entry, the first and
// last pairs are the same. A list that no preference uses gives an empty collection.
TEST_F(CommonCodesTest, UserPreferencesUsingAList) {
  struct Case {
    cvTableNumbers list;
    int32_t count;
    std::vector<std::string> first, last;
  };
  const std::vector<Case> cases = {
      {cvTblEmplEventType, 10, {"Complaint", "RoleNo1"}, {"Warrant", "RoleNo2"}},
      {cvTblEmployeesList, 11, {"Complaint", "ReceivedBy"}, {"Warrant", "OfficerNo2"}},
      {cvTblCallForSvcType, 1, {"Complaint", "CompTypeNo"}, {"Complaint", "CompTypeNo"}},
      {cvTblWrntCurrSts, 1, {"Warrant", "CurrStatusNo"}, {"Warrant", "CurrStatusNo"}},
      {cvTblSex, 0, {}, {}},
  };
  for (const Case& c : cases) {
    const auto preferences = common->GetUserPreferencesUsingList(c.list);
    ASSERT_EQ(preferences->Count(), c.count) << c.list;
    if (c.count == 0) continue;
    EXPECT_EQ(Texts(preferences->Item(Variant(1)).Array()), c.first) << c.list;
    EXPECT_EQ(Texts(preferences->Item(Variant(c.count)).Array()), c.last) << c.list;
  }
}

// The cases accept nine characters: two uppercase ASCII letters, then uppercase letters or digits.
// They reject wrong lengths, lower case, a digit in second place, punctuation, non-ASCII letters
// and empty text.
TEST_F(CommonCodesTest, IsValidORINumber) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"PA0220000", true},  {"NJABC12Z9", true},  {"PA022000", false},  {"PA02200000", false},
      {"pa0220000", false}, {"P10220000", false}, {"PA022000a", false}, {"", false},
      {"PA-220000", false}, {"ÄA0220000", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(common->IsValidORINumber(text), valid) << text;
}

TEST_F(CommonCodesTest, IsValidEmailAddress) {
  // 63 is the longest label the pattern allows: one first character, up to 61 inner ones and one
  // last character.
  const std::string label63(63, 'a');
  const std::vector<std::pair<std::string, bool>> cases = {
      {"jane.doe@example.com", true},
      {"a.b+c_d@mail.example.co.uk", true},
      {"o'brien!#$%&'*+/=?^_`{|}~-@x-y.org", true},
      {"1@2.3", true},
      {"user@" + label63 + ".com", true},
      {"user@" + label63 + "a.com", false},  // a label of 64 characters
      {"user@localhost", false},             // no dot in the domain
      {"a@b@example.com", false},            // two "@"
      {"example.com", false},
      {"@example.com", false},
      {"user@", false},
      {"user@.com", false},
      {"user@example..com", false},
      {"user@example.com.", false},
      {"user@-example.com", false},
      {"user@example-.com", false},
      {"user@ex-ample.com", true},
      {"user@exa_mple.com", false},
      {"user name@example.com", false},
      {"user@example.com ", false},
      {"jürgen@example.com", false},
      {"", false},
  };
  // The pattern an address must match once the two pre-checks pass.
  const std::regex pattern(
      "^[a-zA-Z0-9.!#$%&'*+\\/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
      "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$");
  // Each address is also checked against the pattern when it has exactly one "@" and a dot after
  // it, so checker and regex must agree there. Addresses that fail those pre-checks, such as
  // "user@localhost" with no dot after the "@", are rejected without reaching the pattern.
  for (const auto& [text, valid] : cases) {
    EXPECT_EQ(common->IsValidEmailAddress(text), valid) << text;
    const std::size_t at = text.find('@');
    const bool preChecksPass = at != std::string::npos &&
                               text.find('@', at + 1) == std::string::npos &&
                               text.find('.', at + 1) != std::string::npos;
    if (preChecksPass) {
      EXPECT_EQ(std::regex_match(text, pattern), valid) << text;
    }
  }
}

// A 200,000-character local part must still be accepted at that length. A single blank before the
// "@" must still be rejected.
TEST_F(CommonCodesTest, IsValidEmailAddressCopesWithLongText) {
  const std::string longLocal(200000, 'a');
  EXPECT_TRUE(common->IsValidEmailAddress(longLocal + "@example.com"));
  EXPECT_FALSE(common->IsValidEmailAddress(longLocal + " @example.com"));
}

// The fixed clock puts now at 2024-05-01 10:20:30. A date has expired once it is no later than
// now: now itself has expired, but one second later has not.
TEST_F(CommonCodesTest, DateHasExpired) {
  auto clock = std::make_shared<FixedClock>(DateParts{2024, 5, 1, 10, 20, 30, 0});
  ScopedComponent<Clock> useClock(clock);
  const double now = JoinDate({2024, 5, 1, 10, 20, 30, 0});
  // Dates are day serials, so one second is 1/86400 of a day.
  const double oneSecond = 1.0 / 86400;
  struct Case {
    const char* name;
    Variant date;
    bool expired;
  };
  // Text dates read as midnight, so today's date as text lies before 10:20:30 and has expired.
  // Text that is no date, Null and Empty all count as expired.
  const std::vector<Case> cases = {
      {"tomorrow", Variant(Date(now + 1)), false},
      {"a second from now", Variant(Date(now + oneSecond)), false},
      {"now", Variant(Date(now)), true},
      {"yesterday", Variant(Date(now - 1)), true},
      {"tomorrow as text", Variant("2024-05-02"), false},
      {"today's date", Variant("2024-05-01"), true},
      {"no date", Variant("someday"), true},
      {"null", Variant::Null(), true},
      {"empty", Variant(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(common->DateHasExpired(c.date), c.expired) << c.name;
}

TEST_F(CommonCodesTest, NewDateTimeValue) {
  // Null for both parts gives a Null value, and each call returns a new object.
  const auto none = common->NewDateTimeValue(Variant::Null(), Variant::Null());
  EXPECT_TRUE(none->Value().IsNull());
  EXPECT_NE(common->NewDateTimeValue(Variant::Null(), Variant::Null()), none);

  const double day = JoinDate({2020, 3, 1, 0, 0, 0, 0});
  // 10:20:30 is 37230 seconds, about 0.4309 of a day, which the combined value adds to the date's
  // serial.
  const double time = JoinDate({1899, 12, 30, 10, 20, 30, 0});
  const auto both = common->NewDateTimeValue(Variant(Date(day)), Variant(Date(time)));
  EXPECT_EQ(both->Value().VarType(), vbDate);
  EXPECT_DOUBLE_EQ(CDate(both->Value()).serial, day + time);

  // The date part must carry no time of day; a date that has one raises error 5.
  try {
    common->NewDateTimeValue(Variant(Date(day + time)), Variant::Null());
    ADD_FAILURE() << "a date with a time of day was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 5);
  }
}

TEST_F(CommonCodesTest, SmallHelpers) {
  // ConvertIfNull replaces only Null: Empty and 0 come back as given.
  EXPECT_EQ(CStr(common->ConvertIfNull(Variant::Null(), Variant("none"))), "none");
  EXPECT_TRUE(common->ConvertIfNull(Variant(), Variant("none")).IsEmpty());
  EXPECT_EQ(CLng(common->ConvertIfNull(Variant(0), Variant(7))), 0);

  std::shared_ptr<cvColumn> col = std::make_shared<cvBaseColumn>();
  EXPECT_EQ(common->ToColumn(col), col);

  EXPECT_TRUE(common->IsValidationError(cvValueRequired));
}

// The factory records every service it makes. One pull and one push produce two services, and each
// is used for exactly one call.
TEST_F(CommonCodesTest, CustomDictionaryCallsANewServiceEachTime) {
  std::vector<std::shared_ptr<RecordingCustomDictionaryService>> made;
  ScopedComponent<CustomDictionaryService> use(ComponentFactory<CustomDictionaryService>([&] {
    made.push_back(std::make_shared<RecordingCustomDictionaryService>());
    return made.back();
  }));
  common->PullCustomDictionaryFromDatabase();
  common->PushCustomDictionaryToDatabase();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->Pulls(), 1);
  EXPECT_EQ(made[0]->Pushes(), 0);
  EXPECT_EQ(made[1]->Pulls(), 0);
  EXPECT_EQ(made[1]->Pushes(), 1);
}

// From both calls, a failing service's error reaches the caller with its number and source intact,
// and nothing is logged.
TEST_F(CommonCodesTest, CustomDictionaryFailuresPassUpUnchanged) {
  auto service = std::make_shared<RecordingCustomDictionaryService>();
  service->FailWith(Error(3704, "ZEDezuri", "Connection closed"));
  ScopedComponent<CustomDictionaryService> use(service);
  for (auto call :
       {&cvCommon::PullCustomDictionaryFromDatabase, &cvCommon::PushCustomDictionaryToDatabase}) {
    try {
      ((*common).*call)();
      ADD_FAILURE() << "no error raised";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 3704);
      EXPECT_EQ(e.Source(), "ZEDezuri");
    }
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

// An empty factory installs no service, so asking for the dictionary raises kCannotCreateObject.
TEST_F(CommonCodesTest, CustomDictionaryNeedsAnInstalledService) {
  ScopedComponent<CustomDictionaryService> none(ComponentFactory<CustomDictionaryService>{});
  try {
    common->PullCustomDictionaryFromDatabase();
    ADD_FAILURE() << "no error raised";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kCannotCreateObject);
  }
}

}  // namespace
}  // namespace cvkit
