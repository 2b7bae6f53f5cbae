#include "server/connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "cvkit/automation/conversions.h"
#include "cvkit/automation/date_parts.h"
#include "server/connection_test_support.h"
#include "server/sql_dialect.h"
#include "server/sqlite_connection.h"

namespace cvkit::server {
namespace {

using testing::DatabaseTest;

class ConnectionTest : public DatabaseTest {
 protected:
  void CreateTextTable() {
    Db()->ExecuteScript("CREATE TABLE Note (NoteId INTEGER NOT NULL PRIMARY KEY, Body TEXT)");
  }
};

std::vector<std::string> HostileTexts() {
  std::string longText;
  for (int i = 0; longText.size() < 1'000'000; ++i)
    longText += "line " + std::to_string(i) + " it's \\ 'x'\n";
  return {"O'Brien",
          "''",
          "back\\slash\\",
          "\\'; DROP TABLE Note; --",
          "x' OR '1'='1",
          "Ünïcødé ✓ 日本語 🙂",
          "",
          "   padded   ",
          "$1 ? $$ ?",
          longText};
}

TEST_P(ConnectionTest, TextRoundTripsThroughBoundValues) {
  CreateTextTable();
  const auto texts = HostileTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (?, ?)",
                            {Variant(static_cast<int32_t>(i)), Variant(texts[i])}),
              1);
  }
  Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (?, ?)", {Variant(1000), Variant::Null()});
  for (size_t i = 0; i < texts.size(); ++i) {
    const QueryResult r = Db()->Query("SELECT Body FROM Note WHERE NoteId = ? AND Body = ?",
                                      {Variant(static_cast<int32_t>(i)), Variant(texts[i])});
    ASSERT_EQ(r.RowCount(), 1u) << i;
    ASSERT_TRUE(r.Rows()[0][0].IsString()) << i;
    EXPECT_EQ(r.Rows()[0][0].StringRef(), texts[i]) << i;
  }
  EXPECT_TRUE(Db()->Query("SELECT Body FROM Note WHERE NoteId = 1000").Value(0, "Body").IsNull());
  EXPECT_EQ(CLng(Db()->Query("SELECT COUNT(*) AS N FROM Note").Value(0, "N")), 11);
}

TEST_P(ConnectionTest, TextRoundTripsThroughComposedLiterals) {
  CreateTextTable();
  const auto texts = HostileTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string literal = QuoteSqlText(texts[i], Dialect());
    Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (" + std::to_string(i) + ", " + literal +
                  ")");
    const QueryResult direct = Db()->Query("SELECT " + literal + " AS V");
    EXPECT_EQ(CStr(direct.Value(0, "V")), texts[i]) << i;
    const QueryResult stored = Db()->Query("SELECT NoteId FROM Note WHERE Body = " + literal);
    ASSERT_EQ(stored.RowCount(), 1u) << i;
    EXPECT_EQ(CLng(stored.Value(0, "NoteId")), static_cast<int32_t>(i));
  }
  Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (99, " +
                FormatSqlLiteral(Variant::Null(), Dialect()) + ")");
  EXPECT_TRUE(Db()->Query("SELECT Body FROM Note WHERE NoteId = 99").Value(0, "Body").IsNull());
  EXPECT_EQ(CLng(Db()->Query("SELECT COUNT(*) AS N FROM Note").Value(0, "N")), 11);
}

TEST_P(ConnectionTest, TextWithNulIsKeptBySQLiteAndRefusedByPostgres) {
  CreateTextTable();
  const std::string withNul("a\0b", 3);
  if (Dialect() == SqlDialect::kSQLite) {
    Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (1, ?)", {Variant(withNul)});
    EXPECT_EQ(CStr(Db()->Query("SELECT Body FROM Note").Value(0, "Body")), withNul);
  } else {
    try {
      Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (1, ?)", {Variant(withNul)});
      FAIL() << "the text was cut at its NUL";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kInvalidProcedureCall);
    }
  }
}

// Every portable column type, its value going in, and the Variant type coming back.
struct TypeCase {
  const char* column;
  Variant value;
  int32_t sqliteType;
  int32_t postgresType;
};

