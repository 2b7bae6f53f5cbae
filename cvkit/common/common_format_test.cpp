// cvCommon's display rules, ages and times, locale formats, configured labels, and the
// cache refreshes with their events.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/locale.h"
#include "cvkit/columns/cv_base_column.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_common_events.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// The table number of the phone-type codes, which the fixture loads as Table600.
constexpr int16_t kPhoneTypes = 600;

// Builds a Date from calendar parts with zero milliseconds.
Date At(int year, int month, int day, int hour, int minute, int second) {
  return Date(JoinDate({year, month, day, hour, minute, second, 0}));
}

class CommonFormatTest : public LibraryTest {
 protected:
  CommonFormatTest() {
    // Each document holds one active code with value number 1. Table8 maps it to Dr, which the
    // name-prefix cases use, and Table600 maps it to Home, which the phone cases use.
    masterList->SetDocument("Table8", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>Dr</ValueCode><ValueDesc>Doctor</ValueDesc><ActiveFlag>True</ActiveFlag></TableCode>
</TableCodes>)");
    masterList->SetDocument("Table600", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>Home</ValueCode><ValueDesc>Home phone</ValueDesc><ActiveFlag>True</ActiveFlag></TableCode>
</TableCodes>)");
  }

  // A column holding `value`, reading its codes from table `tableNo`.
  static std::shared_ptr<cvColumn> Column(const Variant& value, int16_t tableNo = 0,
                                          const std::string& displayFormat = "") {
    auto col = std::make_shared<cvBaseColumn>();
    col->Initialize("Col", false, false, tableNo, 0, "", displayFormat);
    col->SetValue(value);
    return col;
  }

  // Runs `call`, expecting cvAbort, and returns the one log entry it wrote.
  template <class Call>
  RecordingErrorLog::Entry ExpectLoggedAbort(Call call) {
    // Catches only Error, so any other exception escapes and fails the test. It returns an empty
    // Entry when nothing was logged, so callers can still read the fields.
    try {
      call();
      ADD_FAILURE() << "no error raised";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), cvAbort);
    }
    const auto entries = errorLog->Entries();
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? RecordingErrorLog::Entry{} : entries.front();
  }

  std::shared_ptr<cvCommon> common = cvCommon::Global();
};

