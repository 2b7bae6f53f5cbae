/*
 * Tests the data access component on a fresh database of each dialect, using the session,
 * registration and account tables as the library's session registry and login statements read
 * them. The cases cover the guarded session insert with its OUTPUT row, row order and key case,
 * literal quoting against injection, the lookup's name check and criteria grouping, bound values
 * and their types, literals that read back unchanged, and taking the location from the server
 * settings.
 */
#include "server/data_access_component.h"

#include <gtest/gtest.h>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/dictionary.h"
#include "server/connection_test_support.h"
#include "server/server_settings.h"
#include "server/sql_dialect.h"

namespace cvkit::server {
namespace {

// The tables the session registry and the login use, as the library reads them.
constexpr const char* kSessionTables =
    "CREATE TABLE UserSession (SessionId INTEGER PRIMARY KEY AUTOINCREMENT, UserId VARCHAR(20) NOT "
    "NULL, "
    "DeviceName VARCHAR(50) NOT NULL, SessionType INTEGER NOT NULL, DateEntered DATETIME NOT NULL);"
    "CREATE TABLE ProductRegistration (Registration VARCHAR(50) NOT NULL);"
    "CREATE TABLE UserAccount (UserId VARCHAR(20) NOT NULL PRIMARY KEY, FailedLoginAttempts "
    "SMALLINT "
    "NOT NULL DEFAULT 0, LockedUntilDate DATETIME, IsActive BOOLEAN NOT NULL DEFAULT TRUE)";

class DataAccessTest : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped()) return;
    Db()->ExecuteScript(kSessionTables);
    db = std::make_shared<DataAccessComponent>(Location());
  }

  // Creates a session row as the session registry composes it; returns the row, or nullptr.
  std::shared_ptr<Dictionary> CreateSession(const std::string& userId, const std::string& device,
                                            int32_t type, const std::string& dateText) {
    // Literals come from QuoteText and FormatLiteral, as the library composes them, not from bound
    // values.
    const std::string values = db->QuoteText(userId) + "," + db->QuoteText(device) + "," +
                               std::to_string(type) + "," + db->FormatLiteral(Variant(dateText));
    return db->QueryRow(
        std::string(" INSERT INTO UserSession (UserId, DeviceName, SessionType, DateEntered)") +
        " OUTPUT inserted.*" + " SELECT " + values +
        " WHERE NOT EXISTS (SELECT 1 FROM ProductRegistration WHERE Registration = " +
        db->QuoteText("UPDATE_LOCK") + ")");
  }

  std::shared_ptr<DataAccessComponent> db;
};

TEST_P(DataAccessTest, IsNeitherAccessNorSqlServer) {
  EXPECT_FALSE(db->IsAccess());
  EXPECT_FALSE(db->IsSQLServer());
}

TEST_P(DataAccessTest, CreatesASessionRowAsTheRegistryComposesIt) {
  // The quote and backslash in the values test that quoting keeps them intact.
  auto row = CreateSession("o'neil", "PC \\ 1", 2, "2024-05-01T10:20:30.125");
  ASSERT_NE(row, nullptr);
  const auto keys = row->Keys();
  std::vector<std::string> names;
  for (const Variant& key : keys.items) names.push_back(CStr(key));
  // Keys follow the table's column order, the order of inserted.*.
  EXPECT_EQ(names, (std::vector<std::string>{"SessionId", "UserId", "DeviceName", "SessionType",
                                             "DateEntered"}));
  EXPECT_EQ(CStr(row->Item(Variant("UserId"))), "o'neil");
  EXPECT_EQ(CStr(row->Item(Variant("devicename"))), "PC \\ 1");  // keys ignore case
  EXPECT_EQ(row->Item(Variant("SessionType")).VarType(), vbLong);
  // The milliseconds of the timestamp survive the round trip.
  EXPECT_EQ(FormatIsoTimestamp(CDate(row->Item(Variant("DateEntered")))),
            "2024-05-01T10:20:30.125");
  const std::string sessionId = CStr(row->Item(Variant("SessionId")));

  // The session exists by its id given as text, through a formatted literal.
  EXPECT_TRUE(CBool(db->LookupValue("UserSession", "1",
                                    {"SessionId = " + db->FormatLiteral(Variant(sessionId))})));
  // No session has the id 999, so the lookup gives Empty rather than Null.
  EXPECT_TRUE(
      db->LookupValue("UserSession", "1", {"SessionId = " + db->FormatLiteral(Variant("999"))})
          .IsEmpty());

  // The update lock keeps new sessions out.
  db->Execute("INSERT INTO ProductRegistration (Registration) VALUES (?)",
              VariantArray{{Variant("UPDATE_LOCK")}});
  // The guard row now exists, so the insert adds nothing and QueryRow finds no row.
  EXPECT_EQ(CreateSession("jdoe", "PC-2", 0, "2024-05-01T11:00:00.000"), nullptr);

  EXPECT_EQ(db->Execute("DELETE FROM UserSession WHERE SessionId = ?",
                        VariantArray{{Variant(sessionId)}}),
            1);
  EXPECT_EQ(db->QueryRows("SELECT * FROM UserSession")->Count(), 0);
}

