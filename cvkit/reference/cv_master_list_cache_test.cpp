/*
 * Drives cvMasterListCache against the ReferenceDataTest fixture, whose masterList, carriers and
 * vendors objects serve fixture documents, report per-operation call counts and can be set to
 * fail, while errorLog holds what the cache logs. Lookups are checked for their results, for when
 * they ask the server again, and for when failures are logged, raised or swallowed. Case tables
 * pair a call with its expected text, and Shown turns Null into "<Null>" so Null and text results
 * compare alike. Refresh tests prime memos, held documents, the thread's street grid and UI lists
 * first, then check which of them survive.
 */
#include "cvkit/reference/cv_master_list_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/object.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/library_state.h"
#include "cvkit/reference/cv_street_grid.h"
#include "cvkit/reference/cv_ui_list.h"
#include "cvkit/testing/fixtures.h"
#include "cvkit/testing/reference_fixture.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// The Pennsylvania fingerprint card is "installed"; no other state's is.
int gFingerprintCardsCreated = 0;
// A registered class that FingerprintCardAvailable can create for "PA". No class is registered for
// any other state, so only Pennsylvania reports a card.
class PAFingerprintCard : public virtual Object {
 public:
  // Each construction bumps the global counter. The counter lives across tests, so readers compare
  // against a value taken at the start (before + 1), never an absolute count.
  PAFingerprintCard() { ++gFingerprintCardsCreated; }
};
// The registered name matches the class name that the fingerprint card definition is expected to
// carry once its state is filled in with "PA".
CVKIT_REGISTER_CLASS(PAFingerprintCard, "StateReports.PAFingerprintCard");

// The error the doubles raise when told to fail. Log entries are expected to carry its number,
// 3265. Errors that surface as cvAbort are expected to keep this source and description.
const Error kServerDown(3265, "ZEDezuri", "Item cannot be found");

// The text of a Variant the way a test states it: "<Null>" for Null.
std::string Shown(const Variant& value) { return value.IsNull() ? "<Null>" : CStr(value); }

// Collects each report row's ReportFileName in document order, so an equality check on the result
// tests both which reports survive and their order.
std::vector<std::string> ReportFiles(const XmlDocumentPtr& defs) {
  std::vector<std::string> files;
  for (const XmlNodePtr& row : defs->DocumentElement()->ChildNodes())
    files.push_back(row->SelectSingleNode("ReportFileName")->Text());
  return files;
}

// The agencies fixture with the home agency's State replaced.
std::string AgenciesWithHomeState(const std::string& state) {
  // The fixture's home agency is taken to hold State 12. Only the first "<State>12</State>" is
  // replaced. An empty state gives "<State></State>", and std::string::replace throws
  // std::out_of_range if the text is absent.
  std::string xml = FixtureDocument("Agencies");
  const std::string home = "<State>12</State>";
  xml.replace(xml.find(home), home.size(), "<State>" + state + "</State>");
  return xml;
}

// Adds nothing. Every collaborator and cache() comes from ReferenceDataTest.
class MasterListCacheTest : public ReferenceDataTest {};

TEST_F(MasterListCacheTest, FixtureDocumentsAreWellFormed) {
  // The name is streamed into the failure message, so a broken fixture names itself.
  for (const std::string& name : FixtureNames())
    EXPECT_NO_THROW(XmlDocument::FromText(FixtureDocument(name))) << name;
  // An unknown fixture name must throw rather than yield empty text, so a misspelt name in another
  // test fails loudly.
  EXPECT_THROW(FixtureDocument("NoSuchList"), Error);
}

// --- code tables -------------------------------------------------------------------------------

TEST_F(MasterListCacheTest, CodeTableGettersReadTheirField) {
  using Getter = Variant (cvMasterListCache::*)(int16_t, const Variant&);
  // Holding a pointer to member lets one loop run every getter that shares the (table, number)
  // signature.
  struct Case {
    const char* what;
    Getter getter;
    int16_t table;
    Variant no;
    std::string expected;
  };
  // The keys are compared as text: Variant("31") finds row 31, but "012" is a different key from
  // 12 and misses. A missing row, an empty field, a field marked Null, and a sub-code absent from
  // the standard or in the wrong case all give Null. Table 77 has no rows.
  const std::vector<Case> cases = {
      {"code", &cvMasterListCache::GetCodeForNo, 59, Variant(12), "PA"},
      {"code in mixed case", &cvMasterListCache::GetCodeForNo, 59, Variant(45), "Qc"},
      {"description", &cvMasterListCache::GetDescForNo, 59, Variant(12), "Pennsylvania"},
      {"number as text", &cvMasterListCache::GetDescForNo, 59, Variant("31"), "New Jersey"},
      {"global value", &cvMasterListCache::GetGlobalStdValueForNo, 59, Variant(12), "US-PA"},
      {"standard value", &cvMasterListCache::GetStdValueCodeForNo, 59, Variant(33), "USA"},
      {"active flag", &cvMasterListCache::GetCodeActiveFlagForNo, 59, Variant(99), "False"},
      {"IBR sub-code", &cvMasterListCache::GetIBRSubCodeForNo, 320, Variant(1), "11"},
      {"reporting sub-code", &cvMasterListCache::GetSubCodeForNo, 320, Variant(2), "B"},
      {"sub-code not in the standard", &cvMasterListCache::GetSubCodeForNo, 320, Variant(3),
       "<Null>"},
      {"sub-code in the wrong case", &cvMasterListCache::GetSubCodeForNo, 320, Variant(4),
       "<Null>"},
      {"empty field", &cvMasterListCache::GetDescForNo, 59, Variant(50), "<Null>"},
      {"field marked Null", &cvMasterListCache::GetGlobalStdValueForNo, 59, Variant(60), "<Null>"},
      {"missing row", &cvMasterListCache::GetDescForNo, 59, Variant(1000), "<Null>"},
      {"leading zero is another key", &cvMasterListCache::GetDescForNo, 59, Variant("012"),
       "<Null>"},
      {"table without rows", &cvMasterListCache::GetDescForNo, 77, Variant(1), "<Null>"},
  };
  // The getter is invoked with ->* on the raw pointer; c.what labels the failing case.
  for (const Case& c : cases)
    EXPECT_EQ(Shown((cache().get()->*c.getter)(c.table, c.no)), c.expected) << c.what;
  // None of these cases logs, not even the misses.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(MasterListCacheTest, NoValueGivesNullWithoutAskingTheServer) {
  // Null, the empty string and Empty all count as "no value" and each gives Null.
  for (const Variant& no : {Variant::Null(), Variant(""), Variant::Empty()})
    EXPECT_TRUE(cache()->GetDescForNo(cvTblState, no).IsNull());
  // Zero server calls shows the no-value check happens before any request is made.
  EXPECT_EQ(masterList->TotalCalls(), 0);
}

