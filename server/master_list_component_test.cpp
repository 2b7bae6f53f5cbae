/*
 * Tests the master-list, carrier and vendor components and the ListCache they share, first over a
 * sample database on each SQL dialect and then on the cache alone. Each parameterized test starts
 * from a fresh sample database. It has one cache and three components over that cache, and it
 * checks the list documents against counts and values queried directly from the database. The
 * caching tests follow one pattern: read, change the row with SQL, read the old value again,
 * invalidate, then read the new value. The ListCacheTest cases use plain loader lambdas in place
 * of a database to check keeping, dropping, a drop during a load, and a failed load.
 */
#include "server/master_list_component.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/xml/xml_document.h"
#include "server/connection_test_support.h"
#include "server/server_component.h"

namespace cvkit::server {
namespace {

// A sample database with the component over it, on each driver.
class MasterListTest : public testing::DatabaseTest {
 protected:
  // When the base reports this dialect as skipped, it returns before anything is created, so the
  // database, cache and components do not exist for that run.
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped()) return;
    // Sample data is required because the shape test expects every list to have at least one row.
    CreateDatabase(Location(), /*withSampleData=*/true);
    // The single cache is handed to all three components, so RefreshAll called on `lists` also
    // drops the carrier rows, as the caching test checks.
    cache = std::make_shared<ListCache>();
    lists = std::make_unique<MasterListComponent>(Location(), cache);
    carriers = std::make_unique<CarrierListComponent>(Location(), cache);
    vendors = std::make_unique<VendorListComponent>(Location(), cache);
  }

  // Takes the first column of the first row as a count; at() throws if the query returns no row.
  int32_t Count(const std::string& sql) { return CLng(Db()->Query(sql).Rows().at(0).at(0)); }

 public:
  // Public, so that the tables of cases can reach them through the fixture.
  std::shared_ptr<ListCache> cache;
  std::unique_ptr<MasterListComponent> lists;
  std::unique_ptr<CarrierListComponent> carriers;
  std::unique_ptr<VendorListComponent> vendors;
};

using ListGetter = std::function<XmlDocumentPtr(MasterListTest&)>;

// The text `xpath` selects below the document element, or "<none>" when it selects nothing.
std::string Text(const XmlDocumentPtr& doc, const std::string& xpath) {
  // The xpath is relative to the document element, so "TableCode" selects row elements and
  // "Street[...]/StreetEnding/@type" selects an attribute's text.
  XmlNodePtr node = doc->DocumentElement()->SelectSingleNode(xpath);
  return node ? node->Text() : "<none>";
}

// One case of the shape table: a trace label, the call that builds the document, the expected row
// element name, required field names, and SQL giving the expected row count.
struct ListShape {
  const char* list;
  ListGetter get;
  const char* rowElement;
  // Only presence is checked, so a row may carry more fields than those listed here.
  std::vector<const char*> fields;  // every field the library reads
  const char* countSql;             // how many rows the document must hold
};

