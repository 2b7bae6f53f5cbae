#pragma once
// The one narrow connection interface of the server component, with two drivers: SQLite
// (one database file, created on first use) and PostgreSQL (a shared server).
//
//   auto db = cvkit::server::ThreadConnection("/var/lib/cvkit/records.db");
//   db->Execute("UPDATE UserAccount SET FailedLoginAttempts = ? WHERE UserId = ?",
//               {Variant(int16_t{0}), Variant("jdoe")});
//   cvkit::server::QueryResult r =
//       db->Query("SELECT UserId, IsActive FROM UserAccount WHERE UserGroupNo = ?", {Variant(2)});
//   for (size_t i = 0; i < r.RowCount(); ++i) CStr(r.Value(i, "UserId"));
//   {
//     cvkit::server::Transaction tx(*db);     // BEGIN (a savepoint when one is open)
//     db->Execute("DELETE FROM UserTask WHERE UserId = ?", {Variant("jdoe")});
//     tx.Commit();                           // without it, the destructor rolls back
//   }
//
// Statements are written once, in the SQL both databases share, with `?` markers for values;
// values are always bound, never spliced into the text. The few dialect differences are
// rewritten before a statement runs (sql_dialect.h): the SQL Server forms the library composes
// (`OUTPUT inserted.*`, `TOP n`, `GETDATE()`, [bracketed] names), `?` markers (PostgreSQL
// numbers them), and in schema statements the type names and auto-numbered keys.
//
// Names. Rows come back with their column names spelled as the statement spells them (an
// alias, or the column as written); `SELECT *` gives the names as the schema spells them.
// Schema statements may spell names bare (CREATE TABLE UserSession (SessionId ...)) or in
// double quotes; PostgreSQL keeps the spelling either way, since the rewrite quotes the
// names a CREATE TABLE declares. Other statements may spell names bare and in any case, as
// on SQLite: the PostgreSQL driver quotes the names it knows from the catalogue and gives
// result columns back in the statement's spelling.
//
// Types. A value comes back as the Variant type of its declared column type (expressions:
// of the type the database computed; on SQLite, whose expressions carry no type, text in the
// stored date form "yyyy-mm-ddThh:nn:ss.fff" comes back as a Date, so MAX(Stamp) and
// GETDATE() read as dates on both databases):
//   SMALLINT -> Integer; INTEGER, INT -> Long; BIGINT -> Long when it fits, else Double;
//   TINYINT (SQLite only) -> Byte; DOUBLE PRECISION, FLOAT, REAL -> Double;
//   NUMERIC(p,s), DECIMAL(p,s), MONEY -> Currency (a NUMERIC without declared scale, as
//   SUM and other aggregates give on PostgreSQL: Long when whole and in range, Currency
//   with up to four decimals, else Double);
//   BOOLEAN, BIT -> Boolean; TIMESTAMP(3), DATETIME, DATE -> Date (milliseconds kept);
//   TEXT, VARCHAR(n), CHAR(n) -> String; BLOB, BYTEA -> Byte(); NULL -> Null.
// Portable schema types: SMALLINT, INTEGER, BIGINT, DOUBLE PRECISION, NUMERIC(19,4),
// BOOLEAN, TIMESTAMP(3), DATE, VARCHAR(n), TEXT; on PostgreSQL schema statements DATETIME
// becomes TIMESTAMP(3), BIT BOOLEAN, TINYINT SMALLINT, MONEY NUMERIC(19,4), REAL DOUBLE
// PRECISION, BLOB BYTEA, and "INTEGER PRIMARY KEY AUTOINCREMENT" an identity column.
// SQLite stores dates as ISO text "yyyy-mm-ddThh:nn:ss.fff" (so they sort and compare as
// text) and booleans as 1/0. Statements write boolean constants as TRUE and FALSE (both
// databases read them; PostgreSQL does not compare a boolean with 1 or 0).
//
// Bound values: Integer, Long, Byte -> integers; Boolean -> 1/0 (true is stored as 1, not
// -1); Single, Double -> floating point; Currency -> exact decimal (PostgreSQL) / floating
// point (SQLite); Date -> the ISO timestamp; String -> text; Byte() -> binary; Null and
// Empty -> NULL. Objects, Missing and variant arrays are refused with Error 13. Text holding
// a NUL character is kept by SQLite and refused by PostgreSQL (Error 5), which cannot store
// it.
//
// Threads: a Connection belongs to the thread that uses it; ThreadConnection keeps one per
// thread and location. Isolation between threads and processes is the database's.
//
// Tests: server/connection_test_support.h gives each test a fresh database on both drivers.
//
// Errors: a failing statement throws DatabaseError (an Error with number
// kDatabaseErrorNumber, the driver as source, the database's message as description);
// a database that cannot be opened throws DatabaseError with kConnectionErrorNumber.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cvkit/automation/error.h"
#include "cvkit/automation/variant.h"

namespace cvkit::server {

// Which SQL a connection speaks.
enum class SqlDialect { kSQLite, kPostgreSQL };

// The error number of a statement the database refused (the automation provider's
// "errors in command", 0x80040E14).
inline constexpr int32_t kDatabaseErrorNumber = static_cast<int32_t>(0x80040E14u);
// The error number of a database that cannot be reached or opened (0x80004005).
inline constexpr int32_t kConnectionErrorNumber = static_cast<int32_t>(0x80004005u);

// A failure reported by the database. `SqlState()` is the five-character SQLSTATE
// ("23505" a unique key, "23503" a foreign key, "40001" a conflict, "08006" a lost
// connection); SQLite's result codes are mapped onto the same classes ("23000" for any
// constraint, "40001" for busy/locked, "08006" for a file that cannot be opened, "HY000"
// otherwise).
class DatabaseError : public Error {
 public:
  DatabaseError(int32_t number, std::string source, std::string description, std::string sqlState);
  const std::string& SqlState() const noexcept { return sqlState_; }
  // True for the constraint classes (SQLSTATE class "23").
  bool IsConstraintViolation() const noexcept { return sqlState_.rfind("23", 0) == 0; }