TEST_F(MasterListCacheTest, CodeTableAnswersAreMemoisedByTheirTextKey) {
  // The memo key is the number's text, so 12, "12", int16 12, uint8 12 and 12.0 must all reduce to
  // the same key.
  auto c = cache();
  EXPECT_EQ(Shown(c->GetDescForNo(59, Variant(12))), "Pennsylvania");
  EXPECT_EQ(Shown(c->GetDescForNo(59, Variant("12"))), "Pennsylvania");
  EXPECT_EQ(Shown(c->GetDescForNo(59, Variant(int16_t{12}))), "Pennsylvania");
  EXPECT_EQ(Shown(c->GetDescForNo(59, Variant(uint8_t{12}))), "Pennsylvania");
  EXPECT_EQ(Shown(c->GetDescForNo(59, Variant(12.0))), "Pennsylvania");
  // Five lookups in different Variant types cost a single server call.
  EXPECT_EQ(masterList->TableCallCount(59), 1);

  // Another field of the same row has a key of its own.
  EXPECT_EQ(Shown(c->GetCodeForNo(59, Variant(12))), "PA");
  // The key includes the field: the code of row 12 is a new request even though its description is
  // memoised.
  EXPECT_EQ(masterList->TableCallCount(59), 2);

  // An empty field is an answer: kept, and Null every time.
  EXPECT_TRUE(c->GetDescForNo(59, Variant(50)).IsNull());
  EXPECT_TRUE(c->GetDescForNo(59, Variant(50)).IsNull());
  // Two lookups of empty row 50 add only one call (2 to 3), because an empty answer is kept.
  EXPECT_EQ(masterList->TableCallCount(59), 3);

  // A missing row is not: every lookup asks again.
  c->GetDescForNo(59, Variant(1000));
  c->GetDescForNo(59, Variant(1000));
  // Each miss on row 1000 asks again, two lookups giving two calls (3 to 5).
  EXPECT_EQ(masterList->TableCallCount(59), 5);
}

TEST_F(MasterListCacheTest, ServerFailureGivesNullIsLoggedAndIsNotMemoised) {
  // Only GetTable fails, so the one expected log entry must name it.
  masterList->FailWith(kServerDown, "GetTable");
  EXPECT_TRUE(cache()->GetDescForNo(59, Variant(12)).IsNull());
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "GetTable");

  masterList->StopFailing();
  // After the failure stops, the same row is found. A count of 2 proves the failed attempt left no
  // memo behind.
  EXPECT_EQ(Shown(cache()->GetDescForNo(59, Variant(12))), "Pennsylvania");
  EXPECT_EQ(masterList->TableCallCount(59), 2);
}

// Per the case comments, the code is matched without regard to case against ValueCode, then
// GlobalStdValue, StdValueCode, RptSubCode and IBRSubCode, and the first match gives its ValueNo.
// Zero means no match.
TEST_F(MasterListCacheTest, ValueNoForCodeIgnoresCaseAndFallsBackFieldByField) {
  struct Case {
    int16_t table;
    std::string code;
    int32_t expected;
  };
  // The table 76 rows hold quotes and apostrophes. They must match literally, case-insensitively,
  // and text shaped like query syntax must match nothing instead of every row.
  const std::vector<Case> cases = {
      {59, "PA", 12},
      {59, "pa", 12},
      {59, "QC", 45},     // stored as Qc
      {59, "us-ny", 33},  // GlobalStdValue
      {59, "usa", 33},    // StdValueCode
      {320, "b", 2},      // RptSubCode
      {320, "20", 2},     // IBRSubCode
      {59, "ZZZ", 0},
      {76, "O'Brien", 1},  // an apostrophe no longer breaks the query
      {76, "o'brien", 1},
      {76, "Joe's \"Best\"", 3},
      {76, "O'Neil", 0},
      {76, "x' or 'a'='a", 0},  // cannot widen the query to every row
      {76, "x', 'x', 'x') or translate('a", 0},
      {77, "PA", 0},  // table without rows
  };
  for (const Case& c : cases)
    EXPECT_EQ(cache()->GetValueNoForCode(c.table, c.code), c.expected) << c.code;
  // Misses give 0 without logging.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(MasterListCacheTest, ValueNoSearchesMatchOnlyTheirFieldsAndAreNotMemoised) {
  auto c = cache();
  // Several rows may fold to "a"; the first in the table wins, here ValueNo 1.
  EXPECT_EQ(c->GetValueNoForSubCode(320, "a"), 1);   // the first row whose sub-code folds to a
  // The sub-code search looks only at sub-code fields, so a ValueCode such as "FA" gives 0.
  EXPECT_EQ(c->GetValueNoForSubCode(320, "FA"), 0);  // a ValueCode, not a sub-code
  // Counts are taken relative to now because the sub-code searches above may already have fetched
  // table 320.
  const int before = masterList->TableCallCount(320);
  c->GetValueNoForCode(320, "FA");
  c->GetValueNoForCode(320, "FA");
  // Two identical code searches cost two calls: reverse searches are not memoised.
  EXPECT_EQ(masterList->TableCallCount(320), before + 2);
}

