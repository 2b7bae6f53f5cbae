// The typed caches over the in-memory server component: what each member answers from the
// fixture documents, the members that do more than forward (titles, full names, the street
// grid, K9 activity, permissions, user fields, formatted reporting codes), their errors, and
// that keys from outside cannot reshape a query.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/account_service.h"
#include "cvkit/reference/cv_agencies_cache.h"
#include "cvkit/reference/cv_attachment_folders_cache.h"
#include "cvkit/reference/cv_carriers_cache.h"
#include "cvkit/reference/cv_employees_cache.h"
#include "cvkit/reference/cv_k9s_cache.h"
#include "cvkit/reference/cv_modules_cache.h"
#include "cvkit/reference/cv_offenses_cache.h"
#include "cvkit/reference/cv_permission_constants.h"
#include "cvkit/reference/cv_report_defs_cache.h"
#include "cvkit/reference/cv_storage_locations_cache.h"
#include "cvkit/reference/cv_street_grid.h"
#include "cvkit/reference/cv_streets_cache.h"
#include "cvkit/reference/cv_tables_cache.h"
#include "cvkit/reference/cv_ticket_violations_cache.h"
#include "cvkit/reference/cv_user_groups_cache.h"
#include "cvkit/reference/cv_users_cache.h"
#include "cvkit/reference/cv_vendors_cache.h"
#include "cvkit/testing/fixtures.h"
#include "cvkit/testing/reference_fixture.h"
#include "cvkit/testing/stub_account_service.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// Runs `call` and returns the error it raised; fails the test when it raises none.
template <class Call>
Error ErrorOf(Call call) {
  try {
    call();
  } catch (const Error& e) {
    return e;
  }
  // ADD_FAILURE records the failure but lets the test go on, so the caller's own checks still run.
  ADD_FAILURE() << "no error was raised";
  // Error number 0 matches none of the numbers the tests compare against, so those checks fail
  // too.
  return Error(0, "", "");
}

// The fixture document `name` with `rows` added at the end of its document element.
std::string FixtureWith(const std::string& name, const std::string& rows) {
  // The fixture must end with a closing tag, because rfind("</") is taken to be where the document
  // element closes.
  std::string xml = FixtureDocument(name);
  const auto close = xml.rfind("</");
  // For example "<Users><A/></Users>" with rows R becomes "<Users><A/>R</Users>", so the new rows
  // are children of the document element, after the existing ones.
  return xml.substr(0, close) + rows + xml.substr(close);
}

// The permission catalogue of the installation: which actions each module defines.
constexpr const char* kInstallOptions = R"(<InstallOptions>
<Module><ModuleKey>Incident</ModuleKey><Permissions>
  <Permission><OrderNum>0</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>1</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>2</OrderNum><ActiveFlag>False</ActiveFlag></Permission>
  <Permission><OrderNum>31</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
</Permissions></Module>
<Module><ModuleKey>Accident</ModuleKey><Permissions>
  <Permission><OrderNum>0</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>30</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>31</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
</Permissions></Module>
<Module><ModuleKey>Ticket</ModuleKey><Permissions>
  <Permission><OrderNum>4</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
</Permissions></Module>
<Module><ModuleKey>O'Hara Reports</ModuleKey><Permissions>
  <Permission><OrderNum>0</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
</Permissions></Module>
</InstallOptions>)";

// The reference-data fixture with the nine thread caches in place, as start-up leaves them,
// and an account service that knows the permission catalogue.
class TypedCacheTest : public ReferenceDataTest {
 protected:
  // Fills the nine state fields that start-up fills, so the Thread…Cache accessors find instances,
  // and hands the stub the permission catalogue before any test asks for it.
  TypedCacheTest() {
    LibraryState& state = ThreadState();
    state.agenciesCache = std::make_shared<cvAgenciesCache>();
    state.employeesCache = std::make_shared<cvEmployeesCache>();
    state.attachmentFoldersCache = std::make_shared<cvAttachmentFoldersCache>();
    state.k9sCache = std::make_shared<cvK9sCache>();
    state.modulesCache = std::make_shared<cvModulesCache>();
    state.offensesCache = std::make_shared<cvOffensesCache>();
    state.streetsCache = std::make_shared<cvStreetsCache>();
    state.tablesCache = std::make_shared<cvTablesCache>();
    state.userGroupsCache = std::make_shared<cvUserGroupsCache>();
    // ActionPermitted reads its permission definitions from this catalogue through the account
    // service.
    accounts->SetInstallOptions(XmlDocument::FromText(kInstallOptions));
  }
  // Clearing the thread state here keeps one test's caches, grid and master-list cache from
  // leaking into the next.
  ~TypedCacheTest() override { ResetThreadState(); }

  // Tests reach the stub through this pointer to change the catalogue or count how often it is
  // read.
  std::shared_ptr<StubAccountService> accounts = std::make_shared<StubAccountService>();

 private:
  // Members are initialised in declaration order, so `accounts` exists before this scope takes it;
  // the scope puts the stub in place as the AccountService while the fixture lives.
  ScopedComponent<AccountService> accountsScope_{accounts};
};

// --- creation and the thread's instances ---------------------------------------------------

TEST(TypedCacheRegistration, EveryCacheIsCreatableByItsName) {
  // Every one of the fifteen classes must be creatable from "CVKit." plus its name, including
  // those the fixture leaves out of the thread state.
  for (const char* name :
       {"cvTablesCache", "cvEmployeesCache", "cvOffensesCache", "cvAgenciesCache",
        "cvReportDefsCache", "cvAttachmentFoldersCache", "cvStreetsCache", "cvK9sCache",
        "cvCarriersCache", "cvTicketViolationsCache", "cvUserGroupsCache", "cvVendorsCache",
        "cvModulesCache", "cvStorageLocationsCache", "cvUsersCache"}) {
    SCOPED_TRACE(name);
    ObjectPtr cache = CreateObject(std::string("CVKit.") + name);
    // ASSERT_NE leaves the whole test, so a class that cannot be created also hides the names
    // after it.
    ASSERT_NE(cache, nullptr);
    // TypeName gives the bare class name, without the "CVKit." prefix.
    EXPECT_EQ(cache->TypeName(), name);
  }
}