// Each list must hold exactly as many row elements as its count query returns, and every row must
// carry the listed fields.
TEST_P(MasterListTest, EveryListHasTheRowAndFieldNamesTheLibraryReads) {
  // Both user groups and user-group permissions use "UserGroup" rows over the same table, so
  // groups count DISTINCT UserGroupNo (one row per group), while permissions count every row (one
  // per group and module).
  const std::vector<ListShape> shapes = {
      {"code table",
       [](auto& t) { return t.lists->GetTable(59); },
       "TableCode",
       {"ValueNo", "ValueCode", "ValueDesc", "GlobalStdValue", "StdValueCode", "RptSubCode",
        "ActiveFlag", "IBRSubCode"},
       "SELECT COUNT(*) FROM CodeTable WHERE TableNo = 59"},
      {"tables",
       [](auto& t) { return t.lists->GetTables(); },
       "Table",
       {"TableNo", "TableName"},
       "SELECT COUNT(*) FROM CodeTableList"},
      {"personnel",
       [](auto& t) { return t.lists->GetPersonnel(); },
       "Employee",
       {"OfficerNo", "OfficerId", "Name", "ActiveFlag", "CurrStatusNo", "BadgeNo", "MptNo",
        "TitleNo", "DeptDivNo", "DeptTeamNo", "IsK9Handler"},
       "SELECT COUNT(*) FROM Personnel"},
      {"K9 dogs",
       [](auto& t) { return t.lists->GetK9s(); },
       "K9",
       {"K9No", "HandlerNo", "K9Id", "Name", "CurrStatusNo"},
       "SELECT COUNT(*) FROM K9"},
      {"offenses",
       [](auto& t) { return t.lists->GetOffenses(); },
       "Offense",
       {"OffenseNo", "OffenseId", "Description", "CleryCode", "RptCode", "RptSubCode", "Chapter",
        "IBRCode", "Section", "SubSection", "Degree", "Category", "NCICCodeNo", "ActiveFlag"},
       "SELECT COUNT(*) FROM Offense"},
      {"ticket violations",
       [](auto& t) { return t.lists->GetTicketViolations(); },
       "TicketViolation",
       {"ViolationNo", "Name", "Description", "FineAmount", "PenaltyAmount", "GracePeriodDays",
        "ActiveFlag"},
       "SELECT COUNT(*) FROM TicketViolation"},
      {"agencies",
       [](auto& t) { return t.lists->GetAgencies(); },
       "Agency",
       {"AgencyNo", "AgencyId", "AgencyName", "Address", "Address2", "City", "State", "ZipCode",
        "PhoneNo", "CountyNo", "JurisdicNo", "ORINbr", "Population", "HasLogo", "ActiveFlag"},
       "SELECT COUNT(*) FROM Agency"},
      {"storage locations",
       [](auto& t) { return t.lists->GetStorageLocations(); },
       "StorageLocation",
       {"IdNo", "Name", "Path", "ActiveFlag"},
       "SELECT COUNT(*) FROM StorageLocation"},
      {"report definitions",
       [](auto& t) { return t.lists->GetReportDefs(""); },
       "Report",
       {"ReportFileName", "ReportClassName", "ModuleKey", "Description", "ReportCategory",
        "ReportOption", "ProtectInd", "ActiveFlag"},
       "SELECT COUNT(*) FROM ReportDef"},
      {"attachment folders",
       [](auto& t) { return t.lists->GetAttachmentFolders(); },
       "AttachmentFolder",
       {"FolderNo", "FolderName", "Path"},
       "SELECT COUNT(*) FROM AttachmentFolder"},
      {"streets",
       [](auto& t) { return t.lists->GetStreetNames(); },
       "Street",
       {"StreetNo", "StreetName", "StreetTypeNo", "StreetAliasNo", "StreetAliasNo2",
        "StreetEnding"},
       "SELECT COUNT(*) FROM Street"},
      {"users",
       [](auto& t) { return t.lists->GetUsers(); },
       "UserAccount",
       {"UserId", "UserGroupNo", "OfficerNo", "FirstName", "LastName", "Suffix", "TitleNo",
        "EmailAddress", "IsActive"},
       "SELECT COUNT(*) FROM UserAccount"},
      {"user groups",
       [](auto& t) { return t.lists->GetUserGroups(); },
       "UserGroup",
       {"UserGroupNo", "UserGroupName"},
       "SELECT COUNT(DISTINCT UserGroupNo) FROM UserGroup"},
      {"user-group permissions",
       [](auto& t) { return t.lists->GetUserGroupPermissions(); },
       "UserGroup",
       {"UserGroupNo", "ModuleKey", "PermissionsValue"},
       "SELECT COUNT(*) FROM UserGroup"},
      {"modules",
       [](auto& t) { return t.lists->GetModules(); },
       "Module",
       {"ModuleNo", "ModuleKey", "ModuleName", "ActiveFlag"},
       "SELECT COUNT(*) FROM ModuleList"},
      {"carriers",
       [](auto& t) { return t.carriers->GetCarriers(); },
       "Carrier",
       {"CarrierNo", "CarrierName"},
       "SELECT COUNT(*) FROM Carrier"},
      {"vendors",
       [](auto& t) { return t.vendors->GetVendors(); },
       "Vendor",
       {"VendorNo", "VendorName"},
       "SELECT COUNT(*) FROM Vendor"},
  };
  for (const ListShape& shape : shapes) {
    // SCOPED_TRACE labels each failure with the list being checked, because every list shares the
    // same loop.
    SCOPED_TRACE(shape.list);
    XmlDocumentPtr doc = shape.get(*this);
    ASSERT_NE(doc->DocumentElement(), nullptr);
    auto rows = doc->DocumentElement()->ChildNodes();
    const int32_t expected = Count(shape.countSql);
    // Without this check an empty table would pass silently: zero rows matches a count of zero,
    // and the field loop would never run.
    EXPECT_GT(expected, 0) << "the sample should fill this list";
    EXPECT_EQ(rows->Length(), expected);
    for (const XmlNodePtr& row : rows) {
      // ASSERT returns from the whole test, so a misnamed row element stops the check of every
      // later list as well.
      ASSERT_EQ(row->NodeName(), shape.rowElement);
      for (const char* field : shape.fields) {
        EXPECT_NE(row->SelectSingleNode(field), nullptr) << "row lacks " << field;
      }
    }
  }
}

