/*
 * Runs the record services against each database dialect, mostly through the business objects that
 * call them, and checks what reaches the tables. A business object subscribes the fixture's Host,
 * saves or deletes, and the test then reads the Host's recorded events and the stored rows. Every
 * fixture test starts on a new database holding the sample data, with the server component
 * installed, "jsmith" as the current user and a clock that moves on by a millisecond at each
 * reading. The conflict cases snapshot every table just before the failing save and compare the
 * snapshot afterwards, so a partial write would show up as a difference.
 */
#include "server/record_service_component.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/system_info_module.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/carrier_list_service.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/external/system_clock.h"
#include "cvkit/external/vendor_list_service.h"
#include "cvkit/records/cv_agency_bo.h"
#include "cvkit/records/cv_table_collection.h"
#include "cvkit/records/cv_user_defaults_bo.h"
#include "cvkit/records/cv_user_task_bo.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/scoped_component.h"
#include "cvkit/xml/xml_document.h"
#include "server/connection_test_support.h"
#include "server/install_test_support.h"
#include "server/master_list_component.h"
#include "server/schema.h"
#include "server/server_component.h"
#include "server/server_settings.h"

namespace cvkit::server {
namespace {

// What a business object tells its host.
class Host : public cvBusinessObjectEvents {
 public:
  // Events are kept as names in the order raised, so a test can check both which events came and
  // how many; the failure events also keep their array of number, source and description for
  // ErrNumber and ErrText.
  void DeleteCompleted() override { events.push_back("DeleteCompleted"); }
  void DeleteFailed(const Variant& vErr) override {
    events.push_back("DeleteFailed");
    err = vErr;
  }
  void SaveCompleted(const Variant&) override { events.push_back("SaveCompleted"); }
  void SaveFailed(const Variant& vErr) override {
    events.push_back("SaveFailed");
    err = vErr;
  }
  // The number of the last failure.
  int32_t ErrNumber() const { return CLng(err.Array().items.at(0)); }
  // Reads item `at` of the last failure array, in the order the store builds it: 1 is the source
  // (the service's name), 2 is the description.
  std::string ErrText(size_t at) const { return CStr(err.Array().items.at(at)); }

  std::vector<std::string> events;
  Variant err;
};

// Gives nullptr when the business object's item under `key` is not a cvTableObject.
std::shared_ptr<cvTableObject> Part(const std::shared_ptr<cvBusinessObject>& bo, const char* key) {
  return std::dynamic_pointer_cast<cvTableObject>(bo->Item(Variant(key)));
}
std::shared_ptr<cvTableCollection> Contacts(const std::shared_ptr<cvAgencyBO>& bo) {
  return std::dynamic_pointer_cast<cvTableCollection>(bo->Item(Variant("Contacts")));
}
void Set(const std::shared_ptr<cvTableObject>& record, const char* column, const Variant& value) {
  record->Column(Variant(column))->SetValue(value);
}

// The installed server component over a fresh database with the sample data, a library state
// on the test's thread, and a clock that moves on by a millisecond per reading.
class RecordServiceTest : public testing::DatabaseTest {
 protected:
  // The database is created before Install, and the thread state is reset before the user is set,
  // so that business objects on this thread start without state from an earlier test; the task
  // test relies on "jsmith" as CreatedBy.
  void SetUp() override {
    DatabaseTest::SetUp();
    // Leaves early when the base class skipped the test, so no database work is attempted.
    if (IsSkipped()) return;
    CreateDatabase(Location(), /*withSampleData=*/true);
    Install(Location(), SchemaPolicy::kRefuse);
    ResetThreadState();
    SetCurrentUserId("jsmith");
  }
  // Thread state is reset before the base tears down, so nothing on this thread outlives the test.
  void TearDown() override {
    ResetThreadState();
    DatabaseTest::TearDown();
  }

 public:  // for the cases of a table
  using DatabaseTest::Db;
  std::shared_ptr<cvAgencyBO> LoadedAgency(int32_t agencyNo) {
    auto bo = std::make_shared<cvAgencyBO>();
    bo->Subscribe(host);
    bo->Load(agencyNo);
    return bo;
  }

