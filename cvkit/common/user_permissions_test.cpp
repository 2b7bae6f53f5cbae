// The current user of cvSystemInfo and what that user may do: switching users, the account
// fields, permissions, module and print access, and which reports the user may see and print.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/error.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/runtime_context.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/stub_account_service.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// Which permissions each module defines. "Chief's Log" has an apostrophe in its key.
constexpr const char* kInstallOptions = R"(<InstallOptions>
<Module><ModuleKey>Incident</ModuleKey><Permissions>
  <Permission><OrderNum>0</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>2</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>7</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>8</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>9</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
</Permissions></Module>
<Module><ModuleKey>MIPerson</ModuleKey><Permissions>
  <Permission><OrderNum>7</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>8</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
  <Permission><OrderNum>9</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
</Permissions></Module>
<Module><ModuleKey>Chief's Log</ModuleKey><Permissions>
  <Permission><OrderNum>0</OrderNum><ActiveFlag>True</ActiveFlag></Permission>
</Permissions></Module>
</InstallOptions>)";

// Group 1 may do everything; 4, 5 and 6 hold one print level each in "Incident" (open,
// general, secured), 7 nothing, 8 only edit. Group 4 also prints secured person reports.
constexpr const char* kGroupPermissions = R"(<UserGroupPermissions>
<UserGroup><UserGroupNo>1</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>-1</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>1</UserGroupNo><ModuleKey>MIPerson</ModuleKey><PermissionsValue>-1</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>1</UserGroupNo><ModuleKey>Chief's Log</ModuleKey><PermissionsValue>1</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>4</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>128</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>4</UserGroupNo><ModuleKey>MIPerson</ModuleKey><PermissionsValue>512</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>5</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>256</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>6</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>512</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>7</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>0</PermissionsValue></UserGroup>
<UserGroup><UserGroupNo>8</UserGroupNo><ModuleKey>Incident</ModuleKey><PermissionsValue>4</PermissionsValue></UserGroup>
</UserGroupPermissions>)";

// Report definitions: category, option, protection and active flag. Category 4 is never
// listed; (3, 1) has a protection that is no number.
constexpr const char* kReportDefs = R"(<ReportDefs>
<Report><ModuleKey>IncdVictim</ModuleKey><ReportFileName>V11.rpt</ReportFileName><ReportCategory>1</ReportCategory><ReportOption>1</ReportOption><ProtectInd>0</ProtectInd><ActiveFlag>1</ActiveFlag></Report>
<Report><ModuleKey>IncdVictim</ModuleKey><ReportFileName>V12.rpt</ReportFileName><ReportCategory>1</ReportCategory><ReportOption>2</ReportOption><ProtectInd>1</ProtectInd><ActiveFlag>True</ActiveFlag></Report>
<Report><ModuleKey>IncdVictim</ModuleKey><ReportFileName>V13.rpt</ReportFileName><ReportCategory>1</ReportCategory><ReportOption>3</ReportOption><ProtectInd>2</ProtectInd><ActiveFlag>True</ActiveFlag></Report>
<Report><ModuleKey>IncdVictim</ModuleKey><ReportFileName>V14.rpt</ReportFileName><ReportCategory>1</ReportCategory><ReportOption>4</ReportOption><ProtectInd>-1</ProtectInd><ActiveFlag>1</ActiveFlag></Report>
<Report><ModuleKey>IncdVictim</ModuleKey><ReportFileName>V41.rpt</ReportFileName><ReportCategory>4</ReportCategory><ReportOption>1</ReportOption><ProtectInd>-1</ProtectInd><ActiveFlag>1</ActiveFlag></Report>
<Report><ModuleKey>IncdVictim</ModuleKey><ReportFileName>V21.rpt</ReportFileName><ReportCategory>2</ReportCategory><ReportOption>1</ReportOption><ProtectInd>-1</ProtectInd><ActiveFlag>False</ActiveFlag></Report>
<Report><ModuleKey>IncdVictim</ModuleKey><ReportFileName>V22.rpt</ReportFileName><ReportCategory>2</ReportCategory><ReportOption>2</ReportOption><ProtectInd>-1</ProtectInd><ActiveFlag>0</ActiveFlag></Report>
<Report><ModuleKey>IncdVictim</ModuleKey><ReportFileName>V31.rpt</ReportFileName><ReportCategory>3</ReportCategory><ReportOption>1</ReportOption><ProtectInd>abc</ProtectInd><ActiveFlag>1</ActiveFlag></Report>
<Report><ModuleKey>Person</ModuleKey><ReportFileName>P11.rpt</ReportFileName><ReportCategory>1</ReportCategory><ReportOption>1</ReportOption><ProtectInd>2</ProtectInd><ActiveFlag>1</ActiveFlag></Report>
<Report><ModuleKey>Person</ModuleKey><ReportFileName>P12.rpt</ReportFileName><ReportCategory>1</ReportCategory><ReportOption>2</ReportOption><ProtectInd>0</ProtectInd><ActiveFlag>1</ActiveFlag></Report>
</ReportDefs>)";