TEST_P(MasterListTest, FieldTextsAreTheAutomationFormsOfTheStoredValues) {
  struct Case {
    ListGetter get;
    const char* xpath;
    const char* expected;
  };
  // Predicates like ValueNo='39' compare the element text as a string; ViolationNo=5 compares
  // numerically, and both select the same row.
  const std::vector<Case> cases = {
      {[](auto& t) { return t.lists->GetTable(59); }, "TableCode[ValueNo='39']/ValueCode", "PA"},
      {[](auto& t) { return t.lists->GetTable(59); }, "TableCode[ValueNo='39']/ActiveFlag", "True"},
      {[](auto& t) { return t.lists->GetTable(2); }, "TableCode[ValueCode='O']/ActiveFlag",
       "False"},
      {[](auto& t) { return t.lists->GetTable(8); }, "TableCode[ValueNo='4']/ValueCode", "Dr"},
      {[](auto& t) { return t.lists->GetTable(310); }, "TableCode[ValueCode='EXP']/IBRSubCode",
       "B"},
      {[](auto& t) { return t.lists->GetTable(9999); }, "TableCode", "<none>"},
      {[](auto& t) { return t.lists->GetPersonnel(); }, "Employee[OfficerNo='1']/Name",
       "Whitaker, Daniel R."},
      {[](auto& t) { return t.lists->GetPersonnel(); }, "Employee[OfficerNo='3']/Name",
       "Bell, Marcus"},
      {[](auto& t) { return t.lists->GetPersonnel(); }, "Employee[OfficerNo='12']/ActiveFlag",
       "False"},
      {[](auto& t) { return t.lists->GetPersonnel(); }, "Employee[OfficerNo='7']/IsK9Handler",
       "True"},
      {[](auto& t) { return t.lists->GetK9s(); }, "K9[HandlerNo='8']/K9No", "2"},
      {[](auto& t) { return t.lists->GetK9s(); }, "K9[K9No='1']/DateOfBirth",
       "2018-04-11T00:00:00.000"},
      {[](auto& t) { return t.lists->GetOffenses(); }, "Offense[OffenseId='3929A1']/IBRCode",
       "23C"},
      {[](auto& t) { return t.lists->GetAgencies(); }, "Agency[AgencyNo='2']/AgencyName",
       "Centre County Sheriff's Office"},
      {[](auto& t) { return t.lists->GetAgencies(); }, "Agency[AgencyNo='1']/State", "39"},
      {[](auto& t) { return t.lists->GetAgencies(); }, "Agency[AgencyNo='1']/Population", "18342"},
      {[](auto& t) { return t.lists->GetAgencies(); }, "Agency[AgencyNo='1']/HasLogo", "False"},
      {[](auto& t) { return t.lists->GetStreetNames(); }, "Street[StreetNo='13']/StreetEnding",
       "PIKE"},
      {[](auto& t) { return t.lists->GetStreetNames(); }, "Street[StreetNo='15']/StreetAliasNo2",
       "17"},
      {[](auto& t) { return t.lists->GetModules(); }, "Module[ModuleKey='Property']/ModuleName",
       "Property & Evidence"},
      {[](auto& t) { return t.lists->GetTicketViolations(); },
       "TicketViolation[ViolationNo=5]/FineAmount", "12.5"},
      {[](auto& t) { return t.lists->GetUserGroups(); }, "UserGroup[UserGroupNo='2']/UserGroupName",
       "Patrol Officers"},
      {[](auto& t) { return t.lists->GetUserGroupPermissions(); },
       "UserGroup[UserGroupNo='1' and ModuleKey='Admin']/PermissionsValue", "-1"},
      {[](auto& t) { return t.lists->GetStorageLocations(); }, "StorageLocation[IdNo='7']/Path",
       "1016"},
  };
  // Every case calls its getter again; after the first read of a list the document is rebuilt from
  // the cached rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xpath);
    EXPECT_EQ(Text(c.get(*this), c.xpath), c.expected);
  }

  // HasLogo says whether a logo is stored, without carrying the picture.
  Db()->Execute("UPDATE Agency SET Logo = ? WHERE AgencyNo = 1",
                {Variant(ByteArray{{0x89, 0x50, 0x4E, 0x47}, 0})});
  // Agencies were already read and cached by the cases above, so without this refresh the stored
  // logo would not show and HasLogo would stay "False".
  lists->RefreshAll();
  XmlDocumentPtr agencies = lists->GetAgencies();
  EXPECT_EQ(Text(agencies, "Agency[AgencyNo='1']/HasLogo"), "True");
  EXPECT_EQ(Text(agencies, "Agency[AgencyNo='2']/HasLogo"), "False");
  // "//Logo" searches the whole document, so a count of zero shows the binary column is not copied
  // into any row.
  EXPECT_EQ(agencies->SelectNodes("//Logo")->Length(), 0);
}