  // Every row of `table` as text, by key: what "unchanged" is checked against.
  std::string Rows(const std::string& table, const std::string& order) {
    // `table` is pasted into the statement as given, so a caller can narrow it with a WHERE
    // clause, as the contact check does with "AgenContact WHERE AgencyNo = 5".
    const QueryResult rows = Db()->Query("SELECT * FROM " + table + " ORDER BY " + order);
    // Each value is written in its FieldText form followed by "|", one line per row, so two
    // snapshots compare as plain strings.
    std::string text;
    for (const auto& row : rows.Rows()) {
      for (const auto& value : row) text += FieldText(value) + "|";
      text += "\n";
    }
    return text;
  }
  // Covers the four tables the services write: equal text before and after a save means the save
  // stored nothing.
  std::string AllRows() {
    return Rows("Agency", "AgencyNo") + Rows("AgenContact", "AgencyNo, SeqNo") +
           Rows("UserDefaults", "UserId") + Rows("UserTask", "TaskNo");
  }

  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::string allBefore;
  // Each reading is one millisecond later, so two saves in a row write different stamps; an update
  // lands only when its new stamp is later than the stored one.
  std::shared_ptr<FixedClock> clock =
      std::make_shared<FixedClock>(DateParts{2026, 3, 2, 9, 0, 0, 0}, /*advanceMilliseconds=*/1);

