#include "server/schema.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "cvkit/automation/conversions.h"
#include "server/sql_dialect.h"

namespace cvkit::server {
namespace {

// The advisory lock that makes concurrent schema runs on one PostgreSQL database take turns.
constexpr int32_t kSchemaLockKey = 0x43564B53;  // "CVKS"

const char* DialectSuffix(SqlDialect dialect) {
  return dialect == SqlDialect::kSQLite ? "sqlite" : "postgres";
}

// Splits "NNN_name[.dialect].sql"; false for other file names.
bool ParseStepFileName(const std::string& fileName, int& version, std::string& name,
                       std::string& dialect) {
  const std::string extension = ".sql";
  if (fileName.size() <= extension.size() ||
      fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0) {
    return false;
  }
  std::string stem = fileName.substr(0, fileName.size() - extension.size());
  size_t digits = 0;
  while (digits < stem.size() && stem[digits] >= '0' && stem[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9 || digits >= stem.size() || stem[digits] != '_') return false;
  version = std::stoi(stem.substr(0, digits));
  name = stem.substr(digits + 1);
  dialect.clear();
  for (const char* suffix : {".sqlite", ".postgres"}) {
    const std::string s = suffix;
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
      dialect = s.substr(1);
      name.resize(name.size() - s.size());
    }
  }
  return !name.empty();
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) RaiseRuntimeError(kInvalidProcedureCall, "Cannot read the schema file " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Moves every identity sequence past the highest key its table holds, after rows were
// inserted with explicit keys. Names are quoted throughout so that the rewrite leaves this
// catalogue query as it stands.
void ContinueIdentityColumns(Connection& connection) {
  const QueryResult columns = connection.Query(
      "SELECT \"n\".\"nspname\", \"c\".\"relname\", \"a\".\"attname\" "
      "FROM \"pg_catalog\".\"pg_attribute\" \"a\" "
      "JOIN \"pg_catalog\".\"pg_class\" \"c\" ON \"c\".\"oid\" = \"a\".\"attrelid\" "
      "JOIN \"pg_catalog\".\"pg_namespace\" \"n\" ON \"n\".\"oid\" = \"c\".\"relnamespace\" "
      "WHERE \"a\".\"attidentity\" <> '' AND NOT \"a\".\"attisdropped\" "
      "AND \"n\".\"nspname\" = ANY (current_schemas(false))");
  for (const auto& row : columns.Rows()) {
    const std::string table =
        QuoteSqlIdentifier(CStr(row[0])) + "." + QuoteSqlIdentifier(CStr(row[1]));
    const std::string column = CStr(row[2]);
    connection.Query("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE((SELECT MAX(" +
                         QuoteSqlIdentifier(column) + ") FROM " + table + "), 0) + 1, false)",
                     {Variant(table), Variant(column)});
  }
}

}  // namespace

std::filesystem::path SchemaFolder() {
  if (const char* folder = std::getenv("CVKIT_SQL_DIR"); folder && *folder) return folder;
  std::error_code error;
  if (std::filesystem::is_directory(CVKIT_SQL_DIR, error)) return CVKIT_SQL_DIR;
  return CVKIT_INSTALLED_SQL_DIR;
}

std::vector<SchemaStep> ListSchemaSteps(const std::filesystem::path& folder, SqlDialect dialect) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    RaiseRuntimeError(kInvalidProcedureCall,
                      "Cannot read the schema folder " + folder.string() + ": " + error.message());
  }
  struct Candidates {
    SchemaStep common;
    SchemaStep own;
  };
  std::map<int, Candidates> byVersion;
  for (const auto& entry : entries) {
    if (!entry.is_regular_file()) continue;
    int version = 0;
    std::string name, fileDialect;
    if (!ParseStepFileName(entry.path().filename().string(), version, name, fileDialect)) continue;
    if (!fileDialect.empty() && fileDialect != DialectSuffix(dialect)) continue;
    Candidates& candidates = byVersion[version];
    SchemaStep& slot = fileDialect.empty() ? candidates.common : candidates.own;
    for (const SchemaStep* other : {&candidates.common, &candidates.own}) {
      if (!other->file.empty() && (other->name != name || &slot == other)) {
        RaiseRuntimeError(kInvalidProcedureCall, "Two schema files claim version " +
                                                     std::to_string(version) + ": " +
                                                     other->file.filename().string() + " and " +
                                                     entry.path().filename().string());
      }
    }
    slot = SchemaStep{version, name, entry.path()};
  }
  std::vector<SchemaStep> steps;
  for (auto& [version, candidates] : byVersion) {
    steps.push_back(candidates.own.file.empty() ? candidates.common : candidates.own);
  }
  return steps;
}