TEST_P(MasterListTest, NullFieldsAreEmptyElementsMarkedNull) {
  XmlDocumentPtr users = lists->GetUsers();
  XmlNodePtr missingOfficer =
      users->DocumentElement()->SelectSingleNode("UserAccount[UserId='pnolan']/OfficerNo");
  ASSERT_NE(missingOfficer, nullptr);
  // GetAttribute returns a Variant; for the officer with no OfficerNo the attribute reads "Null",
  // while a present value has no attribute, which reads as a Null Variant.
  EXPECT_EQ(CStr(missingOfficer->GetAttribute("type")), "Null");
  EXPECT_EQ(missingOfficer->Text(), "");
  XmlNodePtr officer =
      users->DocumentElement()->SelectSingleNode("UserAccount[UserId='kaoswald']/OfficerNo");
  EXPECT_TRUE(officer->GetAttribute("type").IsNull());
  EXPECT_EQ(officer->Text(), "2");

  // Empty text that is not Null stays unmarked; a street without a type has a Null ending.
  Db()->Execute("UPDATE UserAccount SET FirstName = '' WHERE UserId = 'pnolan'");
  // The users list was cached by the read at the top of this test, so the empty name only appears
  // after this invalidation.
  lists->InvalidateCacheSection("UserAccounts");
  XmlNodePtr emptyName = lists->GetUsers()->DocumentElement()->SelectSingleNode(
      "UserAccount[UserId='pnolan']/FirstName");
  // An empty string is a value rather than Null, so its element carries no type attribute.
  EXPECT_TRUE(emptyName->GetAttribute("type").IsNull());
  // Street 14 has no StreetTypeNo, so the ending looked up in table 68 is Null and its element is
  // marked type="Null".
  EXPECT_EQ(Text(lists->GetStreetNames(), "Street[StreetNo='14']/StreetEnding/@type"), "Null");

  // The users list never carries what signs a user in.
  EXPECT_EQ(users->SelectNodes("//PasswordHash")->Length(), 0);
}