TEST_P(ConnectionTest, ValuesComeBackAsTheirColumnsAutomationTypes) {
  Db()->ExecuteScript(
      "CREATE TABLE Typed (Id INTEGER PRIMARY KEY, Small SMALLINT, Whole INTEGER, Big BIGINT, "
      "Huge BIGINT, Dbl DOUBLE PRECISION, Flt REAL, Cur NUMERIC(19,4), Money MONEY, Flag BOOLEAN, "
      "Bit BIT, Stamp TIMESTAMP(3), Dt DATETIME, Day DATE, Txt TEXT, Vc VARCHAR(40), Bin BLOB, "
      "Tiny TINYINT)");
  const Date stamp(JoinDate({2024, 2, 29, 23, 59, 58, 987}));
  const Date day(JoinDate({2024, 3, 1, 0, 0, 0, 0}));
  const TypeCase cases[] = {
      {"Small", Variant(int16_t{-32768}), vbInteger, vbInteger},
      {"Whole", Variant(int32_t{2147483647}), vbLong, vbLong},
      {"Big", Variant(int32_t{-5}), vbLong, vbLong},
      {"Huge", Variant(1e15), vbDouble, vbDouble},
      {"Dbl", Variant(0.1), vbDouble, vbDouble},
      {"Flt", Variant(2.5), vbDouble, vbDouble},
      {"Cur", Variant(Currency(-1234567891)), vbCurrency, vbCurrency},
      {"Money", Variant(Currency(15)), vbCurrency, vbCurrency},
      {"Flag", Variant(true), vbBoolean, vbBoolean},
      {"Bit", Variant(false), vbBoolean, vbBoolean},
      {"Stamp", Variant(stamp), vbDate, vbDate},
      {"Dt", Variant(stamp), vbDate, vbDate},
      {"Day", Variant(day), vbDate, vbDate},
      {"Txt", Variant("text"), vbString, vbString},
      {"Vc", Variant("varchar"), vbString, vbString},
      {"Bin", Variant(ByteArray{{0, 1, 254, 255}, 0}), vbArray | vbByte, vbArray | vbByte},
      {"Tiny", Variant(uint8_t{200}), vbByte, vbInteger},  // PostgreSQL has no one-byte integer
  };
  Db()->Execute("INSERT INTO Typed (Id) VALUES (1)");
  for (const TypeCase& c : cases) {
    Db()->Execute(std::string("UPDATE Typed SET ") + c.column + " = ? WHERE Id = 1", {c.value});
  }
  const QueryResult row = Db()->Query("SELECT * FROM Typed");
  ASSERT_EQ(row.RowCount(), 1u);
  for (const TypeCase& c : cases) {
    const Variant& got = row.Value(0, c.column);
    EXPECT_EQ(got.VarType(), Dialect() == SqlDialect::kSQLite ? c.sqliteType : c.postgresType)
        << c.column << " came back as " << TypeName(got);
    EXPECT_TRUE(VariantEquals(got, c.value)) << c.column << ": " << CStr(got);
  }
  EXPECT_EQ(row.Value(0, "Bin").Bytes().bytes, (std::vector<uint8_t>{0, 1, 254, 255}));

  // NULL in every column is Null; expressions take the computed type.
  Db()->Execute("INSERT INTO Typed (Id) VALUES (2)");
  const QueryResult empty = Db()->Query("SELECT * FROM Typed WHERE Id = 2");
  for (const TypeCase& c : cases) EXPECT_TRUE(empty.Value(0, c.column).IsNull()) << c.column;
  const QueryResult computed =
      Db()->Query("SELECT COUNT(*) AS N, SUM(Whole) AS Total, MAX(Stamp) AS Latest FROM Typed");
  EXPECT_EQ(computed.Value(0, "N").VarType(), vbLong);
  EXPECT_EQ(CLng(computed.Value(0, "N")), 2);
  EXPECT_EQ(computed.Value(0, "Total").VarType(), vbLong);
  EXPECT_EQ(CDbl(computed.Value(0, "Latest")), stamp.serial);
}

