// Login, lockout and logout of cvSystemInfo, with doubles of the account service and the
// data access.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/dictionary.h"
#include "cvkit/automation/error.h"
#include "cvkit/automation/format.h"
#include "cvkit/common/cv_common.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/account_service.h"
#include "cvkit/external/workstation_info.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/library_fixture.h"
#include "cvkit/testing/scripted_data_access.h"
#include "cvkit/testing/stub_account_service.h"
#include "cvkit/testing/stub_host_components.h"
#include "cvkit/workstation/session_manager.h"
#include "cvkit/xml/xml_document.h"

namespace cvkit {
namespace {

// The password holds a hyphen and single quotes. The right-password tests succeed only if Login
// hands it to the account stub unchanged.
constexpr const char* kPassword = "pa55-'word'-sentinel";

// The document is built by joining strings, so userId and fields go in as raw markup. fields may
// hold any child elements, and an empty fields string gives an account with only its UserId.
XmlDocumentPtr Account(const std::string& userId, const std::string& fields) {
  return XmlDocument::FromText("<UserAccounts><UserAccount><UserId>" + userId + "</UserId>" +
                               fields + "</UserAccount></UserAccounts>");
}

// Each test starts with an active account "jdoe" whose password is kPassword, a lockout maximum of
// "3", a clock fixed at 2024-05-01 10:20:30 and the workstation name WS-12.
class LoginTest : public LibraryTest {
 protected:
  LoginTest() {
    accounts->SetUserAccount("jdoe", Account("jdoe", "<IsActive>True</IsActive>"));
    accounts->SetPassword("jdoe", kPassword);
    config->SetDefaultValue("_Global", "Max Failed Logins Before Lockout", "3");
    // rfind at position 0 tests for a prefix. The session-count query is told apart by its "SELECT
    // COUNT(*)" start and reports zero sessions. Every other row query gets a session row whose
    // SessionId 7 is what the first test expects Login to return as text.
    db->AnswerQueryRow([](const std::string& sql) -> std::shared_ptr<Dictionary> {
      if (sql.rfind("SELECT COUNT(*)", 0) == 0) return MakeRow({{"SessionCount", Variant(0)}});
      return MakeRow({{"SessionId", Variant(7)},
                      {"UserId", Variant("jdoe")},
                      {"DeviceName", Variant("WS-12")},
                      {"SessionType", Variant(0)},
                      {"DateEntered", Variant("2024-05-01T10:20:30.000")}});
    });
  }

  // Looked up through the singleton on every call, so the fixture keeps no instance of its own
  // between resets.
  std::shared_ptr<cvSystemInfo> Info() { return Singletons::CorvaneCore()->SystemInfo(); }
  // Only statements recorded as "Execute" (the DELETE and UPDATE statements). Statements() also
  // holds the row queries.
  std::vector<MinimalDataAccess::Statement> Executed() const { return db->StatementsOf("Execute"); }
  // Login's thrown Error becomes a return value. Error(0, "", "") stands for a login that went
  // through, so tests compare Number() with 0.
  Error LoginError(const std::string& userId, const std::string& password) {
    try {
      Info()->Login(userId, password);
      return Error(0, "", "");
    } catch (const Error& e) {
      return e;
    }
  }

  std::shared_ptr<StubAccountService> accounts = std::make_shared<StubAccountService>();
  std::shared_ptr<ScriptedDataAccess> db = std::make_shared<ScriptedDataAccess>();
  std::shared_ptr<FixedClock> clock =
      std::make_shared<FixedClock>(DateParts{2024, 5, 1, 10, 20, 30, 0});