TEST_P(MasterListTest, ReportDefinitionsAreSelectedByModuleKeyWithoutRegardToCase) {
  // The count uses the exact key 'Incident' while the call passes "incident", so equal counts show
  // the lookup ignores case.
  const int32_t incident = Count("SELECT COUNT(*) FROM ReportDef WHERE ModuleKey = 'Incident'");
  XmlDocumentPtr reports = lists->GetReportDefs("incident");
  EXPECT_EQ(reports->DocumentElement()->SelectNodes("Report")->Length(), incident);
  EXPECT_EQ(reports->DocumentElement()->SelectNodes("Report[ModuleKey!='Incident']")->Length(), 0);
  // Placeholders such as "{State}" in the class name pass through as stored text.
  EXPECT_EQ(Text(lists->GetReportDefs("IncdArrest"), "Report/ReportClassName"),
            "StateReports.{State}FingerprintCard");
  // An unknown module key gives the document element with no rows, not an error.
  EXPECT_EQ(lists->GetReportDefs("NoSuchModule")->DocumentElement()->ChildNodes()->Length(), 0);
}

TEST_P(MasterListTest, OffenseTextIsReadFromTheOffense) {
  // rfind(prefix, 0) == 0 is a starts-with test on the statute text.
  EXPECT_EQ(lists->GetOffenseText(2).rfind("Attempts to cause", 0), 0u);
  EXPECT_EQ(lists->GetOffenseText(22), "");   // no text stored
  EXPECT_EQ(lists->GetOffenseText(999), "");  // no such offense
}

TEST_P(MasterListTest, ServerInformationNamesVersionDatabaseAndSchema) {
  XmlDocumentPtr info = lists->GetServerInfo();
  EXPECT_EQ(Text(info, "Version"), ComponentVersion());
  // The expected type follows the dialect this instance of the suite runs on.
  EXPECT_EQ(Text(info, "DatabaseType"), Dialect() == SqlDialect::kSQLite ? "SQLite" : "PostgreSQL");
  EXPECT_EQ(Text(info, "SchemaVersion"),
            CStr(Db()->Query("SELECT MAX(Version) FROM SchemaVersion").Rows().at(0).at(0)));
}

// One cached list for the invalidation test: a label, the getter, the xpath of one value, SQL
// setting that value to "Changed", and the call that should make the change visible.
struct CachedSection {
  const char* name;
  ListGetter get;
  const char* xpath;
  const char* change;  // SQL changing the value under xpath to "Changed"
  std::function<void(MasterListTest&)> invalidate;
};