// An account document as the account service gives it.
XmlDocumentPtr Account(const std::string& userId, const std::string& groupNo,
                       const std::string& officerNo = "", const std::string& jnetId = "") {
  // Builds one UserAccounts/UserAccount document whose five child elements always come in the same
  // order. The group number is passed as text, so a value such as "x" reaches the code under test
  // unchanged.
  auto document = std::make_shared<XmlDocument>();
  auto root = document->AppendChild(document->CreateElement("UserAccounts"));
  auto account = root->AppendChild(document->CreateElement("UserAccount"));
  for (const auto& [name, text] :
       std::vector<std::pair<std::string, std::string>>{{"UserId", userId},
                                                        {"UserGroupNo", groupNo},
                                                        {"OfficerNo", officerNo},
                                                        {"JnetID", jnetId},
                                                        {"IsActive", "True"}}) {
    auto field = account->AppendChild(document->CreateElement(name));
    // An empty argument leaves its element without a text node. Account("open", "4") therefore
    // yields empty OfficerNo and JnetID elements rather than omitting them, and IsActive always
    // carries True.
    if (!text.empty()) field->AppendChild(document->CreateTextNode(text));
  }
  return document;
}

// Each test starts from the same data: the stub account service holds the install options and one
// account per user, and the master list holds the group permissions and report definitions.
class UserPermissionsTest : public LibraryTest {
 protected:
  // All data is placed on the stubs before any test body runs, so the first SwitchUser or
  // permission check already finds it; later calls such as SetInstallOptions(nullptr) or FailWith
  // change it for the rest of that test only.
  UserPermissionsTest() {
    accounts->SetInstallOptions(XmlDocument::FromText(kInstallOptions));
    masterList->SetDocument("UserGroupPermissions", kGroupPermissions);
    masterList->SetDocument("ReportDefs", kReportDefs);
    // Only admin carries an officer number and a JnetID; every other account leaves both empty.
    accounts->SetUserAccount("admin", Account("admin", "1", "3", "J-ADM"));
    // "nogroup" gets the group number "x", which is not a number, so ActionPermitted can be driven
    // into its type-mismatch path.
    for (const auto& [userId, groupNo] :
         std::vector<std::pair<std::string, std::string>>{{"open", "4"},
                                                          {"general", "5"},
                                                          {"secured", "6"},
                                                          {"none", "7"},
                                                          {"editor", "8"},
                                                          {"nogroup", "x"}})
      accounts->SetUserAccount(userId, Account(userId, groupNo));
  }
  // Drops the per-thread library state so the next test starts with no current user and a freshly
  // built cvSystemInfo.
  ~UserPermissionsTest() override { ResetThreadState(); }

  // Looked up on every call rather than kept, so after ResetThreadState it returns the instance
  // belonging to the new thread state.
  static std::shared_ptr<cvSystemInfo> info() { return Singletons::CorvaneCore()->SystemInfo(); }

  // Makes `userId` current, failing the test when it does not become current.
  static void BecomeUser(const std::string& userId) {
    info()->SwitchUser(userId);
    // On failure, ASSERT_EQ returns only from this helper; the calling test records the failure
    // and keeps running.
    ASSERT_EQ(info()->UserId(), userId);
  }

  // Declared before accountsScope_, so it is constructed first; members initialize in declaration
  // order, and the scope is built from this pointer.
  std::shared_ptr<StubAccountService> accounts = std::make_shared<StubAccountService>();

