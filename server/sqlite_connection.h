#pragma once
// The SQLite driver of the connection interface (connection.h), over the sqlite3 C API.
//
//   auto db = std::make_shared<cvkit::server::SqliteConnection>("sqlite:/tmp/a.db", "/tmp/a.db");
//   db->Execute("CREATE TABLE T (Id INTEGER)");
//
// Hosts open connections through OpenConnection / ThreadConnection; this class is public for
// tests that look at the file's settings.
//
// A missing file is created and set to write-ahead-log mode (readers never wait for the
// writer); an existing file is opened as it is, never written by opening or reading it (its
// journal mode stays), and for reading only when the user may not write it: a write then fails
// with SQLSTATE "25006" and a message saying so. A write-ahead-log database in a folder the
// user may not write is read as it stands (SQLite's immutable mode), since its shared-memory
// file cannot be made there. With a busy timeout (a writer waits for another writer, even in
// another process, instead of failing), foreign keys enforced and double-quoted text always taken
// as a name. Transactions begin IMMEDIATE, taking the write lock at the start, so two
// writers queue instead of failing at their first write. Prepared statements are kept and
// reused per connection.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/connection.h"
#include "server/sql_dialect.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cvkit::server {

class SqliteConnection final : public Connection {
 public:
  // How long a statement waits for another connection's lock before it fails (SQLSTATE
  // "40001").
  static constexpr int kBusyTimeoutMilliseconds = 30000;
  // The pause between tries of a journal-mode change that found the file busy.
  static constexpr int kModeRetryMilliseconds = 10;

  // Opens (creating when missing) the database file at `path`; `location` is what the
  // caller named. Throws DatabaseError (kConnectionErrorNumber) when the file cannot be
  // opened or set up.
  SqliteConnection(std::string location, const std::string& path);
  ~SqliteConnection() override;

  SqlDialect Dialect() const override { return SqlDialect::kSQLite; }
  int64_t Execute(const std::string& sql, const std::vector<Variant>& params = {}) override;
  QueryResult Query(const std::string& sql, const std::vector<Variant>& params = {}) override;
  void ExecuteScript(const std::string& script) override;

  // The sqlite3 handle, for tests.
  sqlite3* Handle() const { return db_; }

 protected:
  void ExecuteRaw(const std::string& sql) override;
  std::string BeginStatement() const override { return "BEGIN IMMEDIATE"; }

 private:
  struct Prepared {
    sqlite3_stmt* statement = nullptr;
    RewrittenStatement rewritten;
  };

  // The prepared statement of `sql` (from the cache when it was prepared before).
  Prepared& Prepare(const std::string& sql);
  // Runs `sql` with `params`; collects the rows into `result` when it is given. Returns the
  // number of rows changed.
  int64_t Run(const std::string& sql, const std::vector<Variant>& params, QueryResult* result);
  [[noreturn]] void Fail(int code) const;
  void ClearCache();

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, Prepared> cache_;
};

}  // namespace cvkit::server
