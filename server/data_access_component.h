#pragma once
// The server component's DataAccess (cvkit/external/data_access.h) over SQLite or
// PostgreSQL: the statements the library composes run on the calling thread's connection to
// the component's database.
//
//   cvkit::server::SetDatabaseLocation("/var/lib/cvkit/records.db");
//   cvkit::InstallComponent<cvkit::DataAccess>(
//       [] { return std::make_shared<cvkit::server::DataAccessComponent>(); });
//   auto db = cvkit::CreateComponent<cvkit::DataAccess>();
//   db->QueryRow("SELECT COUNT(*) AS SessionCount FROM UserSession WHERE UserId = " +
//                db->QuoteText("jdoe"));
//
// Statements pass through the dialect rewrite of sql_dialect.h, so the SQL Server forms the
// library composes (`OUTPUT inserted.*`, `TOP n`, [names]) run on both databases. Rows are
// dictionaries whose keys (column names as the statement spells them) compare without regard
// to case, as field names do; a name that appears twice in one row keeps its first value.
//
// Errors of the database pass to the caller as DatabaseError (connection.h).

#include <memory>
#include <string>
#include <vector>

#include "cvkit/external/data_access.h"
#include "server/connection.h"

namespace cvkit::server {

class DataAccessComponent : public DataAccess {
 public:
  // Works on the database of the server settings (server_settings.h). Throws Error 429 when
  // no database location is set.
  DataAccessComponent();
  // Works on the database at `location` (connection.h).
  explicit DataAccessComponent(std::string location);

  // False on both databases: neither is Microsoft Access nor SQL Server, and the library's
  // answers for those kinds do not apply to them.
  bool IsAccess() override;
  bool IsSQLServer() override;

  // Runs "SELECT <selectExpression> FROM <table> WHERE (<c1>) AND (<c2>) ..." for at most one
  // row and returns its first value (Null for a NULL), or Empty when no row matches. `table`
  // must be a name (optionally qualified, bare, "quoted" or [bracketed]): Error 5 otherwise,
  // and for an empty select expression or criterion. The expression and criteria are SQL
  // composed by the library; values inside them are literals made by QuoteText or
  // FormatLiteral.
  Variant LookupValue(const std::string& table, const std::string& selectExpression,
                      const std::vector<std::string>& criteria) override;

  // Runs `sql` with the elements of `values` bound to its `?` markers in order; returns the
  // rows changed (capped at the 32-bit range). Error 5 when markers and values differ in
  // number.
  int32_t Execute(const std::string& sql, const VariantArray& values) override;

  // The database's literal of `text` ('O''Brien'); Error 5 for text holding a NUL character.
  std::string QuoteText(const std::string& text) override;
  // The database's literal of `value` (sql_dialect.h, FormatSqlLiteral).
  std::string FormatLiteral(const Variant& value) override;

  std::shared_ptr<Collection> QueryRows(const std::string& sql) override;
  // The first row `sql` gives, or nullptr. A guarded insert (sql_dialect.h,
  // GuardedInsertTable: the session registry's insert unless the update-lock row exists)
  // runs in a transaction of its own that first takes a share lock on the table it tests
  // on PostgreSQL (an IMMEDIATE transaction on SQLite), so the test and the insert cannot
  // miss a concurrent updater's lock row.
  std::shared_ptr<Dictionary> QueryRow(const std::string& sql) override;

  // The location this instance works on.
  const std::string& Location() const { return location_; }

 private:
  std::shared_ptr<Connection> Db() const;

  std::string location_;
  SqlDialect dialect_;
};

}  // namespace cvkit::server
