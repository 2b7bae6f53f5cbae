/*
 * Exercises Session and SessionManagerImpl through a scripted DataAccess that records each call
 * under its operation name and answers from lambdas the test sets, with a fixed clock for the date
 * in inserts. The client-kind tests swap the ClientUtility and RuntimeContext components and reset
 * the thread state around each case, because the registry keeps its ClientUtility in that state.
 * The last test checks that the registry reached through Singletons belongs to one thread.
 */
#include "cvkit/workstation/session.h"

#include <gtest/gtest.h>

#include <thread>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/runtime_context.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/scripted_data_access.h"
#include "cvkit/testing/stub_host_components.h"
#include "cvkit/workstation/session_manager.h"

namespace cvkit {
namespace {

// A run-time context that names the executable the test sets, or fails.
class NamedExecutable : public RuntimeContext {
 public:
  // Lets a test choose the executable name that ClientSessionType matches against; the other
  // members return fixed values.
  explicit NamedExecutable(std::string name) : name_(std::move(name)) {}
  int32_t ErrorNumber(int32_t standardCode) override { return standardCode; }
  void SetCurrentUserId(const std::string&) override {}
  std::string CurrentUserId() override { return ""; }
  std::string ExecutableFileName() override {
    // The name "<fail>" makes the lookup throw Error 53 from source Kernel, which
    // ClientSessionType must wrap.
    if (name_ == "<fail>") throw Error(53, "Kernel", "File not found");
    return name_;
  }

 private:
  std::string name_;
};

// Builds a UserSession row; SessionId is a number so that its conversion to text is exercised, and
// SessionType 1 maps to RondelUserSession.
std::shared_ptr<Dictionary> SessionRow(int32_t id, const std::string& userId) {
  return MakeRow({{"SessionId", Variant(id)},
                  {"UserId", Variant(userId)},
                  {"DeviceName", Variant("PC-7")},
                  {"SessionType", Variant(int32_t{1})},
                  {"DateEntered", Variant("2024-05-01T10:20:30.000")}});
}

class SessionTest : public LibraryTest {
 protected:
  // The statements recorded for one operation kind, in call order; a call that failed is recorded
  // too.
  std::vector<MinimalDataAccess::Statement> Calls(const std::string& operation) const {
    return db->StatementsOf(operation);
  }

  std::shared_ptr<ScriptedDataAccess> db = std::make_shared<ScriptedDataAccess>();
  // The fixed time formats as the date literal that the INSERT text expects.
  std::shared_ptr<FixedClock> clock =
      std::make_shared<FixedClock>(DateParts{2024, 5, 1, 10, 20, 30, 0});

 private:
  // Install the scripted database and the clock for each test's lifetime.
  ScopedComponent<DataAccess> useDb_{db};
  ScopedComponent<Clock> useClock_{clock};
};

TEST_F(SessionTest, CreateSessionInsertsUnlessTheUpdateLockIsThere) {
  auto registry = Singletons::SessionManager();
  // The answer ignores the SQL, so the returned row alone decides the session's fields.
  db->AnswerQueryRow([](const std::string&) { return SessionRow(42, "o'neil"); });

  auto session = registry->CreateSession("o'neil", "PC-7", 1);

  ASSERT_EQ(Calls("QueryRow").size(), 1u);
  // QuoteText doubles the apostrophe in the user id, and the lock test sits inside the same
  // statement as the insert.
  EXPECT_EQ(Calls("QueryRow")[0].sql,
            " INSERT INTO UserSession (UserId, DeviceName, SessionType, DateEntered) OUTPUT "
            "inserted.* SELECT 'o''neil','PC-7',1,'2024-05-01T10:20:30.000' WHERE NOT EXISTS "
            "(SELECT 1 FROM ProductRegistration WHERE Registration = 'UPDATE_LOCK')");
  // The numeric id 42 comes back as the text "42".
  EXPECT_EQ(session->SessionId(), "42");
  EXPECT_EQ(session->UserId(), "o'neil");
  EXPECT_EQ(session->DeviceName(), "PC-7");
  EXPECT_EQ(session->SessionType(), RondelUserSession);
  EXPECT_EQ(session->DateEntered(), CDate(Variant("2024-05-01T10:20:30.000")));
  ASSERT_TRUE(registry->HasCurrentSession());
  EXPECT_EQ(registry->CurrentSession(), session);

  // The lock row holds: nothing inserted, the error as the login shows it, the current
  // session kept.
  db->AnswerQueryRow([](const std::string&) { return nullptr; });
  // Scripting a null row is how the test makes the database report that the lock row stopped the
  // insert.
  try {
    registry->CreateSession("jdoe", "PC-8", 0);
    FAIL() << "created a session during an update";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), cvDbUpdateInProgress);
    EXPECT_EQ(e.Source(), "");
    EXPECT_EQ(e.Description(),
              "The Corvane database is currently being updated. Please try again in a few "
              "minutes.");
  }
  EXPECT_EQ(registry->CurrentSession(), session);
}