TEST_P(ConnectionTest, DatesKeepTheirMillisecondsInComparisons) {
  Db()->ExecuteScript("CREATE TABLE Stamped (Id INTEGER, Stamp TIMESTAMP(3))");
  const Date early(JoinDate({2024, 5, 1, 10, 20, 30, 125}));
  const Date late(JoinDate({2024, 5, 1, 10, 20, 30, 126}));
  Db()->Execute("INSERT INTO Stamped (Id, Stamp) VALUES (1, ?)", {Variant(early)});
  Db()->Execute("INSERT INTO Stamped (Id, Stamp) VALUES (2, " +
                FormatSqlLiteral(Variant(late), Dialect()) + ")");
  EXPECT_EQ(Db()->Execute("UPDATE Stamped SET Id = Id + 10 WHERE Stamp = ?", {Variant(early)}), 1);
  const QueryResult r =
      Db()->Query("SELECT Id, Stamp FROM Stamped WHERE Stamp > ? ORDER BY Stamp", {Variant(early)});
  ASSERT_EQ(r.RowCount(), 1u);
  EXPECT_EQ(CLng(r.Value(0, "Id")), 2);
  EXPECT_EQ(r.Value(0, "Stamp").GetIf<Date>()->serial, late.serial);
}

TEST_P(ConnectionTest, ColumnNamesComeBackAsTheStatementSpellsThem) {
  Db()->ExecuteScript(
      "CREATE TABLE UserAccount (UserId VARCHAR(20) NOT NULL PRIMARY KEY, UserGroupNo INTEGER);"
      "CREATE TABLE \"QuotedTable\" (\"MixedCase\" INTEGER)");
  Db()->Execute("INSERT INTO UserAccount (UserId, UserGroupNo) VALUES ('jdoe', 2)");
  Db()->Execute("INSERT INTO quotedtable (mixedcase) VALUES (1)");
  struct Case {
    const char* sql;
    std::vector<std::string> names;
  } cases[] = {
      {"SELECT UserId AS UserId FROM UserAccount", {"UserId"}},
      {"SELECT * FROM UserAccount", {"UserId", "UserGroupNo"}},
      {"SELECT u.UserId, u.UserGroupNo AS GroupNumber FROM UserAccount u",
       {"UserId", "GroupNumber"}},
      {"SELECT COUNT(*) AS SessionCount, 'x' AS [Display Name] FROM UserAccount",
       {"SessionCount", "Display Name"}},
      {"SELECT SUM(SubCount) AS TotalCount FROM (SELECT COUNT(*) AS SubCount FROM UserAccount "
       "UNION ALL SELECT COUNT(*) AS SubCount FROM UserAccount) Totals",
       {"TotalCount"}},
      {"SELECT * FROM QuotedTable", {"MixedCase"}},
  };
  for (const auto& c : cases) {
    const QueryResult r = Db()->Query(c.sql);
    EXPECT_EQ(r.Columns(), c.names) << c.sql;
    EXPECT_EQ(r.RowCount(), 1u) << c.sql;
  }
  EXPECT_EQ(CLng(Db()->Query(cases[4].sql).Value(0, "TotalCount")), 2);
}

TEST_P(ConnectionTest, RewritesTheSqlServerFormsBeforeRunning) {
  Db()->ExecuteScript(
      "CREATE TABLE UserSession (SessionId INTEGER PRIMARY KEY AUTOINCREMENT, UserId VARCHAR(20), "
      "DeviceName VARCHAR(50), SessionType INTEGER, DateEntered DATETIME);"
      "CREATE TABLE ProductRegistration (Registration VARCHAR(50))");
  const std::string insert =
      " INSERT INTO UserSession (UserId, DeviceName, SessionType, DateEntered) OUTPUT inserted.* "
      "SELECT " +
      QuoteSqlText("o'neil", Dialect()) + "," + QuoteSqlText("PC-1", Dialect()) + ",0," +
      FormatSqlLiteral(Variant("2024-05-01T10:20:30.125"), Dialect()) +
      " WHERE NOT EXISTS (SELECT 1 FROM ProductRegistration WHERE Registration = " +
      QuoteSqlText("UPDATE_LOCK", Dialect()) + ")";
  const QueryResult inserted = Db()->Query(insert);
  ASSERT_EQ(inserted.RowCount(), 1u);
  EXPECT_EQ(inserted.Columns(), (std::vector<std::string>{"SessionId", "UserId", "DeviceName",
                                                          "SessionType", "DateEntered"}));
  EXPECT_EQ(inserted.Value(0, "SessionId").VarType(), vbLong);
  EXPECT_EQ(CStr(inserted.Value(0, "UserId")), "o'neil");
  EXPECT_EQ(FormatIsoTimestamp(*inserted.Value(0, "DateEntered").GetIf<Date>()),
            "2024-05-01T10:20:30.125");

  Db()->Execute("INSERT INTO ProductRegistration (Registration) VALUES ('UPDATE_LOCK')");
  EXPECT_TRUE(Db()->Query(insert).Empty());

  Db()->Query(insert.substr(0, insert.find(" WHERE NOT EXISTS")));
  const QueryResult top =
      Db()->Query("SELECT TOP 1 [SessionId] FROM UserSession ORDER BY SessionId DESC");
  ASSERT_EQ(top.RowCount(), 1u);
  EXPECT_EQ(CLng(top.Value(0, "SessionId")), 2);
  EXPECT_EQ(Db()->Query("SELECT GETDATE() AS Now").Value(0, "Now").VarType(), vbDate);
}