// Lower-case "useraccounts" checks that section names ignore case. User groups are dropped by the
// "UserAccounts" section. Code tables, modules and carriers are dropped only by RefreshAll; the
// carriers case shows that RefreshAll on `lists` reaches another component's rows.
TEST_P(MasterListTest, ListsStayAsReadUntilTheirSectionIsInvalidated) {
  const std::vector<CachedSection> sections = {
      {"personnel", [](auto& t) { return t.lists->GetPersonnel(); },
       "Employee[OfficerNo='3']/LastName",
       "UPDATE Personnel SET LastName = 'Changed' WHERE OfficerNo = 3",
       [](auto& t) { t.lists->InvalidateEmployeeCache(); }},
      {"streets", [](auto& t) { return t.lists->GetStreetNames(); },
       "Street[StreetNo='1']/StreetName",
       "UPDATE Street SET StreetName = 'Changed' WHERE StreetNo = 1",
       [](auto& t) { t.lists->InvalidateCacheSection("StreetNames"); }},
      {"users", [](auto& t) { return t.lists->GetUsers(); },
       "UserAccount[UserId='kaoswald']/LastName",
       "UPDATE UserAccount SET LastName = 'Changed' WHERE UserId = 'kaoswald'",
       [](auto& t) { t.lists->InvalidateCacheSection("useraccounts"); }},
      {"user groups", [](auto& t) { return t.lists->GetUserGroups(); },
       "UserGroup[UserGroupNo='2']/UserGroupName",
       "UPDATE UserGroup SET UserGroupName = 'Changed' WHERE UserGroupNo = 2",
       [](auto& t) { t.lists->InvalidateCacheSection("UserAccounts"); }},
      {"storage locations", [](auto& t) { return t.lists->GetStorageLocations(); },
       "StorageLocation[IdNo='1']/Name",
       "UPDATE StorageLocation SET Name = 'Changed' WHERE IdNo = 1",
       [](auto& t) { t.lists->InvalidateCacheSection("StorageLocations"); }},
      {"code table", [](auto& t) { return t.lists->GetTable(59); },
       "TableCode[ValueNo='39']/ValueDesc",
       "UPDATE CodeTable SET ValueDesc = 'Changed' WHERE TableNo = 59 AND ValueNo = 39",
       [](auto& t) { t.lists->RefreshAll(); }},
      {"modules", [](auto& t) { return t.lists->GetModules(); }, "Module[ModuleNo='1']/ModuleName",
       "UPDATE ModuleList SET ModuleName = 'Changed' WHERE ModuleNo = 1",
       [](auto& t) { t.lists->RefreshAll(); }},
      {"carriers", [](auto& t) { return t.carriers->GetCarriers(); },
       "Carrier[CarrierNo='1']/CarrierName",
       "UPDATE Carrier SET CarrierName = 'Changed' WHERE CarrierNo = 1",
       [](auto& t) { t.lists->RefreshAll(); }},
  };
  for (const CachedSection& section : sections) {
    SCOPED_TRACE(section.name);
    const std::string before = Text(section.get(*this), section.xpath);
    // Guards against a wrong xpath: the test must start from a real value before changing it.
    ASSERT_NE(before, "<none>");
    Db()->Execute(section.change);
    // The same text after the SQL change shows the first read was kept and this document was built
    // from the cached rows.
    EXPECT_EQ(Text(section.get(*this), section.xpath), before);
    section.invalidate(*this);
    EXPECT_EQ(Text(section.get(*this), section.xpath), "Changed");
  }
}

TEST_P(MasterListTest, InvalidatingOneSectionKeepsTheOthers) {
  // Reads personnel first so that it is held before being dropped; Holds("Personnel") below then
  // shows the drop.
  lists->GetPersonnel();
  const std::string street = Text(lists->GetStreetNames(), "Street[StreetNo='1']/StreetName");
  Db()->Execute("UPDATE Street SET StreetName = 'Changed' WHERE StreetNo = 1");
  lists->InvalidateEmployeeCache();
  // Invalidating storage locations, which were never read, must not disturb the sections that are
  // held.
  lists->InvalidateCacheSection("StorageLocations");
  EXPECT_EQ(Text(lists->GetStreetNames(), "Street[StreetNo='1']/StreetName"), street);
  // Streets are held under "Streets", although their invalidation name is "StreetNames".
  EXPECT_TRUE(cache->Holds("Streets"));
  EXPECT_FALSE(cache->Holds("Personnel"));
}

TEST_P(MasterListTest, UnknownCacheSectionIsRefused) {
  try {
    // "Employees" is refused even though personnel can be dropped through InvalidateEmployeeCache.
    lists->InvalidateCacheSection("Employees");
    FAIL() << "expected Error 5";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kInvalidProcedureCall);
    // The refusal's description must name the rejected section.
    EXPECT_NE(e.Description().find("Employees"), std::string::npos);
  }
}