TEST_P(DataAccessTest, QueriesReturnRowsInStatementOrder) {
  CreateSession("b", "PC-1", 0, "2024-05-01T10:00:00.000");
  CreateSession("a", "PC-2", 1, "2024-05-01T09:00:00.000");
  CreateSession("c", "PC-3", 0, "2024-05-01T11:00:00.000");
  auto rows = db->QueryRows(
      "SELECT * FROM UserSession ORDER BY DateEntered, DeviceName, UserId, SessionType");
  ASSERT_EQ(rows->Count(), 3);
  std::string order;
  for (const Variant& row : *rows)
    order += CStr(row.ObjectAs<Dictionary>()->Item(Variant("UserId")));
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(
      db->QueryRows("SELECT * FROM UserSession WHERE UserId = " + db->QuoteText("nobody"))->Count(),
      0);
  // The injection text is quoted as one literal, so no user has that id and no row comes back.
  EXPECT_EQ(
      db->QueryRow("SELECT * FROM UserSession WHERE UserId = " + db->QuoteText("x' OR '1'='1")),
      nullptr);

  auto counted = db->QueryRow("SELECT COUNT(*) AS SessionCount FROM UserSession WHERE UserId = " +
                              db->QuoteText("b") + " AND SessionType = 0");
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(CLng(counted->Item(Variant("SessionCount"))), 1);
}

TEST_P(DataAccessTest, TheLookupJoinsItsCriteriaAndTakesOnlyNames) {
  CreateSession("a", "PC-1", 0, "2024-05-01T10:00:00.000");
  CreateSession("b", "PC-2", 1, "2024-05-01T10:00:00.000");
  // The parentheses give "(UserId = 'a' OR UserId = 'b') AND (SessionType = 1)", which only b's
  // session with PC-2 matches; without them a's row could match too.
  EXPECT_EQ(CStr(db->LookupValue("UserSession", "DeviceName",
                                 {"UserId = 'a' OR UserId = 'b'", "SessionType = 1"})),
            "PC-2");
  // A bracketed name passes the table check, and both sessions are counted.
  EXPECT_EQ(CLng(db->LookupValue("[UserSession]", "COUNT(*)", {})), 2);
  db->Execute("INSERT INTO UserAccount (UserId) VALUES (?)", VariantArray{{Variant("a")}});
  // A NULL column comes back as Null, not Empty.
  EXPECT_TRUE(db->LookupValue("UserAccount", "LockedUntilDate", {"UserId = 'a'"}).IsNull());

  // Each of these is no plain or qualified name: extra statements, extra clauses, nothing, an
  // unclosed bracket, a trailing dot, a subquery.
  for (const char* table : {"UserSession; DROP TABLE UserAccount", "UserSession WHERE 1 = 1", "",
                            "[UserSession", "UserSession.", "(SELECT 1) x"}) {
    try {
      db->LookupValue(table, "1", {});
      FAIL() << "accepted the table '" << table << "'";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall) << table;
    }
  }
  EXPECT_THROW(db->LookupValue("UserSession", " ", {}), Error);
  EXPECT_THROW(db->LookupValue("UserSession", "1", {""}), Error);
  // The rejected "DROP TABLE" text never ran: UserAccount still holds its one row.
  EXPECT_EQ(CLng(db->LookupValue("UserAccount", "COUNT(*)", {})), 1);
}