TEST_P(ConnectionTest, ExecuteCountsChangedRowsOnly) {
  CreateTextTable();
  EXPECT_EQ(Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (1, 'a'), (2, 'b'), (3, 'c')"),
            3);
  EXPECT_EQ(Db()->Execute("UPDATE Note SET Body = 'x' WHERE NoteId > ?", {Variant(1)}), 2);
  EXPECT_EQ(Db()->Execute("SELECT * FROM Note"), 0);
  EXPECT_EQ(Db()->Execute("CREATE TABLE Other (X INTEGER)"), 0);
  EXPECT_EQ(Db()->Execute("DELETE FROM Note"), 3);
}

TEST_P(ConnectionTest, RefusesMismatchedMarkersAndSecondCommands) {
  CreateTextTable();
  try {
    Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (?, ?)", {Variant(1)});
    FAIL() << "a missing value was accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kInvalidProcedureCall);
  }
  EXPECT_THROW(Db()->Execute("INSERT INTO Note (NoteId) VALUES (1); DROP TABLE Note"),
               DatabaseError);
  EXPECT_EQ(CLng(Db()->Query("SELECT COUNT(*) AS N FROM Note").Value(0, "N")), 0);
  EXPECT_THROW(Db()->Execute("INSERT INTO Note (NoteId) VALUES (?)", {Variant(VariantArray{})}),
               Error);
}

TEST_P(ConnectionTest, ConstraintViolationsCarryTheirSqlState) {
  CreateTextTable();
  Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (1, 'a')");
  try {
    Db()->Execute("INSERT INTO Note (NoteId, Body) VALUES (1, 'b')");
    FAIL() << "a duplicate key was accepted";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.Number(), kDatabaseErrorNumber);
    EXPECT_EQ(e.SqlState(), "23505");
    EXPECT_TRUE(e.IsConstraintViolation());
  }
  EXPECT_THROW(Db()->Query("SELECT Missing FROM Note"), DatabaseError);
}

TEST_P(ConnectionTest, TransactionsRollBackUnlessCommittedAndNestAsSavepoints) {
  CreateTextTable();
  auto db = Db();
  {
    Transaction outer(*db);
    db->Execute("INSERT INTO Note (NoteId) VALUES (1)");
    {
      Transaction inner(*db);
      db->Execute("INSERT INTO Note (NoteId) VALUES (2)");
      EXPECT_EQ(db->TransactionDepth(), 2);
    }  // rolled back to the savepoint
    {
      Transaction inner(*db);
      db->Execute("INSERT INTO Note (NoteId) VALUES (3)");
      inner.Commit();
    }
    outer.Commit();
  }
  {
    Transaction dropped(*db);
    db->Execute("INSERT INTO Note (NoteId) VALUES (4)");
  }
  EXPECT_EQ(db->TransactionDepth(), 0);
  const QueryResult r = db->Query("SELECT NoteId FROM Note ORDER BY NoteId");
  ASSERT_EQ(r.RowCount(), 2u);
  EXPECT_EQ(CLng(r.Rows()[0][0]), 1);
  EXPECT_EQ(CLng(r.Rows()[1][0]), 3);
}