TEST_F(MasterListCacheTest, ValueNoThatIsNoNumberGivesZero) {
  // SetDocument swaps the document served for Table59, giving a ValueNo that is not a number.
  masterList->SetDocument(
      "Table59",
      "<TableCodes><TableCode><ValueNo>twelve</ValueNo><ValueCode>PA</ValueCode></TableCode>"
      "</TableCodes>");
  // A ValueNo that is not a number gives 0, not an error.
  EXPECT_EQ(cache()->GetValueNoForCode(59, "PA"), 0);
}

TEST_F(MasterListCacheTest, ValidUCRCodeOrNullComparesTypeAndValue) {
  // ValidUCRCodeOrNull lives on cvCommon::Global() but is checked here because it reads the cached
  // lists.
  auto common = cvCommon::Global();
  struct Case {
    cvTableNumbers table;
    Variant code;
    std::string expected;
  };
  // A match needs the same case and a text Variant: "a" and the number 1 give Null. A table
  // without a list of its own, and site types while the Clery option is off, give Null for any
  // code.
  const std::vector<Case> cases = {
      {cvTblOffnForceUsed, Variant("A"), "A"},
      {cvTblOffnForceUsed, Variant("a"), "<Null>"},
      {cvTblOffnForceUsed, Variant("E"), "<Null>"},
      {cvTblPersnlActivity, Variant("1"), "1"},
      {cvTblPersnlActivity, Variant(1), "<Null>"},     // a number never matches a text key
      {cvTblPropertyActivityType, Variant("5"), "5"},  // shares the vehicle activity list
      {cvTblOffnForceUsed, Variant::Null(), "<Null>"},
      {cvTblState, Variant("PA"), "<Null>"},    // no list of its own
      {cvTblSiteType, Variant("A"), "<Null>"},  // campus sites need Clery reporting
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shown(common->ValidUCRCodeOrNull(c.table, c.code)), c.expected)
        << c.table << " " << Shown(c.code);

  // With the "_Global" option "Activate Clery Reporting" set, the same site code that gave Null
  // above is accepted.
  config->SetModuleOption("_Global", "Activate Clery Reporting", true);
  EXPECT_EQ(Shown(common->ValidUCRCodeOrNull(cvTblSiteType, Variant("A"))), "A");
}

// --- whole lists -------------------------------------------------------------------------------

struct WholeList {
  // The server operation name, used both for CallCount and for FailWith.
  const char* operation;
  // Calls the cache method that returns the whole document.
  std::function<XmlDocumentPtr(cvMasterListCache&)> call;
  // True when the cache keeps the document between calls instead of fetching it each time.
  bool held;
};

std::vector<WholeList> WholeLists() {
  // Only GetModules, GetStreetNames and GetUserGroups are marked held. GetTable uses table 59 and
  // GetReportDefs uses "Incident".
  return {
      {"GetTable", [](cvMasterListCache& c) { return c.GetTable(59); }, false},
      {"GetTables", [](cvMasterListCache& c) { return c.GetTables(); }, false},
      {"GetPersonnel", [](cvMasterListCache& c) { return c.GetPersonnel(); }, false},
      {"GetK9s", [](cvMasterListCache& c) { return c.GetK9s(); }, false},
      {"GetOffenses", [](cvMasterListCache& c) { return c.GetOffenses(); }, false},
      {"GetTicketViolations", [](cvMasterListCache& c) { return c.GetTicketViolations(); }, false},
      {"GetAgencies", [](cvMasterListCache& c) { return c.GetAgencies(); }, false},
      {"GetStorageLocations", [](cvMasterListCache& c) { return c.GetStorageLocations(); }, false},
      {"GetAttachmentFolders", [](cvMasterListCache& c) { return c.GetAttachmentFolders(); },
       false},
      {"GetUsers", [](cvMasterListCache& c) { return c.GetUsers(); }, false},
      {"GetUserGroupPermissions", [](cvMasterListCache& c) { return c.GetUserGroupPermissions(); },
       false},
      {"GetServerInfo", [](cvMasterListCache& c) { return c.GetServerInfo(); }, false},
      {"GetReportDefs", [](cvMasterListCache& c) { return c.GetReportDefs("Incident"); }, false},
      {"GetModules", [](cvMasterListCache& c) { return c.GetModules(); }, true},
      {"GetStreetNames", [](cvMasterListCache& c) { return c.GetStreetNames(); }, true},
      {"GetUserGroups", [](cvMasterListCache& c) { return c.GetUserGroups(); }, true},
  };
}

TEST_F(MasterListCacheTest, OnlyModulesStreetsAndUserGroupsAreHeld) {
  // Each list has its own operation name, so its counts are unaffected by the other lists in the
  // loop.
  for (const WholeList& list : WholeLists()) {
    auto c = cache();
    XmlDocumentPtr first = list.call(*c);
    XmlDocumentPtr second = list.call(*c);
    ASSERT_NE(first, nullptr) << list.operation;
    // Two calls give one server request for a held list and two for any other.
    EXPECT_EQ(masterList->CallCount(list.operation), list.held ? 1 : 2) << list.operation;
    if (list.held) {
      // A held list hands back the very same document pointer both times.
      EXPECT_EQ(first, second) << list.operation;
    }

    // RefreshAll must drop the held documents: one more call then adds one request to every list,
    // held or not.
    c->RefreshAll();
    list.call(*c);
    EXPECT_EQ(masterList->CallCount(list.operation), list.held ? 2 : 3) << list.operation;
  }
}