TEST_P(MasterListTest, EveryThreadSharesTheCacheAndItsInvalidation) {
  const std::string location = Location();
  // Each read builds its own component on a new thread, as instances belong to the thread that
  // made them. join() ensures `name` is written before it is returned.
  auto readOnAnotherThread = [&] {
    std::string name;
    std::thread reader([&] {
      MasterListComponent own(location, cache);
      name = Text(own.GetPersonnel(), "Employee[OfficerNo='3']/LastName");
    });
    reader.join();
    return name;
  };
  EXPECT_EQ(readOnAnotherThread(), "Bell");
  Db()->Execute("UPDATE Personnel SET LastName = 'Changed' WHERE OfficerNo = 3");
  // The main thread's component never read personnel, yet it gets the old name: it is served the
  // rows the other thread kept in the shared cache.
  EXPECT_EQ(Text(lists->GetPersonnel(), "Employee[OfficerNo='3']/LastName"), "Bell");
  lists->InvalidateEmployeeCache();
  // The invalidation on the main thread makes the other thread's next read go to the database.
  EXPECT_EQ(readOnAnotherThread(), "Changed");
}

TEST_P(MasterListTest, EachCallHandsOutADocumentOfItsOwn) {
  XmlDocumentPtr first = lists->GetTable(59);
  // Removing a row from the first document must not affect what the next call returns.
  first->DocumentElement()->RemoveChild(first->DocumentElement()->FirstChild());
  XmlDocumentPtr second = lists->GetTable(59);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->DocumentElement()->ChildNodes()->Length(),
            Count("SELECT COUNT(*) FROM CodeTable WHERE TableNo = 59"));
}

// Runs every MasterListTest case once per dialect, with the dialect in the test name.
INSTANTIATE_TEST_SUITE_P(Databases, MasterListTest, testing::AllDialects(),
                         testing::DialectTestName);

// --- the cache itself -------------------------------------------------------------------------

QueryResult OneRow(const std::string& value) { return QueryResult({"Value"}, {{Variant(value)}}); }

TEST(ListCacheTest, KeepsRowsUntilDropped) {
  ListCache cache;
  int loads = 0;
  // `loads` counts calls to the loader, so each text shows which load produced the rows.
  auto load = [&] { return OneRow("v" + std::to_string(++loads)); };
  EXPECT_EQ(CStr(cache.Rows("A", load)->Value(0, "Value")), "v1");
  // Returns "v1" again, so the loader was not called. The two Table sections then load "v2" and
  // "v3", and after the drops the next load of "A" gives "v4".
  EXPECT_EQ(CStr(cache.Rows("A", load)->Value(0, "Value")), "v1");
  cache.Rows("Table:5", load);
  cache.Rows("Table:59", load);
  // Drops "Table:5" and "Table:59" by their shared prefix and leaves "A" held.
  cache.DropPrefix("Table:");
  EXPECT_TRUE(cache.Holds("A"));
  EXPECT_FALSE(cache.Holds("Table:5"));
  EXPECT_FALSE(cache.Holds("Table:59"));
  cache.Drop("A");
  EXPECT_EQ(CStr(cache.Rows("A", load)->Value(0, "Value")), "v4");
}

TEST(ListCacheTest, RowsReadWhileASectionIsDroppedAreNotKept) {
  ListCache cache;
  // The drop lands while the rows are being read, as an invalidation from another thread
  // would: the reader gets its rows, but the next read must go to the database again.
  auto rows = cache.Rows("Personnel", [&] {
    // The drop happens inside the loader, so it overlaps the read the way an invalidation from
    // another thread would.
    cache.Drop("Personnel");
    return OneRow("read before the drop");
  });
  EXPECT_EQ(CStr(rows->Value(0, "Value")), "read before the drop");
  // The caller still got the rows, but they were not kept, so the drop is not undone.
  EXPECT_FALSE(cache.Holds("Personnel"));
}

TEST(ListCacheTest, AFailedReadKeepsNothing) {
  ListCache cache;
  // The loader's Error passes through Rows unchanged.
  EXPECT_THROW(cache.Rows("A", []() -> QueryResult { throw Error(5, "db", "down"); }), Error);
  EXPECT_FALSE(cache.Holds("A"));
}

}  // namespace
}  // namespace cvkit::server
