// Login, lockout and sessions through the library, on real databases.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_functions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"
#include "cvkit/common/cv_system_info.h"
#include "cvkit/core/cv_message_code.h"
#include "cvkit/core/error_convention.h"
#include "cvkit/core/library_state.h"
#include "cvkit/core/singletons.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/file_error_log.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/scoped_component.h"
#include "cvkit/workstation/session_manager.h"
#include "server/account_component.h"
#include "server/connection_test_support.h"
#include "server/data_access_component.h"
#include "server/install_test_support.h"
#include "server/server_component.h"
#include "server/server_settings.h"

namespace cvkit::server {
namespace {

// A distinctive value, so the log and error texts can be searched for it; any match means the
// password leaked.
constexpr const char* kPassword = "Tr0ub4dor&3-login-test";
// The cheapest cost libsodium allows keeps the tests quick; the tests that need a cost
// raise it.
constexpr PasswordHashSettings kCheapHash{.passes = 1, .memoryBytes = 8192};

// The library over the server component on a fresh database with the sample data (which sets
// "Max Failed Logins Before Lockout" to 3 and "Password Reset Schedule" to 90), the clock
// fixed at 1 May 2024 10:00, and the active account "jdoe" with kPassword.
class LoginTest : public testing::DatabaseTest {
 protected:
  // Order matters: the cheap hash cost is set before CreateUser hashes the password, and the
  // database exists before Install runs against it.
  void SetUp() override {
    DatabaseTest::SetUp();
    // When the base fixture skips (e.g. no server for this dialect), none of the setup below may
    // run.
    if (IsSkipped()) return;
    SetPasswordHashSettings(kCheapHash);
    CreateDatabase(Location(), /*withSampleData=*/true);
    Install(Location(), SchemaPolicy::kRefuse);
    ResetThreadState();
    accounts = std::make_unique<AccountComponent>(Location());
    accounts->CreateUser({.userId = "jdoe", .userGroupNo = 2}, kPassword);
  }
  // Restores the default hash cost so later suites do not inherit the cheap one, and clears thread
  // state before the base fixture tears the database down.
  void TearDown() override {
    ResetThreadState();
    SetPasswordHashSettings(PasswordHashSettings{});
    DatabaseTest::TearDown();
  }

  // Every login, logout and unlock in these tests goes through this object of the core singleton.
  std::shared_ptr<cvSystemInfo> Info() { return Singletons::CorvaneCore()->SystemInfo(); }

  // The error a login raises; number 0 when it succeeds.
  Error LoginError(const std::string& userId, const std::string& password,
                   const std::string& device = "PC-1") {
    // On success the session id is dropped; tests that need it call Login directly.
    try {
      Info()->Login(userId, password, device);
      // Number 0 stands for success, so callers compare Number() alike in every case.
      return Error(0, "", "");
    } catch (const Error& e) {
      return e;
    }
  }

  // The column is spliced into the SQL, so only fixed column names from the tests may be passed;
  // the user id goes as a parameter. A null becomes the text "NULL", so a cleared LockedUntilDate
  // can be compared as a string.
  std::string Field(const std::string& userId, const std::string& column) {
    const Variant value =
        Db()->Query("SELECT " + column + " FROM UserAccount WHERE UserId = ?", {Variant(userId)})
            .Value(0, column);
    return value.IsNull() ? "NULL" : CStr(value);
  }
  // Reads the first column of the first row; .at throws if the query returns no row.
  int32_t Count(const std::string& sql) { return CLng(Db()->Query(sql).Rows().at(0).at(0)); }
  int32_t Sessions() { return Count("SELECT COUNT(*) FROM UserSession"); }

  // The value is written into the _Global defaults row, then the configuration is reloaded so the
  // library reads the new value.
  void SetGlobal(const std::string& attribute, const std::string& value) {
    Db()->Execute(
        "UPDATE DefaultValues SET AttributeValue = ? WHERE ModuleKey = '_Global' AND "
        "ModuleAttribute = ?",
        {Variant(value), Variant(attribute)});
    CreateComponent<ConfigurationService>()->ReloadConfiguration();
  }

  // Shared with the Clock registration below, so Advance moves the time the library sees.
  std::shared_ptr<FixedClock> clock =
      std::make_shared<FixedClock>(DateParts{2024, 5, 1, 10, 0, 0, 0});
  std::unique_ptr<AccountComponent> accounts;