TEST_F(MasterListCacheTest, WholeListFailureIsLoggedOnceAndRaisedAsAbort) {
  for (const WholeList& list : WholeLists()) {
    // The log is cleared on each pass, so every list must log exactly one entry of its own.
    errorLog->Clear();
    masterList->FailWith(kServerDown, list.operation);
    // try/catch with ADD_FAILURE, rather than EXPECT_THROW, so the caught error's fields can be
    // checked.
    try {
      list.call(*cache());
      ADD_FAILURE() << list.operation << " did not raise";
    } catch (const Error& e) {
      // The raised number becomes cvAbort, while the source and description stay the server's.
      EXPECT_EQ(e.Number(), cvAbort) << list.operation;
      EXPECT_EQ(e.Source(), "ZEDezuri") << list.operation;
      EXPECT_EQ(e.Description(), "Item cannot be found") << list.operation;
    }
    const auto entries = errorLog->Entries();
    // The entry keeps the server's number 3265, names the cache as source, and uses the operation
    // as procedure. Its detail starts with a space before "Line: 1 >>".
    ASSERT_EQ(entries.size(), 1u) << list.operation;
    EXPECT_EQ(entries[0].number, 3265);
    EXPECT_EQ(entries[0].source, "cvKit: cvMasterListCache");
    EXPECT_EQ(entries[0].procedure, list.operation);
    EXPECT_EQ(entries[0].detail, " Line: 1 >> Item cannot be found");
    // Failing is switched off before the next list, so each pass sees only its own failure.
    masterList->StopFailing();
  }
}

TEST_F(MasterListCacheTest, CarriersAndVendorsComeFromTheirOwnServices) {
  // Each fixture list has two rows, and each comes from its own service object rather than
  // masterList.
  EXPECT_EQ(cache()->GetCarriers()->DocumentElement()->ChildNodes()->Length(), 2);
  EXPECT_EQ(cache()->GetVendors()->DocumentElement()->ChildNodes()->Length(), 2);
  EXPECT_EQ(carriers->CallCount("GetCarriers"), 1);
  EXPECT_EQ(vendors->CallCount("GetVendors"), 1);

  // Only vendors is set to fail, and no operation is named. The error must still surface and log
  // "GetVendors".
  vendors->FailWith(kServerDown);
  EXPECT_THROW(cache()->GetVendors(), Error);
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "GetVendors");
}

// --- personnel, K9 dogs, agencies and the other lists ------------------------------------------