TEST_F(SessionTest, QueriesQuoteTheUserIdAndAnEmptyTableGivesAnEmptyCollection) {
  auto registry = Singletons::SessionManager();
  // Before any rows are scripted the query yields none, which must give an empty collection, not
  // nullptr.
  auto none = registry->GetSessions();
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Count(), 0);

  db->AnswerQueryRows([](const std::string&) {
    auto rows = std::make_shared<Collection>();
    rows->Add(Variant(SessionRow(3, "o'neil")));
    rows->Add(Variant(SessionRow(9, "o'neil")));
    return rows;
  });
  auto found = registry->GetSessionsForUser("o'neil", RondelUserSession);

  const auto queries = Calls("QueryRows");
  ASSERT_EQ(queries.size(), 2u);
  // The double space is the empty WHERE part of QuerySessions.
  EXPECT_EQ(queries[0].sql,
            "SELECT * FROM UserSession  ORDER BY DateEntered, DeviceName, UserId, SessionType");
  EXPECT_EQ(queries[1].sql,
            "SELECT * FROM UserSession WHERE UserId = 'o''neil' AND SessionType = 1 ORDER BY "
            "DateEntered, DeviceName, UserId, SessionType");
  ASSERT_EQ(found->Count(), 2);
  EXPECT_EQ(found->Item(Variant(1)).ObjectAs<Session>()->SessionId(), "3");
  EXPECT_EQ(found->Item(Variant(2)).ObjectAs<Session>()->SessionId(), "9");
}

TEST_F(SessionTest, GetStateStopsAskingOnceTheRowIsGone) {
  auto registry = Singletons::SessionManager();
  // Made directly from a row, so it is not the registry's current session.
  auto session = registry->SessionFromRow(*SessionRow(42, "jdoe"));
  bool rowExists = true;
  // Empty for a missing row is what SessionExists reads as false.
  db->AnswerLookup([&](const std::string&, const std::string&, const std::vector<std::string>&) {
    return rowExists ? Variant(1) : Variant::Empty();
  });

  SessionState state = session->GetState();
  EXPECT_TRUE(state.Valid);
  EXPECT_FALSE(state.Killed);
  EXPECT_FALSE(state.Expired);
  ASSERT_EQ(Calls("LookupValue").size(), 1u);
  EXPECT_EQ(Calls("LookupValue")[0].sql, "UserSession | 1 | SessionId = '42'");

  rowExists = false;  // another workstation deleted the row
  // Two calls after the delete: the first asks and finds the row gone, the second answers from the
  // cache, so the total stays at two lookups.
  for (int i = 0; i < 2; ++i) {
    state = session->GetState();
    EXPECT_FALSE(state.Expired);
    EXPECT_TRUE(state.Killed);
    EXPECT_FALSE(state.Valid);
  }
  EXPECT_EQ(Calls("LookupValue").size(), 2u) << "a killed session asked the database again";

  rowExists = true;
  // Even with the row back, the cached Killed holds.
  EXPECT_TRUE(session->GetState().Killed);
}

TEST_F(SessionTest, LogoutDeletesOnceAndForgetsTheCurrentSession) {
  auto registry = Singletons::SessionManager();
  db->AnswerQueryRow([](const std::string&) { return SessionRow(42, "jdoe"); });
  auto current = registry->CreateSession("jdoe", "PC-7", 1);
  // A second session with another id, used to show that its logout leaves the current session
  // alone.
  auto other = registry->SessionFromRow(*SessionRow(43, "jdoe"));

  other->Logout();
  EXPECT_TRUE(registry->HasCurrentSession()) << "another session's logout forgot the current one";

  current->Logout();
  // The repeated logout returns at once, so only two DELETEs run: the other session's and this
  // one's.
  current->Logout();
  const auto deletes = Calls("Execute");
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(deletes[1].sql, "DELETE FROM UserSession WHERE SessionId = ?");
  ASSERT_EQ(deletes[1].values.size(), 1u);
  // The bound parameter is the id as text, not as a number.
  EXPECT_EQ(deletes[1].values[0], Variant("42"));
  EXPECT_FALSE(registry->HasCurrentSession());
  EXPECT_EQ(registry->CurrentSession(), nullptr);
}