 private:
  // Members are built before SetUp and destroyed after TearDown in reverse order. InstallScope
  // therefore saves the database location before Install fills the registry, and restores it
  // before the clock registration ends.
  ScopedComponent<Clock> clock_{clock};
  testing::InstallScope install_;
};

// The sample data's limit is 3. Failures 1 and 2 raise the counter. The third resets it to 0 and
// sets LockedUntilDate to now plus 10 minutes ("n" is minutes): 10:00 becomes 10:10.
TEST_P(LoginTest, TheThirdFailureLocksForTenMinutes) {
  for (int failure = 1; failure <= 3; ++failure) {
    const Error e = LoginError("jdoe", "wrong");
    EXPECT_EQ(e.Number(), cvInvalidUserLogin);
    EXPECT_EQ(e.Source(), "cvSystemInfo");
    EXPECT_EQ(e.Description(), MessageText(cvInvalidUserLogin));
    EXPECT_EQ(Field("jdoe", "FailedLoginAttempts"), failure == 3 ? "0" : std::to_string(failure));
  }
  const Date lockedUntil = DateAdd("n", 10, clock->Now());
  EXPECT_EQ(CDate(Variant(Field("jdoe", "LockedUntilDate"))), lockedUntil);

  // Locked: the right password is not even tried, and nothing is counted.
  clock->Advance((9 * 60 + 59) * 1000);
  // At 10:09:59, one second before the lock ends, even the right password is refused.
  Error locked = LoginError("jdoe", kPassword);
  EXPECT_EQ(locked.Number(), cvUserAccountLocked);
  // The refusal text must not echo the password it was given.
  EXPECT_EQ(locked.Description().find(kPassword), std::string::npos);
  EXPECT_NE(locked.Description().find("This user account is locked until "), std::string::npos);
  EXPECT_EQ(LoginError("jdoe", "wrong").Number(), cvUserAccountLocked);
  EXPECT_EQ(Field("jdoe", "FailedLoginAttempts"), "0");
  EXPECT_EQ(Sessions(), 0);

  // 10:09:59 plus 2000 ms is 10:10:01, past the lock, so the right password now opens a session.
  clock->Advance(2000);  // +10:01
  const std::string sessionId = Info()->Login("jdoe", kPassword, "PC-1");
  // The id is spliced into the SQL without quotes, so this relies on it being numeric text.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserSession WHERE SessionId = " + sessionId), 1);
  EXPECT_EQ(Info()->UserId(), "jdoe");
}

// Three failures lock the account. UnlockUser clears LockedUntilDate, so the next login succeeds
// with no waiting.
TEST_P(LoginTest, UnlockUserOpensTheAccountAtOnce) {
  for (int failure = 0; failure < 3; ++failure) LoginError("jdoe", "wrong");
  ASSERT_EQ(LoginError("jdoe", kPassword).Number(), cvUserAccountLocked);
  Info()->UnlockUser("jdoe");
  EXPECT_EQ(Field("jdoe", "LockedUntilDate"), "NULL");
  EXPECT_EQ(LoginError("jdoe", kPassword).Number(), 0);
}

// An empty, zero or non-numeric limit means no lockout. Four failures, one more than the sample
// limit, neither count nor lock. The streamed setting names the failing case in each message.
TEST_P(LoginTest, WithoutAMaximumFailuresChangeNothing) {
  for (const char* setting : {"", "0", "none"}) {
    SetGlobal("Max Failed Logins Before Lockout", setting);
    for (int failure = 0; failure < 4; ++failure)
      EXPECT_EQ(LoginError("jdoe", "wrong").Number(), cvInvalidUserLogin);
    EXPECT_EQ(Field("jdoe", "FailedLoginAttempts"), "0") << "'" << setting << "'";
    EXPECT_EQ(Field("jdoe", "LockedUntilDate"), "NULL") << "'" << setting << "'";
  }
}

// Each refusal below must leave the failure counter, sessions and current user untouched.
TEST_P(LoginTest, RefusedAccountsAndCredentials) {
  // An unknown user changes nothing.
  const Error unknown = LoginError("nobody", kPassword);
  EXPECT_EQ(unknown.Number(), cvInvalidUserLogin);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserAccount WHERE UserId = 'nobody'"), 0);

  // A disabled account: the right password is refused as disabled, a wrong one as invalid,
  // and neither counts.
  Db()->Execute("UPDATE UserAccount SET IsActive = FALSE WHERE UserId = 'jdoe'");
  const Error disabled = LoginError("jdoe", kPassword);
  EXPECT_EQ(disabled.Number(), cvUserAccountDisabled);
  EXPECT_EQ(disabled.Description(), MessageText(cvUserAccountDisabled));
  EXPECT_EQ(LoginError("jdoe", "wrong").Number(), cvInvalidUserLogin);
  EXPECT_EQ(Field("jdoe", "FailedLoginAttempts"), "0");
  Db()->Execute("UPDATE UserAccount SET IsActive = TRUE WHERE UserId = 'jdoe'");

  // A password set 91 days ago has expired under a 90-day schedule; 89 days is fine.
  Db()->Execute("UPDATE UserAccount SET PasswordDate = ? WHERE UserId = 'jdoe'",
                {Variant(DateAdd("d", -91, clock->Now()))});
  // 91 days exceeds the sample 90-day schedule; the next statement resets the date to 89 days,
  // within it.
  EXPECT_EQ(LoginError("jdoe", kPassword).Number(), cvPasswordExpired);
  Db()->Execute("UPDATE UserAccount SET PasswordDate = ? WHERE UserId = 'jdoe'",
                {Variant(DateAdd("d", -89, clock->Now()))});

  // Flagging a reset refuses login even with the right, unexpired password.
  accounts->SetPassword("jdoe", kPassword, /*passwordReset=*/true);
  EXPECT_EQ(LoginError("jdoe", kPassword).Number(), cvPasswordResetRequired);
  EXPECT_EQ(Sessions(), 0) << "a refused login left a session";
  EXPECT_EQ(Info()->UserId(), "") << "a refused login made the user current";

  // Setting the password again without the flag clears it, so login succeeds.
  accounts->SetPassword("jdoe", kPassword);
  EXPECT_EQ(LoginError("jdoe", kPassword).Number(), 0);
}

// Another device is refused while a session exists. The same device replaces its old session, so
// the count stays at 1.
TEST_P(LoginTest, OneSessionPerUserAndClientKind) {
  const std::string first = Info()->Login("jdoe", kPassword, "PC-1");
  const Error again = LoginError("jdoe", kPassword, "PC-2");
  EXPECT_EQ(again.Number(), cvAlreadyLoggedIn);
  EXPECT_EQ(again.Description(), "This user is already logged in to Corvane.");

  // From the same device the earlier session is an orphan: it goes, a new one comes.
  const std::string second = Info()->Login("jdoe", kPassword, "PC-1");
  EXPECT_NE(second, first);
  EXPECT_EQ(Sessions(), 1);

  Info()->Logout(second);
  // An empty id after the session is already gone must not throw, since an uncaught error fails
  // the test.
  Info()->Logout("");
  EXPECT_EQ(Sessions(), 0);
  EXPECT_FALSE(Singletons::SessionManager()->HasCurrentSession());
}

// While an UPDATE_LOCK row exists, login fails with an empty Source and creates neither a database
// session nor a current session.
TEST_P(LoginTest, NoSessionWhileTheDatabaseIsBeingUpdated) {
  Db()->Execute("INSERT INTO ProductRegistration (Registration) VALUES ('UPDATE_LOCK')");
  const Error e = LoginError("jdoe", kPassword);
  EXPECT_EQ(e.Number(), cvDbUpdateInProgress);
  EXPECT_EQ(e.Source(), "");
  EXPECT_EQ(Sessions(), 0);
  EXPECT_FALSE(Singletons::SessionManager()->HasCurrentSession());
}

// The updater's uncommitted UPDATE_LOCK insert must block the login's INSERT ... WHERE NOT EXISTS.
// After the commit, the login sees the row and inserts nothing.
TEST_P(LoginTest, ALoginWaitsForAnUpdaterAndThenSeesItsLock) {
  if (Dialect() != SqlDialect::kPostgreSQL) GTEST_SKIP() << "the wait is PostgreSQL's share lock";
  auto updater = OpenConnection(Location());
  updater->Begin();
  updater->Execute("INSERT INTO ProductRegistration (Registration) VALUES ('UPDATE_LOCK')");

  // Atomic because the main thread reads it while the worker may still be writing.
  std::atomic<bool> finished{false};
  // Plain int: written only by the worker and read after join, which orders the two.
  int32_t number = -1;
  std::thread login([&] {
    {
      // The inner block ends the clock registration and the connection before
      // CloseThreadConnections runs.
      ScopedComponent<Clock> useClock(clock);
      try {
        DataAccessComponent db(Location());
        // The statement the registry composes; a refused one answers no row.
        auto row = db.QueryRow(
            " INSERT INTO UserSession (UserId, DeviceName, SessionType, DateEntered) OUTPUT "
            "inserted.* SELECT 'jdoe','PC-9',0," +
            db.FormatLiteral(Variant(clock->Now())) +
            " WHERE NOT EXISTS (SELECT 1 FROM ProductRegistration WHERE Registration = "
            "'UPDATE_LOCK')");
        // No returned row means the NOT EXISTS filter rejected the insert.
        number = row ? 0 : cvDbUpdateInProgress;
      } catch (const Error& e) {
        number = e.Number();
      }
    }
    CloseThreadConnections();
    finished = true;
  });
  // If the worker already finished after 300 ms, its insert did not wait for the open transaction.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(finished) << "the login did not wait for the updater's transaction";
  updater->Commit();
  login.join();
  EXPECT_EQ(number, cvDbUpdateInProgress);
  EXPECT_EQ(Sessions(), 0);
}

// Quotes in the user id and device name must survive storage and lookup. "oneil" and the Corvane
// session must not match the Rondel query for "o'neil".
TEST_P(LoginTest, SessionsOfAUserWithAQuoteInTheId) {
  auto registry = Singletons::SessionManager();
  auto mine = registry->CreateSession("o'neil", "PC 'A'", RondelUserSession);
  registry->CreateSession("o'neil", "PC-B", CorvaneUserSession);
  registry->CreateSession("oneil", "PC-C", RondelUserSession);

  auto found = registry->GetSessionsForUser("o'neil", RondelUserSession);
  ASSERT_EQ(found->Count(), 1);
  auto session = found->Item(Variant(1)).ObjectAs<Session>();
  EXPECT_TRUE(session->IsSameSession(mine));
  EXPECT_EQ(session->UserId(), "o'neil");
  EXPECT_EQ(session->DeviceName(), "PC 'A'");
  EXPECT_EQ(session->DateEntered(), clock->Now());
  EXPECT_EQ(registry->GetSessions()->Count(), 3);
  EXPECT_TRUE(session->GetState().Valid);

  mine->Logout();
  // After Logout the killed session must not remain the current one.
  EXPECT_FALSE(registry->HasCurrentSession() && registry->CurrentSession() == mine);
  // The object found by lookup sees the kill, so both refer to the same session.
  EXPECT_TRUE(session->GetState().Killed);
  EXPECT_EQ(registry->GetSessionsForUser("o'neil", RondelUserSession)->Count(), 0);
  EXPECT_EQ(registry->GetSessionsForUser("o'neil", CorvaneUserSession)->Count(), 1);
}

TEST_P(LoginTest, NoPasswordReachesTheLogFile) {
  // The shipped file log, where start-up opens it; only what these flows add is read.
  ScopedComponent<ErrorLog> useLog(std::make_shared<FileErrorLog>());
  ResetThreadState();
  const auto path = FileErrorLog::DefaultDirectory() / "CVCOMLog.log";
  const auto before = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;

  // Each wrong password starts with kPassword, so the search below also catches a wrong password
  // that reaches the log.
  for (int failure = 0; failure < 4; ++failure) LoginError("jdoe", std::string(kPassword) + "x");
  // 11 minutes passes the 10-minute lock set by the third failure.
  clock->Advance(11 * 60 * 1000);
  LoginError("jdoe", kPassword);
  // Refused as already logged in, since the login above left a session on PC-1.
  LoginError("jdoe", kPassword, "PC-2");
  // A failure the library logs, with the password in the air.
  Info()->SwitchUser("nobody");
  ResetThreadState();

  std::ifstream file(path);
  file.seekg(static_cast<std::streamoff>(before));
  std::stringstream added;
  added << file.rdbuf();
  // Guards against passing only because nothing was logged.
  EXPECT_NE(added.str(), "") << "the flows logged nothing, so the test proves nothing";
  EXPECT_EQ(added.str().find(kPassword), std::string::npos) << added.str();
}

// Each test runs once per dialect from AllDialects, named by DialectTestName.
INSTANTIATE_TEST_SUITE_P(Databases, LoginTest, testing::AllDialects(), testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