 private:
  // Ties the stub to the AccountService component for the fixture's lifetime.
  ScopedComponent<AccountService> accountsScope_{accounts};
};

// --- the current user ------------------------------------------------------------------------

TEST_F(UserPermissionsTest, NoUserIsCurrentAtFirst) {
  // Before any SwitchUser, the user id is empty, every permission query answers false and nothing
  // is logged; the account fields below raise instead.
  EXPECT_EQ(info()->UserId(), "");
  EXPECT_FALSE(info()->ActionPermitted("Incident", prmtview));
  EXPECT_FALSE(info()->UserHasPrintAccess("Incident"));
  EXPECT_FALSE(info()->UserHasModuleAccess("Incident"));
  EXPECT_TRUE(errorLog->Entries().empty());
  // The unary plus turns each captureless lambda into a plain function pointer, so both entries
  // deduce one element type for the range loop.
  for (auto member :
       {+[](cvSystemInfo& si) { si.LejisId(); }, +[](cvSystemInfo& si) { si.OfficerNo(); }}) {
    try {
      member(*info());
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kObjectVariableNotSet);
    }
  }
}

TEST_F(UserPermissionsTest, SwitchUserMakesTheAccountCurrent) {
  BecomeUser("admin");
  // LejisId answers with the JnetID field of the account document.
  EXPECT_EQ(info()->LejisId(), "J-ADM");
  const Variant officerNo = info()->OfficerNo();
  EXPECT_EQ(officerNo.VarType(), 3);  // a Long
  // The officer number "3" in the account document comes back as a Long Variant holding 3, not as
  // text.
  EXPECT_EQ(CLng(officerNo), 3);
  // SwitchUser also passes the id to the thread's runtime context, and each later switch updates
  // it there.
  EXPECT_EQ(ThreadRuntimeContext().CurrentUserId(), "admin");
  EXPECT_TRUE(info()->ActionPermitted("Incident", prmtEdit));

  // The same user, in any case, is not read again.
  const int reads = accounts->UserAccountCalls();
  info()->SwitchUser("ADMIN");
  EXPECT_EQ(accounts->UserAccountCalls(), reads);
  // The stored id keeps the spelling from the account first read, "admin", not the spelling passed
  // in.
  EXPECT_EQ(info()->UserId(), "admin");

  BecomeUser("open");
  // Switching accounts replaces the permissions too: group 4 holds only 128 in Incident, so edit
  // is refused.
  EXPECT_FALSE(info()->ActionPermitted("Incident", prmtEdit));
  EXPECT_EQ(ThreadRuntimeContext().CurrentUserId(), "open");
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(UserPermissionsTest, AFailedSwitchKeepsThePreviousUserWhole) {
  BecomeUser("admin");
  info()->SwitchUser("ghost");  // no such account: logged, not raised
  EXPECT_EQ(info()->UserId(), "admin");
  EXPECT_EQ(info()->LejisId(), "J-ADM");
  EXPECT_TRUE(info()->ActionPermitted("Incident", prmtEdit));
  // The missing account is logged under SetCurrentUser and SwitchUser returns normally, with
  // admin's id, JnetID and permissions untouched.
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "SetCurrentUser");

  // A service failure is caught as well; it is logged under SwitchUser with the service's
  // description, and admin stays current.
  accounts->FailWith(Error(3704, "AccountService", "Connection closed"));
  info()->SwitchUser("open");
  EXPECT_EQ(info()->UserId(), "admin");
  ASSERT_EQ(errorLog->Entries().size(), 2u);
  EXPECT_EQ(errorLog->Entries()[1].procedure, "SwitchUser");
  EXPECT_EQ(errorLog->Entries()[1].detail, " Line = 2 >> Connection closed");
}