TEST_F(MasterListCacheTest, ListFieldsReadTheRowOrGiveEmptyText) {
  struct Case {
    const char* what;
    std::function<std::string(cvMasterListCache&)> call;
    std::string expected;
  };
  // Misses give empty text, not Null: a missing or Null row, an empty field, an unknown field
  // name, and a field name shaped like a path expression, which must not be evaluated. Apostrophes
  // in stored values come back unchanged. Results that are not text, such as the flags, title,
  // division and team, pass through CStr first.
  const std::vector<Case> cases = {
      {"officer id", [](auto& c) { return c.GetPersonnelIdForNo(Variant(7)); }, "P007"},
      {"name with apostrophe", [](auto& c) { return c.GetPersonnelNameForNo(Variant(8)); },
       "O'Brien, Patrick"},
      {"status", [](auto& c) { return c.GetPersonnelStatusForNo(Variant(9)); }, "2"},
      {"badge", [](auto& c) { return c.GetPersonnelBadgeNoForNo(Variant(7)); }, "107"},
      {"empty badge", [](auto& c) { return c.GetPersonnelBadgeNoForNo(Variant(8)); }, ""},
      {"MPT", [](auto& c) { return c.GetPersonnelMPTNoForNo(Variant(12)); }, "MPT-112"},
      {"active flag", [](auto& c) { return CStr(c.GetPersonnelActiveFlagForNo(Variant(9))); },
       "False"},
      {"title", [](auto& c) { return CStr(c.GetPersonnelTitleForNo(Variant(7))); }, "2"},
      {"division", [](auto& c) { return CStr(c.GetPersonnelDivisionForNo(Variant(7))); }, "3"},
      {"team", [](auto& c) { return CStr(c.GetPersonnelTeamForNo(Variant(7))); }, "4"},
      {"missing officer", [](auto& c) { return c.GetPersonnelNameForNo(Variant(99)); }, ""},
      {"Null officer", [](auto& c) { return c.GetPersonnelNameForNo(Variant::Null()); }, ""},
      {"K9 id", [](auto& c) { return c.GetK9IdForNo(Variant(1)); }, "K9-01"},
      {"K9 name", [](auto& c) { return c.GetK9NameForNo(Variant(2)); }, "Bella"},
      {"K9 status", [](auto& c) { return c.GetK9StatusForNo(Variant(2)); }, "2"},
      {"agency id", [](auto& c) { return c.GetAgencyIdForNo(Variant(1)); }, "HPD"},
      {"agency name", [](auto& c) { return c.GetAgencyNameForNo(Variant(3)); },
       "O'Hara Township Police"},
      {"address", [](auto& c) { return c.GetAgencyAddressForNo(Variant(1)); }, "100 Market St"},
      {"empty address 2", [](auto& c) { return c.GetAgencyAddress2ForNo(Variant(2)); }, ""},
      {"city", [](auto& c) { return c.GetAgencyCityForNo(Variant(1)); }, "Harrisville"},
      {"zip", [](auto& c) { return c.GetAgencyZipForNo(Variant(2)); }, "08251"},
      {"phone", [](auto& c) { return c.GetAgencyPhoneForNo(Variant(1)); }, "717-555-0100"},
      {"ORI", [](auto& c) { return c.GetAgencyORINbrForNo(Variant(1)); }, "PA0220100"},
      {"state code", [](auto& c) { return c.GetAgencyStateForNo(Variant(1)); }, "PA"},
      {"state name", [](auto& c) { return c.GetAgencyStateNameForNo(Variant(2)); }, "New Jersey"},
      {"county", [](auto& c) { return c.GetAgencyCountyForNo(Variant(1)); }, "Dauphin"},
      {"jurisdiction", [](auto& c) { return c.GetAgencyJurisdicForNo(Variant(2)); }, "CTY"},
      {"state of missing agency", [](auto& c) { return c.GetAgencyStateForNo(Variant(99)); }, ""},
      {"named field", [](auto& c) { return c.GetAgencyValueForNo(Variant(1), "ZipCode"); },
       "17101"},
      {"missing field", [](auto& c) { return c.GetAgencyValueForNo(Variant(1), "Fax"); }, ""},
      {"field name is no query",
       [](auto& c) { return c.GetAgencyValueForNo(Variant(1), "AgencyName | ../Agency"); }, ""},
      {"folder name", [](auto& c) { return c.GetAttachmentFolderNameForNo(Variant(2)); },
       "Documents"},
      {"folder path", [](auto& c) { return c.GetAttachmentFolderPathForNo(Variant(1)); },
       "/srv/attachments/photos"},
      {"empty folder path", [](auto& c) { return c.GetAttachmentFolderPathForNo(Variant(3)); }, ""},
      {"user group", [](auto& c) { return c.GetUserGroupNameForNo(Variant(3)); }, "Records"},
      {"user group field",
       [](auto& c) { return c.GetUserGroupValueForNo(Variant(2), "UserGroupName"); }, "Patrol"},
      {"module name", [](auto& c) { return c.GetModuleNameForNo(Variant(4)); }, "Parking Tickets"},
      {"module key", [](auto& c) { return c.GetModuleKeyForNo(Variant(2)); }, "IncdArrest"},
      {"module by key", [](auto& c) { return c.GetModuleNameForKey(Variant("Accident")); },
       "Accidents"},
      {"module keys are exact", [](auto& c) { return c.GetModuleNameForKey(Variant("accident")); },
       ""},
      {"module field by key",
       [](auto& c) { return c.GetModuleValueForKey(Variant("K9"), "ModuleNo"); }, "5"},
      {"module field", [](auto& c) { return c.GetModuleValueForNo(Variant(6), "ActiveFlag"); },
       "False"},
      {"Null module key", [](auto& c) { return c.GetModuleNameForKey(Variant::Null()); }, ""},
      {"street name", [](auto& c) { return c.GetStreetNameForNo(Variant(4)); }, "O'Connell"},
      {"street type", [](auto& c) { return c.GetStreetTypeNoForNo(Variant(3)); }, "2"},
      {"empty street type", [](auto& c) { return c.GetStreetTypeNoForNo(Variant(5)); }, ""},
      {"first alias", [](auto& c) { return c.GetStreetAliasForNo(Variant(5), 1); }, "6"},
      {"second alias", [](auto& c) { return c.GetStreetAliasForNo(Variant(5), 2); }, "7"},
      {"missing street", [](auto& c) { return c.GetStreetNameForNo(Variant(70)); }, ""},
      {"offense id", [](auto& c) { return c.GetOffenseIdForNo(Variant(101)); }, "18-3502"},
      {"offense description", [](auto& c) { return c.GetOffenseDescForNo(Variant(104)); },
       "Robbery"},
      {"Clery code", [](auto& c) { return c.GetOffenseCleryCodeForNo(Variant(101)); }, "110"},
      {"report code", [](auto& c) { return c.GetOffenseRptCodeForNo(Variant(106)); }, "90Z"},
      {"report sub-code", [](auto& c) { return c.GetOffenseRptSubCodeForNo(Variant(105)); }, "B"},
      {"empty sub-code", [](auto& c) { return c.GetOffenseRptSubCodeForNo(Variant(104)); }, ""},
      {"chapter", [](auto& c) { return c.GetOffenseChapterForNo(Variant(101)); }, "35"},
      {"IBR code", [](auto& c) { return c.GetOffenseIBRCodeForNo(Variant(103)); }, "09A"},
      {"section", [](auto& c) { return c.GetOffenseSectionForNo(Variant(101)); }, "3502"},
      {"sub-section", [](auto& c) { return c.GetOffenseSubSectionForNo(Variant(104)); }, "a1"},
      {"degree", [](auto& c) { return c.GetOffenseDegreeForNo(Variant(102)); }, "M1"},
      {"category", [](auto& c) { return c.GetOffenseCategoryForNo(Variant(106)); }, "Society"},
      {"NCIC", [](auto& c) { return c.GetOffenseNCICForNo(Variant(103)); }, "0999"},
      {"missing offense", [](auto& c) { return c.GetOffenseDescForNo(Variant(999)); }, ""},
      {"Null offense", [](auto& c) { return c.GetOffenseDescForNo(Variant::Null()); }, ""},
  };
  // None of these cases logs, misses included.
  for (const Case& c : cases) EXPECT_EQ(c.call(*cache()), c.expected) << c.what;
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(MasterListCacheTest, PersonnelAndDogsAreAskedForOnEveryLookup) {
  // Two personnel lookups and two K9 lookups mean two fetches each, while agencies are looked up
  // once.
  auto c = cache();
  c->GetPersonnelNameForNo(Variant(7));
  c->GetPersonnelNameForNo(Variant(7));
  c->GetK9NameForNo(Variant(1));
  c->GetK9NameForNo(Variant(1));
  c->GetAgencyNameForNo(Variant(1));
  EXPECT_EQ(masterList->CallCount("GetPersonnel"), 2);
  EXPECT_EQ(masterList->CallCount("GetK9s"), 2);
  // The personnel and K9 counts equal the number of lookups, showing neither list is kept.
  EXPECT_EQ(masterList->CallCount("GetAgencies"), 1);
}

TEST_F(MasterListCacheTest, HandlersAndTheirDogs) {
  struct Case {
    Variant officer;
    bool isHandler;
    bool hasDog;
    std::string dog;
  };
  // Officers 7 and 12 handle dogs 1 and 2. Officer 9's IsK9Handler is not a boolean and reads as
  // false. Missing and Null officers give false and Null.
  const std::vector<Case> cases = {
      {Variant(7), true, true, "1"},
      {Variant(12), true, true, "2"},
      {Variant(8), false, false, "<Null>"},
      {Variant(9), false, false, "<Null>"},  // IsK9Handler is no boolean
      {Variant(99), false, false, "<Null>"},
      {Variant::Null(), false, false, "<Null>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cache()->EmployeeIsK9Handler(c.officer), c.isHandler) << Shown(c.officer);
    EXPECT_EQ(cache()->EmployeeHasK9(c.officer), c.hasDog) << Shown(c.officer);
    const Variant dog = cache()->GetK9ForEmployee(c.officer);
    EXPECT_EQ(Shown(dog), c.dog) << Shown(c.officer);
    // The type is checked only when a dog was found.
    if (!dog.IsNull()) {
      EXPECT_EQ(dog.VarType(), 3);  // a Long
    }
  }
}

TEST_F(MasterListCacheTest, AgencyPopulationAndLogoConvertWhatTheyRead) {
  auto c = cache();
  // Agency 1's population text converts to 24500, and its logo flag converts to true.
  EXPECT_EQ(c->GetAgencyPopulationForNo(Variant(1)), 24500);
  EXPECT_TRUE(c->GetAgencyHasLogoForNo(Variant(1)));
  EXPECT_FALSE(c->GetAgencyHasLogoForNo(Variant(3)));
  // A Null agency gives 0 and false without raising.
  EXPECT_EQ(c->GetAgencyPopulationForNo(Variant::Null()), 0);
  EXPECT_FALSE(c->GetAgencyHasLogoForNo(Variant::Null()));

  struct Case {
    const char* what;
    std::function<void()> call;
    int32_t number;
  };
  // Unlike Null, a missing agency or an empty field raises kTypeMismatch, because the conversion
  // gets empty text. Agency 3's population is too big for an Integer and raises kOverflow.
  const std::vector<Case> failures = {
      {"empty population", [&] { c->GetAgencyPopulationForNo(Variant(2)); }, kTypeMismatch},
      {"missing agency", [&] { c->GetAgencyPopulationForNo(Variant(99)); }, kTypeMismatch},
      {"population beyond an Integer", [&] { c->GetAgencyPopulationForNo(Variant(3)); }, kOverflow},
      {"empty logo flag", [&] { c->GetAgencyHasLogoForNo(Variant(2)); }, kTypeMismatch},
      {"logo of missing agency", [&] { c->GetAgencyHasLogoForNo(Variant(99)); }, kTypeMismatch},
  };
  // Each failure must raise, and only its error number is checked.
  for (const Case& f : failures) {
    try {
      f.call();
      ADD_FAILURE() << f.what << " did not raise";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), f.number) << f.what;
    }
  }
}