 private:
  // Members are built in declaration order. The scopes come after the public shared pointers they
  // install, so those pointers already exist when each scope takes them.
  ScopedComponent<AccountService> useAccounts_{accounts};
  ScopedComponent<DataAccess> useDb_{db};
  ScopedComponent<Clock> useClock_{clock};
  ScopedComponent<WorkstationInfo> useWorkstation_{std::make_shared<StubWorkstationInfo>("WS-12")};
};

TEST_F(LoginTest, ASuccessfulLoginCleansUpChecksAndCreatesTheSession) {
  EXPECT_EQ(Info()->Login("jdoe", kPassword), "7");
  EXPECT_EQ(Info()->UserId(), "jdoe");
  ASSERT_TRUE(Singletons::SessionManager()->HasCurrentSession());

  // Exactly one Execute is expected on success: the orphan-session DELETE for this user, session
  // type 0 and this device. The count query and the session row are row queries, not executes.
  const auto executed = Executed();
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0].sql,
            "DELETE FROM UserSession WHERE UserId = ? AND SessionType = ? AND DeviceName = ?");
  EXPECT_EQ(executed[0].values,
            (std::vector<Variant>{Variant("jdoe"), Variant(int32_t{0}), Variant("WS-12")}));
  // Statements() also counts row queries. Index 1 must be the session count, with the user id and
  // type written into the SQL text rather than bound as values.
  const auto statements = db->Statements();
  ASSERT_GE(statements.size(), 3u);
  EXPECT_EQ(statements[1].sql,
            "SELECT COUNT(*) AS SessionCount FROM UserSession WHERE UserId = 'jdoe' AND "
            "SessionType = 0");

  // A logout with an empty session id executes nothing. With "7" it deletes by SessionId and ends
  // the current session, yet UserId stays "jdoe".
  Info()->Logout("");
  EXPECT_EQ(Executed().size(), 1u);
  Info()->Logout("7");
  EXPECT_EQ(Executed().back().sql, "DELETE FROM UserSession WHERE SessionId = ?");
  EXPECT_FALSE(Singletons::SessionManager()->HasCurrentSession());
  EXPECT_EQ(Info()->UserId(), "jdoe") << "logout changed the current user";
}

// The cases expect a lock once the count after the increment reaches a positive maximum. With "3",
// a count of 2 stays unlocked while 3 and 5 lock. "0" and "" count nothing at all. "3 tries" acts
// as 3.
TEST_F(LoginTest, FailuresCountInOneStatementAndLockWhenTheMaximumIsReached) {
  // The count the account shows after the increment (other workstations may have counted
  // too), and whether the account is locked then.
  const struct {
    std::string maximum;
    int attemptsAfter;
    bool counted;
    bool locked;
  } cases[] = {
      {"3", 2, true, false},      {"3", 3, true, true},   {"3", 5, true, true},
      {"1", 1, true, true},       {"0", 9, false, false}, {"", 9, false, false},
      {"3 tries", 3, true, true},
  };
  for (const auto& c : cases) {
    ResetThreadState();
    config->SetDefaultValue("_Global", "Max Failed Logins Before Lockout", c.maximum);
    accounts->SetUserAccount("jdoe", Account("jdoe", "<IsActive>True</IsActive>"));
    // The lambda captures c by reference and runs for every Execute, including the lock UPDATE.
    // Each time it swaps in an account showing attemptsAfter failures and reports one affected
    // row.
    db->AnswerExecute([&](const std::string&, const VariantArray&) {
      accounts->SetUserAccount(
          "jdoe", Account("jdoe", "<FailedLoginAttempts>" + std::to_string(c.attemptsAfter) +
                                      "</FailedLoginAttempts>"));
      return 1;
    });
    // Executed() keeps growing across cases, so before marks where this case's statements start.
    const size_t before = Executed().size();

    const Error e = LoginError("jdoe", "wrong");
    EXPECT_EQ(e.Number(), cvInvalidUserLogin);
    EXPECT_EQ(e.Source(), "cvSystemInfo");
    EXPECT_EQ(e.Description(), MessageText(cvInvalidUserLogin));

    const auto executed = Executed();
    // One statement for the increment plus one for the lock. For example, maximum "3" with 2
    // attempts gives 1, with 3 attempts gives 2, and maximum "0" gives 0.
    ASSERT_EQ(executed.size() - before, (c.counted ? 1u : 0u) + (c.locked ? 1u : 0u))
        << "maximum '" << c.maximum << "'";
    if (c.counted) {
      EXPECT_EQ(executed[before].sql,
                "UPDATE    UserAccount SET    FailedLoginAttempts = (FailedLoginAttempts + 1) "
                "WHERE    UserId = ?");
    }
    if (c.locked) {
      EXPECT_EQ(executed.back().sql,
                "UPDATE UserAccount SET FailedLoginAttempts = ?, LockedUntilDate = ? WHERE "
                "UserId = ?");
      // The lock binds the count reset to 0 as a 16-bit integer and LockedUntilDate ten minutes
      // ("n") after the fixed clock, that is 10:30:30, then the user id.
      EXPECT_EQ(executed.back().values,
                (std::vector<Variant>{Variant(int16_t{0}), Variant(DateAdd("n", 10, clock->Now())),
                                      Variant("jdoe")}));
    }
  }
}