 private:
  std::string sqlState_;
};

// The rows a query returned: column names in statement order and spelling, then the values
// row by row.
class QueryResult {
 public:
  QueryResult() = default;
  QueryResult(std::vector<std::string> columns, std::vector<std::vector<Variant>> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}

  const std::vector<std::string>& Columns() const { return columns_; }
  const std::vector<std::vector<Variant>>& Rows() const { return rows_; }
  size_t RowCount() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }

  // The position of the column named `name`: the exact spelling first, then without regard
  // to case; -1 when there is none.
  int ColumnIndex(std::string_view name) const;
  // The value of `column` (found as ColumnIndex finds it) in row `row`. Throws Error 5 when
  // the result has no such column, Error 9 when `row` is past the end.
  const Variant& Value(size_t row, std::string_view column) const;

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<Variant>> rows_;
};

// One open database session. Not thread-safe: use it from one thread at a time.
class Connection {
 public:
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The SQL this connection speaks.
  virtual SqlDialect Dialect() const = 0;
  // The location the connection was opened with, as given.
  const std::string& Location() const { return location_; }

  // Runs one statement, `sql` with a `?` marker for each element of `params` in order, and
  // returns the number of rows it inserted, updated or deleted (0 for other statements).
  // Rows the statement returns are dropped. Throws DatabaseError; Error 5 when the number of
  // markers and values differ; Error 13 for a value that cannot be bound.
  virtual int64_t Execute(const std::string& sql, const std::vector<Variant>& params = {}) = 0;

  // Runs one statement and returns the rows it gives (none for a statement that returns no
  // rows). Same markers, values and errors as Execute.
  virtual QueryResult Query(const std::string& sql, const std::vector<Variant>& params = {}) = 0;

  // Runs a script of statements separated by ";" (no markers), each rewritten for the
  // dialect as Execute does; schema files use it. Stops at the first failing statement and
  // throws its DatabaseError. It does not open a transaction of its own.
  virtual void ExecuteScript(const std::string& script) = 0;

  // Transactions. Begin opens a transaction, or a savepoint inside an open one, so a
  // component that needs a transaction may be called from another that holds one. Commit and
  // Rollback end the innermost level. Prefer the scoped Transaction below.
  void Begin();
  void Commit();
  void Rollback();
  // How many Begin calls are open (0 outside any transaction).
  int TransactionDepth() const { return depth_; }

  // For the pool's use: reopens a connection the server dropped, when no transaction is open.
  virtual void ReconnectIfLost() {}

 protected:
  explicit Connection(std::string location) : location_(std::move(location)) {}
  // Runs a statement without markers or rewriting (transaction control).
  virtual void ExecuteRaw(const std::string& sql) = 0;
  // The statement that opens a transaction.
  virtual std::string BeginStatement() const { return "BEGIN"; }

 private:
  std::string location_;
  int depth_ = 0;
};

// A transaction for one scope: begins on construction, rolls back on destruction unless
// Commit was called. Nested Transactions on one connection become savepoints.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // Makes the work of this scope permanent (or part of the enclosing transaction). Throws
  // DatabaseError when the database refuses the commit; the scope is then rolled back.
  void Commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

// Which driver `location` names:
//   "postgresql://..." or "postgres://..."       PostgreSQL, a libpq connection URI;
//   "host=... dbname=..." (keyword=value pairs)  PostgreSQL, a libpq connection string;
//   "pg:" alone, or "pg:" + a connection string  PostgreSQL, the PG* environment variables
//                                                filling in what is not given;
//   "sqlite:" + a path, or any other text        SQLite, the path of the database file.
// A location that names an existing file or folder is always that path, never a connection
// string, whatever it looks like.
SqlDialect DialectOfLocation(const std::string& location);

// The file path of a SQLite location (without "sqlite:").
std::string SqlitePathOfLocation(const std::string& location);

// `location` as it may be shown (messages, output, logs): a PostgreSQL connection string in
// its own form, URL or keyword=value, with any password replaced by "***"; a SQLite location
// as given. A keyword string libpq cannot read is shown as a placeholder, since its parts
// may hold the password.
std::string DisplayLocation(const std::string& location);

// Opens a new connection to `location` (see DialectOfLocation). A SQLite file is created when
// missing (its folder must exist) and then set to write-ahead-log mode; an existing file is
// opened as it is, read-only when the user may not write it (sqlite_connection.h). Foreign
// keys are on and a busy timeout makes a second process wait for a writer rather than fail.
// Throws DatabaseError (kConnectionErrorNumber) when the database cannot be opened; its
// message never holds the connection string's password.
std::shared_ptr<Connection> OpenConnection(const std::string& location);

// True when `a` and `b` are the same name apart from the case of ASCII letters, as SQL
// compares column and table names.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The calling thread's connection to `location`, opened on first use and kept for the thread
// (one connection per thread and location). Components that call each other on one thread
// therefore share the connection and its open transaction (Transaction nests as savepoints).
// A PostgreSQL connection that was lost is reset before it is handed out again.
std::shared_ptr<Connection> ThreadConnection(const std::string& location);

// Closes the calling thread's kept connection to `location` (all of them when `location` is
// empty), for example before a database file is deleted.
void CloseThreadConnections(const std::string& location = "");

}  // namespace cvkit::server