// --- offenses and streets (memoised) -----------------------------------------------------------

TEST_F(MasterListCacheTest, OffenseFieldsAreMemoisedButMisfitsAreNot) {
  // 101 and "101" share one request, and an empty sub-code is memoised too, so two distinct fields
  // cost two calls.
  auto c = cache();
  c->GetOffenseDescForNo(Variant(101));
  c->GetOffenseDescForNo(Variant("101"));
  c->GetOffenseRptSubCodeForNo(Variant(104));  // empty: still an answer
  c->GetOffenseRptSubCodeForNo(Variant(104));
  EXPECT_EQ(masterList->CallCount("GetOffenses"), 2);

  // Offense 999 is missing and is asked for again each time (2 to 4).
  c->GetOffenseDescForNo(Variant(999));
  c->GetOffenseDescForNo(Variant(999));
  EXPECT_EQ(masterList->CallCount("GetOffenses"), 4);

  // An offense field read during a failure gives empty text instead of raising.
  masterList->FailWith(kServerDown, "GetOffenses");
  EXPECT_EQ(c->GetOffenseChapterForNo(Variant(101)), "");
  masterList->StopFailing();
  // The failure left no memo, so chapter "35" is fetched once failing stops.
  EXPECT_EQ(c->GetOffenseChapterForNo(Variant(101)), "35");
}

TEST_F(MasterListCacheTest, OffenseTextIsMemoisedAndPassesServerErrorsUnchanged) {
  auto c = cache();
  // Offense text keeps its apostrophe. The later "107" reuses the memo, so the count stays 1.
  EXPECT_EQ(c->GetOffenseTextForNo(Variant(107)),
            "Whoever violates O'Brien's Law commits a summary offense.");
  c->GetOffenseTextForNo(Variant("107"));
  EXPECT_EQ(masterList->CallCount("GetOffenseText"), 1);
  // A Null offense gives empty text without a request.
  EXPECT_EQ(c->GetOffenseTextForNo(Variant::Null()), "");
  EXPECT_EQ(masterList->CallCount("GetOffenseText"), 1);

  // Unlike whole lists, a failing GetOffenseText raises the server's own number and source and
  // logs nothing.
  masterList->FailWith(kServerDown, "GetOffenseText");
  try {
    c->GetOffenseTextForNo(Variant(101));
    ADD_FAILURE() << "did not raise";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 3265);
    EXPECT_EQ(e.Source(), "ZEDezuri");
  }
  EXPECT_TRUE(errorLog->Entries().empty());
  // Still not memoised: the next call asks again.
  masterList->StopFailing();
  // A failed lookup leaves no memo, so after failing stops a fresh request returns text.
  EXPECT_NE(c->GetOffenseTextForNo(Variant(101)), "");
}