// The cases follow the order of checks after the right password: disabled, then an open session,
// then a required reset, then expiry. The reset case also has a 2020 date, so a required reset is
// expected to win over expiry.
TEST_F(LoginTest, ChecksAfterTheRightPasswordInOrder) {
  const struct {
    std::string fields;
    int sessionsOfTheUser;
    int32_t number;
  } cases[] = {
      // A disabled account with an open session and a reset: disabled comes first.
      {"<IsActive>False</IsActive><PasswordReset>True</PasswordReset>", 1, cvUserAccountDisabled},
      {"<IsActive>True</IsActive><PasswordReset>True</PasswordReset>", 1, cvAlreadyLoggedIn},
      {"<PasswordReset>True</PasswordReset><PasswordDate>2020-01-01</PasswordDate>", 0,
       cvPasswordResetRequired},
      {"<PasswordReset>False</PasswordReset><PasswordDate>2024-01-31T10:20:29</PasswordDate>", 0,
       cvPasswordExpired},
      {"<PasswordDate>2024-02-01T10:20:31</PasswordDate>", 0, 0},  // 90 days: not yet
      {"<PasswordDate></PasswordDate><LockedUntilDate></LockedUntilDate>", 0, 0},
  };
  // Ninety days before 2024-05-01 10:20:30 is 2024-02-01 10:20:30, because February 2024 has 29
  // days. A date one second earlier has expired and one second later has not.
  config->SetDefaultValue("_Global", "Password Reset Schedule", "90");
  for (const auto& c : cases) {
    ResetThreadState();
    accounts->SetUserAccount("jdoe", Account("jdoe", c.fields));
    const int sessions = c.sessionsOfTheUser;
    // The count query reports this case's number of sessions for the user. Any other row query
    // gets session 8.
    db->AnswerQueryRow([sessions](const std::string& sql) -> std::shared_ptr<Dictionary> {
      if (sql.rfind("SELECT COUNT(*)", 0) == 0)
        return MakeRow({{"SessionCount", Variant(sessions)}});
      return MakeRow({{"SessionId", Variant(8)}, {"UserId", Variant("jdoe")}});
    });
    const Error e = LoginError("jdoe", kPassword);
    EXPECT_EQ(e.Number(), c.number) << c.fields << ": " << e.Description();
    // Any refusal names HandleSuccessfulAuthentication and leaves no current session and an empty
    // UserId.
    if (c.number != 0) {
      EXPECT_EQ(e.Source(), "HandleSuccessfulAuthentication");
      EXPECT_FALSE(Singletons::SessionManager()->HasCurrentSession());
      EXPECT_EQ(Info()->UserId(), "");
    }
    if (c.number == cvAlreadyLoggedIn) {
      EXPECT_EQ(e.Description(), "This user is already logged in to Corvane.");
    }
  }
}

TEST_F(LoginTest, ALockedAccountIsRefusedBeforeThePasswordIsTried) {
  // The lock ends ten minutes after the fixed clock. The test expects the refusal before the
  // password is tried, so the stub's AuthenticateCalls stays 0. The message formats the date with
  // CommonDateTimeFormat.
  accounts->SetUserAccount(
      "jdoe", Account("jdoe", "<LockedUntilDate>2024-05-01T10:30:30</LockedUntilDate>"));
  const Error e = LoginError("jdoe", kPassword);
  EXPECT_EQ(e.Number(), cvUserAccountLocked);
  EXPECT_EQ(e.Description(), "This user account is locked until " +
                                 Format(Variant(CDate(Variant("2024-05-01T10:30:30"))),
                                        cvCommon::Global()->CommonDateTimeFormat()) +
                                 " after too many failed login attempts.");
  EXPECT_EQ(accounts->AuthenticateCalls(), 0);

  // One second after LockedUntilDate, the same password logs in.
  clock->Set(DateAdd("s", 1, CDate(Variant("2024-05-01T10:30:30"))));
  EXPECT_EQ(LoginError("jdoe", kPassword).Number(), 0);
}