TEST_F(UserPermissionsTest, OfficerNoIsALongOrNull) {
  struct Case {
    std::string xml;
    Variant expected;
  };
  // Numeric text gives a Long. An empty element, an element typed Null and text that is not a
  // number all give Null.
  for (const Case& c : std::vector<Case>{{"<OfficerNo>42</OfficerNo>", Variant(int32_t{42})},
                                         {"<OfficerNo></OfficerNo>", Variant::Null()},
                                         {"<OfficerNo type=\"Null\"/>", Variant::Null()},
                                         {"<OfficerNo>B-7</OfficerNo>", Variant::Null()}}) {
    // Resets before each case so jdoe is read afresh; switching to the same user again would skip
    // the read and keep the previous case's officer number.
    ResetThreadState();
    // This account holds only UserId and OfficerNo, with no group number.
    accounts->SetUserAccount(
        "jdoe", XmlDocument::FromText("<UserAccounts><UserAccount><UserId>jdoe</UserId>" + c.xml +
                                      "</UserAccount></UserAccounts>"));
    BecomeUser("jdoe");
    const Variant officerNo = info()->OfficerNo();
    EXPECT_EQ(officerNo.VarType(), c.expected.VarType()) << c.xml;
    // For the Null cases the type check alone decides; CLng is applied only to the Long case.
    if (!c.expected.IsNull()) {
      EXPECT_EQ(CLng(officerNo), CLng(c.expected)) << c.xml;
    }
  }
}

// --- permissions -----------------------------------------------------------------------------

TEST_F(UserPermissionsTest, ActionPermittedAsksTheUsersGroup) {
  struct Case {
    std::string userId, moduleKey;
    cvPermissionConstants action;
    bool expected;
  };
  // Group values are bit sets compared with the permission asked for. Admin's -1 sets every bit,
  // yet fails for Accident, which has no group row. Editor's 4 grants edit but not view, open's
  // 128 grants open printing but not general printing, and the 0 of "none" grants nothing.
  for (const Case& c : std::vector<Case>{{"admin", "Incident", prmtEdit, true},
                                         {"admin", "Accident", prmtEdit, false},
                                         {"editor", "Incident", prmtEdit, true},
                                         {"editor", "Incident", prmtview, false},
                                         {"open", "Incident", prmtPrintOpen, true},
                                         {"open", "Incident", prmtPrint, false},
                                         {"none", "Incident", prmtview, false}}) {
    BecomeUser(c.userId);
    EXPECT_EQ(info()->ActionPermitted(c.moduleKey, c.action), c.expected)
        << c.userId << " " << c.moduleKey << " " << c.action;
  }
  EXPECT_TRUE(errorLog->Entries().empty());

  BecomeUser("nogroup");  // a group number that is no number
  // The group number "x" fails with a type mismatch; ActionPermitted logs it under its own name
  // and returns false instead of raising.
  EXPECT_FALSE(info()->ActionPermitted("Incident", prmtview));
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "ActionPermitted");
  EXPECT_EQ(errorLog->Entries()[0].number, kTypeMismatch);
}

TEST_F(UserPermissionsTest, PrintAccessIsAnyOfTheThreePrintLevels) {
  // Print access holds when the user has any of the three Incident print levels; editor's
  // edit-only value and the 0 of "none" both give false.
  for (const auto& [userId, expected] :
       std::vector<std::pair<std::string, bool>>{{"open", true},
                                                 {"general", true},
                                                 {"secured", true},
                                                 {"none", false},
                                                 {"editor", false}}) {
    BecomeUser(userId);
    EXPECT_EQ(info()->UserHasPrintAccess("Incident"), expected) << userId;
  }
}

TEST_F(UserPermissionsTest, ModuleAccessNeedsAnActiveModuleAndOneDefinedPermission) {
  struct Case {
    std::string userId, moduleKey;
    bool expected;
  };
  // Access needs a group row for the module that grants at least one permission defined for it in
  // the install options. Accident has no definitions, and open has no Chief's Log row. Keys
  // holding single or double quotes match as plain text and find nothing, while the apostrophe
  // inside Chief's Log still matches.
  for (const Case& c : std::vector<Case>{{"admin", "Incident", true},
                                         {"editor", "Incident", true},
                                         {"open", "Incident", true},
                                         {"none", "Incident", false},
                                         {"admin", "Accident", false},  // nothing defined
                                         {"admin", "Chief's Log", true},
                                         {"open", "Chief's Log", false},
                                         {"admin", "x' or '1'='1", false},
                                         {"admin", "x\" or \"1\"=\"1", false}}) {
    BecomeUser(c.userId);
    EXPECT_EQ(info()->UserHasModuleAccess(c.moduleKey), c.expected)
        << c.userId << " " << c.moduleKey;
  }
  EXPECT_TRUE(errorLog->Entries().empty());
  // The install options are read once for the nine checks above, across every user switch, and
  // then reused.
  EXPECT_EQ(accounts->InstallOptionsCalls(), 1);

  // Marking the module inactive in the configuration refuses access even to admin, whose group
  // value sets every bit.
  config->SetModuleActive("Incident", false);
  BecomeUser("admin");
  EXPECT_FALSE(info()->UserHasModuleAccess("Incident"));
}