 private:
  ScopedComponent<Clock> clock_{clock};
  testing::InstallScope install_;
};

// Inserts an agency with three contacts, then changes, removes and adds contacts from a second
// loaded copy and checks that the stored rows match the saved document.
TEST_P(RecordServiceTest, AgencyWithContactsIsInsertedEditedAndReadBackAsSaved) {
  auto bo = std::make_shared<cvAgencyBO>();
  bo->Subscribe(host);
  auto agency = Part(bo, "Agency");
  Set(agency, "AgencyId", Variant("BPD"));
  Set(agency, "AgencyName", Variant("Bellefonte Police"));
  Set(agency, "Population", Variant(int32_t{6187}));
  Set(agency, "ActiveFlag", Variant(true));
  Set(agency, "Logo", Variant(ByteArray{{0x47, 0x49, 0x46, 0x00, 0xFF}}));
  for (const char* name : {"Adams", "Baker", "Clark"}) {
    auto contact = Contacts(bo)->Add();
    Set(contact, "LastName", Variant(name));
    Set(contact, "FirstName", Variant("Pat"));
  }
  bo->Save();
  ASSERT_EQ(host->events, std::vector<std::string>{"SaveCompleted"});
  const int32_t agencyNo = CLng(bo->InternalID());
  // Agency numbers are not an identity: the insert takes MAX(AgencyNo)+1 inside the transaction,
  // and with sample agencies 1 to 4 that gives 5.
  EXPECT_EQ(agencyNo, 5);  // after the sample's four
  // The contact never sets AgencyNo itself; the server puts the main row's new key first in each
  // child row before writing it.
  EXPECT_EQ(CLng(Contacts(bo)->Item(Variant(int32_t{3}))->Column(Variant("AgencyNo"))->Value()),
            agencyNo);

  // A second workstation changes one contact, removes one and adds one.
  auto other = LoadedAgency(agencyNo);
  // A fresh load must produce the same document the saving object now holds, so the save leaves
  // the saving object in step with the stored rows.
  EXPECT_EQ(other->GetXMLDocument(false)->Xml(), bo->GetXMLDocument(false)->Xml());
  auto contacts = Contacts(other);
  Set(contacts->Item(Variant(int32_t{2})), "LastName", Variant("Barker"));
  contacts->MoveTo(3);
  // Removing SeqNo 3 and adding a contact with SeqNo 3 gives two child rows with the same key:
  // PlanRows sorts the delete (action 3) first, because an insert written first would meet the
  // existing key and fail as a conflict.
  contacts->RemoveCurrent();
  // The new contact takes the removed one's number 3, so the removal must be written first;
  // its agency's key comes from the server.
  auto added = contacts->Add();
  EXPECT_EQ(CLng(added->Column(Variant("SeqNo"))->Value()), 3);
  Set(added, "LastName", Variant("Dunn"));
  Set(added, "FirstName", Variant("Lee"));
  other->Save();
  ASSERT_EQ(host->events.back(), "SaveCompleted");

  auto reloaded = LoadedAgency(agencyNo);
  EXPECT_EQ(reloaded->GetXMLDocument(false)->Xml(), other->GetXMLDocument(false)->Xml());
  const std::string stored = Rows("AgenContact WHERE AgencyNo = 5", "SeqNo");
  EXPECT_EQ(stored.find("Clark"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Barker"), std::string::npos) << stored;
  EXPECT_EQ(Contacts(reloaded)->Count(), 3);
  // The logo's bytes include 0x00 and 0xFF, so this checks that binary data survives the round
  // trip through the codec unchanged.
  EXPECT_EQ(Db()->Query("SELECT Logo FROM Agency WHERE AgencyNo = 5").Value(0, "Logo"),
            Variant(ByteArray{{0x47, 0x49, 0x46, 0x00, 0xFF}}));
}

// Tasks are numbered by an identity column that the insert reads back, and the save omits NULL
// columns so that the column defaults fill them.
TEST_P(RecordServiceTest, TaskGetsItsNumberAndInsertDefaults) {
  auto bo = std::make_shared<cvUserTaskBO>();
  bo->Subscribe(host);
  Set(Part(bo, "UserTask"), "TaskName", Variant("Review report"));
  bo->Save();
  ASSERT_EQ(host->events, std::vector<std::string>{"SaveCompleted"});
  const int32_t taskNo = CLng(bo->InternalID());
  EXPECT_GT(taskNo, 0);

  auto reloaded = std::make_shared<cvUserTaskBO>();
  reloaded->Load(taskNo);
  auto task = Part(reloaded, "UserTask");
  EXPECT_EQ(CStr(task->Column(Variant("TaskName"))->Value()), "Review report");
  EXPECT_EQ(CStr(task->Column(Variant("CreatedBy"))->Value()), "jsmith");
  EXPECT_EQ(CLng(task->Column(Variant("RecurTypeInd"))->Value()), 2);
  // The save sent no value for TaskCompleted, so the insert left the column out and the database
  // default supplied the value.
  EXPECT_FALSE(CBool(task->Column(Variant("TaskCompleted"))->Value()));  // the column default
  EXPECT_EQ(task->Column(Variant("DateEntered"))->Value(),
            Part(bo, "UserTask")->Column(Variant("DateEntered"))->Value());

  // A second task takes the next number; a deleted one is gone for Load.
  auto second = std::make_shared<cvUserTaskBO>();
  Set(Part(second, "UserTask"), "TaskName", Variant("File warrant"));
  second->Save();
  // Identity numbers only grow, so the second task's number is larger even though neither save
  // named one.
  EXPECT_GT(CLng(second->InternalID()), taskNo);
  reloaded->Subscribe(host);
  reloaded->Delete();
  EXPECT_EQ(host->events.back(), "DeleteCompleted");
  UserTaskComponent tasks(Location());
  try {
    // With no row, LoadDocument gives nullptr and the component's Load turns that into a
    // cvNoRowsFound error.
    tasks.Load(taskNo);
    ADD_FAILURE() << "a deleted task loads";
  } catch (const Error& error) {
    EXPECT_EQ(error.Number(), cvNoRowsFound);
  }
}

TEST_P(RecordServiceTest, UserDefaultsAreInsertedThenUpdated) {
  auto bo = std::make_shared<cvUserDefaultsBO>();
  bo->Subscribe(host);
  bo->LoadPreferencesForUser("jsmith");
  // The user has no defaults row yet, so the first save is an insert and the second is an update.
  EXPECT_TRUE(Part(bo, "UserDefaults")->IsNew());
  bo->GetPrefsDoc()->DocumentElement()->SetAttribute("Theme", Variant("dark"));
  bo->SavePreferences();
  bo->GetPrefsDoc()->DocumentElement()->SetAttribute("Theme", Variant("light"));
  bo->SavePreferences();
  EXPECT_EQ(host->events, (std::vector<std::string>{"SaveCompleted", "SaveCompleted"}));

  auto reloaded = std::make_shared<cvUserDefaultsBO>();
  reloaded->LoadPreferencesForUser("jsmith");
  EXPECT_FALSE(Part(reloaded, "UserDefaults")->IsNew());
  EXPECT_NE(reloaded->GetPrefsDoc()->Xml().find("Theme=\"light\""), std::string::npos)
      << reloaded->GetPrefsDoc()->Xml();
  // One row after two saves shows that the second save updated the row instead of inserting
  // another.
  EXPECT_EQ(CLng(Db()->Query("SELECT COUNT(*) AS N FROM UserDefaults").Value(0, "N")), 1);

  UserDefaultsComponent defaults(Location());
  // For user defaults an absent row is not an error: Load returns an empty root document.
  EXPECT_EQ(defaults.Load("nobody")->Xml(), "<UserDefaultsRoot/>");
}

// Each case sets up a save that must not land; every row stays as it was.
TEST_P(RecordServiceTest, ConflictsRollBackTheWholeDocument) {
  // Each case leaves its failing save as its last step and takes the snapshot just before it, so
  // the comparison covers that save alone.
  const struct {
    const char* name;
    std::function<void(RecordServiceTest&)> run;
    const char* where;
  } cases[] = {
      {"a stale stamp on a later row",
       [](RecordServiceTest& t) {
         auto bo = t.LoadedAgency(1);
         Set(Part(bo, "Agency"), "Population", Variant(int32_t{20000}));
         Set(Contacts(bo)->Item(Variant(int32_t{4})), "LastName", Variant("Pratt"));
         // Another writer changed that contact after it was read.
         t.Db()->Execute("UPDATE AgenContact SET LastUpdated = ? WHERE AgencyNo = 1 AND SeqNo = 4",
                         {Variant(t.clock->Now())});
         t.allBefore = t.AllRows();
         bo->Save();
       },
       "AgenContact (AgencyNo=1, SeqNo=4)"},
      {"a second save within the same millisecond",
       [](RecordServiceTest& t) {
         // With no advance, the second save writes the same stamp that the first one stored;
         // "LastUpdated < ?" then fails and the update counts 0 rows.
         t.clock->SetAdvance(0);
         auto bo = t.LoadedAgency(2);
         Set(Part(bo, "Agency"), "Population", Variant(int32_t{100}));
         bo->Save();
         ASSERT_EQ(t.host->events, std::vector<std::string>{"SaveCompleted"});
         t.allBefore = t.AllRows();
         Set(Part(bo, "Agency"), "Population", Variant(int32_t{101}));
         bo->Save();
       },
       "Agency (AgencyNo=2)"},
      {"a duplicate insert",
       [](RecordServiceTest& t) {
         auto first = std::make_shared<cvUserDefaultsBO>();
         auto second = std::make_shared<cvUserDefaultsBO>();
         // Only the second object is subscribed, so the last event recorded is the duplicate's.
         second->Subscribe(t.host);
         first->LoadPreferencesForUser("pobrien");
         second->LoadPreferencesForUser("pobrien");
         first->SavePreferences();
         t.allBefore = t.AllRows();
         second->SavePreferences();
       },
       "UserDefaults (UserId=pobrien)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host->events.clear();
    // Restores the one-millisecond advance that the same-millisecond case set to 0, so every case
    // starts alike.
    clock->SetAdvance(1);
    c.run(*this);
    ASSERT_EQ(host->events.back(), "SaveFailed");
    EXPECT_EQ(host->ErrNumber(), cvUpdateConflict);
    EXPECT_NE(host->ErrText(1), "");
    // The description is the catalogue text followed by the table and key that KeyText spells,
    // such as "Agency (AgencyNo=2)".
    EXPECT_EQ(host->ErrText(2), MessageText(cvUpdateConflict) + " " + c.where);
    EXPECT_EQ(AllRows(), allBefore);
  }
}

// Checks that an element naming no column fails the save and stores nothing, that Delete of an
// absent agency fails with cvNoRowsFound, and that a real agency can be deleted.
TEST_P(RecordServiceTest, AnElementThatNamesNoColumnFailsTheSaveAndStoresNothing) {
  AgencyComponent agencies(Location());
  const std::string before = AllRows();
  // Column names are looked up only in the table's definition, so "Secret" fails in PlanRows,
  // before any connection or transaction is opened.
  auto document = XmlDocument::FromText(
      "<AgencyRoot><Agency DBAction=\"1\"><AgencyId isPersistable=\"1\">X</AgencyId>"
      "<AgencyName isPersistable=\"1\">Y</AgencyName>"
      "<Population isPersistable=\"1\">5</Population>"
      "<Secret isPersistable=\"1\">1; DROP TABLE Agency</Secret></Agency></AgencyRoot>");
  struct Listener : RecordServiceEvents {
    void SaveCompleted(const Variant&, const Variant&) override { outcome = "completed"; }
    void SaveFailed(const Variant& err) override {
      outcome = "failed " + CStr(err.Array().items.at(0)) + " " + CStr(err.Array().items.at(2));
    }
    void DeleteCompleted() override { outcome = "deleted"; }
    void DeleteFailed(const Variant& err) override {
      outcome = "not deleted " + CStr(err.Array().items.at(0));
    }
    std::string outcome;
  };
  auto listener = std::make_shared<Listener>();
  agencies.Subscribe(listener);
  agencies.Save(document, "X");
  // The number is kInvalidProcedureCall, raised by ReadRow; it reaches the listener through the
  // array built in the catch-all handler.
  EXPECT_EQ(listener->outcome,
            "failed 5 The element \"Secret\" names no column of the table Agency.");
  EXPECT_EQ(AllRows(), before);

  // DeleteWithChildren reports 0 agency rows removed, so the store throws NoRow inside its
  // transaction, and the failure arrives as DeleteFailed.
  agencies.Delete(42, "");
  EXPECT_EQ(listener->outcome, "not deleted " + std::to_string(cvNoRowsFound));
  // The contacts under agency 3 are deleted first, then the agency row; the second argument plays
  // no part in the delete.
  agencies.Delete(3, "PSPG");
  EXPECT_EQ(listener->outcome, "deleted");
  EXPECT_EQ(Rows("Agency WHERE AgencyNo = 3", "AgencyNo"), "");
  try {
    agencies.Load(3);
    ADD_FAILURE() << "a deleted agency loads";
  } catch (const Error& error) {
    EXPECT_EQ(error.Number(), cvNoRowsFound);
  }
}

TEST_P(RecordServiceTest, ContactRemovalIsRefusedWhileWarrantsOrComplaintsUseTheJustice) {
  const struct {
    int32_t seqNo;
    bool refused;
  } cases[] = {{2, true}, {3, false}};  // justice 1 is used, justice 2 is not
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seqNo);
    // A fresh load for each case, so a refusal in the first case leaves no change behind for the
    // second.
    auto bo = LoadedAgency(1);
    auto contacts = Contacts(bo);
    contacts->MoveTo(c.seqNo);
    try {
      // The refusal comes from the business object's RemoveCurrent, before any save is attempted.
      contacts->RemoveCurrent();
      EXPECT_FALSE(c.refused);
    } catch (const Error& error) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(error.Number(), cvWorkflowViolation);
    }
  }
}

// Two workstations, each a thread with its own library state and connection, save agency 1
// over and over: each round both load it, then both add 1 to Population and save. One save
// of a round lands, the other meets its stamp; nothing else may happen, and no landed save
// is lost.
TEST_P(RecordServiceTest, ConcurrentSavesOfOneAgencyLoseNoUpdate) {
  // The race is run on PostgreSQL only; other dialects skip it.
  if (Dialect() != SqlDialect::kPostgreSQL) GTEST_SKIP() << "the race runs on PostgreSQL";
  const auto population = [this] {
    return CLng(Db()->Query("SELECT Population FROM Agency WHERE AgencyNo = 1")
                    .Value(0, "Population"));
  };
  // Runs once with the system clock and once with the shared fixture clock, which both threads
  // read, so each reading, from either thread, is a millisecond later.
  for (const bool systemClock : {true, false}) {
    SCOPED_TRACE(systemClock ? "system clock" : "shared advancing clock");
    std::optional<ScopedComponent<Clock>> useSystemClock;
    if (systemClock)
      useSystemClock.emplace(ComponentFactory<Clock>{});
    else  // later than the stamps the system clock wrote
      clock->Set(Date(SystemClock().Now().serial + 1.0));
    const int32_t start = population();
    constexpr int kRounds = 25;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::atomic<int> landed{0}, conflicts{0}, other{0};
    std::atomic<bool> stop{false};
    // Only the barrier's completion step sets `stop`, before either thread is released, so both
    // threads see the same value and leave the loop together; if one thread left alone, the other
    // would wait at the barrier forever.
    std::barrier round(2, [&]() noexcept {
      if (std::chrono::steady_clock::now() > deadline) stop = true;
    });
    auto workstation = [&] {
      ResetThreadState();
      SetCurrentUserId("jsmith");
      auto seen = std::make_shared<Host>();
      for (int i = 0; i < kRounds && !stop; ++i) {
        auto bo = std::make_shared<cvAgencyBO>();
        bo->Subscribe(seen);
        bo->Load(1);
        // Both threads have loaded the same stamp before either saves, so at most one save of the
        // round can match it.
        round.arrive_and_wait();
        auto agency = Part(bo, "Agency");
        Set(agency, "Population", Variant(CLng(agency->Column(Variant("Population"))->Value()) + 1));
        seen->events.clear();
        bo->Save();
        if (seen->events == std::vector<std::string>{"SaveCompleted"})
          ++landed;
        else if (seen->events == std::vector<std::string>{"SaveFailed"} &&
                 seen->ErrNumber() == cvUpdateConflict)
          ++conflicts;
        else
          ++other;
        round.arrive_and_wait();
      }
      // Each thread drops its own state and connection; ThreadConnection gives each thread its own
      // connection.
      ResetThreadState();
      CloseThreadConnections(Location());
    };
    std::thread first(workstation), second(workstation);
    first.join();
    second.join();
    EXPECT_EQ(other.load(), 0);
    EXPECT_GT(landed.load(), 0);
    EXPECT_GT(conflicts.load(), 0);
    // Every landed save added exactly 1, so a Population below start plus landed would mean an
    // update was lost.
    EXPECT_EQ(population(), start + landed.load());
  }
}

// A database made before every stamped row had to hold a stamp, brought up to date.
class StampStepTest : public testing::DatabaseTest {};

// Builds the older schema, fills it with rows that have no stamps, then upgrades it to the current
// schema and checks the stamps, the constraints and the task numbering.
TEST_P(StampStepTest, StampsAreBackfilledRequiredAndDefaultedAndTaskNumbersContinue) {
  testing::SchemaCopy older(Dialect(), 5);
  ApplySchema(*Db(), older.Folder());
  const Date entered(45300.25);
  Db()->Execute(
      "INSERT INTO Agency (AgencyNo, AgencyId, AgencyName, DateEntered) VALUES (1, 'A', 'B', ?)",
      {Variant(entered)});
  Db()->Execute("INSERT INTO AgenContact (AgencyNo, SeqNo, LastName, FirstName) "
                "VALUES (1, 1, 'Lee', 'Ann')");
  for (const char* name : {"first", "second"})
    Db()->Execute("INSERT INTO UserTask (TaskName) VALUES (?)", {Variant(name)});
  Db()->Execute("DELETE FROM UserTask WHERE TaskName = 'second'");
  Db()->Execute("INSERT INTO DefaultValues (ModuleKey, SeqNo, ModuleAttribute) VALUES ('M', 1, 'A')");
  Db()->Execute("INSERT INTO CustomField (FldNo, FldLabel, FldDesc, FldType, ModuleKey) "
                "VALUES (1, 'L', 'D', 1, 'M')");

  ApplySchema(*Db());
  // An Agency row without a stamp is given its DateEntered as LastUpdated.
  EXPECT_EQ(Db()->Query("SELECT LastUpdated FROM Agency").Value(0, "LastUpdated"),
            Variant(entered));  // the row's creation time
  EXPECT_FALSE(Db()->Query("SELECT LastUpdated FROM AgenContact").Value(0, "LastUpdated").IsNull());
  // New rows take the time of their insertion; no row may lose its stamp.
  Db()->Execute("INSERT INTO UserDefaults (UserId) VALUES ('jsmith')");
  EXPECT_FALSE(Db()->Query("SELECT LastUpdated FROM UserDefaults").Value(0, "LastUpdated").IsNull());
  for (const char* table : {"Agency", "AgenContact", "UserDefaults", "UserTask", "DefaultValues",
                            "CustomField"}) {
    SCOPED_TRACE(table);
    // After the upgrade every stamped table refuses a NULL LastUpdated.
    EXPECT_THROW(Db()->Execute("UPDATE " + std::string(table) + " SET LastUpdated = NULL"),
                 DatabaseError);
  }
  // The contacts still belong to an agency.
  EXPECT_THROW(Db()->Execute("INSERT INTO AgenContact (AgencyNo, SeqNo, LastName, FirstName) "
                             "VALUES (9, 1, 'Lee', 'Ann')"),
               DatabaseError);
  // Task "second" (number 2) was deleted before the upgrade, so the next number depends on the
  // dialect, as the comment below spells out.
  const Variant next =
      Db()->Query("INSERT INTO UserTask (TaskName) OUTPUT inserted.TaskNo VALUES ('third')")
          .Value(0, "TaskNo");
  // SQLite keeps numbering after the removed task; PostgreSQL's schema runner continues
  // its identity after the highest stored number.
  EXPECT_EQ(CLng(next), Dialect() == SqlDialect::kSQLite ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Databases, StampStepTest, testing::AllDialects(),
                         testing::DialectTestName);

// Every fixture test runs once per dialect that AllDialects gives, named by DialectTestName.
INSTANTIATE_TEST_SUITE_P(Databases, RecordServiceTest, testing::AllDialects(),
                         testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