TEST_F(LoginTest, FailuresOnTheWayNameTheStepAndPassTheUpdateLockUnchanged) {
  // A field that is no boolean.
  accounts->SetUserAccount("jdoe", Account("jdoe", "<IsActive>perhaps</IsActive>"));
  Error e = LoginError("jdoe", kPassword);
  // A non-boolean IsActive gives error number 5 with the step as Source. The description starts
  // with the step's text, and the cause follows in brackets.
  EXPECT_EQ(e.Number(), 5);
  EXPECT_EQ(e.Source(), "IsAccountDisabled");
  EXPECT_EQ(e.Description().rfind(
                "An unexpected error occurred while checking account disabled status: [", 0),
            0u)
      << e.Description();

  // The database fails: the orphan clean-up says so.
  accounts->SetUserAccount("jdoe", Account("jdoe", ""));
  // Every data-access call fails until FailWith(std::nullopt) below. The right password fails
  // first at the orphan clean-up, a wrong one at the increment. UnlockUser fails the same way,
  // quoting the id as given. Each description ends "[source] description" of the cause.
  db->FailWith(Error(-2147467259, "Server", "Connection lost"));
  e = LoginError("jdoe", kPassword);
  EXPECT_EQ(e.Source(), "DeleteOrphanUserSessions");
  EXPECT_EQ(e.Description(),
            "An unexpected error occurred while cleaning up orphan sessions for user 'jdoe': "
            "[Server] Connection lost");
  e = LoginError("jdoe", "wrong");
  EXPECT_EQ(e.Source(), "IncrementFailedLoginAttempts");
  EXPECT_EQ(e.Description(),
            "An unexpected error occurred while incrementing failed login counter for user "
            "account 'jdoe': [Server] Connection lost");
  try {
    Info()->UnlockUser("o'neil");
    ADD_FAILURE() << "no error";
  } catch (const Error& failed) {
    EXPECT_EQ(failed.Source(), "UnlockUser");
    EXPECT_EQ(failed.Description(),
              "An unexpected error occurred while unlocking user account 'o'neil': [Server] "
              "Connection lost");
  }
  db->FailWith(std::nullopt);

  // The update lock passes through unchanged; nothing else of the session's creation does.
  db->AnswerQueryRow([](const std::string& sql) -> std::shared_ptr<Dictionary> {
    if (sql.rfind("SELECT COUNT(*)", 0) == 0) return MakeRow({{"SessionCount", Variant(0)}});
    return nullptr;
  });
  // A null session row gives cvDbUpdateInProgress with an empty Source. A thrown query error, by
  // contrast, comes back wrapped by CreateUserSession.
  e = LoginError("jdoe", kPassword);
  EXPECT_EQ(e.Number(), cvDbUpdateInProgress);
  EXPECT_EQ(e.Source(), "");
  db->AnswerQueryRow([](const std::string& sql) -> std::shared_ptr<Dictionary> {
    if (sql.rfind("SELECT COUNT(*)", 0) == 0) return MakeRow({{"SessionCount", Variant(0)}});
    throw Error(-2147217900, "Server", "syntax error");
  });
  e = LoginError("jdoe", kPassword);
  EXPECT_EQ(e.Source(), "CreateUserSession");
  EXPECT_EQ(e.Description(),
            "An unexpected error occurred while creating a user session: [Server] syntax error");
  // None of these failures is written to the error log; they are only thrown.
  EXPECT_TRUE(errorLog->Entries().empty());
}

TEST_F(LoginTest, UnlockUserClearsCountAndLock) {
  // One statement resets the count to 0 and sets the lock to NULL. The id, quote included, is
  // bound as a parameter rather than written into the SQL.
  Info()->UnlockUser("o'neil");
  const auto executed = Executed();
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(
      executed[0].sql,
      "UPDATE UserAccount SET FailedLoginAttempts = ?, LockedUntilDate = NULL WHERE UserId = ?");
  EXPECT_EQ(executed[0].values, (std::vector<Variant>{Variant(int16_t{0}), Variant("o'neil")}));
}

}  // namespace
}  // namespace cvkit
