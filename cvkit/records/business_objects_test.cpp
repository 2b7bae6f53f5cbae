/*
 * Tests the business objects against in-memory record services supplied by LibraryTest, with a
 * fixed clock and a stub client utility installed as components. Host subscribes to an object and
 * records each event it raises, together with the last error passed. The fixture loads agency 1
 * from kAgencyOne, with the contact relation codes in Table60. The tests cover lookup of parts,
 * dirty flags, the DBAction and stamp attributes of saved documents, and delete. They also cover
 * lifetime during callbacks, the district-justice removal check, user defaults, and the error-log
 * entries written on failure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/records/cv_agency_bo.h"
#include "cvkit/records/cv_table_collection.h"
#include "cvkit/records/cv_user_defaults_bo.h"
#include "cvkit/records/cv_user_task_bo.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/stub_host_components.h"
#include "cvkit/testing/test_helpers.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

using Strings = std::vector<std::string>;

// The LastUpdated value of every loaded row; a save sends it back as OldLastUpdated and writes a
// later clock reading as LastUpdated.
constexpr const char* kStamp = "2024-04-01T08:00:00.000";

// Writes down what a business object tells its host, and runs `onSaveCompleted` inside
// SaveCompleted.
class Host : public cvBusinessObjectEvents {
 public:
  void DeleteCompleted() override { events.push_back("DeleteCompleted"); }
  void DeleteFailed(const Variant& vErr) override {
    events.push_back("DeleteFailed");
    lastErr = vErr;
  }
  void SaveCompleted(const Variant& vMessages) override {
    // Messages are appended only when present, so a save without messages records just
    // "SaveCompleted".
    events.push_back("SaveCompleted" + (vMessages.IsEmpty() ? "" : " " + CStr(vMessages)));
    // Lets a test act from inside the callback, for example to drop the last reference to the
    // object.
    if (onSaveCompleted) onSaveCompleted();
  }
  void SaveFailed(const Variant& vErr) override {
    events.push_back("SaveFailed");
    lastErr = vErr;
  }

  Strings events;
  Variant lastErr;
  std::function<void()> onSaveCompleted;
};

// The elements of a three-element error array, as text.
Strings ErrorParts(const Variant& err) {
  Strings parts;
  // Expects `err` to be an array: the errors relayed here have three items, the number, the source
  // and the description.
  for (const Variant& item : err.Array().items) parts.push_back(CStr(item));
  return parts;
}

// Answers the count of records that use a district justice with `total`.
class JusticeUse : public MinimalDataAccess {
 public:
  std::shared_ptr<Dictionary> QueryRow(const std::string& sql) override {
    // Calls the base first so the statement is recorded in Statements(), which the removal test
    // counts.
    MinimalDataAccess::QueryRow(sql);
    auto row = std::make_shared<Dictionary>();
    // The removal check reads TotalCount: in the cases below, 2 refuses the removal and 0 allows
    // it.
    row->Add(Variant("TotalCount"), total);
    return row;
  }
  Variant total = Variant(0.0);
};

// Leaves out DJNo when `djNo` is empty, which gives the "no justice number" case.
std::string Contact(int seqNo, int relationNo, const std::string& djNo, const std::string& lastName,
                    int agencyNo = 1) {
  return "<Contact><AgencyNo>" + std::to_string(agencyNo) + "</AgencyNo><SeqNo>" +
         std::to_string(seqNo) + "</SeqNo><RelationNo>" + std::to_string(relationNo) +
         "</RelationNo><LastName>" + lastName + "</LastName><FirstName>Ann</FirstName>" +
         (djNo.empty() ? "" : "<DJNo>" + djNo + "</DJNo>") + "<LastUpdated>" + kStamp +
         "</LastUpdated></Contact>";
}

// AgencyId PSP01 is the text the service receives with each save and delete of this agency.
std::string AgencyDocument(int agencyNo, const std::string& contacts) {
  return "<AgencyRoot><Agency><AgencyNo>" + std::to_string(agencyNo) +
         "</AgencyNo><AgencyId>PSP01</AgencyId><AgencyName>State Police</AgencyName>"
         "<Population>5000</Population><LastUpdated>" +
         kStamp + "</LastUpdated></Agency><Contacts>" + contacts + "</Contacts></AgencyRoot>";
}

// Agency 1 with a district justice (12), a chief, the same justice listed again, and a
// justice without a number.
const std::string kAgencyOne =
    AgencyDocument(1, Contact(1, 1, "12", "Alpha") + Contact(2, 2, "12", "Bravo") +
                          Contact(3, 1, "12", "Charlie") + Contact(4, 1, "", "Delta"));

// The relations of agency contacts: 1 is a district justice.
const std::string kRelations = R"(<TableCodes>
<TableCode><ValueNo>1</ValueNo><ValueCode>DJ</ValueCode><ValueDesc>District Justice</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
<TableCode><ValueNo>2</ValueNo><ValueCode>CHF</ValueCode><ValueDesc>Chief</ValueDesc><GlobalStdValue></GlobalStdValue><StdValueCode></StdValueCode><RptSubCode></RptSubCode><ActiveFlag>True</ActiveFlag><IBRSubCode></IBRSubCode></TableCode>
</TableCodes>)";

std::string Attribute(const XmlNodePtr& element, const std::string& name) {
  const Variant value = element->GetAttribute(name);
  return value.IsNull() ? "<none>" : CStr(value);
}

std::string TextAt(const XmlNodePtr& node, const std::string& path) {
  const XmlNodePtr found = node->SelectSingleNode(path);
  return found ? found->Text() : "<none>";
}

class BusinessObjectTest : public LibraryTest {
 protected:
  // Table60 holds the relation codes; ValueNo 1 is the district justice (DJ) and 2 the chief.
  BusinessObjectTest() { masterList->SetDocument("Table60", kRelations); }

  // Subscribes the host before Load, then loads agency 1 from whatever document is stored under
  // key "1".
  std::shared_ptr<cvAgencyBO> LoadedAgency(const std::string& document = kAgencyOne) {
    agencyService->SetDocument("1", document);
    auto bo = std::make_shared<cvAgencyBO>();
    bo->Subscribe(host);
    bo->Load(1);
    return bo;
  }

  static std::shared_ptr<cvTableObject> Record(const std::shared_ptr<cvBusinessObject>& bo,
                                               const char* key) {
    return std::dynamic_pointer_cast<cvTableObject>(bo->Item(Variant(key)));
  }
  static std::shared_ptr<cvTableCollection> Contacts(const std::shared_ptr<cvAgencyBO>& bo) {
    return std::dynamic_pointer_cast<cvTableCollection>(bo->Item(Variant("Contacts")));
  }

  // The document element of the last document `service` saved.
  static XmlNodePtr LastSaved(const InMemoryRecordService& service) {
    // Only valid after at least one call to `service`; the last call is taken to be the save.
    return service.Calls().back().document->DocumentElement();
  }

  // Every save reads the clock: stamps of repeated saves differ by at least a millisecond.
  std::shared_ptr<FixedClock> clock =
      std::make_shared<FixedClock>(DateParts{2024, 5, 1, 10, 20, 30, 0}, 1);
  // The stub counts NewDocument calls and can be made to fail them.
  std::shared_ptr<StubClientUtility> client = std::make_shared<StubClientUtility>();
  std::shared_ptr<Host> host = std::make_shared<Host>();

 private:
  // Members are constructed in declaration order, so `clock` and `client` exist before these
  // scopes install them as components for the test's lifetime.
  ScopedComponent<Clock> clockScope_{clock};
  ScopedComponent<ClientUtility> clientScope_{client};
};

// --- the contract and the parts --------------------------------------------------------------

TEST_F(BusinessObjectTest, RegisteredClassesAndTheDoNothingObject) {
  for (const char* name : {"CVKit.cvAgencyBO", "CVKit.cvUserTaskBO"})
    EXPECT_NE(std::dynamic_pointer_cast<cvBusinessObject>(CreateObject(name)), nullptr) << name;
  // cvUserDefaultsBO cannot be created by name: the attempt raises an error.
  EXPECT_NE(ErrorNumberOf([] { CreateObject("CVKit.cvUserDefaultsBO"); }), 0);

  // The plain base class acts as a do-nothing object: no parts, an empty id, never dirty, Save and
  // Delete call no service, and there is no document.
  auto nothing = std::dynamic_pointer_cast<cvBusinessObject>(CreateObject("CVKit.cvBusinessObject"));
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->TypeName(), "cvBusinessObject");
  EXPECT_EQ(nothing->Item(Variant("Agency")), nullptr);
  EXPECT_TRUE(nothing->InternalID().IsEmpty());
  EXPECT_FALSE(nothing->IsDirty());
  nothing->Save();
  nothing->Delete();
  EXPECT_EQ(nothing->GetXMLDocument(true), nullptr);
  EXPECT_EQ(cvCommon::Global()->ToBusinessObject(nothing), nothing);
  EXPECT_TRUE(agencyService->Calls().empty());
}

TEST_F(BusinessObjectTest, ItemFindsPartsByKeyWithoutCaseOrByPosition) {
  auto bo = std::make_shared<cvAgencyBO>();
  // A part is found by its key without regard to case, or by its 1-based position given as int32_t
  // or int16_t.
  EXPECT_EQ(bo->Item(Variant("contacts")), bo->Item(Variant(int32_t{2})));
  EXPECT_NE(std::dynamic_pointer_cast<cvTableCollection>(bo->Item(Variant("CONTACTS"))), nullptr);
  EXPECT_EQ(bo->Item(Variant("agency")), bo->Item(Variant(int16_t{1})));
  EXPECT_EQ(Contacts(bo)->ItemClassName(), "CVKit.cvAgencyContact");
  EXPECT_EQ(Contacts(bo)->ItemKeyName(), "SeqNo");

  // An unknown name, a position past the last part, position 0 (positions start at 1) and Null all
  // fail.
  const struct {
    Variant key;
    std::string shown;
  } misses[] = {{Variant("Warrants"), "Warrants"}, {Variant(int32_t{3}), "3"},
                {Variant(int32_t{0}), "0"},        {Variant::Null(), "<Null>"}};
  for (const auto& miss : misses) {
    SCOPED_TRACE(miss.shown);
    try {
      bo->Item(miss.key);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), cvTableObjectNotFound);
      EXPECT_EQ(e.Source(), "cvAgencyBO");
      // The description is the catalogue text followed by " Item: " and the key as shown; Null
      // shows as "<Null>".
      EXPECT_EQ(e.Description(), MessageText(cvTableObjectNotFound) + " Item: " + miss.shown);
    }
  }
  auto task = std::make_shared<cvUserTaskBO>();
  EXPECT_EQ(ErrorNumberOf([&] { task->Item(Variant("Agency")); }), cvTableObjectNotFound);
  // Lookup failures raise errors but write nothing to the error log.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(BusinessObjectTest, IsDirtyReadsAndSetsEveryPart) {
  auto bo = LoadedAgency();
  EXPECT_FALSE(bo->IsDirty());
  // Setting the flag reaches the agency record and every contact.
  bo->SetIsDirty(true);
  EXPECT_TRUE(Record(bo, "Agency")->IsDirty());
  EXPECT_TRUE(Contacts(bo)->Item(Variant(int32_t{4}))->IsDirty());
  bo->SetIsDirty(false);
  EXPECT_FALSE(bo->IsDirty());
  Contacts(bo)->Item(Variant(int32_t{3}))->Column(Variant("LastName"))->SetValue(Variant("Z"));
  EXPECT_TRUE(bo->IsDirty());  // a child alone makes the object dirty
}

// --- GetXMLDocument and Save -----------------------------------------------------------------

TEST_F(BusinessObjectTest, NewAgencyIsWrittenForInsertWithNoContacts) {
  auto bo = std::make_shared<cvAgencyBO>();
  // The save form (true) marks each row with DBAction; a never-loaded agency is an insert (1),
  // with an empty Contacts element.
  const XmlNodePtr root = bo->GetXMLDocument(true)->DocumentElement();
  EXPECT_EQ(root->NodeName(), "AgencyRoot");
  ASSERT_EQ(root->ChildNodes()->Length(), 2);
  EXPECT_EQ(root->FirstChild()->NodeName(), "Agency");
  EXPECT_EQ(Attribute(root->FirstChild(), "DBAction"), "1");
  EXPECT_EQ(root->LastChild()->NodeName(), "Contacts");
  EXPECT_EQ(root->LastChild()->ChildNodes()->Length(), 0);
  // Building the document asks the client utility for exactly one new document.
  EXPECT_EQ(client->NewDocumentCalls(), 1);
  // The display form carries no actions.
  EXPECT_EQ(Attribute(bo->GetXMLDocument()->DocumentElement()->FirstChild(), "DBAction"), "<none>");
}

TEST_F(BusinessObjectTest, ChangingOnlyAContactStillWritesTheAgencyRowWithANewStamp) {
  auto bo = LoadedAgency();
  Contacts(bo)->Item(Variant(int32_t{2}))->Column(Variant("LastName"))->SetValue(Variant("Baker"));
  agencyService->SetSaveMessages(Variant("saved"));
  bo->Save();

  const XmlNodePtr root = LastSaved(*agencyService);
  const XmlNodePtr agency = root->SelectSingleNode("Agency");
  // Although only a contact changed, the agency row is sent as an update (2) with its old stamp
  // and a new LastUpdated.
  EXPECT_EQ(Attribute(agency, "DBAction"), "2");
  EXPECT_EQ(Attribute(agency, "OldLastUpdated"), kStamp);
  EXPECT_NE(TextAt(agency, "LastUpdated"), kStamp);
  const XmlNodeListPtr contacts = root->SelectNodes("Contacts/Contact");
  ASSERT_EQ(contacts->Length(), 4);
  Strings actions;
  for (const auto& contact : *contacts) actions.push_back(Attribute(contact, "DBAction"));
  // Unchanged contacts are sent with 0 and the edited second contact with 2.
  EXPECT_EQ(actions, (Strings{"0", "2", "0", "0"}));
  EXPECT_EQ(agencyService->Calls().back().text, "PSP01");

  EXPECT_EQ(host->events, Strings{"SaveCompleted saved"});
  // A successful save clears every dirty flag.
  EXPECT_FALSE(bo->IsDirty());
}

TEST_F(BusinessObjectTest, RepeatedSavesCarryTheStampOfThePreviousSave) {
  auto bo = LoadedAgency();
  std::string stamp = kStamp;
  // Each round's OldLastUpdated is the previous round's new stamp; the clock steps 1 ms per
  // reading, and the fixed-width stamps compare correctly as text.
  for (int round = 0; round < 3; ++round) {
    Record(bo, "Agency")->Column(Variant("Population"))->SetValue(Variant(int32_t{5001 + round}));
    bo->Save();
    const XmlNodePtr agency = LastSaved(*agencyService)->SelectSingleNode("Agency");
    EXPECT_EQ(Attribute(agency, "OldLastUpdated"), stamp);
    EXPECT_GT(TextAt(agency, "LastUpdated"), stamp);
    stamp = TextAt(agency, "LastUpdated");
  }
}

TEST_F(BusinessObjectTest, RemovedContactIsSentFirstAndForgottenOnceSaved) {
  auto bo = LoadedAgency();
  auto contacts = Contacts(bo);
  // Position 2 is the chief (relation 2), so the removal needs no justice check.
  contacts->MoveTo(2);  // the chief: no justice to check
  contacts->RemoveCurrent();
  auto added = contacts->Add();
  added->Column(Variant("LastName"))->SetValue(Variant("Echo"));
  added->Column(Variant("FirstName"))->SetValue(Variant("Eve"));
  // The key the service answers on a successful save.
  agencyService->SetSaveKey(Variant(int32_t{1}));
  bo->Save();

  const XmlNodeListPtr sent = LastSaved(*agencyService)->SelectNodes("Contacts/Contact");
  // 5 contacts: the removed one first with DBAction 3, the three kept ones, and the added one last
  // with DBAction 1.
  ASSERT_EQ(sent->Length(), 5);
  EXPECT_EQ(Attribute(sent->Item(0), "DBAction"), "3");
  EXPECT_EQ(TextAt(sent->Item(0), "SeqNo"), "2");
  EXPECT_EQ(Attribute(sent->Item(4), "DBAction"), "1");

  // After the save the removed contacts are forgotten.
  EXPECT_EQ(contacts->RemovedItems()->Count(), 0);
  EXPECT_FALSE(bo->IsDirty());
  EXPECT_EQ(CLng(added->Column(Variant("AgencyNo"))->Value()), 1);  // the key the server gave
  // The added contact stops being new once it is saved.
  EXPECT_FALSE(added->IsNew());
}

TEST_F(BusinessObjectTest, FailedSaveIsRelayedUnchangedAndKeepsTheChanges) {
  auto bo = LoadedAgency();
  Record(bo, "Agency")->Column(Variant("Population"))->SetValue(Variant(int32_t{6000}));
  // The service then fails the save with cvUpdateConflict, with AgencyService as its source.
  agencyService->ConflictOnSave(true);
  bo->Save();
  EXPECT_EQ(host->events, Strings{"SaveFailed"});
  // The failure reaches the host as a three-item array (number, source, description), unchanged.
  EXPECT_EQ(ErrorParts(host->lastErr),
            (Strings{std::to_string(cvUpdateConflict), "AgencyService",
                     MessageText(cvUpdateConflict)}));
  // A failed save keeps the changes, so the object stays dirty.
  EXPECT_TRUE(bo->IsDirty());

  agencyService->ConflictOnSave(false);
  // A plain text error is relayed as it stands.
  agencyService->FailSaveWith(Variant("disk full"));
  bo->Save();
  EXPECT_EQ(CStr(host->lastErr), "disk full");
  // Failures relayed as events are not logged.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(BusinessObjectTest, NewTaskIsSavedForTheCurrentUserAndTakesItsNumber) {
  // The current user's id is the text sent with a task save.
  SetCurrentUserId("pobrien");
  auto bo = std::make_shared<cvUserTaskBO>();
  bo->Subscribe(host);
  Record(bo, "UserTask")->Column(Variant("TaskName"))->SetValue(Variant("Review report"));
  userTaskService->SetSaveKey(Variant(int32_t{42}));
  bo->Save();

  EXPECT_EQ(userTaskService->Calls().back().text, "pobrien");
  const XmlNodePtr root = LastSaved(*userTaskService);
  EXPECT_EQ(root->NodeName(), "UserTaskRoot");
  EXPECT_EQ(Attribute(root->SelectSingleNode("UserTask"), "DBAction"), "1");
  EXPECT_EQ(host->events, Strings{"SaveCompleted"});
  // The object takes the key the service answered, 42, as its InternalID.
  EXPECT_EQ(CLng(bo->InternalID()), 42);
  EXPECT_FALSE(bo->IsDirty());
}

TEST_F(BusinessObjectTest, LoadedTaskIsCleanAndRefreshReadsItAgain) {
  userTaskService->SetDocument("42",
                               std::string("<UserTaskRoot><UserTask><TaskNo>42</TaskNo><CreatedBy>jsmith"
                                           "</CreatedBy><TaskName>Review</TaskName><LastUpdated>") +
                                   kStamp + "</LastUpdated></UserTask></UserTaskRoot>");
  auto bo = std::make_shared<cvUserTaskBO>();
  bo->Load(42);
  EXPECT_FALSE(bo->IsDirty());
  EXPECT_EQ(CLng(bo->InternalID()), 42);
  // Refresh loads again with the same key: call 0 is the Load and call 1 the Refresh.
  bo->Refresh();
  ASSERT_EQ(userTaskService->Calls().size(), 2u);
  EXPECT_EQ(userTaskService->Calls()[1].key, "42");
}

// --- Delete ------------------------------------------------------------------------------------

TEST_F(BusinessObjectTest, DeleteOfANeverLoadedObjectFailsWithoutCallingTheService) {
  const struct {
    std::string className;
    std::function<std::shared_ptr<cvBusinessObject>()> make;
    const InMemoryRecordService* service;
  } cases[] = {
      {"cvAgencyBO", [] { return std::make_shared<cvAgencyBO>(); }, agencyService.get()},
      {"cvUserTaskBO", [] { return std::make_shared<cvUserTaskBO>(); }, userTaskService.get()},
      {"cvUserDefaultsBO", [] { return std::make_shared<cvUserDefaultsBO>(); },
       userDefaultsService.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    auto bo = c.make();
    auto listener = std::make_shared<Host>();
    bo->Subscribe(listener);
    // Delete does not throw: it raises DeleteFailed with cvItemNotLoaded, using the class name as
    // source.
    EXPECT_NO_THROW(bo->Delete());
    EXPECT_EQ(listener->events, Strings{"DeleteFailed"});
    EXPECT_EQ(ErrorParts(listener->lastErr),
              (Strings{std::to_string(cvItemNotLoaded), c.className, MessageText(cvItemNotLoaded)}));
    EXPECT_TRUE(c.service->Calls().empty());
  }
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(BusinessObjectTest, DeleteSendsTheKeyAndTextAndRelaysTheOutcome) {
  auto bo = LoadedAgency();
  bo->Delete();
  // Delete sends the agency's number as key and its AgencyId as text.
  EXPECT_EQ(agencyService->Calls().back().operation, "Delete");
  EXPECT_EQ(agencyService->Calls().back().key, "1");
  EXPECT_EQ(agencyService->Calls().back().text, "PSP01");
  agencyService->FailDeleteWith(Variant("in use"));
  // The first Delete succeeded; this one fails with the text error set above.
  bo->Delete();
  EXPECT_EQ(host->events, (Strings{"DeleteCompleted", "DeleteFailed"}));
  EXPECT_EQ(CStr(host->lastErr), "in use");

  userDefaultsService->SetDocument(
      "jsmith", "<UserDefaultsRoot><UserDefaults><UserId>jsmith</UserId></UserDefaults></UserDefaultsRoot>");
  auto defaults = std::make_shared<cvUserDefaultsBO>();
  // User defaults are keyed by user id, and both the key and the text of Delete are that id.
  defaults->LoadPreferencesForUser("jsmith");
  defaults->Delete();
  EXPECT_EQ(userDefaultsService->Calls().back().key, "jsmith");
  EXPECT_EQ(userDefaultsService->Calls().back().text, "jsmith");
}

// --- lifetime ----------------------------------------------------------------------------------

// The host drops its only reference inside SaveCompleted; the object and the service it owns
// must outlive the rest of Save (the user defaults rebuild their document after the service
// returns).
TEST_F(BusinessObjectTest, HostMayDropItsLastReferenceInsideSaveCompleted) {
  // Watches the service without keeping it alive, so the test can see when the object releases it.
  std::weak_ptr<InMemoryUserDefaultsService> service;
  ScopedComponent<UserDefaultsService> ownService([&]() -> std::shared_ptr<UserDefaultsService> {
    auto made = std::make_shared<InMemoryUserDefaultsService>();
    service = made;
    return made;
  });
  auto bo = std::make_shared<cvUserDefaultsBO>();
  const std::weak_ptr<cvUserDefaultsBO> watched = bo;
  bo->Subscribe(host);
  bo->LoadPreferencesForUser("jsmith");
  // Drops the test's only strong reference from inside the event.
  host->onSaveCompleted = [&] { bo.reset(); };

  // Save is called through a raw pointer because `bo` is reset during the call.
  cvUserDefaultsBO* const raw = bo.get();
  // SavePreferences answers an empty Variant on success.
  EXPECT_TRUE(raw->SavePreferences().IsEmpty());
  EXPECT_EQ(host->events, Strings{"SaveCompleted"});
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(service.expired());  // released with the object

  std::weak_ptr<InMemoryAgencyService> agencies;
  ScopedComponent<AgencyService> ownAgencies([&]() -> std::shared_ptr<AgencyService> {
    auto made = std::make_shared<InMemoryAgencyService>();
    agencies = made;
    return made;
  });
  auto agency = std::make_shared<cvAgencyBO>();
  agency->Subscribe(host);
  // A never-loaded agency is saved as an insert; the callback again drops the only reference.
  host->onSaveCompleted = [&] { agency.reset(); };
  cvAgencyBO* const rawAgency = agency.get();
  rawAgency->Save();
  EXPECT_EQ(agency, nullptr);
  EXPECT_TRUE(agencies.expired());
}

// --- the removal check of agency contacts ------------------------------------------------------

TEST_F(BusinessObjectTest, RemovingADistrictJusticeInUseIsRefused) {
  auto justiceUse = std::make_shared<JusticeUse>();
  ScopedComponent<DataAccess> useDb(justiceUse);
  // The same justice number 12 in agency 2; the check does not query the database for it.
  const std::string agencyTwo = AgencyDocument(2, Contact(1, 1, "12", "Alpha", 2));
  const struct {
    const char* name;
    const std::string* document;
    int position;  // 0: a new contact
    double useCount;
    bool refused;
    bool asked;
  } cases[] = {
      {"justice in use", &kAgencyOne, 1, 2, true, true},
      {"justice unused", &kAgencyOne, 1, 0, false, true},
      {"not a justice", &kAgencyOne, 2, 2, false, false},
      {"same justice listed earlier", &kAgencyOne, 3, 2, false, false},
      {"no justice number", &kAgencyOne, 4, 2, false, false},
      {"another agency", &agencyTwo, 1, 2, false, false},
      {"new contact", &kAgencyOne, 0, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bo = LoadedAgency(*c.document);
    auto contacts = Contacts(bo);
    if (c.position == 0) {
      contacts->Add()->Column(Variant("RelationNo"))->SetValue(Variant(int32_t{1}));
    } else {
      contacts->MoveTo(static_cast<int16_t>(c.position));
    }
    // The count before removal, to check that a refusal leaves every contact in place.
    const int32_t before = contacts->Count();
    // The number of statements so far, so each case counts only its own query.
    const size_t asked = justiceUse->Statements().size();
    justiceUse->total = Variant(c.useCount);
    try {
      // A refusal throws cvWorkflowViolation and leaves the collection unchanged.
      contacts->RemoveCurrent();
      EXPECT_FALSE(c.refused);
      EXPECT_EQ(contacts->Count(), before - 1);
    } catch (const Error& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(e.Number(), cvWorkflowViolation);
      EXPECT_EQ(e.Description(),
                "One or more records are linked to this district justice.\r\n\r\n"
                "If a new district justice has replaced this district justice, you can edit this "
                "entry to reflect the new district justice's information instead of removing it.");
      EXPECT_EQ(contacts->Count(), before);
    }
    // A case that asks makes exactly one query; the others make none.
    EXPECT_EQ(justiceUse->Statements().size(), asked + (c.asked ? 1 : 0));
  }
  // The first query, from the "justice in use" case, sums the rows with DJNo 12 in Warrant and in
  // IncdCComplaint.
  EXPECT_EQ(justiceUse->Statements().front().sql,
            "SELECT SUM(SubCount) AS TotalCount FROM (SELECT COUNT(*) AS SubCount FROM Warrant "
            "WHERE DJNo = 12 UNION ALL SELECT COUNT(*) AS SubCount FROM IncdCComplaint WHERE DJNo = "
            "12) Totals");
}

// --- user defaults -----------------------------------------------------------------------------

const std::string kStoredDefaults =
    std::string("<UserDefaultsRoot><UserDefaults><UserId>pobrien</UserId><Preferences>"
                "&lt;UserDefaults Theme=\"Dark\"/&gt;</Preferences><LastUpdated>") +
    kStamp + "</LastUpdated></UserDefaults></UserDefaultsRoot>";

TEST_F(BusinessObjectTest, UserWithoutStoredDefaultsGetsANewRecordAndAnEmptyDocument) {
  auto bo = std::make_shared<cvUserDefaultsBO>();
  // Before any load there is no preferences document.
  EXPECT_EQ(bo->GetPrefsDoc(), nullptr);
  bo->LoadPreferencesForUser("jsmith");
  EXPECT_EQ(userDefaultsService->Calls().back().key, "jsmith");
  // The user id becomes the InternalID, and a user without stored defaults gets a new record.
  EXPECT_EQ(CStr(bo->InternalID()), "jsmith");
  EXPECT_TRUE(Record(bo, "UserDefaults")->IsNew());
  const auto prefs = bo->GetPrefsDoc();
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->DocumentElement()->NodeName(), "UserDefaults");
  EXPECT_EQ(prefs->DocumentElement()->FirstChild(), nullptr);
  EXPECT_EQ(bo->GetPrefsDoc(), prefs);  // the same object until the next Load or Save

  // The preferences document is edited in place and then saved as an insert.
  prefs->DocumentElement()->SetAttribute("Theme", Variant("Light"));
  EXPECT_TRUE(bo->SavePreferences().IsEmpty());
  const XmlNodePtr saved = LastSaved(*userDefaultsService)->SelectSingleNode("UserDefaults");
  EXPECT_EQ(Attribute(saved, "DBAction"), "1");
  // The Preferences column carries the preferences document as XML text.
  EXPECT_EQ(XmlDocument::FromText(TextAt(saved, "Preferences"))->DocumentElement()->Xml(),
            prefs->DocumentElement()->Xml());
  EXPECT_EQ(userDefaultsService->Calls().back().text, "jsmith");
  // After the save the document is rebuilt from the saved text: a new object with the same
  // content.
  EXPECT_NE(bo->GetPrefsDoc(), prefs);
  EXPECT_EQ(CStr(bo->GetPrefsDoc()->DocumentElement()->GetAttribute("Theme")), "Light");
}

TEST_F(BusinessObjectTest, StoredDefaultsAreAlwaysWrittenBack) {
  // The stored preferences are escaped XML inside the Preferences element.
  userDefaultsService->SetDocument("pobrien", kStoredDefaults);
  auto bo = std::make_shared<cvUserDefaultsBO>();
  bo->LoadPreferencesForUser("pobrien");
  EXPECT_EQ(CStr(bo->GetPrefsDoc()->DocumentElement()->GetAttribute("Theme")), "Dark");
  EXPECT_FALSE(bo->IsDirty());

  bo->SavePreferences();  // nothing changed: written all the same
  const XmlNodePtr saved = LastSaved(*userDefaultsService)->SelectSingleNode("UserDefaults");
  // The stored record is sent as an update with its old stamp, and the Preferences element is
  // marked isDirty="1".
  EXPECT_EQ(Attribute(saved, "DBAction"), "2");
  EXPECT_EQ(Attribute(saved, "OldLastUpdated"), kStamp);
  EXPECT_EQ(Attribute(saved->SelectSingleNode("Preferences"), "isDirty"), "1");
}

TEST_F(BusinessObjectTest, UserDefaultsLoadNeverRaisesTheServiceFailure) {
  userDefaultsService->SetDocument("pobrien", kStoredDefaults);
  auto bo = std::make_shared<cvUserDefaultsBO>();
  bo->LoadPreferencesForUser("pobrien");

  // Another user without defaults: nothing of the first stays behind.
  userDefaultsService->FailCallsWith(Error(3704, "Server", "Connection closed"));
  // With every service call failing, loading the current user still yields a new record with Null
  // preferences and an empty document, and logs nothing.
  SetCurrentUserId("jsmith");
  bo->LoadPreferencesForCurrentUser();
  EXPECT_EQ(userDefaultsService->Calls().back().key, "jsmith");
  EXPECT_EQ(CStr(bo->InternalID()), "jsmith");
  EXPECT_TRUE(Record(bo, "UserDefaults")->IsNew());
  EXPECT_TRUE(Record(bo, "UserDefaults")->Column(Variant("Preferences"))->Value().IsNull());
  EXPECT_EQ(bo->GetPrefsDoc()->DocumentElement()->Xml(), XmlDocument::FromText("<UserDefaults/>")->DocumentElement()->Xml());
  EXPECT_TRUE(errorLog->Entries().empty());
}

// --- failures ----------------------------------------------------------------------------------

TEST_F(BusinessObjectTest, FailuresAreLoggedOnceWithTheClassAndTheMember) {
  auto agency = std::make_shared<cvAgencyBO>();
  // Loading a missing key throws cvAbort and logs the service's message.
  EXPECT_EQ(ErrorNumberOf([&] { agency->Load(9); }), cvAbort);
  // Refresh without a loaded key fails with Invalid use of Null.
  EXPECT_EQ(ErrorNumberOf([&] { agency->Refresh(); }), cvAbort);  // never loaded: no key
  agencyService->FailCallsWith(Error(3704, "Server", "Connection closed"));
  EXPECT_EQ(ErrorNumberOf([&] { agency->Save(); }), cvAbort);
  client->FailNewDocumentWith(Error(7, "MSXML", "Out of memory"));
  EXPECT_EQ(ErrorNumberOf([&] { agency->Save(); }), cvAbort);  // logged by GetXMLDocument only

  auto task = std::make_shared<cvUserTaskBO>();
  client->FailNewDocumentWith(std::nullopt);
  EXPECT_EQ(ErrorNumberOf([&] { task->Load(7); }), cvAbort);

  // Each entry gives the source as "cvKit:" or "CVKit:" plus the class, the member, and " Line: n
  // >> " with the message.
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 5u);
  const Strings expected[] = {
      {"cvKit: cvAgencyBO", "cvBusinessObject_Load", " Line: 1 >> No row has the key 9."},
      {"cvKit: cvAgencyBO", "cvBusinessObject_Refresh", " Line: 1 >> Invalid use of Null"},
      {"cvKit: cvAgencyBO", "cvBusinessObject_Save", " Line: 4 >> Connection closed"},
      {"cvKit: cvAgencyBO", "cvBusinessObject_GetXMLDocument", " Line: 1 >> Out of memory"},
      {"CVKit: cvUserTaskBO", "cvBusinessObject_Load", " Line: 1 >> No row has the key 7."},
  };
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ((Strings{entries[i].source, entries[i].procedure, entries[i].detail}), expected[i]);
}

TEST_F(BusinessObjectTest, TaskConstructionFailureIsLoggedUnderClassInitialize) {
  // An empty factory leaves no UserTaskService, so construction throws cvAbort and is logged under
  // Class_Initialize.
  ScopedComponent<UserTaskService> noService(ComponentFactory<UserTaskService>{});
  EXPECT_EQ(ErrorNumberOf([] { std::make_shared<cvUserTaskBO>(); }), cvAbort);
  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].source, "CVKit: cvUserTaskBO");
  EXPECT_EQ(entries[0].procedure, "Class_Initialize");
  EXPECT_EQ(entries[0].detail.rfind(" Line: 1 >> ", 0), 0u);
}

TEST_F(BusinessObjectTest, UserDefaultsFailuresCarryTheirOwnDetail) {
  userDefaultsService->SetDocument(
      "pobrien",
      "<UserDefaultsRoot><UserDefaults><UserId>pobrien</UserId><Preferences>&lt;Broken"
      "</Preferences></UserDefaults></UserDefaultsRoot>");
  auto bo = std::make_shared<cvUserDefaultsBO>();
  // Save before any preferences document is logged as "SavePrefsDoc Line= 1" with an empty detail.
  EXPECT_EQ(ErrorNumberOf([&] { bo->Save(); }), cvAbort);  // no preferences document yet
  // Stored preferences that are not well-formed fail the load; the detail appends the XML fetched
  // from the service.
  EXPECT_EQ(ErrorNumberOf([&] { bo->LoadPreferencesForUser("pobrien"); }), cvAbort);
  userDefaultsService->FailCallsWith(Error(3704, "Server", "Connection closed"));
  client->FailNewDocumentWith(Error(7, "MSXML", "Out of memory"));
  // With both the service and NewDocument failing, this load throws, and its detail says the fetch
  // failed in place of the XML.
  EXPECT_EQ(ErrorNumberOf([&] { bo->LoadPreferencesForUser("jsmith"); }), cvAbort);

  const auto entries = errorLog->Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].source, "CVKit: cvUserDefaultsBO");
  EXPECT_EQ(entries[0].procedure, "SavePrefsDoc Line= 1");
  EXPECT_EQ(entries[0].detail, "");

  EXPECT_EQ(entries[1].source, "cvKit: cvUserDefaultsBO");
  EXPECT_EQ(entries[1].procedure, "cvBusinessObject_Load");
  EXPECT_EQ(entries[1].detail.rfind(" Line: 4 >> The stored preferences are not well-formed", 0), 0u);
  const std::string fetched = ", m_UserDefaults=Reference, XML from database: \r\n<UserDefaultsRoot>";
  EXPECT_NE(entries[1].detail.find(fetched), std::string::npos) << entries[1].detail;

  const std::string none = " Line: 4 >> Out of memory, m_UserDefaults=Reference, XML from database: "
                           "\r\n<None - fetch failed.>";
  EXPECT_EQ(entries[2].detail, none);
}

}  // namespace
}  // namespace cvkit