TEST_P(ConnectionTest, AFailedStatementInsideATransactionNeverCommitsSilently) {
  CreateTextTable();
  auto db = Db();
  Transaction transaction(*db);
  db->Execute("INSERT INTO Note (NoteId) VALUES (1)");
  EXPECT_THROW(db->Execute("INSERT INTO Note (NoteId) VALUES (1)"), DatabaseError);
  if (Dialect() == SqlDialect::kPostgreSQL) {
    // PostgreSQL ends such a transaction with a rollback; the commit must say so.
    EXPECT_THROW(transaction.Commit(), DatabaseError);
    EXPECT_EQ(CLng(db->Query("SELECT COUNT(*) AS N FROM Note").Value(0, "N")), 0);
  } else {
    transaction.Commit();  // SQLite undoes only the failed statement
    EXPECT_EQ(CLng(db->Query("SELECT COUNT(*) AS N FROM Note").Value(0, "N")), 1);
  }
  EXPECT_EQ(db->TransactionDepth(), 0);
}

TEST_P(ConnectionTest, EachThreadHasItsOwnConnectionPerLocation) {
  auto mine = ThreadConnection(Location());
  EXPECT_EQ(ThreadConnection(Location()), mine);
  std::shared_ptr<Connection> theirs;
  std::thread([&] { theirs = ThreadConnection(Location()); }).join();
  EXPECT_NE(theirs, mine);
  CloseThreadConnections(Location());
  EXPECT_NE(ThreadConnection(Location()), mine);
}

INSTANTIATE_TEST_SUITE_P(Databases, ConnectionTest, testing::AllDialects(),
                         testing::DialectTestName);

TEST(SqliteConnectionTest, OpensInWriteAheadModeAndAWriterWaitsForAnother) {
  auto database = testing::TestDatabase::Create(SqlDialect::kSQLite);
  auto first = OpenConnection(database->Location());
  auto second = OpenConnection(database->Location());
  EXPECT_EQ(CStr(second->Query("PRAGMA journal_mode").Rows()[0][0]), "wal");
  EXPECT_EQ(CLng(second->Query("PRAGMA busy_timeout").Rows()[0][0]),
            SqliteConnection::kBusyTimeoutMilliseconds);
  EXPECT_EQ(CLng(second->Query("PRAGMA foreign_keys").Rows()[0][0]), 1);
  first->Execute("CREATE TABLE Counter (Id INTEGER)");

  Transaction writing(*first);
  first->Execute("INSERT INTO Counter (Id) VALUES (1)");
  // A reader is not blocked by the open write and sees only committed rows.
  EXPECT_EQ(CLng(second->Query("SELECT COUNT(*) FROM Counter").Rows()[0][0]), 0);
  std::atomic<bool> done{false};
  std::string failure;
  std::thread other([&] {
    try {
      auto own = OpenConnection(database->Location());
      own->Execute("INSERT INTO Counter (Id) VALUES (2)");
    } catch (const std::exception& e) {
      failure = e.what();
    }
    done = true;
  });
  // Give the second writer time to meet the lock; it must wait for the commit, not fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  writing.Commit();
  other.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(CLng(second->Query("SELECT COUNT(*) FROM Counter").Rows()[0][0]), 2);
}

TEST(SqliteConnectionTest, CreatesTheFileAndReportsAFolderThatIsMissing) {
  auto database = testing::TestDatabase::Create(SqlDialect::kSQLite);
  const auto file = database->Folder() / "new.db";
  OpenConnection("sqlite:" + file.string())->Execute("CREATE TABLE T (X INTEGER)");
  EXPECT_TRUE(std::filesystem::exists(file));
  try {
    OpenConnection((database->Folder() / "missing" / "x.db").string());
    FAIL() << "a database in a missing folder was opened";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.Number(), kConnectionErrorNumber);
    EXPECT_EQ(e.SqlState(), "08006");
  }
}

