#pragma once
// The PostgreSQL driver of the connection interface (connection.h), over libpq.
//
//   auto db = std::make_shared<cvkit::server::PostgresConnection>(
//       "postgresql://cvkit@db.example/records", "postgresql://cvkit@db.example/records");
//
// Hosts open connections through OpenConnection / ThreadConnection; this class is public for
// tests.
//
// Every statement is rewritten for PostgreSQL (sql_dialect.h: `?` markers numbered, bare
// names quoted in the catalogue's spelling) and run with PQexecParams, its values bound as
// parameters of unspecified type, so the server reads each as the type its place in the
// statement asks for. The session runs with standard_conforming_strings on (a backslash in a
// quoted literal is an ordinary character; the driver refuses a server that will not have
// it), ISO dates, UTF-8 and the client's time zone when it is known.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/connection.h"
#include "server/sql_dialect.h"

struct pg_conn;
struct pg_result;

namespace cvkit::server {

class PostgresConnection final : public Connection {
 public:
  // Connects with `conninfo` (a libpq URI or keyword=value string; empty takes everything
  // from the PG* environment variables); `location` is what the caller named. Throws
  // DatabaseError (kConnectionErrorNumber) when the server cannot be reached or refuses.
  PostgresConnection(std::string location, const std::string& conninfo);
  ~PostgresConnection() override;

  SqlDialect Dialect() const override { return SqlDialect::kPostgreSQL; }
  int64_t Execute(const std::string& sql, const std::vector<Variant>& params = {}) override;
  QueryResult Query(const std::string& sql, const std::vector<Variant>& params = {}) override;
  void ExecuteScript(const std::string& script) override;
  void ReconnectIfLost() override;

  // The statement `sql` becomes on this connection (for tests).
  std::string RewriteForServer(const std::string& sql);

 protected:
  void ExecuteRaw(const std::string& sql) override;

 private:
  // Runs `sql` and returns its result (owned by the caller); throws DatabaseError when the
  // server refuses it.
  pg_result* Run(const std::string& sql, const std::vector<Variant>& params,
                 RewrittenStatement& rewritten);
  void SetUpSession();
  // Reads the table and column names again when any connection of the process changed a
  // schema since the last reading.
  void RefreshCatalogue(bool force);
  [[noreturn]] void Fail(pg_result* result) const;

  pg_conn* conn_ = nullptr;
  NameCatalogue catalogue_;
  uint64_t catalogueGeneration_ = 0;
};

}  // namespace cvkit::server