TEST_F(MasterListCacheTest, OffenseNoForIdMatchesTheIdAsText) {
  struct Case {
    Variant id;
    int16_t expected;
  };
  // The id matches as exact text. An apostrophe in the id still matches, while an unknown id, text
  // shaped like a query, and Null all give 0.
  const std::vector<Case> cases = {
      {Variant("18-3502"), 101},    {Variant("O'Brien-1"), 107}, {Variant("18-9999"), 0},
      {Variant("x' or 'a'='a"), 0}, {Variant::Null(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(cache()->GetOffenseNoForID(c.id), c.expected);
}

TEST_F(MasterListCacheTest, BadAliasNumberRaisesAbortWithoutLogging) {
  // The Null street raises the same alias error as street 5, so the alias number is checked
  // whatever the street.
  for (const Variant& street : {Variant(5), Variant::Null()}) {
    try {
      cache()->GetStreetAliasForNo(street, 3);
      ADD_FAILURE() << "did not raise";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), cvAbort);
      // Pins cvAbort to this exact numeric value.
      EXPECT_EQ(e.Number(), -1550908440);
      EXPECT_EQ(e.Description(),
                "GetStreetAliasForNo: Invalid nAliasNo parameter (3). Must be 1 or 2.");
    }
  }
  // This abort is raised without a log entry, unlike the whole-list failures.
  EXPECT_TRUE(errorLog->Entries().empty());
}

// --- refreshing --------------------------------------------------------------------------------

TEST_F(MasterListCacheTest, RefreshStreetNamesDropsStreetsOnly) {
  // Primes every cache that a street refresh could touch: the streets and employees UI lists, the
  // thread's street grid, the streets document, the modules document and the table 59 memo.
  auto c = cache();
  auto lists = ThreadState().uiListCache;
  ASSERT_NE(lists, nullptr);
  lists->SetList(cvTblStreetsList, std::make_shared<cvUIList>());
  lists->SetList(cvTblEmployeesList, std::make_shared<cvUIList>());
  SetThreadStreetGrid(std::make_shared<cvStreetGrid>());
  EXPECT_EQ(c->GetStreetNameForNo(Variant(1)), "Market");
  c->GetModuleNameForNo(Variant(1));
  c->GetDescForNo(59, Variant(12));

  // Renamed at the server: the held document and the memo still answer the old name.
  std::string streets = FixtureDocument("Streets");
  // Only the first "Market" (6 characters) is renamed in the fixture text the server will serve.
  streets.replace(streets.find("Market"), 6, "Market Square");
  masterList->SetDocument("Streets", streets);
  // Before the refresh, the held streets document still answers the old name.
  EXPECT_EQ(c->GetStreetNameForNo(Variant(1)), "Market");

  // RefreshStreetNames refetches streets and invalidates only the "StreetNames" section. It also
  // clears the thread's street grid and the streets UI list, but keeps the employees list.
  c->RefreshStreetNames();
  EXPECT_EQ(c->GetStreetNameForNo(Variant(1)), "Market Square");
  EXPECT_EQ(masterList->CallCount("GetStreetNames"), 2);
  EXPECT_EQ(masterList->InvalidatedSections(), std::vector<std::string>{"StreetNames"});
  EXPECT_EQ(ThreadStreetGrid(), nullptr);
  EXPECT_EQ(lists->GetList(cvTblStreetsList), nullptr);
  EXPECT_NE(lists->GetList(cvTblEmployeesList), nullptr);

  // What is not about streets stays.
  c->GetModuleNameForNo(Variant(1));
  c->GetDescForNo(59, Variant(12));
  EXPECT_EQ(masterList->CallCount("GetModules"), 1);
  EXPECT_EQ(masterList->TableCallCount(59), 1);
  EXPECT_EQ(masterList->CallCount("RefreshAll"), 0);
}

TEST_F(MasterListCacheTest, RefreshAllDropsMemosHeldDocumentsAndTheGrid) {
  // Primes a memo or held document of every kind, plus the thread's street grid.
  auto c = cache();
  c->GetDescForNo(59, Variant(12));
  c->GetOffenseDescForNo(Variant(101));
  c->GetOffenseTextForNo(Variant(101));
  c->GetStreetNameForNo(Variant(1));
  c->GetUserGroupNameForNo(Variant(1));
  c->GetModuleNameForNo(Variant(1));
  SetThreadStreetGrid(std::make_shared<cvStreetGrid>());

  // One RefreshAll is forwarded to the server once and clears the grid.
  c->RefreshAll();
  EXPECT_EQ(masterList->CallCount("RefreshAll"), 1);
  EXPECT_EQ(ThreadStreetGrid(), nullptr);

  // Repeating every lookup doubles every count, so no memo or held document survived the refresh.
  c->GetDescForNo(59, Variant(12));
  c->GetOffenseDescForNo(Variant(101));
  c->GetOffenseTextForNo(Variant(101));
  c->GetStreetNameForNo(Variant(1));
  c->GetUserGroupNameForNo(Variant(1));
  c->GetModuleNameForNo(Variant(1));
  EXPECT_EQ(masterList->TableCallCount(59), 2);
  EXPECT_EQ(masterList->CallCount("GetOffenses"), 2);
  EXPECT_EQ(masterList->CallCount("GetOffenseText"), 2);
  EXPECT_EQ(masterList->CallCount("GetStreetNames"), 2);
  EXPECT_EQ(masterList->CallCount("GetUserGroups"), 2);
  EXPECT_EQ(masterList->CallCount("GetModules"), 2);
}

TEST_F(MasterListCacheTest, RefreshEmployeesAndUsersInvalidateTheirSections) {
  // The streets list is set as a control, to show that neither refresh touches it.
  auto lists = ThreadState().uiListCache;
  lists->SetList(cvTblStreetsList, std::make_shared<cvUIList>());
  lists->SetList(cvTblEmployeesList, std::make_shared<cvUIList>());

  // RefreshEmployees goes through InvalidateEmployeeCache and drops only the employees UI list.
  cache()->RefreshEmployees();
  EXPECT_EQ(masterList->CallCount("InvalidateEmployeeCache"), 1);
  EXPECT_EQ(lists->GetList(cvTblEmployeesList), nullptr);
  EXPECT_NE(lists->GetList(cvTblStreetsList), nullptr);

  cache()->RefreshUsers();
  // Only "UserAccounts" was sent as a section, so RefreshEmployees did not use
  // InvalidateCacheSection.
  EXPECT_EQ(masterList->InvalidatedSections(), std::vector<std::string>{"UserAccounts"});
  EXPECT_NE(lists->GetList(cvTblStreetsList), nullptr);
}

TEST_F(MasterListCacheTest, InvalidationPassesServerErrorsUnchanged) {
  // Both invalidation operations fail, and each call below must raise.
  masterList->FailWith(kServerDown, "InvalidateCacheSection");
  masterList->FailWith(kServerDown, "InvalidateEmployeeCache");
  for (const std::function<void()>& call : std::vector<std::function<void()>>{
           [&] { cache()->InvalidateCacheSection("StorageLocations"); },
           [&] { cache()->InvalidateEmployeeCache(); }}) {
    try {
      call();
      ADD_FAILURE() << "did not raise";
    } catch (const Error& e) {
      // Invalidation raises the server's number unchanged, and the check after the loop shows it
      // logs nothing.
      EXPECT_EQ(e.Number(), 3265);
    }
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

// --- report definitions ------------------------------------------------------------------------

TEST_F(MasterListCacheTest, ReportDefinitionsFollowTheHomeAgencysState) {
  // Each case sets agency 1's State to a table 59 value number and asks for one module's
  // definitions.
  struct Case {
    const char* homeState;  // value number of table 59 on agency 1; "" for none
    const char* module;
    std::vector<std::string> files;
  };
  // General reports always survive. State 12 adds the PA reports and 31 the NJ ones. An arrest
  // module gets the fingerprint card only where a card class exists, so 31 gets none. No state
  // leaves only the general reports.
  const std::vector<Case> cases = {
      {"12", "Incident", {"IncidentSummary.rpt", "PAIncidentCC.rpt", "PAIncidentJA.rpt"}},
      {"12", "Accident", {"AccidentSummary.rpt", "PAAccidentState.rpt"}},
      {"12", "IncdArrest", {"ArrestReport.rpt", "FingerprintCard.rpt"}},
      {"31", "Incident", {"IncidentSummary.rpt", "NJIncidentCC.rpt"}},
      {"31", "IncdArrest", {"ArrestReport.rpt"}},  // no New Jersey card installed
      {"", "Incident", {"IncidentSummary.rpt"}},
      {"", "Accident", {"AccidentSummary.rpt"}},
      {"", "IncdArrest", {"ArrestReport.rpt"}},
  };
  for (const Case& c : cases) {
    // Agencies are swapped before each call, so the filter must read the agencies afresh each
    // time.
    masterList->SetDocument("Agencies", AgenciesWithHomeState(c.homeState));
    EXPECT_EQ(ReportFiles(cache()->GetReportDefs(c.module)), c.files)
        << c.homeState << " " << c.module;
  }
  // The last module key passed to the server is the last case's, so the key reaches the server as
  // given.
  EXPECT_EQ(masterList->ReportDefsModuleKeys().back(), "IncdArrest");
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(MasterListCacheTest, FingerprintCardNamesTheStateAndLeavesTheServerDocumentAlone) {
  // The filtered document keeps the ReportDefs root element.
  XmlDocumentPtr defs = cache()->GetReportDefs("IncdArrest");
  EXPECT_EQ(defs->DocumentElement()->NodeName(), "ReportDefs");
  XmlNodePtr card = defs->DocumentElement()->SelectSingleNode(
      "Report[ReportFileName = 'FingerprintCard.rpt']");
  ASSERT_NE(card, nullptr);
  // The card's class name comes back with the state code filled in and its description unchanged.
  EXPECT_EQ(card->SelectSingleNode("ReportClassName")->Text(), "StateReports.PAFingerprintCard");
  EXPECT_EQ(card->SelectSingleNode("Description")->Text(), "Fingerprint Card");

  // Asking masterList directly with "" gives all 11 rows, and the "{State}" placeholder is still
  // there, so the cache changed a copy, not the served document.
  XmlDocumentPtr all = masterList->GetReportDefs("");
  EXPECT_EQ(all->DocumentElement()->ChildNodes()->Length(), 11);
  EXPECT_NE(all->DocumentElement()->SelectSingleNode(
                "Report[ReportClassName = 'StateReports.{State}FingerprintCard']"),
            nullptr);
}

TEST_F(MasterListCacheTest, FingerprintCardAnswerIsRememberedForItsState) {
  // The counter shows how many times FingerprintCardAvailable created the registered class.
  auto c = cache();
  const int before = gFingerprintCardsCreated;
  EXPECT_TRUE(c->FingerprintCardAvailable("PA"));
  EXPECT_TRUE(c->FingerprintCardAvailable("PA"));
  c->GetReportDefs("IncdArrest");
  c->RefreshAll();
  c->GetReportDefs("IncdArrest");
  // Repeated "PA" checks, GetReportDefs and even RefreshAll create the card only once: the answer
  // outlives RefreshAll.
  EXPECT_EQ(gFingerprintCardsCreated, before + 1);

  EXPECT_FALSE(c->FingerprintCardAvailable("NJ"));
  EXPECT_TRUE(c->FingerprintCardAvailable("PA"));  // asked anew after another state
  // "NJ" creates nothing, yet the next "PA" creates a card again, so only the answer for the
  // latest state is kept.
  EXPECT_EQ(gFingerprintCardsCreated, before + 2);
}

TEST_F(MasterListCacheTest, BrokenReportDefinitionIsLoggedOnceAndAborts) {
  // The single row has a ModuleKey but none of the other report fields.
  masterList->SetDocument(
      "ReportDefs",
      "<ReportDefs><Report><ModuleKey>Incident</ModuleKey></Report></ReportDefs>");
  try {
    cache()->GetReportDefs("Incident");
    ADD_FAILURE() << "did not raise";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
  }
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  // The failure is logged once, under FilterReportDefs, with the cache as source.
  EXPECT_EQ(entries[0].procedure, "FilterReportDefs");
  EXPECT_EQ(entries[0].source, "cvKit: cvMasterListCache");
}

// --- the thread's instance ---------------------------------------------------------------------

TEST_F(MasterListCacheTest, ThreadWithoutCacheRaisesObjectNotSet) {
  // The accessor returns the thread state's own masterListCache.
  EXPECT_EQ(ThreadMasterListCache(), ThreadState().masterListCache);
  // Once that pointer is reset, ThreadMasterListCache raises error 91 rather than returning null.
  ThreadState().masterListCache.reset();
  try {
    ThreadMasterListCache();
    ADD_FAILURE() << "did not raise";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 91);
  }
}

}  // namespace
}  // namespace cvkit
