/*
 * Exercises cvUIListProvider through the thread's provider and cache, and through cvCommon,
 * against the fixture's fake master list, configuration, data access and error log. Each test
 * builds lists, then checks their values and texts, how often the master list was read
 * (TableCallCount), what the error log holds and which full lists sit in the thread's list cache.
 * Items are shared between the cache and the copies handed out, so several tests compare item
 * pointers to tell a reused list from a rebuilt one.
 */
#include "cvkit/reference/cv_ui_list_provider.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_common_events.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/ui_list_helper.h"
#include "cvkit/testing/reference_fixture.h"
#include "cvkit/testing/test_helpers.h"

namespace cvkit {
namespace {

// Reads each item's Value through CStr in list order, so a whole list can be compared with one
// vector of strings; every element of Items().items is a Variant holding a cvUIListItem.
std::vector<std::string> ValuesOf(const cvUIList& list) {
  std::vector<std::string> values;
  for (const Variant& item : list.Items().items)
    values.push_back(CStr(item.ObjectAs<cvUIListItem>()->Value()));
  return values;
}

// Same walk as ValuesOf, collecting each DisplayText instead.
std::vector<std::string> TextsOf(const cvUIList& list) {
  std::vector<std::string> texts;
  for (const Variant& item : list.Items().items)
    texts.push_back(item.ObjectAs<cvUIListItem>()->DisplayText());
  return texts;
}

using Values = std::vector<std::string>;

// Both accessors fetch again on each call rather than keeping a pointer, so after RefreshCache
// swaps the thread's cache the tests see the new one.
class UIListProviderTest : public ReferenceDataTest {
 protected:
  std::shared_ptr<cvUIListProvider> provider() const { return GetUIListProvider(); }
  std::shared_ptr<cvUIListCache> listCache() const { return ThreadState().uiListCache; }
};

// Worked cases: with current value "04" the text is not "4", so the inactive X is dropped, while
// Variant(int32_t{4}) turns into "4" and keeps it; with StdValueCode, item 4 has no code and goes
// even as the current value.
TEST_F(UIListProviderTest, FiltersACopyByActivityCurrentValueAndStandardCode) {
  // Table 1: 1 M, 2 F, 3 U active; 4 X inactive with no standard code. Table 59: only 33 has
  // a standard code; 99 is inactive.
  struct Case {
    int16_t table;
    bool full;
    Variant current;
    cvListFilterMode mode;
    Values expected;
  };
  // The last case keeps the six active entries of table 59 plus the inactive 99, kept only because
  // it is the current value.
  const std::vector<Case> cases = {
      {1, false, Variant::Missing(), None, {"1", "2", "3"}},
      {1, false, Variant::Null(), None, {"1", "2", "3"}},
      {1, false, Variant("4"), None, {"1", "2", "3", "4"}},
      {1, false, Variant(int32_t{4}), None, {"1", "2", "3", "4"}},  // compared as text
      {1, false, Variant("04"), None, {"1", "2", "3"}},
      {1, true, Variant::Missing(), None, {"1", "2", "3", "4"}},    // document order
      {1, true, Variant("2"), StdValueCode, {"1", "2", "3", "4"}},  // a full list is not filtered
      {1, false, Variant("4"), StdValueCode, {"1", "2", "3"}},  // no code: even the current goes
      {59, false, Variant::Missing(), StdValueCode, {"33"}},
      {59, false, Variant("99"), None, {"12", "31", "33", "45", "50", "60", "99"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("table " + std::to_string(c.table) + " full " + std::to_string(c.full) + " mode " +
                 std::to_string(c.mode));
    EXPECT_EQ(ValuesOf(*provider()->GetList(c.table, c.full, c.current, c.mode)), c.expected);
  }
  // Filtering worked on copies: the cached full lists are whole.
  EXPECT_EQ(listCache()->GetList(1)->Count(), 4);
  // Eight requests for table 1 read its source once: the first built and cached the full list, and
  // the rest filtered copies of it.
  EXPECT_EQ(masterList->TableCallCount(1), 1);
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(UIListProviderTest, TheCurrentValueMatchesExactlyWithCase) {
  masterList->SetDocument("Table500", R"(<TableCodes>
<TableCode><ValueNo>AB</ValueNo><ValueCode>A</ValueCode><StdValueCode></StdValueCode><ActiveFlag>False</ActiveFlag></TableCode>
<TableCode><ValueNo>CD</ValueNo><ValueCode>C</ValueCode><StdValueCode></StdValueCode><ActiveFlag>True</ActiveFlag></TableCode>
</TableCodes>)");
  // "ab" differs from "AB" only by case, which is enough: the inactive AB stays out and only the
  // active CD is returned.
  EXPECT_EQ(ValuesOf(*provider()->GetList(500, false, Variant("ab"))), Values{"CD"});
  EXPECT_EQ(ValuesOf(*provider()->GetList(500, false, Variant("AB"))), (Values{"AB", "CD"}));
}

TEST_F(UIListProviderTest, EachCallGetsItsOwnListOfTheSameItems) {
  auto first = provider()->GetList(1, true);
  auto second = provider()->GetList(1, true);
  auto cached = listCache()->GetList(1);
  // Every request returns a new list object and never the cached full list itself, so a host
  // removing items from its copy leaves the cache whole.
  ASSERT_NE(first, second);
  EXPECT_NE(first, cached);
  // The item objects inside are the same ones in both copies and in the cache.
  EXPECT_EQ(first->Item(Variant("4")), second->Item(Variant("4")));
  EXPECT_EQ(first->Item(Variant("4")), cached->Item(Variant("4")));

  // An item changed by a host changes in the cache and in every later copy.
  first->Item(Variant("4"))->SetStdValueCode("XX");
  // Item 4 is inactive but kept as the current value, and it now passes the StdValueCode filter
  // because "XX" was written into the shared item.
  EXPECT_EQ(ValuesOf(*provider()->GetList(1, false, Variant("4"), StdValueCode)),
            (Values{"1", "2", "3", "4"}));
  EXPECT_EQ(masterList->TableCallCount(1), 1);
}

TEST_F(UIListProviderTest, WithoutAListCacheEveryCallRebuildsTheList) {
  // A provider made directly starts with no cache, unlike the thread's provider.
  cvUIListProvider uncached;
  ASSERT_EQ(uncached.ListCache(), nullptr);
  auto first = uncached.GetList(1, true);
  auto second = uncached.GetList(1, false);
  // Both requests read the source: nothing is kept between calls, and the non-full request builds
  // its own full list before filtering it.
  EXPECT_EQ(masterList->TableCallCount(1), 2);
  // Separate builds give separate item objects for the same value.
  EXPECT_NE(first->Item(Variant("1")), second->Item(Variant("1")));
  // The uncached provider left the thread's cache untouched.
  EXPECT_EQ(listCache()->GetList(1), nullptr);

  // The thread's provider is attached to the thread's cache on every request.
  provider()->SetListCache(nullptr);
  EXPECT_EQ(provider()->ListCache(), listCache());
}

TEST_F(UIListProviderTest, EachListNumberReadsItsSourceAndFields) {
  // The K9 list counts a dog as active when its status equals this configured value, which is what
  // makes Rex active and Bella inactive below.
  config->SetDefaultValue("K9", "Active Status Value", "1");
  // 9989 is none of the numbers with a source of their own, so it is read as the code table
  // "Table9989" like any other number.
  masterList->SetDocument("Table9989", R"(<TableCodes>
<TableCode><ValueNo>5</ValueNo><ValueCode>FIVE</ValueCode><StdValueCode>S5</StdValueCode><ActiveFlag>True</ActiveFlag></TableCode>
</TableCodes>)");
  struct Case {
    int16_t table;
    int32_t count;
    std::string value;
    std::string text;
    std::string id;
    bool active;
    std::string std;
  };
  // count is the whole list's size, checked in every case; for lists without an ID of their own
  // the ID is the display text. In 9993, O'Brien (8) is inactive for not being a handler, and
  // Jones (9) because that officer is already inactive in 9999.
  const std::vector<Case> cases = {
      {cvTblEmployeesList, 4, "7", "Smith, John", "P007", true, ""},
      {cvTblEmployeesList, 4, "9", "Jones, Mary", "P009", false, ""},
      {cvTblK9HandlersList, 4, "7", "Smith, John", "P007", true, ""},
      {cvTblK9HandlersList, 4, "8", "O'Brien, Patrick", "P008", false, ""},  // no handler
      {cvTblK9HandlersList, 4, "9", "Jones, Mary", "P009", false, ""},
      {cvTblK9sList, 3, "1", "Rex", "K9-01", true, ""},
      {cvTblK9sList, 3, "2", "Bella", "K9-02", false, ""},  // retired
      {cvTblOffensesList, 7, "102", "Theft by Unlawful Taking", "18-3921", false, ""},
      {cvTblStreetsList, 7, "4", "O'Connell Blvd", "O'Connell Blvd", true, ""},
      {cvTblStreetsList, 7, "5", "Route 22", "Route 22", true, ""},  // no ending: trimmed
      {cvTblAttachmentFoldersList, 3, "1", "Photos", "Photos", true, ""},
      {cvTblCarriersList, 2, "1", "Alpha Courier", "Alpha Courier", true, ""},
      {cvTblVendorsList, 2, "2", "Central Radio Supply", "Central Radio Supply", true, ""},
      {cvTblModulesList, 6, "6", "Personnel", "Personnel", false, ""},
      {cvTblUserGroupList, 3, "2", "Patrol", "Patrol", true, ""},
      {cvTblAgenciesList, 3, "2", "Lower Township Police", "Lower Township Police", false, ""},
      {cvTblTicketViolation, 4, "3", "Fire Lane", "Fire Lane", false, ""},
      {cvTblCleryCodesList, 33, "300", "All Other Offenses", "All Other Offenses", true, ""},
      {cvTblPasswordExpirationLimit, 6, "90", "90 days", "90 days", true, ""},
      {cvTblPAJuvenileAllegationForms, 2, "2", "J232A (Legacy form)", "J232A (Legacy form)", true,
       ""},
      {cvTblSex, 4, "1", "M", "M", true, "M"},  // a code table shows its code
      {cvTblSex, 4, "4", "X", "X", false, ""},
      {9989, 1, "5", "FIVE", "FIVE", true, "S5"},  // a pseudo number without a row of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("list " + std::to_string(c.table) + " value " + c.value);
    // Full lists are requested; repeated numbers reuse the cached list, and each case looks up one
    // item by the text of its value.
    auto list = provider()->GetList(c.table, true);
    EXPECT_EQ(list->Count(), c.count);
    auto item = list->Item(Variant(c.value));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(CStr(item->Value()), c.value);
    EXPECT_EQ(item->DisplayText(), c.text);
    EXPECT_EQ(CStr(item->ID()), c.id);
    EXPECT_EQ(item->ActiveFlag(), c.active);
    EXPECT_EQ(item->StdValueCode(), c.std);
  }
  EXPECT_EQ(masterList->TableCallCount(9989), 1);
  EXPECT_TRUE(errorLog->Entries().empty());

  // The storage locations come from a query of their own (here an empty database).
  EXPECT_EQ(provider()->GetList(cvTblPropertyStoreLoc, true)->Count(), 0);
  // The statement run for storage locations is checked even though it returned no rows.
  ASSERT_FALSE(dataAccess->Statements().empty());
  EXPECT_EQ(dataAccess->Statements().back().sql,
            "SELECT IdNo, Name, Path, ActiveFlag FROM StorageLocation ORDER BY Name");
}

// The age codes keep document order, not numeric order: after 0, 199, 200 and 255 come 201 to 211
// for the month entries, then 1 to 120 with their own number as text. Index 5 pairs "0 (2-Months)"
// with 202, and all 135 entries are active, so the non-full list holds every one.
TEST_F(UIListProviderTest, TheFixedListsKeepTheirOrder) {
  std::vector<std::string> ages = {"Unknown", "0 (Unborn/Under 1 Day)", "0 (1-6 Days)",
                                   "0 (Under 1 Month)", "0 (1-Month)"};
  for (int months = 2; months <= 11; ++months)
    ages.push_back("0 (" + std::to_string(months) + "-Months)");
  Values ageCodes = {"0", "199", "200", "255"};
  for (int code = 201; code <= 211; ++code) ageCodes.push_back(std::to_string(code));
  for (int code = 1; code <= 120; ++code) {
    ages.push_back(std::to_string(code));
    ageCodes.push_back(std::to_string(code));
  }
  auto ageList = provider()->GetList(cvTblAgeCodesList, false);
  EXPECT_EQ(TextsOf(*ageList), ages);
  EXPECT_EQ(ValuesOf(*ageList), ageCodes);

  auto clery = provider()->GetList(cvTblCleryCodesList, false);
  // Spot checks of the Clery list's first value, its seventeenth value and its fifth text.
  EXPECT_EQ(ValuesOf(*clery).front(), "100");
  EXPECT_EQ(ValuesOf(*clery)[16], "120");
  EXPECT_EQ(TextsOf(*clery)[4], "Sex Offenses: Sexual Assault w/ Object");
  EXPECT_EQ(ValuesOf(*provider()->GetList(cvTblPasswordExpirationLimit, false)),
            (Values{"7", "30", "60", "90", "180", "365"}));
  EXPECT_EQ(TextsOf(*provider()->GetList(cvTblPAJuvenileAllegationForms, false)),
            (Values{"J232B (New form)", "J232A (Legacy form)"}));
}

TEST_F(UIListProviderTest, ARowWithoutABooleanFlagFailsTheListAndNothingIsCached) {
  masterList->SetDocument("Table500", R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>A</ValueCode><StdValueCode></StdValueCode><ActiveFlag>True</ActiveFlag></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>B</ValueCode><StdValueCode></StdValueCode><ActiveFlag>maybe</ActiveFlag></TableCode>
</TableCodes>)");
  try {
    // The current value holds a quote, to show it is logged exactly as given.
    provider()->GetList(500, false, Variant("x\"y"));
    FAIL() << "the list was built";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kTypeMismatch);  // the original error, not cvAbort
  }
  EXPECT_EQ(listCache()->GetList(500), nullptr);

  // Logged at each level, under the provider's source, with the arguments.
  const auto entries = errorLog->Entries();
  // The error passes through three members, each logging its own name and its own arguments before
  // raising again: LoadList's entry names nTableNo only, GetList's all three.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].source, "CVKit: cvUIListProvider");
  EXPECT_EQ(entries[0].procedure, "LoadList");
  EXPECT_EQ(entries[0].detail, "Line: 3 >> Type mismatch, nTableNo = 500");
  EXPECT_EQ(entries[1].procedure, "GetAllListItems");
  EXPECT_EQ(entries[1].detail, "Line: 2 >> Type mismatch, nTableNo = 500");
  EXPECT_EQ(entries[2].procedure, "GetList");
  EXPECT_EQ(entries[2].detail,
            "Line: 1 >> Type mismatch, nTableNo = 500, bFullList = False, vCurrentValue = x\"y");

  errorLog->Clear();
  // As used here, ErrorNumberOf runs the call and yields the number raised; a Null current value
  // appears in the log as "<null or empty>".
  EXPECT_EQ(ErrorNumberOf([&] { provider()->GetList(500, true, Variant::Null()); }), kTypeMismatch);
  EXPECT_EQ(errorLog->Entries().back().detail,
            "Line: 1 >> Type mismatch, nTableNo = 500, bFullList = True, vCurrentValue = <null "
            "or empty>");

  // Once the source is mended, the list builds and is kept.
  masterList->SetDocument("Table500", R"(<TableCodes>
<TableCode><ValueNo>2</ValueNo><ValueCode>B</ValueCode><StdValueCode></StdValueCode><ActiveFlag>False</ActiveFlag></TableCode>
</TableCodes>)");
  // The failed builds cached nothing, so this request reads the mended source and keeps the
  // result.
  EXPECT_EQ(provider()->GetList(500, true)->Count(), 1);
  EXPECT_NE(listCache()->GetList(500), nullptr);
}

TEST_F(UIListProviderTest, AFailedSourceIsLoggedOnceWhereItArose) {
  // The master list cache logs the 3265 failure itself and raises cvAbort with the same
  // description, so neither the provider nor cvCommon logs it again.
  masterList->FailWith(Error(3265, "ZEDezuri", "Item not found"), "GetTable");
  try {
    cvCommon::Global()->GetUIList(cvTblSex, false);
    FAIL() << "the list was built";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    EXPECT_EQ(e.Description(), "Item not found");
  }
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, "cvKit: cvMasterListCache");
  // Nothing is cached for the failed list, so a later request goes back to the source.
  EXPECT_EQ(listCache()->GetList(cvTblSex), nullptr);

  // The item text needs the list: a list that cannot be had is raised.
  EXPECT_EQ(ErrorNumberOf([&] { cvCommon::Global()->GetUIListItemText(cvTblSex, Variant(1)); }),
            cvAbort);
}

TEST_F(UIListProviderTest, TheItemTextIsEmptyForAValueNotInTheList) {
  auto common = cvCommon::Global();
  // The value is matched by its text, so the number 2 finds "2"; the lookup goes through the full
  // list, which is why the inactive 4 is found.
  EXPECT_EQ(common->GetUIListItemText(cvTblSex, Variant(int32_t{2})), "F");
  EXPECT_EQ(common->GetUIListItemText(cvTblSex, Variant("4")), "X");  // inactive entries too
  // A value not in the list, or Null, gives empty text without logging an error.
  EXPECT_EQ(common->GetUIListItemText(cvTblSex, Variant("77")), "");
  EXPECT_EQ(common->GetUIListItemText(cvTblSex, Variant::Null()), "");
  // The lookups left the full list in the cache.
  EXPECT_EQ(ValuesOf(*listCache()->GetList(cvTblSex)), (Values{"1", "2", "3", "4"}));
  EXPECT_TRUE(errorLog->Entries().empty());
}

// Records every refresh notice in arrival order so the test can compare the whole sequence.
class RecordingRefreshListener : public cvCommonEventsListener {
 public:
  void CacheRefreshed(CacheRefreshConstants info) override { heard.push_back(info); }
  std::vector<CacheRefreshConstants> heard;
};

TEST_F(UIListProviderTest, RefreshesRebuildOnlyTheListsTheyName) {
  auto common = cvCommon::Global();
  auto listener = std::make_shared<RecordingRefreshListener>();
  common->Events()->Subscribe(listener);

  const std::vector<cvTableNumbers> lists = {cvTblStreetsList, cvTblEmployeesList,
                                             cvTblK9HandlersList, cvTblUserGroupList, cvTblSex};
  // Requests each list, then takes the cached full list for it, keyed by number.
  auto build = [&] {
    std::map<int, std::shared_ptr<cvUIList>> built;
    for (cvTableNumbers n : lists) {
      common->GetUIList(n, false);
      built[n] = GetUIListProvider()->ListCache()->GetList(static_cast<int16_t>(n));
    }
    return built;
  };
  // Builds again and names each list whose cached object changed; a changed pointer means the
  // refresh dropped that entry and the request rebuilt it, e.g. after RefreshStreetNames only 9995
  // differs.
  auto rebuilt = [&](const std::map<int, std::shared_ptr<cvUIList>>& before) {
    std::vector<int> numbers;
    const auto after = build();
    for (const auto& [n, list] : before)
      if (after.at(n) != list) numbers.push_back(n);
    return numbers;
  };

  auto lists0 = build();
  common->RefreshStreetNames();
  EXPECT_EQ(rebuilt(lists0), std::vector<int>{cvTblStreetsList});

  auto lists1 = build();
  common->RefreshEmployees();
  EXPECT_EQ(rebuilt(lists1), std::vector<int>{cvTblEmployeesList});  // 9993 stays as built

  auto lists2 = build();
  common->RefreshUsers();
  EXPECT_TRUE(rebuilt(lists2).empty());  // the user groups (998) stay as built

  auto lists3 = build();
  auto oldCache = GetUIListProvider()->ListCache();
  // RefreshCache puts a new, empty cache in the thread's state instead of emptying the old one, so
  // all five lists are rebuilt on the next request.
  common->RefreshCache();
  EXPECT_NE(ThreadState().uiListCache, oldCache);
  EXPECT_EQ(ThreadState().uiListCache->GetList(cvTblSex), nullptr);
  EXPECT_EQ(rebuilt(lists3).size(), lists.size());
  EXPECT_EQ(GetUIListProvider()->ListCache(), ThreadState().uiListCache);

  // One notice per refresh call, in the order the calls were made.
  EXPECT_EQ(listener->heard, (std::vector<CacheRefreshConstants>{CacheStreetNames, CacheEmployees,
                                                                 CacheUsers, CacheAll}));
}

}  // namespace
}  // namespace cvkit