TEST_F(CommonFormatTest, ReplaceSubStringReplacesEveryOccurrenceIgnoringCase) {
  struct Case {
    std::string source, find, replaceWith, expected;
  };
  // Scanning resumes after each replaced match. In "aaa", the first two letters become "b" and the
  // third "a" stays, giving "ba".
  const std::vector<Case> cases = {
      {"a-b-c", "-", "+", "a+b+c"},    {"a--b", "-", "+", "a++b"},
      {"a-b", "-", "+", "a+b"},        {"Xax", "x", "-", "-a-"},
      {"aaa", "aa", "b", "ba"},         // occurrences do not overlap
      {"abcABC", "abc", "<>", "<><>"},  // letters compare without case
      {"tail", "x", "y", "tail"},      {"", "x", "y", ""},
      {"abc", "", "+", "abc"},  // an empty search text replaces nothing
      {"-a-", "-", "", "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(common->ReplaceSubString(c.source, c.find, c.replaceWith), c.expected)
        << c.source << " / " << c.find;
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(CommonFormatTest, ReplaceSubStringOverflowsBeyondPosition32767) {
  const std::string atLimit = std::string(32766, 'a') + "-";
  EXPECT_EQ(common->ReplaceSubString(atLimit, "-", "+"), std::string(32766, 'a') + "+");

  const std::string beyond = std::string(32767, 'a') + "-";
  const auto entry = ExpectLoggedAbort([&] { common->ReplaceSubString(beyond, "-", "+"); });
  EXPECT_EQ(entry.number, kOverflow);
  EXPECT_EQ(entry.source, "cvKit: cvCommon");
  EXPECT_EQ(entry.procedure, "ReplaceSubString Line = 2 >> Overflow");
  EXPECT_EQ(entry.detail, "");
}

// HTML escaping turns &, < and > into entities and turns only a CR-LF pair into <br />. Lone CR,
// lone LF and quotes stay as they are. Menu escaping doubles every &, so "&&" becomes "&&&&".
TEST_F(CommonFormatTest, HtmlEscapeAndMenuMnemonics) {
  struct Case {
    std::string text, html, menu;
  };
  const std::vector<Case> cases = {
      {"&lt;", "&amp;lt;", "&&lt;"},
      {"a<b>c", "a&lt;b&gt;c", "a<b>c"},
      {"one\r\ntwo", "one<br />two", "one\r\ntwo"},
      {"cr\ronly lf\nonly", "cr\ronly lf\nonly", "cr\ronly lf\nonly"},
      {"\"q\" 'a'", "\"q\" 'a'", "\"q\" 'a'"},
      {"Save && Close", "Save &amp;&amp; Close", "Save &&&& Close"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common->HtmlEscape(c.text), c.html) << c.text;
    EXPECT_EQ(common->EscapeMenuMnemonic(c.text), c.menu) << c.text;
  }
}

// With the clock at 2024-05-01, a missing on-date means today. A 29 February birthday counts as
// reached on 1 March in other years, not on 28 February: 2021-02-28 gives 20 and 2021-03-01 gives
// 21.
TEST_F(CommonFormatTest, CalculateAgeCountsBirthdaysReached) {
  auto clock = std::make_shared<FixedClock>(DateParts{2024, 5, 1, 10, 20, 30, 0});
  ScopedComponent<Clock> useClock(clock);
  const Variant leapDay(DateSerial(2000, 2, 29));
  struct Case {
    const char* name;
    Variant birth, on;
    int16_t expected;
  };
  // An on-date given as text or as a plain number is not used, so today applies: from 2000-02-29
  // that gives 24. A future birth date gives a negative age: 2030-01-01 gives 2024 minus 2030,
  // which is -6. Null or non-date birth dates give 0.
  const std::vector<Case> cases = {
      {"leap day, 28 Feb", leapDay, Variant(DateSerial(2021, 2, 28)), 20},
      {"leap day, 1 Mar", leapDay, Variant(DateSerial(2021, 3, 1)), 21},
      {"leap day, leap year", leapDay, Variant(DateSerial(2024, 2, 29)), 24},
      {"birthday today", Variant(DateSerial(2000, 5, 1)), Variant::Missing(), 24},
      {"birthday tomorrow", Variant(DateSerial(2000, 5, 2)), Variant::Missing(), 23},
      {"birth date as text", Variant("2000-05-02"), Variant::Missing(), 23},
      {"text on-date means now", leapDay, Variant("2021-02-28"), 24},
      {"number on-date means now", leapDay, Variant(44255.0), 24},
      {"born after the reference", Variant(DateSerial(2030, 1, 1)), Variant::Missing(), -6},
      {"null birth date", Variant::Null(), Variant::Missing(), 0},
      {"birth date no date", Variant("soon"), Variant::Missing(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(common->CalculateAge(c.birth, c.on), c.expected) << c.name;
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(CommonFormatTest, CalculateAgeLogsAFailureAndGivesZero) {
  ScopedComponent<Clock> brokenClock(ComponentFactory<Clock>(
      []() -> std::shared_ptr<Clock> { throw Error(3704, "Clock", "No time today"); }));
  EXPECT_EQ(common->CalculateAge(Variant(DateSerial(2000, 1, 1))), 0);
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].number, 3704);
  EXPECT_EQ(entries[0].source, "cvKit: cvCommon");
  EXPECT_EQ(entries[0].procedure, "CalculateAge Line = 2 >> No time today");
}

// Minutes are counted as boundaries crossed, not as whole 60-second spans: 10:00:59 to 10:01:00
// gives 00:01, while 10:00:00 to 10:00:59 gives 00:00. Hours are not capped at 24, so 6000 minutes
// give 100:00. A negative span gets a leading minus.
TEST_F(CommonFormatTest, ElapsedTimeCountsMinuteBoundaries) {
  const Date start = At(2024, 5, 1, 10, 0, 0);
  struct Case {
    const char* name;
    Date end, start;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"125 minutes", At(2024, 5, 1, 12, 5, 0), start, "02:05"},
      {"-125 minutes", start, At(2024, 5, 1, 12, 5, 0), "-02:05"},
      {"6000 minutes", At(2024, 5, 5, 14, 0, 0), start, "100:00"},
      {"equal", start, start, "00:00"},
      {"across midnight", At(2024, 5, 2, 0, 5, 0), At(2024, 5, 1, 23, 55, 0), "00:10"},
      {"one second over a boundary", At(2024, 5, 1, 10, 1, 0), At(2024, 5, 1, 10, 0, 59), "00:01"},
      {"59 seconds inside a minute", At(2024, 5, 1, 10, 0, 59), start, "00:00"},
      // 40000 days hold more hours than a 16-bit number can.
      {"hours overflow", Date(start.serial + 40000), start, ""},
  };
  // 40000 days are 960000 hours, so the overflow case gives empty text. Like every other case, it
  // writes no log entry.
  for (const Case& c : cases)
    EXPECT_EQ(common->GetElapsedTime(c.end, c.start), c.expected) << c.name;
  EXPECT_TRUE(errorLog->Entries().empty());
}

// Placements 0 to 3 put the symbol before, after, before with a blank, or after with a blank, and
// negatives go in parentheses. An unknown placement leaves only ";()". An unknown date order gives
// no date pattern. AMPM is appended only without a 24-hour clock.
TEST_F(CommonFormatTest, FormatsFollowTheUserLocale) {
  struct Case {
    const char* name;
    std::string symbol;
    int32_t placement;
    DateOrder order;
    std::string separator;
    bool clock24;
    std::string currency, date, dateTime;
  };
  const std::vector<Case> cases = {
      {"en-US", "$", 0, DateOrder::kMonthDayYear, "/", false, "$#,##0.00;($#,##0.00)", "mm/dd/yyyy",
       "mm/dd/yyyy hh:nn AMPM"},
      {"suffix with space", "kr", 3, DateOrder::kDayMonthYear, ".", true,
       "#,##0.00 kr;(#,##0.00 kr)", "dd.mm.yyyy", "dd.mm.yyyy hh:nn"},
      {"suffix", "$", 1, DateOrder::kYearMonthDay, "-", true, "#,##0.00$;(#,##0.00$)", "yyyy-mm-dd",
       "yyyy-mm-dd hh:nn"},
      {"prefix with space", "Fr.", 2, DateOrder::kDayMonthYear, "/", false,
       "Fr. #,##0.00;(Fr. #,##0.00)", "dd/mm/yyyy", "dd/mm/yyyy hh:nn AMPM"},
      {"unknown placement and order", "$", 7, static_cast<DateOrder>(5), "/", false, ";()", "",
       " hh:nn AMPM"},
  };
  for (const Case& c : cases) {
    // Each case starts from the US locale and changes only the five settings shown. ScopedLocale
    // applies them for that iteration.
    LocaleSettings settings = EnUsLocale();
    settings.currencySymbol = c.symbol;
    settings.currencyPlacement = c.placement;
    settings.dateOrder = c.order;
    settings.dateSeparator = c.separator;
    settings.use24HourClock = c.clock24;
    ScopedLocale scoped(settings);
    EXPECT_EQ(common->CommonCurrencyFormat(), c.currency) << c.name;
    EXPECT_EQ(common->CommonDateFormat(), c.date) << c.name;
    EXPECT_EQ(common->CommonDateTimeFormat(), c.dateTime) << c.name;
    EXPECT_EQ(common->GetCurrentSystemCurrencySymbolPlacement(), c.placement) << c.name;
    EXPECT_EQ(common->GetCurrentSystemDateOrder(), static_cast<int32_t>(c.order)) << c.name;
    EXPECT_EQ(common->GetCurrentSystemDateSeparator(), c.separator) << c.name;
    EXPECT_EQ(common->GetCurrentSystemCurrencySymbol(), c.symbol) << c.name;
  }
}

// The AM and PM strings come straight from the locale's designators.
TEST_F(CommonFormatTest, DesignatorsComeFromTheLocale) {
  LocaleSettings settings = EnUsLocale();
  settings.amDesignator = "vorm.";
  settings.pmDesignator = "nachm.";
  ScopedLocale scoped(settings);
  EXPECT_EQ(common->GetCurrentSystemAmString(), "vorm.");
  EXPECT_EQ(common->GetCurrentSystemPmString(), "nachm.");
}

// Missing columns and Null values are left out along with their separator. An empty middle name
// still adds its blank, which gives two spaces. A prefix number with no code in its table adds
// nothing. A suffix joins with a comma even when it stands alone.
TEST_F(CommonFormatTest, MakeFormattedNameJoinsThePartsThatAreThere) {
  const Variant null = Variant::Null();
  struct Case {
    const char* name;
    std::shared_ptr<cvColumn> pfx, fn, mn, ln, sfx;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"all parts", Column(Variant(1), cvTblNamePfx), Column(Variant("John")), Column(Variant("Q")),
       Column(Variant("Smith")), Column(Variant(1), cvTblNameSfx), "Dr John Q Smith, JR"},
      {"null middle name", Column(Variant(1), cvTblNamePfx), Column(Variant("John")), Column(null),
       Column(Variant("Smith")), Column(null, cvTblNameSfx), "Dr John Smith"},
      {"last name only", nullptr, nullptr, nullptr, Column(Variant("Smith")), nullptr, "Smith"},
      {"suffix only", nullptr, nullptr, nullptr, nullptr, Column(Variant(1), cvTblNameSfx), ", JR"},
      {"empty middle name keeps its blank", nullptr, Column(Variant("John")), Column(Variant("")),
       Column(Variant("Smith")), nullptr, "John  Smith"},
      {"a prefix number without a code", Column(Variant(9), cvTblNamePfx), Column(Variant("Ann")),
       nullptr, nullptr, nullptr, "Ann"},
      {"nothing", nullptr, nullptr, nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(common->MakeFormattedName(c.pfx, c.fn, c.mn, c.ln, c.sfx), c.expected) << c.name;
}

// State number 12 reads as PA, and a nine-digit ZIP gets a hyphen after its fifth digit.
TEST_F(CommonFormatTest, MakeFormattedCityStateZip) {
  EXPECT_EQ(common->MakeFormattedCityStateZip(Column(Variant("Springfield")),
                                              Column(Variant(12), cvTblState),
                                              Column(Variant("627011234"))),
            "Springfield, PA 62701-1234");
  // Nothing is trimmed: a lone ZIP code keeps its leading blank.
  EXPECT_EQ(
      common->MakeFormattedCityStateZip(
          Column(Variant::Null()), Column(Variant::Null(), cvTblState), Column(Variant("62701"))),
      " 62701");
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(CommonFormatTest, MakeFormattedCityStateZipRequiresEveryColumn) {
  const auto entry = ExpectLoggedAbort([&] {
    common->MakeFormattedCityStateZip(Column(Variant("Springfield")), nullptr,
                                      Column(Variant("62701")));
  });
  EXPECT_EQ(entry.number, kObjectVariableNotSet);
  EXPECT_EQ(entry.source, "cvKit: cvCommon");
  EXPECT_EQ(entry.procedure.rfind("MakeFormattedCityStateZip Line = 1 >> ", 0), 0u)
      << entry.procedure;
  EXPECT_EQ(entry.detail, "");
}

// Ten digits fill the default mask "(555) 123-4567". The extension follows after " x", and the
// type code follows after two blanks in parentheses. Shorter numbers fill the mask from the left,
// and three characters show no number at all. A display format made only of blanks counts as none.
TEST_F(CommonFormatTest, MakeFormattedPhone) {
  const auto home = Column(Variant(1), kPhoneTypes);
  struct Case {
    const char* name;
    std::shared_ptr<cvColumn> type, number, ext;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"everything", home, Column(Variant("5551234567")), Column(Variant("12")),
       "(555) 123-4567 x12  (Home)"},
      {"no extension column", home, Column(Variant("5551234567")), nullptr,
       "(555) 123-4567  (Home)"},
      {"three characters show no number", home, Column(Variant("911")), Column(Variant("4")),
       " x4  (Home)"},
      {"seven digits fill from the left", nullptr, Column(Variant("1234567")), nullptr,
       "(123) 456-7"},
      {"own display format", nullptr, Column(Variant("5551234567"), 0, "&&&.&&&.&&&&"), nullptr,
       "555.123.4567"},
      {"blank display format", nullptr, Column(Variant("5551234567"), 0, "  "), nullptr,
       "(555) 123-4567"},
      {"null number", home, Column(Variant::Null()), Column(Variant::Null()), "  (Home)"},
      {"nothing", nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(common->MakeFormattedPhone(c.type, c.number, c.ext), c.expected) << c.name;
}

// The first digit becomes feet and the remaining digits become inches, and every non-digit is
// dropped, so "6 ft 2 in" keeps 6 and 2. With no digits, only the closing inch mark is left.
TEST_F(CommonFormatTest, MakeFormattedHeightKeepsDigitsAsFeetAndInches) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"511", "5'11\""}, {"5-11", "5'11\""},     {"6", "6'\""},    {"", "\""},
      {"abc", "\""},     {"6 ft 2 in", "6'2\""}, {"٥11", "1'1\""},  // only ASCII digits count
  };
  for (const auto& [height, expected] : cases)
    EXPECT_EQ(common->MakeFormattedHeight(height), expected) << height;
}

// Outside Canadian format, digits after the fifth follow a hyphen, so six digits give "12345-6",
// and a number value is formatted by its digits. Canadian format splits six characters into three
// and three. Null gives empty text either way.
TEST_F(CommonFormatTest, FormatZipCode) {
  struct Case {
    Variant zip;
    bool canadian;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {Variant("627011234"), false, "62701-1234"},
      {Variant("62701"), false, "62701"},
      {Variant("123456"), false, "12345-6"},
      {Variant(int32_t{627011234}), false, "62701-1234"},
      {Variant::Null(), false, ""},
      {Variant("K1A0B1"), true, "K1A 0B1"},
      {Variant::Null(), true, ""},
  };
  for (const Case& c : cases) {
    config->SetModuleOption("_Global", "Use Canadian Format for Postal Codes and SINs", c.canadian);
    EXPECT_EQ(common->FormatZipCode(c.zip), c.expected) << CStr(c.zip);
  }
}

TEST_F(CommonFormatTest, FormatZipCodeLogsAConfigurationFailureOnce) {
  config->FailWith(Error(3704, "ZEDezuri", "Connection closed"), "ModuleOptionOn");
  const auto entry = ExpectLoggedAbort([&] {
    common->MakeFormattedCityStateZip(Column(Variant("Springfield")),
                                      Column(Variant(12), cvTblState), Column(Variant("62701")));
  });
  // The innermost handler logs; the outer one passes cvAbort on without a second entry.
  EXPECT_EQ(entry.procedure, "FormatZipCode Line = 2 >> Connection closed");
  EXPECT_EQ(entry.number, 3704);
}

// Labels come from configured default values. GetAltFBIName has no configured value and returns
// empty text, while the site-type, state and DJ labels fall back to fixed texts.
TEST_F(CommonFormatTest, LabelsAndModuleNames) {
  config->SetDefaultValue("MIPerson", "Alternate SSN Label", "Social Insurance No");
  config->SetDefaultValue("MIPerson", "Adult Age", "18");
  config->SetDefaultValue("_Global", "City", "Harrisville");
  config->SetModuleName("K9", "Canine Unit");
  config->SetModuleOption("_Global", "Generate ID Numbers on Save", true);

  EXPECT_EQ(CStr(common->GetAltSSNName()), "Social Insurance No");
  EXPECT_EQ(common->GetAltFBIName().VarType(), vbString);  // no fallback for these
  EXPECT_EQ(CStr(common->GetAltFBIName()), "");
  EXPECT_EQ(common->GetAdultAge(), 18);
  EXPECT_EQ(CStr(common->GetDefaultCity()), "Harrisville");
  EXPECT_EQ(CStr(common->GetAltSiteTypeName()), "Site Type");
  EXPECT_EQ(CStr(common->GetAltStateName()), "State");
  EXPECT_EQ(CStr(common->GetAltDJName()), "District Justice");
  EXPECT_EQ(common->GetModuleNameK9(), "Canine Unit");
  EXPECT_TRUE(common->GenIdNumbersOnSave());

  // Canadian format replaces the state and ZIP labels with Province and Postal Code.
  config->SetModuleOption("_Global", "Use Canadian Format for Postal Codes and SINs", true);
  EXPECT_EQ(CStr(common->GetAltStateName()), "Province");
  EXPECT_EQ(CStr(common->GetAltZipCodeName()), "Postal Code");
}

// A non-numeric adult age reads as 0. With every configuration call failing, these members return
// 0, false, empty text or Empty without logging. GetElapsedTime needs no configuration and still
// gives 24:00 for one day.
TEST_F(CommonFormatTest, QuietMembersSwallowFailures) {
  config->SetDefaultValue("MIPerson", "Adult Age", "eighteen");
  EXPECT_EQ(common->GetAdultAge(), 0);

  config->FailWith(Error(3704, "ZEDezuri", "Connection closed"));
  EXPECT_EQ(common->GetAdultAge(), 0);
  EXPECT_FALSE(common->GenIdNumbersOnSave());
  EXPECT_EQ(common->GetModuleNameIncident(), "");
  EXPECT_TRUE(common->GetGlobalDefaultValue("City").IsEmpty());
  EXPECT_EQ(common->GetElapsedTime(Date(1), Date(0)), "24:00");
  EXPECT_TRUE(errorLog->Entries().empty());

  // The labels without a fallback pass the failure up unchanged.
  try {
    common->GetAltTeamName();
    ADD_FAILURE() << "no error raised";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 3704);
    EXPECT_EQ(e.Source(), "ZEDezuri");
  }
}

// The call raises error 5 whatever the Canadian option says, and it logs nothing.
TEST_F(CommonFormatTest, UseProvinceInAddressAlwaysRaises) {
  for (const bool canadian : {false, true}) {
    config->SetModuleOption("_Global", "Use Canadian Format for Postal Codes and SINs", canadian);
    try {
      common->UseProvinceInAddress();
      ADD_FAILURE() << "no error raised";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), RuntimeErrorNumber(5));
      EXPECT_EQ(e.Description(),
                "UseProvinceInAddress() is deprecated: Use UseCanadianFormat() method instead.");
    }
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

// --- refreshes and their events -----------------------------------------------------------

class RecordingListener : public cvCommonEventsListener {
 public:
  // Records the event before running the optional hook, so a hook can inspect state at the moment
  // listeners are told.
  void CacheRefreshed(CacheRefreshConstants CacheRefreshInfo) override {
    heard.push_back(CacheRefreshInfo);
    if (onEvent) onEvent();
  }
  std::vector<CacheRefreshConstants> heard;
  std::function<void()> onEvent;
};

// Each refresh raises exactly one event with its own constant. RefreshCache and RefreshSystemAll
// both report CacheAll.
TEST_F(CommonFormatTest, EachRefreshRaisesItsEvent) {
  auto listener = std::make_shared<RecordingListener>();
  common->Events()->Subscribe(listener);
  struct Case {
    const char* name;
    void (cvCommon::*refresh)();
    CacheRefreshConstants expected;
  };
  const std::vector<Case> cases = {
      {"RefreshUsers", &cvCommon::RefreshUsers, CacheUsers},
      {"RefreshEmployees", &cvCommon::RefreshEmployees, CacheEmployees},
      {"RefreshStreetNames", &cvCommon::RefreshStreetNames, CacheStreetNames},
      {"RefreshCache", &cvCommon::RefreshCache, CacheAll},
      {"RefreshSystemAll", &cvCommon::RefreshSystemAll, CacheAll},
  };
  for (const Case& c : cases) {
    listener->heard.clear();
    ((*common).*c.refresh)();
    EXPECT_EQ(listener->heard, std::vector<CacheRefreshConstants>{c.expected}) << c.name;
  }
}

// By the time the event fires, the install options are cleared, the configuration's cache has been
// refreshed once and the UI list cache has been replaced, so listeners see renewed data.
// RefreshCache does not reload the configuration; only ReloadConfiguration does.
TEST_F(CommonFormatTest, RefreshCacheRenewsEverythingBeforeTellingListeners) {
  auto& state = ThreadState();
  state.installOptions = XmlDocument::FromText("<InstallOptions/>");
  const auto oldUiListCache = state.uiListCache;
  ASSERT_TRUE(oldUiListCache);

  auto listener = std::make_shared<RecordingListener>();
  listener->onEvent = [&] {
    EXPECT_FALSE(state.installOptions);
    EXPECT_EQ(config->CallCount("RefreshCache"), 1);
    EXPECT_TRUE(state.uiListCache);
    EXPECT_NE(state.uiListCache, oldUiListCache);
  };
  common->Events()->Subscribe(listener);
  common->RefreshCache();
  EXPECT_EQ(listener->heard, std::vector<CacheRefreshConstants>{CacheAll});
  EXPECT_EQ(config->CallCount("ReloadConfiguration"), 0);

  common->ReloadConfiguration();
  EXPECT_EQ(config->CallCount("ReloadConfiguration"), 1);
}

// A failing configuration refresh stops RefreshCache before its event. The error keeps its number
// and source, listeners hear nothing, and nothing is logged.
TEST_F(CommonFormatTest, ARefreshThatFailsPassesItsErrorUpAndTellsNobody) {
  auto listener = std::make_shared<RecordingListener>();
  common->Events()->Subscribe(listener);
  config->FailWith(Error(3704, "ZEDezuri", "Connection closed"), "RefreshCache");
  try {
    common->RefreshCache();
    ADD_FAILURE() << "no error raised";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 3704);
    EXPECT_EQ(e.Source(), "ZEDezuri");
  }
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_TRUE(errorLog->Entries().empty());
}

// Events() returns the thread state's events, and it creates and stores new ones when they are
// absent. Another cvCommon instance then returns the same object.
TEST_F(CommonFormatTest, EventsComeFromStartUpAndAreRecreatedWhenAbsent) {
  auto& state = ThreadState();
  ASSERT_TRUE(state.commonEvents);  // start-up made it, second after cvCommon
  EXPECT_EQ(common->Events(), state.commonEvents);

  state.commonEvents.reset();
  const auto recreated = common->Events();
  ASSERT_TRUE(recreated);
  EXPECT_EQ(state.commonEvents, recreated);
  EXPECT_EQ(common->Events(), recreated);
  // Every instance shares the thread's events.
  EXPECT_EQ(std::make_shared<cvCommon>()->Events(), recreated);
}

TEST_F(CommonFormatTest, StartUpCreatesTheEventsRightAfterTheFacade) {
  ScopedComponent<MasterListService> broken(ComponentFactory<MasterListService>(
      []() -> std::shared_ptr<MasterListService> { throw Error(3704, "ZEDezuri", "Down"); }));
  ResetThreadState();
  auto& state = ThreadState();
  EXPECT_TRUE(state.common);
  EXPECT_TRUE(state.commonEvents);
  EXPECT_FALSE(state.masterListCache);
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].detail, "Line: 3 >> Error initializing CVKit: Down");
}

// A destroyed listener causes no error, and a live one still hears the event. Unsubscribe takes
// the raw pointer and stops any further events to that listener.
TEST_F(CommonFormatTest, ListenersAreHeldWeakly) {
  auto kept = std::make_shared<RecordingListener>();
  auto dropped = std::make_shared<RecordingListener>();
  common->Events()->Subscribe(kept);
  common->Events()->Subscribe(dropped);
  dropped.reset();
  common->RefreshUsers();
  EXPECT_EQ(kept->heard, std::vector<CacheRefreshConstants>{CacheUsers});

  common->Events()->Unsubscribe(kept.get());
  common->RefreshUsers();
  EXPECT_EQ(kept->heard.size(), 1u);
}

}  // namespace
}  // namespace cvkit