TEST_P(DataAccessTest, ExecuteBindsTheLoginStatementsValues) {
  db->Execute("INSERT INTO UserAccount (UserId) VALUES (?)", VariantArray{{Variant("jdoe")}});
  // Spaced as the login composes it; the one matching row is counted.
  EXPECT_EQ(db->Execute("UPDATE    UserAccount SET    FailedLoginAttempts = (FailedLoginAttempts + "
                        "1) WHERE    UserId = ?",
                        VariantArray{{Variant("jdoe")}}),
            1);
  const Date until(JoinDate({2024, 5, 1, 10, 30, 0, 250}));
  EXPECT_EQ(
      db->Execute(
          "UPDATE UserAccount SET FailedLoginAttempts = ?, LockedUntilDate = ? WHERE UserId = ?",
          VariantArray{{Variant(int16_t{0}), Variant(until), Variant("jdoe")}}),
      1);
  auto row = db->QueryRow("SELECT FailedLoginAttempts, LockedUntilDate, IsActive FROM UserAccount");
  ASSERT_NE(row, nullptr);
  // SMALLINT reads back as vbInteger, and the date's serial is unchanged, milliseconds included.
  EXPECT_EQ(row->Item(Variant("FailedLoginAttempts")).VarType(), vbInteger);
  EXPECT_EQ(CDate(row->Item(Variant("LockedUntilDate"))).serial, until.serial);
  // IsActive took its column default, TRUE, and reads back as a Boolean.
  EXPECT_EQ(row->Item(Variant("IsActive")).VarType(), vbBoolean);
  EXPECT_TRUE(CBool(row->Item(Variant("IsActive"))));
  EXPECT_EQ(db->Execute("UPDATE UserAccount SET IsActive = ? WHERE UserId = ?",
                        VariantArray{{Variant(false), Variant("nobody")}}),
            0);
  // One marker and no values: the mismatch raises an Error.
  EXPECT_THROW(db->Execute("UPDATE UserAccount SET IsActive = ?", VariantArray{}), Error);
}

TEST_P(DataAccessTest, QuotesAndFormatsForItsOwnDatabase) {
  const bool sqlite = Dialect() == SqlDialect::kSQLite;
  EXPECT_EQ(db->QuoteText("O'Brien"), "'O''Brien'");
  // Booleans are the one literal shown to differ between dialects: "1" on SQLite, "TRUE" on
  // PostgreSQL.
  EXPECT_EQ(db->FormatLiteral(Variant(true)), sqlite ? "1" : "TRUE");
  EXPECT_EQ(db->FormatLiteral(Variant::Null()), "NULL");
  // Each literal reads back as the value it came from.
  const Date stamp(JoinDate({2023, 12, 31, 23, 59, 59, 999}));
  // Each literal is selected back through QueryRow and must equal the value it was made from.
  for (const Variant& value : {Variant(int16_t{-3}), Variant(2.25), Variant(Currency(12345)),
                               Variant(stamp), Variant("a'b\\c")}) {
    auto row = db->QueryRow("SELECT " + db->FormatLiteral(value) + " AS V");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(VariantEquals(row->Item(Variant("V")), value)) << CStr(value);
  }
}

TEST_P(DataAccessTest, TakesItsDatabaseFromTheServerSettings) {
  // The location is a process-wide setting; it is saved here and restored at the end for the tests
  // that follow.
  const std::string before = DatabaseLocation();
  SetDatabaseLocation("");
  try {
    DataAccessComponent none;
    FAIL() << "created without a database";
  } catch (const Error& e) {
    // With no location set, the default constructor raises kCannotCreateObject.
    EXPECT_EQ(e.Number(), kCannotCreateObject);
  }
  SetDatabaseLocation(Location());
  DataAccessComponent configured;
  EXPECT_EQ(configured.Location(), Location());
  EXPECT_EQ(configured.QueryRows("SELECT * FROM UserAccount")->Count(), 0);
  SetDatabaseLocation(before);
}

// Runs every DataAccessTest case once on SQLite and once on PostgreSQL, named by DialectTestName.
INSTANTIATE_TEST_SUITE_P(Databases, DataAccessTest, testing::AllDialects(),
                         testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