TEST_F(UserPermissionsTest, ModuleAccessFailuresAreLoggedOnceAndAbort) {
  BecomeUser("admin");
  accounts->SetInstallOptions(nullptr);  // an installation without its options
  // With no install options, the check raises and logs one entry under its own name.
  EXPECT_THROW(info()->UserHasModuleAccess("Incident"), Error);
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "UserHasModuleAccess");

  // Now the load itself fails, since the options are read again. LoadInstallOptions logs the
  // service error and raises cvAbort carrying its description, and UserHasModuleAccess passes that
  // on without writing a second entry.
  accounts->FailWith(Error(3704, "AccountService", "Connection closed"));
  try {
    info()->UserHasModuleAccess("Incident");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    EXPECT_EQ(e.Description(), "Connection closed");
  }
  ASSERT_EQ(errorLog->Entries().size(), 2u);  // by the load alone
  EXPECT_EQ(errorLog->Entries()[1].procedure, "LoadInstallOptions");
}

TEST_F(UserPermissionsTest, ConnectionCountPassesThrough) {
  // The count comes straight from the account service.
  accounts->SetConnectionCount(17);
  EXPECT_EQ(info()->GetConnectionCount(), 17);
  accounts->FailWith(Error(3704, "AccountService", "Connection closed"));
  try {
    info()->GetConnectionCount();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // A service failure surfaces with the service's own number rather than as cvAbort.
    EXPECT_EQ(e.Number(), 3704);
  }
}

// --- reports ---------------------------------------------------------------------------------

TEST_F(UserPermissionsTest, ReportModulesMapToTheirGoverningModule) {
  // Person, Adult and Juvenile map to MIPerson, while the Incd reports, Arrest and Clery map to
  // Incident. The match is case-sensitive, and any other key, including the empty one, comes back
  // unchanged.
  for (const auto& [reportModule, expected] : std::vector<std::pair<std::string, std::string>>{
           {"Adult", "MIPerson"},         {"Juvenile", "MIPerson"},
           {"Person", "MIPerson"},        {"Business", "MIBusiness"},
           {"Property", "MIProperty"},    {"Vehicle", "MIVehicle"},
           {"Location", "MILocation"},    {"Arrest", "Incident"},
           {"IncdArrest", "Incident"},    {"IncdReferral", "Incident"},
           {"IncdAssociate", "Incident"}, {"IncdOffense", "Incident"},
           {"IncdProperty", "Incident"},  {"IncdSupplement", "Incident"},
           {"IncdSuspect", "Incident"},   {"IncdVehicle", "Incident"},
           {"IncdVictim", "Incident"},    {"Clery", "Incident"},
           {"Warrant", "Warrant"},        {"adult", "adult"},
           {"INCDVICTIM", "INCDVICTIM"},  {"", ""}})
    EXPECT_EQ(info()->GetCorvaneModuleForReportModule(reportModule), expected) << reportModule;
}