TEST(ConnectionLocationTest, TheLocationNamesTheDriver) {
  struct Case {
    const char* location;
    SqlDialect dialect;
  } cases[] = {
      {"/var/lib/cvkit/records.db", SqlDialect::kSQLite},
      {"records.db", SqlDialect::kSQLite},
      {"sqlite:/tmp/x=y.db", SqlDialect::kSQLite},
      {"C:\\data\\records.db", SqlDialect::kSQLite},
      {"postgresql://cvkit@db/records", SqlDialect::kPostgreSQL},
      {"postgres://db", SqlDialect::kPostgreSQL},
      {"host=db dbname=records", SqlDialect::kPostgreSQL},
      {"  dbname = records", SqlDialect::kPostgreSQL},
      {"pg:", SqlDialect::kPostgreSQL},
  };
  for (const auto& c : cases) EXPECT_EQ(DialectOfLocation(c.location), c.dialect) << c.location;

  // A file that exists is a file, whatever its name looks like.
  auto database = testing::TestDatabase::Create(SqlDialect::kSQLite);
  const std::string named = (database->Folder() / "host=db dbname=records").string();
  std::ofstream(named) << "";
  EXPECT_EQ(DialectOfLocation(named), SqlDialect::kSQLite);
  EXPECT_EQ(DialectOfLocation(database->Folder().string()), SqlDialect::kSQLite);
  try {
    OpenConnection(database->Folder().string());
    ADD_FAILURE() << "opened a folder";
  } catch (const DatabaseError& e) {
    EXPECT_NE(e.Description().find("is a folder, not a database file"), std::string::npos);
  }
}

TEST(ConnectionLocationTest, APasswordIsNeverShown) {
  struct Case {
    const char* location;
    const char* shown;
  } cases[] = {
      {"/var/lib/cvkit/records.db", "/var/lib/cvkit/records.db"},
      {"postgresql://cvkit:s3cret@db:5432/records?sslmode=require",
       "postgresql://cvkit:***@db:5432/records?sslmode=require"},
      {"postgres://cvkit@db/records?password=s3cret&connect_timeout=5",
       "postgres://cvkit@db/records?password=***&connect_timeout=5"},
      {"postgresql://db", "postgresql://db"},
      // libpq's order of keywords.
      {"host=db user=cvkit password=s3cret dbname=records",
       "user=cvkit password=*** dbname=records host=db"},
      {"pg:password = 's3 cret' dbname='my records'", "pg:password=*** dbname='my records'"},
      {"host=db password='unterminated s3cret", "(an unreadable connection string)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayLocation(c.location), c.shown) << c.location;
}

TEST(ConnectionLocationTest, AConnectionErrorNeverHoldsThePassword) {
  for (const char* location :
       {"host=127.0.0.1 port=1 connect_timeout=2 user=s3cretuser password=s3cret",
        "postgresql://u:s3cret@127.0.0.1:1/db?connect_timeout=2", "host=x password='s3cret",
        "host=x password=s3cret bogus", "postgresql://u:s3cret@127.0.0.1:1/db?bogus=1"}) {
    try {
      OpenConnection(location);
      ADD_FAILURE() << "connected to nothing";
    } catch (const DatabaseError& e) {
      EXPECT_EQ(e.Description().find("s3cret\""), std::string::npos) << e.Description();
      EXPECT_EQ(e.Description().find("s3cret "), std::string::npos) << e.Description();
      EXPECT_EQ(e.Description().find("=s3cret"), std::string::npos) << e.Description();
    }
  }
}

TEST(SqliteConnectionTest, OpeningAndReadingAnotherProgramsFileLeavesItUnchanged) {
  auto database = testing::TestDatabase::Create(SqlDialect::kSQLite);
  {
    auto writer = OpenConnection(database->Location());
    writer->ExecuteScript("PRAGMA journal_mode=DELETE; CREATE TABLE Theirs (Id INTEGER)");
  }
  auto bytes = [&] {
    std::ifstream in(database->Location(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes();
  {
    auto reader = OpenConnection(database->Location());
    EXPECT_EQ(reader->Query("SELECT COUNT(*) AS N FROM Theirs").RowCount(), 1u);
    EXPECT_EQ(CStr(reader->Query("PRAGMA journal_mode").Rows()[0][0]), "delete");
  }
  EXPECT_EQ(bytes(), before);
}

TEST(ConnectionLocationTest, AnUnreachableServerIsAConnectionError) {
  try {
    OpenConnection("host=127.0.0.1 port=1 connect_timeout=2 dbname=none");
    FAIL() << "connected to nothing";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.Number(), kConnectionErrorNumber);
    EXPECT_EQ(e.SqlState(), "08001");
  }
}

}  // namespace
}  // namespace cvkit::server