TEST_F(TypedCacheTest, ThreadAccessorsGiveTheStateInstanceOrRaise91) {
  struct Case {
    const char* name;
    std::function<void(LibraryState&)> drop;
    std::function<ObjectPtr()> get;
  };
  // Only the nine caches the fixture installs have thread accessors under test here.
  const std::vector<Case> cases = {
      {"agencies", [](LibraryState& s) { s.agenciesCache.reset(); },
       [] { return ThreadAgenciesCache(); }},
      {"employees", [](LibraryState& s) { s.employeesCache.reset(); },
       [] { return ThreadEmployeesCache(); }},
      {"attachment folders", [](LibraryState& s) { s.attachmentFoldersCache.reset(); },
       [] { return ThreadAttachmentFoldersCache(); }},
      {"k9s", [](LibraryState& s) { s.k9sCache.reset(); }, [] { return ThreadK9sCache(); }},
      {"modules", [](LibraryState& s) { s.modulesCache.reset(); },
       [] { return ThreadModulesCache(); }},
      {"offenses", [](LibraryState& s) { s.offensesCache.reset(); },
       [] { return ThreadOffensesCache(); }},
      {"streets", [](LibraryState& s) { s.streetsCache.reset(); },
       [] { return ThreadStreetsCache(); }},
      {"tables", [](LibraryState& s) { s.tablesCache.reset(); },
       [] { return ThreadTablesCache(); }},
      {"user groups", [](LibraryState& s) { s.userGroupsCache.reset(); },
       [] { return ThreadUserGroupsCache(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectPtr first = c.get();
    ASSERT_NE(first, nullptr);
    // A second call must give the same pointer: the accessor hands out the state's instance rather
    // than making a new one.
    EXPECT_EQ(c.get(), first);
    // Each case drops only its own field, so the later cases still find their caches in place.
    c.drop(ThreadState());
    // Once the field is empty the accessor raises Error 91 instead of returning null.
    EXPECT_EQ(ErrorOf([&] { c.get(); }).Number(), 91);
  }
}

// --- whole lists -----------------------------------------------------------------------------

TEST_F(TypedCacheTest, ListMembersHandOutTheServersDocuments) {
  struct Case {
    const char* member;
    std::function<std::shared_ptr<XmlDocument>()> list;
    const char* documentElement;
  };
  const std::vector<Case> cases = {
      {"cvTablesCache.GetTable", [] { return cvTablesCache().GetTable(59); }, "TableCodes"},
      {"cvTablesCache.GetTables", [] { return cvTablesCache().GetTables(); }, "Tables"},
      {"cvEmployeesCache.GetList", [] { return cvEmployeesCache().GetList(); }, "Personnel"},
      {"cvOffensesCache.GetList", [] { return cvOffensesCache().GetList(); }, "Offenses"},
      {"cvAgenciesCache.GetList", [] { return cvAgenciesCache().GetList(); }, "Agencies"},
      {"cvAttachmentFoldersCache.GetList", [] { return cvAttachmentFoldersCache().GetList(); },
       "AttachmentFolders"},
      {"cvStreetsCache.GetList", [] { return cvStreetsCache().GetList(); }, "Streets"},
      {"cvK9sCache.GetList", [] { return cvK9sCache().GetList(); }, "K9s"},
      {"cvCarriersCache.GetList", [] { return cvCarriersCache().GetList(); }, "Carriers"},
      {"cvVendorsCache.GetList", [] { return cvVendorsCache().GetList(); }, "Vendors"},
      {"cvTicketViolationsCache.GetList", [] { return cvTicketViolationsCache().GetList(); },
       "TicketViolations"},
      {"cvUserGroupsCache.GetList", [] { return cvUserGroupsCache().GetList(); }, "UserGroups"},
      {"cvModulesCache.GetList", [] { return cvModulesCache().GetList(); }, "Modules"},
      {"cvStorageLocationsCache.GetList", [] { return cvStorageLocationsCache().GetList(); },
       "StorageLocations"},
      {"cvUsersCache.GetList", [] { return cvUsersCache().GetList(); }, "UserAccounts"},
      {"cvReportDefsCache.GetReportDefs",
       [] { return cvReportDefsCache().GetReportDefs("Incident"); }, "ReportDefs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    auto document = c.list();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->DocumentElement(), nullptr);
    // The document element name shows that each member reached the section of the server it
    // belongs to.
    EXPECT_EQ(document->DocumentElement()->NodeName(), c.documentElement);
  }
}

TEST_F(TypedCacheTest, ListFailuresReachTheHostAsAbortLoggedOnce) {
  // The stub fails only GetPersonnel, so only the employee list is affected.
  masterList->FailWith(Error(3265, "ZEDezuri", "Server unavailable"), "GetPersonnel");
  const Error error = ErrorOf([] { cvEmployeesCache().GetList(); });
  // Whatever number the server raised, the host sees cvAbort with the server's description kept.
  EXPECT_EQ(error.Number(), cvAbort);
  EXPECT_EQ(error.Description(), "Server unavailable");
  // One log entry shows the failure is logged where it happens and not again as it passes up.
  EXPECT_EQ(errorLog->Entries().size(), 1u);
}

TEST_F(TypedCacheTest, ReportDefsKeepOnlyTheHomeStatesReports) {
  auto defs = cvReportDefsCache().GetReportDefs("Incident");
  // The home state's report is kept, while the other state's report in the same server document is
  // dropped.
  EXPECT_NE(defs->SelectSingleNode("*/Report[ReportFileName='PAIncidentCC.rpt']"), nullptr);
  EXPECT_EQ(defs->SelectSingleNode("*/Report[ReportFileName='NJIncidentCC.rpt']"), nullptr);
  // The stub records one request, for "Incident", so the filtering happens here and not on the
  // server.
  EXPECT_EQ(masterList->ReportDefsModuleKeys(), std::vector<std::string>{"Incident"});
}

TEST_F(TypedCacheTest, StorageLocationsRefreshInvalidatesItsSection) {
  // Refresh gives back an Empty Variant and invalidates the "StorageLocations" section and no
  // other.
  EXPECT_TRUE(cvStorageLocationsCache().Refresh().IsEmpty());
  EXPECT_EQ(masterList->InvalidatedSections(), std::vector<std::string>{"StorageLocations"});
}

// --- code tables -------------------------------------------------------------------------------

TEST_F(TypedCacheTest, TableLookupsForwardWithTheirFields) {
  struct Case {
    const char* member;
    std::function<Variant()> call;
    Variant expected;
  };
  cvTablesCache tables;
  const std::vector<Case> cases = {
      {"GetCode", [&] { return tables.GetCode(cvTblState, Variant(12)); }, Variant("PA")},
      {"GetCode of text", [&] { return tables.GetCode(cvTblState, Variant("12")); }, Variant("PA")},
      {"GetDesc", [&] { return tables.GetDesc(cvTblState, Variant(12)); }, Variant("Pennsylvania")},
      {"GetGlobalValue", [&] { return tables.GetGlobalValue(cvTblState, Variant(12)); },
       Variant("US-PA")},
      {"GetStdValue", [&] { return tables.GetStdValue(cvTblState, Variant(33)); }, Variant("USA")},
      {"GetSubCode", [&] { return tables.GetSubCode(cvTblOffnForceUsed, Variant(1)); },
       Variant("A")},
      {"GetIBRSubCode", [&] { return tables.GetIBRSubCode(cvTblOffnForceUsed, Variant(2)); },
       Variant("20")},
      {"GetValueNoForCode ignores case",
       [&] { return Variant(tables.GetValueNoForCode(cvTblState, "pa")); }, Variant(int32_t{12})},
      {"GetValueNoForCode with an apostrophe",
       [&] { return Variant(tables.GetValueNoForCode(cvTblTowedByCo, "o'brien")); },
       Variant(int32_t{1})},
      {"GetValueNoForSubCode",
       [&] { return Variant(tables.GetValueNoForSubCode(cvTblOffnForceUsed, "b")); },
       Variant(int32_t{2})},
      {"GetValueNoForCode unknown",
       [&] { return Variant(tables.GetValueNoForCode(cvTblState, "QQ")); }, Variant(int32_t{0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    const Variant actual = c.call();
    // The Variant type is compared as well as the value, so "12" as text would not pass for the
    // integer 12.
    EXPECT_EQ(actual.VarType(), c.expected.VarType());
    EXPECT_TRUE(VariantEquals(actual, c.expected)) << CStr(actual);
  }
  // Null, Empty, "" and a value the table lacks all give Null from GetCode and GetDesc.
  for (const Variant& none : {Variant::Null(), Variant::Empty(), Variant(""), Variant(77)}) {
    EXPECT_TRUE(tables.GetCode(cvTblState, none).IsNull());
    EXPECT_TRUE(tables.GetDesc(cvTblState, none).IsNull());
  }
}

TEST_F(TypedCacheTest, CodeIsActiveConvertsTheFlagAndRaisesWhenThereIsNone) {
  cvTablesCache tables;
  // The Sex table's value 1 has a true active flag and value 4 a false one.
  EXPECT_TRUE(tables.CodeIsActive(cvTblSex, Variant(1)));
  EXPECT_FALSE(tables.CodeIsActive(cvTblSex, Variant(4)));
  // No such value, or no value asked for: the flag reads as Null.
  EXPECT_EQ(ErrorOf([&] { tables.CodeIsActive(cvTblSex, Variant(99)); }).Number(),
            kInvalidUseOfNull);
  EXPECT_EQ(ErrorOf([&] { tables.CodeIsActive(cvTblSex, Variant::Null()); }).Number(),
            kInvalidUseOfNull);
}

// --- personnel, agencies, folders, modules, user groups, dogs --------------------------------

TEST_F(TypedCacheTest, EmployeeMembersConvertWhatTheyRead) {
  cvEmployeesCache employees;
  EXPECT_EQ(employees.GetName(Variant(8)), "O'Brien, Patrick");
  // A badge number the row lacks reads as "".
  EXPECT_EQ(employees.GetBadgeNo(Variant(8)), "");
  EXPECT_EQ(employees.GetMPTNo(Variant(7)), "MPT-107");
  EXPECT_EQ(employees.GetStatus(Variant(9)), "2");
  EXPECT_TRUE(VariantEquals(employees.GetEmployeeDivision(Variant(7)), Variant("3")));
  EXPECT_TRUE(VariantEquals(employees.GetEmployeeTeam(Variant(8)), Variant("")));
  EXPECT_TRUE(employees.EmployeeIsK9Handler(Variant(7)));
  EXPECT_FALSE(employees.EmployeeIsK9Handler(Variant(9)));

  // The title is the code of the title number in the personnel title table.
  EXPECT_EQ(employees.GetTitle(Variant(7)), "SGT");
  // An unknown or Null employee gives "" for the title instead of raising.
  EXPECT_EQ(employees.GetTitle(Variant(99)), "");
  EXPECT_EQ(employees.GetTitle(Variant::Null()), "");

  EXPECT_TRUE(employees.AllowSelection(Variant(7)));
  EXPECT_FALSE(employees.AllowSelection(Variant(9)));
  // AllowSelection does raise for an unknown employee: the missing flag fails the Boolean
  // conversion with a type mismatch.
  EXPECT_EQ(ErrorOf([&] { employees.AllowSelection(Variant(99)); }).Number(), kTypeMismatch);

  const Variant hasDog = employees.EmployeeHasK9(Variant(12));
  // EmployeeHasK9 gives a Variant of Boolean type, not text.
  EXPECT_EQ(hasDog.VarType(), vbBoolean);
  EXPECT_TRUE(CBool(hasDog));
  EXPECT_FALSE(CBool(employees.EmployeeHasK9(Variant(8))));
  // The dog number comes back as a 32-bit integer, and as Null for an employee without a dog.
  EXPECT_TRUE(VariantEquals(employees.GetK9ForEmployee(Variant(12)), Variant(int32_t{2})));
  EXPECT_TRUE(employees.GetK9ForEmployee(Variant(8)).IsNull());
}

TEST_F(TypedCacheTest, AgencyMembersReadCodesAndConvertNumbers) {
  cvAgenciesCache agencies;
  EXPECT_EQ(agencies.GetName(Variant(3)), "O'Hara Township Police");
  EXPECT_EQ(agencies.GetState(Variant(1)), "PA");
  EXPECT_EQ(agencies.GetStateName(Variant(2)), "New Jersey");
  EXPECT_EQ(agencies.GetCounty(Variant(1)), "Dauphin");
  EXPECT_EQ(agencies.GetJurisdiction(Variant(2)), "CTY");
  EXPECT_EQ(agencies.GetAddress2(Variant(2)), "");
  // An unknown agency gives "" for a text field.
  EXPECT_EQ(agencies.GetORINbr(Variant(99)), "");

  EXPECT_EQ(agencies.GetPopulation(Variant(1)), 24500);
  // A Null agency reads as population 0, while agency 3's population does not fit the result type
  // and agency 2's is not numeric.
  EXPECT_EQ(agencies.GetPopulation(Variant::Null()), 0);
  EXPECT_EQ(ErrorOf([&] { agencies.GetPopulation(Variant(3)); }).Number(), kOverflow);
  EXPECT_EQ(ErrorOf([&] { agencies.GetPopulation(Variant(2)); }).Number(), kTypeMismatch);
  EXPECT_TRUE(agencies.GetHasLogo(Variant(1)));
  // A Null agency gives false for the logo flag, but an unknown number raises a type mismatch.
  EXPECT_FALSE(agencies.GetHasLogo(Variant::Null()));
  EXPECT_EQ(ErrorOf([&] { agencies.GetHasLogo(Variant(99)); }).Number(), kTypeMismatch);
}

TEST_F(TypedCacheTest, FolderModuleGroupAndDogNamesForward) {
  EXPECT_EQ(cvAttachmentFoldersCache().GetName(Variant(2)), "Documents");
  EXPECT_EQ(cvAttachmentFoldersCache().GetPath(Variant(3)), "");
  EXPECT_EQ(cvModulesCache().GetKey(Variant(2)), "IncdArrest");
  EXPECT_EQ(cvModulesCache().GetName(Variant(4)), "Parking Tickets");
  EXPECT_EQ(cvModulesCache().GetModuleName(Variant("Accident")), "Accidents");
  // Module keys are matched with case, so "accident" finds no module and gives "".
  EXPECT_EQ(cvModulesCache().GetModuleName(Variant("accident")), "");
  EXPECT_EQ(cvUserGroupsCache().GetName(Variant(2)), "Patrol");
  EXPECT_EQ(cvK9sCache().GetId(Variant(2)), "K9-02");
  EXPECT_EQ(cvK9sCache().GetName(Variant(3)), "Duke");
  // An unknown dog gives "" for its status.
  EXPECT_EQ(cvK9sCache().GetStatus(Variant(99)), "");
}

TEST_F(TypedCacheTest, K9IsActiveComparesTheStatusWithTheConfiguredText) {
  struct Case {
    const char* activeStatus;
    int32_t dog;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"1", 1, true},   {"1", 2, false},
      {"2", 2, true},   {"1", 99, false},  // an unknown dog has no status
      {"01", 1, false},                    // the comparison is exact text
      {"", 2, true},                       // nothing configured: every dog counts as active
      {"", 99, true},   {"ACT", 2, true},  // not numeric: as nothing configured
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("active status '") + c.activeStatus + "', dog " +
                 std::to_string(c.dog));
    // Each case sets the configured value before building a fresh cache, so the result reflects
    // the value just set.
    config->SetDefaultValue("K9", "Active Status Value", c.activeStatus);
    EXPECT_EQ(cvK9sCache().K9IsActive(Variant(c.dog)), c.expected);
  }
}

TEST_F(TypedCacheTest, K9IsActiveTurnsAnyFailureIntoTheInvalidArgumentError) {
  // The configuration store's failure is raised on the read K9IsActive makes.
  config->FailWith(Error(-2147217900, "ConfigService", "Configuration store offline"),
                   "GetDefaultValue");
  const Error error = ErrorOf([] { cvK9sCache().K9IsActive(Variant(1)); });
  // Whatever the configuration store raised, K9IsActive reports the invalid-procedure-call error
  // from its own source.
  EXPECT_EQ(error.Number(), RuntimeErrorNumber(kInvalidProcedureCall));
  EXPECT_EQ(error.Source(), "cvKit: cvK9sCache");
  // The description names the procedure and the dog number in parentheses before the underlying
  // message.
  EXPECT_EQ(error.Description(), "cvKIsCache.K9IsActive (1): Configuration store offline");
}

// --- offenses ------------------------------------------------------------------------------------

TEST_F(TypedCacheTest, FormattedUCRCodeIsTwoDigitsAndTheSubCode) {
  struct Case {
    Variant offense;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {Variant(101), "05A"},  // report code 5, sub-code A
      {Variant(103), "09A"},  // 9 gains its leading zero
      {Variant(104), "130"},  // no sub-code: padded with 0
      {Variant(105), "20B"},  // 120: only the last two digits count
      {Variant(106), ""},     // 90Z is not numeric
      {Variant(999), ""},     // no such offense
      {Variant::Null(), ""},
  };
  for (const auto& c : cases) {
    // A Null offense is traced as the text "Null", and any other offense as its own text.
    SCOPED_TRACE(CStr(c.offense.IsNull() ? Variant("Null") : c.offense));
    EXPECT_EQ(cvOffensesCache().GetFormattedUCRCode(c.offense), c.expected);
  }
}

TEST_F(TypedCacheTest, OffenseMembersForward) {
  cvOffensesCache offenses;
  // The offense text comes from a separate stub setting, not from the offenses list.
  masterList->SetOffenseText(101, "A person commits burglary if ...");
  EXPECT_EQ(offenses.GetDesc(Variant(103)), "Murder");
  EXPECT_EQ(offenses.GetChapter(Variant(101)), "35");
  EXPECT_EQ(offenses.GetNCIC(Variant(104)), "1299");
  // Offense ids are matched as text, apostrophe included; an unknown id gives 0.
  EXPECT_EQ(offenses.GetOffenseNo(Variant("O'Brien-1")), 107);
  EXPECT_EQ(offenses.GetOffenseNo(Variant("no such id")), 0);
  const Variant subSection = offenses.GetSubSection(Variant(102));
  // A sub-section the row lacks is still a String-typed Variant, holding "".
  EXPECT_EQ(subSection.VarType(), vbString);
  EXPECT_EQ(CStr(subSection), "");
  EXPECT_EQ(CStr(offenses.GetText(Variant(101))), "A person commits burglary if ...");
  EXPECT_EQ(CStr(offenses.GetText(Variant::Null())), "");
}

// --- streets and the street grid -------------------------------------------------------------

TEST_F(TypedCacheTest, FullNamesUseTheStreetEndingDescription) {
  struct Case {
    Variant street;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {Variant(1), "Market Street"},
      {Variant("4"), "O'Connell Boulevard"},
      {Variant(5), "Route 22"},  // no street ending
      {Variant(99), ""},
      {Variant::Null(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(cvStreetsCache().GetFullName(c.street), c.expected);
  }
  // GetName gives the bare street name and GetTypeNo the ending's number as text, without the
  // ending description.
  EXPECT_EQ(cvStreetsCache().GetName(Variant(6)), "William Penn");
  EXPECT_EQ(cvStreetsCache().GetTypeNo(Variant(6)), "5");
}

TEST_F(TypedCacheTest, AliasFullNamesFollowTheAliasFields) {
  cvStreetsCache streets;
  // Street 5 has two aliases, each built into a full name in the same way as the street's own
  // name.
  EXPECT_EQ(streets.GetAliasStreetFullName(Variant(5), 1), "William Penn Highway");
  EXPECT_EQ(streets.GetAliasStreetFullName(Variant(5), 2), "Jonestown Road");
  EXPECT_EQ(streets.GetAliasStreetFullName(Variant(1), 1), "");

  // Alias number 3 is refused with cvAbort, and the description names the bad value.
  const Error error = ErrorOf([&] { streets.GetAliasStreetFullName(Variant(5), 3); });
  EXPECT_EQ(error.Number(), cvAbort);
  EXPECT_NE(error.Description().find("Invalid nAliasNo parameter (3)"), std::string::npos);
}

TEST_F(TypedCacheTest, StreetFailuresAreLoggedOnceAndKeepTheirNumber) {
  // Without the thread's tables cache the full name cannot look up the street ending.
  ThreadState().tablesCache.reset();
  const Error error = ErrorOf([] { cvStreetsCache().GetAliasStreetFullName(Variant(5), 1); });
  // The failure keeps its number 91 instead of being turned into cvAbort.
  EXPECT_EQ(error.Number(), 91);

  const auto entries = errorLog->Entries();
  // The failure inside the full-name lookup is logged once, under the street cache's own source
  // and procedure.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, "cvKit: cvStreetsCache");
  EXPECT_EQ(entries[0].procedure, "GetAliasStreetFullName");
  // The detail gives the failing step after "Line =" and then the message of Error 91.
  EXPECT_EQ(entries[0].detail, " Line = 2 >> Object variable or With block variable not set");
}

TEST_F(TypedCacheTest, StreetGridHoldsNumbersAndDisplayNames) {
  auto grid = cvStreetsCache().GetXArrayDB();
  ASSERT_NE(grid, nullptr);
  // Rows run from 1 to the number of streets (seven in the fixture) and columns from 0 to 1.
  EXPECT_EQ(grid->LowerBound(1), 1);
  EXPECT_EQ(grid->UpperBound(1), 7);
  EXPECT_EQ(grid->LowerBound(2), 0);
  EXPECT_EQ(grid->UpperBound(2), 1);

  struct Row {
    int32_t row;
    const char* number;
    const char* display;
  };
  for (const Row& r : std::vector<Row>{{1, "1", "Market ST"},
                                       {3, "3", "Second AVE"},
                                       {4, "4", "O'Connell Blvd"},
                                       {5, "5", "Route 22"},
                                       {7, "7", "Jonestown RD"}}) {
    SCOPED_TRACE(r.display);
    const Variant number = grid->Value(r.row, 0);
    // Column 0 holds the street number as text, not as a number.
    EXPECT_EQ(number.VarType(), vbString);
    EXPECT_EQ(CStr(number), r.number);
    // Column 1 holds the display name, the street name with the abbreviated ending, or the name
    // alone when there is no ending.
    EXPECT_EQ(CStr(grid->Value(r.row, 1)), r.display);
  }
  for (const auto& [row, column] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {8, 0}, {1, -1}, {1, 2}}) {
    EXPECT_EQ(ErrorOf([&] { grid->Value(row, column); }).Number(), kSubscriptOutOfRange);
  }
}

TEST_F(TypedCacheTest, StreetGridIsKeptUntilTheStreetNamesAreRefreshed) {
  auto first = cvStreetsCache().GetXArrayDB();
  EXPECT_EQ(cvStreetsCache().GetXArrayDB(), first);
  EXPECT_EQ(ThreadStreetsCache()->GetXArrayDB(), first);
  // The same grid comes from new cvStreetsCache objects and from the thread's cache, with only one
  // server read.
  EXPECT_EQ(masterList->CallCount("GetStreetNames"), 1);

  masterList->SetDocument("Streets",
                          "<Streets><Street><StreetNo>20</StreetNo><StreetName>Canal</StreetName>"
                          "<StreetTypeNo>3</StreetTypeNo></Street></Streets>");
  // RefreshStreetNames drops the held grid, so the next call builds one from the replaced Streets
  // document.
  cache()->RefreshStreetNames();
  auto second = cvStreetsCache().GetXArrayDB();
  EXPECT_NE(second, first);
  // The new document has a single street, so the rebuilt grid has one row.
  EXPECT_EQ(second->UpperBound(1), 1);
  EXPECT_EQ(CStr(second->Value(1, 0)), "20");
  EXPECT_EQ(CStr(second->Value(1, 1)), "Canal RD");

  // RefreshAll also drops the grid, so a third grid is built.
  cache()->RefreshAll();
  EXPECT_NE(cvStreetsCache().GetXArrayDB(), second);
}

TEST_F(TypedCacheTest, StreetGridEndsWithTheThreadsMasterListCache) {
  auto first = cvStreetsCache().GetXArrayDB();
  // A new library state on this thread has a master-list cache of its own.
  ThreadState().masterListCache = std::make_shared<cvMasterListCache>();
  // The grid belongs to the master-list cache, so a new master-list cache leads to a newly built
  // grid.
  EXPECT_NE(cvStreetsCache().GetXArrayDB(), first);
}

TEST_F(TypedCacheTest, StreetGridOfNoStreetsIsEmpty) {
  masterList->SetDocument("Streets", "<Streets/>");
  auto grid = cvStreetsCache().GetXArrayDB();
  // With no streets there are no rows and the upper row bound is one below the lower.
  EXPECT_EQ(grid->Count(1), 0);
  EXPECT_EQ(grid->LowerBound(1), 1);
  EXPECT_EQ(grid->UpperBound(1), 0);
  // The two columns remain even when there are no rows.
  EXPECT_EQ(grid->Count(2), 2);
}

TEST_F(TypedCacheTest, StreetGridFailureArrivesAsAbortLoggedOnce) {
  masterList->FailWith(Error(3265, "ZEDezuri", "Streets unavailable"), "GetStreetNames");
  const Error error = ErrorOf([] { cvStreetsCache().GetXArrayDB(); });
  EXPECT_EQ(error.Number(), cvAbort);
  EXPECT_EQ(error.Description(), "Streets unavailable");
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  // The failure is logged by the master-list cache, and only once.
  EXPECT_EQ(entries[0].source, "cvKit: cvMasterListCache");
  // No grid is kept after the failure, so the next call tries the server again.
  EXPECT_EQ(ThreadStreetGrid(), nullptr);
}

TEST(StreetGrid, ReDimSetsBoundsAndEmptiesTheCells) {
  cvStreetGrid grid;
  // A new grid has no rows until ReDim sets its bounds.
  EXPECT_EQ(grid.Count(1), 0);
  grid.ReDim(1, 2, 0, 1);
  grid.SetValue(2, 1, Variant("Oak AVE"));
  EXPECT_EQ(CStr(grid.Value(2, 1)), "Oak AVE");
  // A cell that was never set reads as Empty.
  EXPECT_TRUE(grid.Value(1, 0).IsEmpty());

  // Rows -2..2 count 5 and columns 5..7 count 3; ReDim also clears every cell, so row 2's earlier
  // value is gone.
  grid.ReDim(-2, 2, 5, 7);
  EXPECT_EQ(grid.Count(1), 5);
  EXPECT_EQ(grid.Count(2), 3);
  EXPECT_EQ(grid.UpperBound(2), 7);
  EXPECT_TRUE(grid.Value(2, 6).IsEmpty());

  // A lower bound above the upper is refused.
  EXPECT_EQ(ErrorOf([&] { grid.ReDim(1, -1, 0, 1); }).Number(), kSubscriptOutOfRange);
  // The grid has only dimensions 1 and 2, so asking for dimension 3 is out of range.
  EXPECT_EQ(ErrorOf([&] { grid.LowerBound(3); }).Number(), kSubscriptOutOfRange);
  // Row 3 lies past the upper row bound of 2.
  EXPECT_EQ(ErrorOf([&] { grid.SetValue(3, 5, Variant(1)); }).Number(), kSubscriptOutOfRange);
  // A failed ReDim leaves the grid as it was.
  EXPECT_EQ(grid.Count(1), 5);
}

// --- permissions -----------------------------------------------------------------------------

TEST_F(TypedCacheTest, ActionPermittedNeedsTheDefinitionAndTheGroupsBit) {
  struct Case {
    const char* why;
    Variant group;
    const char* module;
    cvPermissionConstants action;
    bool expected;
  };
  // In the fixture group 2's Incident value is 3 (binary 11, bits 0 and 1), its Accident value is
  // -2147483648 (bit 31 alone) and group 3's Ticket value is 16 (bit 4).
  const std::vector<Case> cases = {
      {"all bits, defined", Variant(1), "Incident", prmtview, true},
      {"all bits: the sign bit too", Variant(1), "Incident", prmtIncdEditID, true},
      {"definition inactive", Variant(1), "Incident", prmtEdit, false},
      {"action not defined", Variant(1), "Incident", prmtSecure, false},
      {"value 3 has bit 1", Variant(2), "Incident", prmtAdd, true},
      {"value 3 lacks bit 31", Variant(2), "Incident", prmtIncdEditID, false},
      {"sign bit only grants 31", Variant(2), "Accident", prmtAdminCustomFields, true},
      {"sign bit only: not 30", Variant(2), "Accident", prmtAdminStorageLocation, false},
      {"sign bit only: not 0", Variant(2), "Accident", prmtview, false},
      {"group number as text", Variant("2"), "Accident", prmtAdminCustomFields, true},
      {"value 16 has bit 4", Variant(3), "Ticket", prmtClose, true},
      {"value not a number", Variant(3), "Incident", prmtview, false},
      {"no definitions for the module", Variant(2), "Unlisted", prmtview, false},
      {"module keys match exactly", Variant(1), "incident", prmtview, false},
      {"no such group", Variant(9), "Incident", prmtview, false},
      {"Null group", Variant::Null(), "Incident", prmtview, false},
  };
  cvUserGroupsCache groups;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(groups.ActionPermitted(c.group, c.module, c.action), c.expected);
  }
  // The catalogue is read once; the group permissions are asked for on every check.
  EXPECT_EQ(accounts->InstallOptionsCalls(), 1);
  // The group permissions are read from the server on most checks, at least ten of the sixteen.
  EXPECT_GE(masterList->CallCount("GetUserGroupPermissions"), 10);
}

TEST_F(TypedCacheTest, ActionPermittedKeysCannotReshapeTheQuery) {
  // A group-3 row is added whose module key holds an apostrophe, with value 1 (bit 0).
  masterList->SetDocument(
      "UserGroupPermissions",
      FixtureWith("UserGroupPermissions",
                  "<UserGroup><UserGroupNo>3</UserGroupNo><ModuleKey>O'Hara Reports</ModuleKey>"
                  "<PermissionsValue>1</PermissionsValue></UserGroup>"));
  cvUserGroupsCache groups;
  // A key holding an apostrophe is compared as the text it is.
  EXPECT_TRUE(groups.ActionPermitted(Variant(3), "O'Hara Reports", prmtview));
  // Keys that would widen a spliced query to other modules or groups find nothing.
  EXPECT_FALSE(groups.ActionPermitted(Variant(3), "Nothing' or ModuleKey='Incident", prmtview));
  // "9 or 1=1" is not the number of any group, so the check denies.
  EXPECT_FALSE(groups.ActionPermitted(Variant("9 or 1=1"), "Incident", prmtview));
}

TEST_F(TypedCacheTest, ActionPermittedPassesUpLoggedFailures) {
  masterList->FailWith(Error(3265, "ZEDezuri", "Permissions unavailable"),
                       "GetUserGroupPermissions");
  const Error error =
      ErrorOf([] { cvUserGroupsCache().ActionPermitted(Variant(1), "Incident", prmtview); });
  // A server failure reaches the caller as cvAbort instead of turning into a denial.
  EXPECT_EQ(error.Number(), cvAbort);
  EXPECT_EQ(error.Description(), "Permissions unavailable");
  // The failure was logged once when the read failed and is not logged again by ActionPermitted.
  EXPECT_EQ(errorLog->Entries().size(), 1u);
}

TEST_F(TypedCacheTest, ActionPermittedWithoutInstallOptionsDeniesEverything) {
  // Without a catalogue no action has a definition, so even group 1 is refused.
  accounts->SetInstallOptions(nullptr);
  EXPECT_FALSE(cvUserGroupsCache().ActionPermitted(Variant(1), "Incident", prmtview));
}

// --- users ---------------------------------------------------------------------------------------

TEST(UsersCacheLiteral, QuotesAnyTextAsAnXPathLiteral) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const std::vector<Case> cases = {
      {"jsmith", "'jsmith'"},
      {"", "''"},
      {"O'Brien", R"(concat('O', "'", 'Brien'))"},
      {"'", R"(concat('', "'", ''))"},
      {R"(say "hi")", R"('say "hi"')"},
      {R"(a'b"c')", R"(concat('a', "'", 'b"c', "'", ''))"},
  };
  auto doc = XmlDocument::FromText("<Root/>");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string literal = cvUsersCache::Literal(c.text);
    EXPECT_EQ(literal, c.literal);
    // The literal is a valid expression that stands for exactly the text.
    EXPECT_NE(doc->SelectSingleNode("/Root[" + literal + " = $text]", {{"text", c.text}}), nullptr);
  }
}

TEST_F(TypedCacheTest, UserMembersReadTheAccountFields) {
  cvUsersCache users;
  // The suffix is the code from the name-suffix table, appended after a blank.
  EXPECT_EQ(users.GetName(Variant("jsmith")), "John Smith JR");
  EXPECT_EQ(users.GetName(Variant("pobrien")), "Patrick O'Brien");  // no suffix, no blank
  EXPECT_EQ(users.GetName(Variant("k.o'neil")), "Kathleen O'Neil SR");
  EXPECT_EQ(users.GetSuffix(Variant("pobrien")), "");
  EXPECT_EQ(users.GetTitle(Variant("jsmith")), "SGT");
  // An account with no title number gives "" for the title.
  EXPECT_EQ(users.GetTitle(Variant("admin")), "");
  EXPECT_EQ(users.GetUserGroupNo(Variant("k.o'neil")), "3");
  EXPECT_EQ(users.GetEmailAddress(Variant("jsmith")), "jsmith@harrisville.example.org");
  EXPECT_TRUE(users.IsActive(Variant("jsmith")));
  // The IsActive field of this account is false.
  EXPECT_FALSE(users.IsActive(Variant("k.o'neil")));

  const Variant officer = users.GetOfficerNo(Variant("jsmith"));
  EXPECT_EQ(officer.VarType(), vbString);
  EXPECT_EQ(CStr(officer), "7");
  // The field's text is "0", but the element says it stands for Null.
  EXPECT_TRUE(users.GetOfficerNo(Variant("admin")).IsNull());

  // No user asked for: every field reads as "".
  EXPECT_EQ(CStr(users.GetOfficerNo(Variant::Null())), "");
  // A Null user makes every part of the name "", so trimming leaves "".
  EXPECT_EQ(users.GetName(Variant::Null()), "");
}

TEST_F(TypedCacheTest, UserFieldsMarkedNullReadAsNull) {
  // The added account marks several fields as Null while giving them text, and has no OfficerNo
  // element.
  masterList->SetDocument(
      "Users",
      FixtureWith("Users",
                  "<UserAccount><UserId>temp</UserId><UserGroupNo type=\"Null\">4</UserGroupNo>"
                  "<FirstName>Terry</FirstName><LastName type=\"Null\">x</LastName>"
                  "<Suffix type=\"Null\">1</Suffix><EmailAddress type=\"Null\"/>"
                  "<IsActive type=\"Null\">True</IsActive></UserAccount>"));
  cvUsersCache users;
  EXPECT_TRUE(users.GetUserValue(Variant("temp"), "UserGroupNo").IsNull());
  // TextOf turns the Null group number into "".
  EXPECT_EQ(users.GetUserGroupNo(Variant("temp")), "");
  EXPECT_EQ(users.GetEmailAddress(Variant("temp")), "");
  EXPECT_EQ(users.GetSuffix(Variant("temp")), "");
  // The Null last name and suffix leave only the first name once the blanks are trimmed.
  EXPECT_EQ(users.GetName(Variant("temp")), "Terry");
  // The Null-marked flag fails the Boolean conversion as invalid use of Null, even though its text
  // reads True.
  EXPECT_EQ(ErrorOf([&] { users.IsActive(Variant("temp")); }).Number(), kInvalidUseOfNull);
  // A field the row lacks reads as "".
  EXPECT_TRUE(VariantEquals(users.GetOfficerNo(Variant("temp")), Variant("")));
}

TEST_F(TypedCacheTest, UnknownUsersRaiseTheInvalidArgumentError) {
  // An unknown id, one differing only in case, and two that would widen a spliced query all match
  // no account.
  for (const char* userId : {"nobody", "JSMITH", "x' or '1'='1", "x\" or \"1\"=\"1"}) {
    SCOPED_TRACE(userId);
    const Error error = ErrorOf([&] { cvUsersCache().GetOfficerNo(Variant(userId)); });
    EXPECT_EQ(error.Number(), RuntimeErrorNumber(kInvalidProcedureCall));
    EXPECT_EQ(error.Source(), "cvKit: cvUsersCache");
    EXPECT_EQ(
        error.Description(),
        std::string("Could not retrieve OfficerNo for user. There is no user with a UserId of '") +
            userId + "'.");
  }
}

// --- ticket violations ---------------------------------------------------------------------------

TEST_F(TypedCacheTest, TicketViolationFieldsByNumber) {
  cvTicketViolationsCache violations;
  EXPECT_EQ(violations.GetName(Variant(1)), "Expired Meter");
  // Violation numbers are compared as numbers, so "01" finds violation 1.
  EXPECT_EQ(violations.GetName(Variant("01")), "Expired Meter");  // compared as numbers
  EXPECT_EQ(violations.GetDescription(Variant(2)), "Parking in a posted no-parking zone");
  EXPECT_EQ(violations.GetFineAmount(Variant(3)), "50.00");
  EXPECT_EQ(violations.GetPenaltyAmount(Variant(10)), "50.00");
  EXPECT_EQ(violations.GetGracePeriodDays(Variant(10)), "");
  // A field the row lacks, even one no violation has, gives "".
  EXPECT_EQ(violations.GetValue(Variant(1), "NoSuchField"), "");
  EXPECT_EQ(violations.GetName(Variant::Null()), "");
  EXPECT_TRUE(violations.IsActive(Variant(1)));
  EXPECT_FALSE(violations.IsActive(Variant(3)));
  // A Null violation number fails the Boolean conversion of IsActive as a type mismatch.
  EXPECT_EQ(ErrorOf([&] { violations.IsActive(Variant::Null()); }).Number(), kTypeMismatch);
}

TEST_F(TypedCacheTest, UnknownViolationsRaiseTheInvalidArgumentError) {
  // An unknown number and two texts that would reshape a spliced query all find no violation.
  for (const char* number : {"99", "0 or 1=1", "1]|/*[1"}) {
    SCOPED_TRACE(number);
    const Error error = ErrorOf([&] { cvTicketViolationsCache().GetName(Variant(number)); });
    EXPECT_EQ(error.Number(), RuntimeErrorNumber(kInvalidProcedureCall));
    EXPECT_EQ(error.Source(), "cvKit: cvTicketViolationsCache");
    // Unlike the user message, this one gives the number without quotes.
    EXPECT_EQ(error.Description(),
              std::string("Could not retrieve Name for violation. There is no violation with a "
                          "ViolationNo of ") +
                  number + ".");
  }
}

}  // namespace
}  // namespace cvkit