TEST_F(UserPermissionsTest, CanPrintReportComparesTheUsersLevelWithTheReports) {
  struct Case {
    std::string userId;  // "" for no current user
    int16_t category, option;
    bool expected;
  };
  // ProtectInd 0, 1 and 2 need open, general and secured printing respectively, and a higher level
  // also prints the lower ones, as the visible lists further down show. ProtectInd -1 prints for
  // everyone, even with no current user.
  for (const Case& c : std::vector<Case>{{"open", 1, 1, true},
                                         {"open", 1, 2, false},
                                         {"open", 1, 3, false},
                                         {"open", 1, 4, true},
                                         {"general", 1, 2, true},
                                         {"general", 1, 3, false},
                                         {"secured", 1, 3, true},
                                         {"none", 1, 1, false},
                                         {"none", 1, 4, true},
                                         {"", 1, 1, false},
                                         {"", 1, 4, true}}) {
    // Resets before each case so an empty user id really means no current user, not the previous
    // case's user.
    ResetThreadState();
    if (!c.userId.empty()) BecomeUser(c.userId);
    EXPECT_EQ(info()->CanPrintReport("IncdVictim", c.category, c.option), c.expected)
        << c.userId << " (" << c.category << ", " << c.option << ")";
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(UserPermissionsTest, AnUndefinedReportAbortsWithoutALogEntry) {
  // ProtectInd 1 reads as rptGeneral and -1 as rptNoAccess.
  EXPECT_EQ(info()->GetReportProtectionLevel("IncdVictim", 1, 2), rptGeneral);
  EXPECT_EQ(info()->GetReportProtectionLevel("IncdVictim", 1, 4), rptNoAccess);
  try {
    // No definition exists for category 9, option -7. The lookup raises cvAbort with its own name
    // as source and the key in the description, and writes no log entry.
    info()->GetReportProtectionLevel("IncdVictim", 9, -7);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvAbort);
    EXPECT_EQ(e.Source(), "GetReportProtectionLevel");
    EXPECT_EQ(e.Description(),
              "Could not find report definition in cache for the report (ModuleKey = "
              "'IncdVictim', Category = 9, Option = -7)");
  }
  BecomeUser("secured");
  // CanPrintReport turns the missing definition into false, again without logging.
  EXPECT_FALSE(info()->CanPrintReport("IncdVictim", 9, 7));
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(UserPermissionsTest, AnUnreadableProtectionIsLoggedOnce) {
  BecomeUser("secured");
  // ProtectInd "abc" is not a number, so the lookup logs a type mismatch under its own name and
  // raises.
  EXPECT_THROW(info()->GetReportProtectionLevel("IncdVictim", 3, 1), Error);
  ASSERT_EQ(errorLog->Entries().size(), 1u);
  EXPECT_EQ(errorLog->Entries()[0].procedure, "GetReportProtectionLevel");
  EXPECT_EQ(errorLog->Entries()[0].number, kTypeMismatch);

  // CanPrintReport absorbs the raised error and answers false.
  EXPECT_FALSE(info()->CanPrintReport("IncdVictim", 3, 1));
  EXPECT_EQ(errorLog->Entries().size(), 2u);  // logged again by the lookup, not by the caller
  EXPECT_EQ(errorLog->Entries()[1].procedure, "GetReportProtectionLevel");
}

TEST_F(UserPermissionsTest, VisibleReportsFollowTheUsersLevel) {
  using Reports = std::set<std::string>;
  // Collects the file names of the returned report nodes so that the comparison ignores their
  // order.
  auto visible = [](const std::string& reportModule) {
    Reports files;
    for (const XmlNodePtr& report : info()->GetReportDefsVisibleToUser(reportModule))
      files.insert(report->SelectSingleNode("ReportFileName")->Text());
    return files;
  };
  // Inactive rows (ActiveFlag False or 0), category 4 and the unreadable (3, 1) never appear, and
  // ActiveFlag accepts both 1 and True. V14, with ProtectInd -1, is visible to every user, and
  // each higher level adds the next protected report.
  for (const auto& [userId, expected] : std::vector<std::pair<std::string, Reports>>{
           {"none", {"V14.rpt"}},
           {"open", {"V11.rpt", "V14.rpt"}},
           {"general", {"V11.rpt", "V12.rpt", "V14.rpt"}},
           {"secured", {"V11.rpt", "V12.rpt", "V13.rpt", "V14.rpt"}}}) {
    BecomeUser(userId);
    EXPECT_EQ(visible("IncdVictim"), expected) << userId;
  }

  // Adult and juvenile reports are the person reports, at the person-index level.
  BecomeUser("open");
  // Adult reads the Person definitions and checks them against the user's MIPerson level, where
  // group 4 holds the secured print level, so both P11 (ProtectInd 2) and P12 appear.
  EXPECT_EQ(visible("Adult"), (Reports{"P11.rpt", "P12.rpt"}));
  // The last definitions key asked of the master list is Person, not Adult.
  EXPECT_EQ(masterList->ReportDefsModuleKeys().back(), "Person");
  BecomeUser("general");
  // Group 5 has no MIPerson row, so even P12, with ProtectInd 0, is hidden.
  EXPECT_EQ(visible("Juvenile"), Reports{});
}

}  // namespace
}  // namespace cvkit