int CurrentSchemaVersion(Connection& connection) {
  // Asking the catalogue first keeps a missing table from failing (and, on PostgreSQL,
  // aborting) an open transaction.
  const QueryResult table =
      connection.Dialect() == SqlDialect::kSQLite
          ? connection.Query(
                "SELECT 1 FROM \"sqlite_master\" WHERE \"type\" = 'table' AND "
                "lower(\"name\") = 'schemaversion'")
          : connection.Query(
                "SELECT 1 FROM \"pg_catalog\".\"pg_tables\" WHERE "
                "\"schemaname\" = ANY (current_schemas(false)) AND "
                "\"tablename\" = 'SchemaVersion'");
  if (table.Empty()) return 0;
  const QueryResult result = connection.Query("SELECT MAX(Version) AS Version FROM SchemaVersion");
  if (result.Empty() || result.Rows()[0][0].IsNull()) return 0;
  return CLng(result.Rows()[0][0]);
}

std::vector<int> ApplySchema(Connection& connection, const std::filesystem::path& folder) {
  if (connection.TransactionDepth() > 0) {
    RaiseRuntimeError(kInvalidProcedureCall, "The schema cannot be applied inside a transaction");
  }
  const std::vector<SchemaStep> steps = ListSchemaSteps(folder, connection.Dialect());
  const bool postgres = connection.Dialect() == SqlDialect::kPostgreSQL;
  {
    // Under the lock too: two PostgreSQL sessions creating one table at once collide.
    Transaction transaction(connection);
    if (postgres) connection.Query("SELECT pg_advisory_xact_lock(?)", {Variant(kSchemaLockKey)});
    connection.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS SchemaVersion (Version INTEGER NOT NULL PRIMARY KEY, "
        "Name VARCHAR(200) NOT NULL, AppliedAt TIMESTAMP(3) NOT NULL)");
    transaction.Commit();
  }
  std::vector<int> applied;
  for (const SchemaStep& step : steps) {
    const std::string script = ReadFile(step.file);
    Transaction transaction(connection);
    try {
      if (postgres) connection.Query("SELECT pg_advisory_xact_lock(?)", {Variant(kSchemaLockKey)});
      const QueryResult done =
          connection.Query("SELECT Version FROM SchemaVersion WHERE Version = ?",
                           {Variant(static_cast<int32_t>(step.version))});
      if (!done.Empty()) {
        transaction.Commit();
        continue;
      }
      connection.ExecuteScript(script);
      if (postgres) ContinueIdentityColumns(connection);
      connection.Execute(
          "INSERT INTO SchemaVersion (Version, Name, AppliedAt) VALUES (?, ?, GETDATE())",
          {Variant(static_cast<int32_t>(step.version)), Variant(step.name)});
      transaction.Commit();
    } catch (const DatabaseError& e) {
      throw DatabaseError(e.Number(), e.Source(),
                          "Schema file " + step.file.filename().string() + ": " + e.Description(),
                          e.SqlState());
    }
    applied.push_back(step.version);
  }
  return applied;
}

}  // namespace cvkit::server