TEST_F(SessionTest, AFailedLogoutCanBeRepeated) {
  auto session = Singletons::SessionManager()->SessionFromRow(*SessionRow(42, "jdoe"));
  db->FailWith(Error(-2147467259, "Server", "Connection lost"));
  // The first Execute throws and the session is not marked logged out, so the second call deletes
  // again.
  EXPECT_THROW(session->Logout(), Error);
  db->FailWith(std::nullopt);
  session->Logout();
  EXPECT_EQ(Calls("Execute").size(), 2u);
}

TEST_F(SessionTest, IsSameSessionComparesIdsExactly) {
  auto registry = Singletons::SessionManager();
  auto a = registry->SessionFromRow(*SessionRow(42, "jdoe"));
  auto b = registry->SessionFromRow(*SessionRow(42, "someone else"));
  auto c = registry->SessionFromRow(*SessionRow(43, "jdoe"));
  auto upper = std::make_shared<Session>();
  // Ids that differ only in case must not compare equal.
  upper->Init("AB", "jdoe", "PC", 0, Date());
  auto lower = std::make_shared<Session>();
  lower->Init("ab", "jdoe", "PC", 0, Date());

  EXPECT_TRUE(a->IsSameSession(b));
  EXPECT_FALSE(a->IsSameSession(c));
  EXPECT_FALSE(upper->IsSameSession(lower));
  // A null other session raises instead of returning false.
  EXPECT_THROW(a->IsSameSession(nullptr), Error);
}

TEST_F(SessionTest, ClientSessionTypeFollowsTheClientAndTheExecutable) {
  struct Case {
    bool mobile;
    std::string executable;
    cvUserSessionTypes expected;
  };
  // The mobile flag wins even with the ticket-writer name, and the name must match exactly in case
  // and in length.
  const Case cases[] = {
      {true, "BrokerService.exe", RondelUserSession},
      {false, "BrokerService.exe", TallyslipSession},
      {false, "brokerservice.exe", CorvaneUserSession},
      {false, "BrokerService.exe.old", CorvaneUserSession},
      {false, "cvkit", CorvaneUserSession},
      {false, "", CorvaneUserSession},
  };
  for (const Case& c : cases) {
    ScopedComponent<ClientUtility> useClient(std::make_shared<StubClientUtility>(c.mobile));
    ScopedComponent<RuntimeContext> useContext(std::make_shared<NamedExecutable>(c.executable));
    // Resetting before makes the registry create its ClientUtility from this case's stub;
    // resetting after keeps the stub from reaching later cases and tests.
    ResetThreadState();
    EXPECT_EQ(Singletons::SessionManager()->ClientSessionType(), c.expected)
        << c.mobile << " " << c.executable;
    ResetThreadState();
  }
}

TEST_F(SessionTest, ClientSessionTypeWrapsAFailure) {
  ScopedComponent<RuntimeContext> useContext(std::make_shared<NamedExecutable>("<fail>"));
  ResetThreadState();
  try {
    Singletons::SessionManager()->ClientSessionType();
    FAIL() << "no error";
  } catch (const Error& e) {
    // Number 5 with source ClientSessionType, carrying the inner error's source in brackets
    // followed by its description.
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Source(), "ClientSessionType");
    EXPECT_EQ(e.Description(),
              "An unexpected error occurred while trying to determine session type: [Kernel] "
              "File not found");
  }
  ResetThreadState();
}

TEST_F(SessionTest, EachThreadHasItsOwnRegistry) {
  auto mine = Singletons::SessionManager();
  EXPECT_EQ(Singletons::SessionManager(), mine);
  std::shared_ptr<SessionManagerImpl> theirs;
  // The other thread gets its own registry, and resetting there clears that thread's state before
  // it ends.
  std::thread([&] {
    theirs = Singletons::SessionManager();
    ResetThreadState();
  }).join();
  EXPECT_NE(theirs, mine);
}

}  // namespace
}  // namespace cvkit
