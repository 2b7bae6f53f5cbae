/*
 * Exercises the dialect layer only through its public functions: statement rewriting for each
 * dialect, catalogue quoting and schema type mapping on PostgreSQL, guarded-insert detection,
 * script splitting, and the literal formatters and ISO and currency parsers. Most tests are table
 * driven: they build an array of cases, run each through the function under test and stream the
 * case's label or input into the failure message. No state is shared between tests. Each catalogue
 * test builds its own NameCatalogue from SampleCatalogue, and the rewrite tests that pass no
 * catalogue get no name quoting at all.
 */
#include "server/sql_dialect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cvkit/automation/date_parts.h"
#include "cvkit/automation/error.h"

namespace cvkit::server {
namespace {

constexpr SqlDialect kSQLite = SqlDialect::kSQLite;
constexpr SqlDialect kPostgres = SqlDialect::kPostgreSQL;

// One input and its expected rewrite. `what` is streamed into the failure message, so a failing
// entry can be told apart among the many cases that share one loop.
struct RewriteCase {
  const char* what;
  SqlDialect dialect;
  const char* sql;
  const char* expected;
};

// The names PostgreSQL quoting may use. Any name not listed here, such as T, U, the alias s or
// SessionCount, stays bare. "Count" is listed so the cases show that COUNT( stays a function, and
// "Name" so they show an alias after AS being quoted.
NameCatalogue SampleCatalogue() {
  NameCatalogue names;
  for (const char* name : {"UserSession", "SessionId", "UserId", "DeviceName", "SessionType",
                           "DateEntered", "ProductRegistration", "Registration", "Name", "Count"}) {
    names.Add(name);
  }
  return names;
}

// No catalogue is passed here, so on PostgreSQL bare names like t stay unquoted. These cases cover
// only the form rewrites, marker numbering and the lexical rules for quotes, comments and dollar
// bodies.
TEST(SqlRewriteTest, RewritesTheFormsTheLibraryComposes) {
  const RewriteCase cases[] = {
      {"OUTPUT moves to RETURNING", kSQLite,
       " INSERT INTO UserSession (UserId, DeviceName) OUTPUT inserted.* SELECT 'a','b' WHERE NOT "
       "EXISTS (SELECT 1 FROM ProductRegistration WHERE Registration = 'UPDATE_LOCK')",
       " INSERT INTO UserSession (UserId, DeviceName) SELECT 'a','b' WHERE NOT EXISTS (SELECT 1 "
       "FROM ProductRegistration WHERE Registration = 'UPDATE_LOCK') RETURNING *"},
      {"OUTPUT with a column list, before a final semicolon", kSQLite,
       "DELETE FROM T OUTPUT deleted.Id, deleted.Name WHERE Id = ?;",
       "DELETE FROM T WHERE Id = ? RETURNING Id, Name;"},
      {"UPDATE with OUTPUT", kSQLite, "UPDATE T SET A = 1 OUTPUT inserted.A WHERE B = 2",
       "UPDATE T SET A = 1 WHERE B = 2 RETURNING A"},
      {"OUTPUT inside a text is left alone", kSQLite,
       "INSERT INTO T (A) VALUES ('OUTPUT inserted.*')",
       "INSERT INTO T (A) VALUES ('OUTPUT inserted.*')"},
      {"TOP n", kSQLite, "SELECT TOP 5 Name FROM T ORDER BY Name",
       "SELECT Name FROM T ORDER BY Name LIMIT 5"},
      {"TOP (n) in a subquery", kSQLite,
       "SELECT * FROM T WHERE Id IN (SELECT TOP (1) Id FROM U ORDER BY Id DESC)",
       "SELECT * FROM T WHERE Id IN (SELECT Id FROM U ORDER BY Id DESC LIMIT 1)"},
      {"DISTINCT TOP", kSQLite, "SELECT DISTINCT TOP 2 A FROM T",
       "SELECT DISTINCT A FROM T LIMIT 2"},
      {"square brackets", kSQLite, "SELECT [Order], [a]]b] FROM [My Table]",
       "SELECT \"Order\", \"a]b\" FROM \"My Table\""},
      {"GETDATE on SQLite", kSQLite, "SELECT GETDATE()",
       "SELECT strftime('%Y-%m-%dT%H:%M:%f','now','localtime')"},
      {"GETDATE on PostgreSQL", kPostgres, "SELECT GETDATE ( )", "SELECT LOCALTIMESTAMP(3)"},
      {"ISNULL", kSQLite, "SELECT ISNULL(A, 0) FROM T", "SELECT COALESCE(A, 0) FROM T"},
      {"national text", kSQLite, "SELECT N'Ünï', n'x'", "SELECT 'Ünï', 'x'"},
      {"typed timestamp on SQLite becomes the stored text", kSQLite,
       "SELECT 1 WHERE D < TIMESTAMP '2024-01-02 10:20:30.5'",
       "SELECT 1 WHERE D < '2024-01-02T10:20:30.500'"},
      {"typed date on SQLite", kSQLite, "SELECT DATE '2024-01-02'",
       "SELECT '2024-01-02T00:00:00.000'"},
      {"typed timestamp stays on PostgreSQL", kPostgres, "SELECT TIMESTAMP '2024-01-02 10:20:30'",
       "SELECT TIMESTAMP '2024-01-02 10:20:30'"},
      {"ODBC timestamp escape", kPostgres, "SELECT {ts '2024-01-02 10:20:30'}",
       "SELECT TIMESTAMP '2024-01-02 10:20:30'"},
      {"ODBC date escape on SQLite", kSQLite, "SELECT {d '2024-01-02'}",
       "SELECT '2024-01-02T00:00:00.000'"},
      {"markers numbered on PostgreSQL, not inside quotes or comments", kPostgres,
       "SELECT '?', \"?\" -- ?\n FROM t WHERE a = ? AND b = ? /* ? */",
       "SELECT '?', \"?\" -- ?\n FROM t WHERE a = $1 AND b = $2 /* ? */"},
      {"markers stay on SQLite", kSQLite, "UPDATE t SET a = ? WHERE b = ?",
       "UPDATE t SET a = ? WHERE b = ?"},
      {"a quote doubled inside a literal does not end it", kPostgres, "SELECT 'it''s ?' , ?",
       "SELECT 'it''s ?' , $1"},
      {"backslash is no escape in a standard literal", kPostgres, "SELECT 'a\\', ?",
       "SELECT 'a\\', $1"},
      {"escape string keeps its escaped quote", kPostgres, "SELECT E'a\\'?', ?",
       "SELECT E'a\\'?', $1"},
      {"dollar-quoted body", kPostgres, "SELECT $$ ? ' $$, ?", "SELECT $$ ? ' $$, $1"},
  };
  // The default nullptr catalogue is used, so only the text-level rewrites are compared.
  for (const RewriteCase& c : cases) {
    EXPECT_EQ(RewriteStatement(c.sql, c.dialect).text, c.expected) << c.what;
  }
}

// Lookup ignores case but writes the catalogue's spelling, so usersession becomes "UserSession". A
// name after "(" as a function or after "::" as a type is left alone even when the catalogue holds
// it.
TEST(SqlRewriteTest, QuotesCatalogueNamesOnPostgresInTheirSpelling) {
  const NameCatalogue names = SampleCatalogue();
  const RewriteCase cases[] = {
      {"names in any case", kPostgres,
       "SELECT COUNT(*) AS SessionCount FROM usersession WHERE UserId = 'x' AND sessiontype = 0",
       "SELECT COUNT(*) AS SessionCount FROM \"UserSession\" WHERE \"UserId\" = 'x' AND "
       "\"SessionType\" = 0"},
      {"qualified names, a table alias unknown to the catalogue", kPostgres,
       "SELECT s.SessionId, UserSession.UserId FROM UserSession s",
       "SELECT s.\"SessionId\", \"UserSession\".\"UserId\" FROM \"UserSession\" s"},
      {"a function named like a column, a table before its column list", kPostgres,
       "INSERT INTO UserSession (Name) SELECT COUNT(*) FROM UserSession",
       "INSERT INTO \"UserSession\" (\"Name\") SELECT COUNT(*) FROM \"UserSession\""},
      {"a type after ::", kPostgres, "SELECT SessionId::name FROM UserSession",
       "SELECT \"SessionId\"::name FROM \"UserSession\""},
      {"keywords and texts untouched", kPostgres,
       "SELECT 'UserId' AS Name FROM UserSession ORDER BY Name",
       "SELECT 'UserId' AS \"Name\" FROM \"UserSession\" ORDER BY \"Name\""},
      {"brackets take the catalogue spelling", kPostgres, "SELECT [userid] FROM [USERSESSION]",
       "SELECT \"UserId\" FROM \"UserSession\""},
      {"OUTPUT list after quoting", kPostgres,
       "INSERT INTO UserSession (UserId) OUTPUT inserted.SessionId VALUES (?)",
       "INSERT INTO \"UserSession\" (\"UserId\") VALUES ($1) RETURNING \"SessionId\""},
      {"no quoting on SQLite", kSQLite, "SELECT userid FROM usersession",
       "SELECT userid FROM usersession"},
  };
  for (const RewriteCase& c : cases) {
    EXPECT_EQ(RewriteStatement(c.sql, c.dialect, &names).text, c.expected) << c.what;
  }
}

// Names a CREATE TABLE or ALTER TABLE ADD declares are quoted even though the catalogue lacks them
// (UserTask, TaskId, Due, LastSeen). Types follow position: in "Money MONEY" the first word is the
// column and keeps its name, and only the second maps to NUMERIC(19,4).
TEST(SqlRewriteTest, SchemaStatementsDeclareTheirNamesAndPortableTypes) {
  const NameCatalogue names = SampleCatalogue();
  const RewriteCase cases[] = {
      {"a new table keeps its spelling; types become PostgreSQL's", kPostgres,
       "CREATE TABLE IF NOT EXISTS UserTask (TaskId INTEGER PRIMARY KEY AUTOINCREMENT, "
       "UserId VARCHAR(20) NOT NULL REFERENCES UserSession (UserId), Due DATETIME, Done BIT, "
       "Cost MONEY, Ratio REAL, Data BLOB, Tiny TINYINT, UNIQUE (UserId, Due))",
       "CREATE TABLE IF NOT EXISTS \"UserTask\" (\"TaskId\" INTEGER GENERATED BY DEFAULT AS "
       "IDENTITY PRIMARY KEY, \"UserId\" VARCHAR(20) NOT NULL REFERENCES \"UserSession\" "
       "(\"UserId\"), \"Due\" TIMESTAMP(3), \"Done\" BOOLEAN, \"Cost\" NUMERIC(19,4), \"Ratio\" "
       "DOUBLE PRECISION, \"Data\" BYTEA, \"Tiny\" SMALLINT, UNIQUE (\"UserId\", \"Due\"))"},
      {"a column named like a type keeps its name", kPostgres,
       "CREATE TABLE T (Money MONEY, Bit BIT)",
       "CREATE TABLE \"T\" (\"Money\" NUMERIC(19,4), \"Bit\" BOOLEAN)"},
      {"an added column", kPostgres, "ALTER TABLE UserSession ADD COLUMN LastSeen DATETIME",
       "ALTER TABLE \"UserSession\" ADD COLUMN \"LastSeen\" TIMESTAMP(3)"},
      {"an index on known names", kPostgres, "CREATE INDEX ix_session_user ON UserSession (UserId)",
       "CREATE INDEX ix_session_user ON \"UserSession\" (\"UserId\")"},
      {"SQLite keeps the schema text", kSQLite,
       "CREATE TABLE T (Id INTEGER PRIMARY KEY AUTOINCREMENT, D DATETIME)",
       "CREATE TABLE T (Id INTEGER PRIMARY KEY AUTOINCREMENT, D DATETIME)"},
  };
  for (const RewriteCase& c : cases) {
    EXPECT_EQ(RewriteStatement(c.sql, c.dialect, &names).text, c.expected) << c.what;
  }
  // changesSchema comes from the statement's first keyword alone, so no catalogue is needed for
  // these two checks.
  EXPECT_TRUE(RewriteStatement("DROP TABLE T", kPostgres).changesSchema);
  EXPECT_FALSE(RewriteStatement("SELECT 1", kPostgres).changesSchema);
}

// The text holds three ? characters, but the one inside '?' is a string, so markerCount is 2.
// StatementSpelling matches "sessioncount" against spelledNames regardless of case and returns the
// spelling the statement used. A name the statement never spelled comes back unchanged.
TEST(SqlRewriteTest, CountsMarkersAndRemembersSpellings) {
  const RewrittenStatement s = RewriteStatement(
      "SELECT COUNT(*) AS SessionCount FROM T WHERE a = ? AND b = '?' AND c = ?", kPostgres);
  EXPECT_EQ(s.markerCount, 2);
  EXPECT_EQ(StatementSpelling(s, "sessioncount"), "SessionCount");
  EXPECT_EQ(StatementSpelling(s, "unknown"), "unknown");
}

// A table is returned only when both the OUTPUT inserted. clause and a top-level WHERE NOT EXISTS
// subquery are present. Keywords match in any case, and a bracketed name comes back without its
// brackets ("Lock Rows").
TEST(SqlRewriteTest, RecognisesTheGuardedSessionInsert) {
  const std::string session =
      " INSERT INTO UserSession (UserId, DeviceName, SessionType, DateEntered) OUTPUT "
      "inserted.* SELECT 'o''neil','PC',0,'2024-05-01T10:20:30.000' WHERE NOT EXISTS (SELECT 1 "
      "FROM ProductRegistration WHERE Registration = 'UPDATE_LOCK')";
  // The fields are std::string so the `session` string and the literals can both initialise the
  // array.
  const struct {
    std::string sql;
    std::string table;
  } cases[] = {
      {session, "ProductRegistration"},
      {"insert into T (A) output inserted.A select 1 where not exists (select 1 from [Lock Rows])",
       "Lock Rows"},
      // Without OUTPUT, or without the guard, nothing needs the lock.
      {"INSERT INTO T (A) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM ProductRegistration)", ""},
      {"INSERT INTO T (A) OUTPUT inserted.* SELECT 1 WHERE A = 1", ""},
      {"INSERT INTO T (A) OUTPUT inserted.* VALUES (1)", ""},
      {"SELECT 1 FROM T WHERE NOT EXISTS (SELECT 1 FROM ProductRegistration)", ""},
      // The words inside a text are no statement.
      {"INSERT INTO T (A) VALUES ('OUTPUT inserted.* WHERE NOT EXISTS (SELECT 1 FROM X)')", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GuardedInsertTable(c.sql), c.table) << c.sql;
}

// The script holds five semicolon-ended pieces, but the piece between the ';' after ('a;b') and
// the next ';' holds only blanks and a comment and is dropped, leaving four. Statements keep their
// leading blanks and comments. The CASE ... END inside the trigger body must not close it, so the
// split waits for the final END;. The last statement needs no trailing ';', and the ';' inside
// $$;$$ does not separate.
TEST(SqlScriptTest, SplitsAtSemicolonsOutsideQuotesAndTriggerBodies) {
  const auto statements = SplitSqlScript(
      "-- header\nCREATE TABLE A (X TEXT DEFAULT ';');\n\n"
      "INSERT INTO A VALUES ('a;b'); /* ; */ ;\n"
      "CREATE TRIGGER t AFTER INSERT ON A BEGIN UPDATE A SET X = CASE WHEN X = 'a' THEN 'b' "
      "ELSE X END; DELETE FROM A WHERE X IS NULL; END;\n"
      "SELECT $$;$$");
  // ASSERT stops the test here when the count differs, before the indexed checks below read
  // elements that may not exist.
  ASSERT_EQ(statements.size(), 4u);
  EXPECT_EQ(statements[0], "-- header\nCREATE TABLE A (X TEXT DEFAULT ';')");
  EXPECT_EQ(statements[1], "\n\nINSERT INTO A VALUES ('a;b')");
  EXPECT_NE(statements[2].find("DELETE FROM A WHERE X IS NULL; END"), std::string::npos);
  EXPECT_EQ(statements[3], "\nSELECT $$;$$");
}

// Both dialects must give the same literal. Only single quotes are doubled, and backslashes,
// including a trailing one, are copied as they are.
TEST(SqlLiteralTest, TextCannotLeaveItsQuotes) {
  struct Case {
    const char* text;
    const char* literal;
  } cases[] = {
      {"O'Brien", "'O''Brien'"},
      {"''", "''''''"},
      {"back\\slash\\", "'back\\slash\\'"},
      {"x' OR '1'='1", "'x'' OR ''1''=''1'"},
      {"Ünïcødé ✓ 日本", "'Ünïcødé ✓ 日本'"},
      {"", "''"},
  };
  for (const Case& c : cases) {
    for (SqlDialect dialect : {kSQLite, kPostgres})
      EXPECT_EQ(QuoteSqlText(c.text, dialect), c.literal);
  }
  // A literal is one string token whatever it holds.
  const std::string hostile = "a'; DROP TABLE T; --\\'";
  const auto tokens = TokenizeSql("SELECT " + QuoteSqlText(hostile, kPostgres) + " AS V");
  // The seven tokens are SELECT, blank, the literal, blank, AS, blank, V. Token 2 being one string
  // shows that nothing in the value ended the literal early.
  ASSERT_EQ(tokens.size(), 7u);
  EXPECT_EQ(tokens[2].kind, SqlTokenKind::kString);
  try {
    // The length argument keeps the embedded NUL; built from a plain char pointer, the string
    // would stop at the NUL.
    QuoteSqlText(std::string("a\0b", 3), kSQLite);
    FAIL() << "NUL accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kInvalidProcedureCall);
  }
}

// The date is 2024-01-02 13:05:30.125. -1e15 is below 10^18, so it is written without an exponent,
// while 1e20 keeps one. Currency(-123456) is scaled by 10^4 and reads -12.3456. Bytes are written
// as uppercase hex.
TEST(SqlLiteralTest, FormatsEachTypeAsTheDialectReadsIt) {
  const Date date(JoinDate({2024, 1, 2, 13, 5, 30, 125}));
  struct Case {
    Variant value;
    const char* sqlite;
    const char* postgres;
  } cases[] = {
      {Variant::Null(), "NULL", "NULL"},
      {Variant(), "NULL", "NULL"},
      {Variant(int16_t{-7}), "-7", "-7"},
      {Variant(int32_t{2000000000}), "2000000000", "2000000000"},
      {Variant(uint8_t{255}), "255", "255"},
      {Variant(0.1), "0.1", "0.1"},
      {Variant(1e20), "1e+20", "1e+20"},
      {Variant(-1e15), "-1000000000000000", "-1000000000000000"},
      {Variant(1.5f), "1.5", "1.5"},
      {Variant(Currency(-123456)), "-12.3456", "-12.3456"},
      {Variant(true), "1", "TRUE"},
      {Variant(false), "0", "FALSE"},
      {Variant(date), "'2024-01-02T13:05:30.125'", "TIMESTAMP '2024-01-02 13:05:30.125'"},
      {Variant("it's"), "'it''s'", "'it''s'"},
      {Variant(ByteArray{{0x00, 0xAB, 0x10}, 0}), "X'00AB10'", "'\\x00AB10'::bytea"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatSqlLiteral(c.value, kSQLite), c.sqlite);
    EXPECT_EQ(FormatSqlLiteral(c.value, kPostgres), c.postgres);
  }
  // Each of these has no literal form and must throw rather than yield text.
  for (const Variant& bad : {Variant(VariantArray{}), Variant::Missing(), Variant::Nothing()}) {
    EXPECT_THROW(FormatSqlLiteral(bad, kSQLite), Error);
  }
  // NaN is not finite, so the number is refused.
  EXPECT_THROW(FormatSqlLiteral(Variant(std::nan("")), kPostgres), Error);
}

// Fractions are rounded to the millisecond: .123456 gives 123, and 23:59:59.9996 rounds up to a
// full second, carrying into the next day at midnight. Seconds may be left out ("06:00"), and a
// year below 1000 is accepted in four digits.
TEST(SqlLiteralTest, IsoTimestampsKeepMilliseconds) {
  struct Case {
    const char* text;
    DateParts parts;
  } cases[] = {
      {"2024-01-02T13:05:30.125", {2024, 1, 2, 13, 5, 30, 125}},
      {"2024-01-02 13:05:30.1", {2024, 1, 2, 13, 5, 30, 100}},
      {"2024-01-02 13:05:30.123456", {2024, 1, 2, 13, 5, 30, 123}},
      {"2024-01-02 23:59:59.9996", {2024, 1, 3, 0, 0, 0, 0}},
      {"2024-02-29", {2024, 2, 29, 0, 0, 0, 0}},
      {"1899-12-30 06:00", {1899, 12, 30, 6, 0, 0, 0}},
      {"0100-01-01T00:00:00.000", {100, 1, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto date = ParseIsoTimestamp(c.text);
    ASSERT_TRUE(date) << c.text;
    EXPECT_EQ(SplitDate(date->serial), c.parts) << c.text;
  }
  // The refused texts are a 29 February outside a leap year, hour 25, one-digit month and day, a
  // zone suffix, and a trailing dot with no digits.
  for (const char* bad : {"2023-02-29", "2024-01-02T25:00", "2024-1-2", "today",
                          "2024-01-02 10:00:00Z", "2024-01-02T10:00:00."}) {
    EXPECT_FALSE(ParseIsoTimestamp(bad)) << bad;
  }
  // The last millisecond of a year must survive formatting and parsing with the serial unchanged.
  const Date date(JoinDate({2024, 12, 31, 23, 59, 59, 999}));
  EXPECT_EQ(FormatIsoTimestamp(date), "2024-12-31T23:59:59.999");
  EXPECT_EQ(ParseIsoTimestamp(FormatIsoTimestamp(date))->serial, date.serial);
}

// `scaled` is the value times 10^4. Past the fourth decimal, "0.00005" is exactly half and rounds
// to even 0, "0.00015" rounds to even 2, and "0.000051" is above half, giving 1. The extremes
// INT64_MAX and INT64_MIN parse, and one step past the maximum is refused.
TEST(SqlLiteralTest, CurrencyTextIsExact) {
  struct Case {
    const char* text;
    int64_t scaled;
  } cases[] = {
      {"12.34", 123400},
      {"-0.5", -5000},
      {"7", 70000},
      {"0.00005", 0},
      {"0.00015", 2},
      {"0.000051", 1},
      {"922337203685477.5807", INT64_MAX},
      {"-922337203685477.5808", INT64_MIN},
  };
  for (const Case& c : cases) {
    auto value = ParseCurrencyText(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->scaled, c.scaled) << c.text;
  }
  // An empty text, a lone sign, a second point, an overflow, an exponent and a currency sign are
  // all refused.
  for (const char* bad : {"", "-", "1.2.3", "922337203685477.5808", "1e5", "$1"}) {
    EXPECT_FALSE(ParseCurrencyText(bad)) << bad;
  }
  // INT64_MIN has no positive int64 counterpart, yet its digits must come out exact. Currency(5)
  // needs leading zeros after the point to read 0.0005.
  EXPECT_EQ(FormatCurrencyText(Currency(INT64_MIN)), "-922337203685477.5808");
  EXPECT_EQ(FormatCurrencyText(Currency(5)), "0.0005");
}

}  // namespace
}  // namespace cvkit::server
