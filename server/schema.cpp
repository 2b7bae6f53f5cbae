/*
 * Finds the numbered SQL step files in a schema folder, applies those a database has not yet
 * recorded, and reports how far a database's schema is from those files. ListSchemaSteps picks one
 * file per version for the connection's dialect. ApplySchema runs each step in its own transaction
 * and records it in the SchemaVersion table. InspectSchema and CurrentSchemaVersion read that
 * table back, and RequireCurrentSchema turns the result into an error message. On PostgreSQL every
 * schema transaction takes the same advisory lock, so concurrent runs take turns. On SQLite,
 * triggers are added that reject text longer than a column's declared length.
 */
#include "server/schema.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cvkit/automation/conversions.h"
#include "server/sql_dialect.h"

namespace cvkit::server {
namespace {

// The advisory lock that makes concurrent schema runs on one PostgreSQL database take turns.
constexpr int32_t kSchemaLockKey = 0x43564B53;  // "CVKS"

// Every dialect other than SQLite maps to "postgres", the suffix matched against step file names.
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
  // At most nine digits keeps the std::stoi below within int range, since 999999999 still fits.
  // The digits must be followed by an underscore and at least one more character, so "12.sql" and
  // "12_.sql" are rejected here or at the end.
  if (digits == 0 || digits > 9 || digits >= stem.size() || stem[digits] != '_') return false;
  version = std::stoi(stem.substr(0, digits));
  name = stem.substr(digits + 1);
  dialect.clear();
  // For "003_add_index.sqlite.sql" the stem is "003_add_index.sqlite", giving version 3, dialect
  // "sqlite" and name "add_index".
  for (const char* suffix : {".sqlite", ".postgres"}) {
    const std::string s = suffix;
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
      dialect = s.substr(1);
      name.resize(name.size() - s.size());
    }
  }
  return !name.empty();
}

// Binary mode hands the script to the connection byte for byte; a file that cannot be opened
// raises an error instead of returning empty text.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) RaiseRuntimeError(kInvalidProcedureCall, "Cannot read the schema file " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// True when the version table exists.
bool HasVersionTable(Connection& connection) {
  for (std::string name : OwnTableNames(connection)) {
    // Compared in lower case because the table may be reported as "SchemaVersion" or
    // "schemaversion", depending on how the dialect folds unquoted names.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "schemaversion") return true;
  }
  return false;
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
    // setval with is_called false makes the next generated key exactly MAX + 1; for example, rows
    // with keys up to 41 give 42, and an empty table gives 1 through the COALESCE.
    connection.Query("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE((SELECT MAX(" +
                         QuoteSqlIdentifier(column) + ") FROM " + table + "), 0) + 1, false)",
                     {Variant(table), Variant(column)});
  }
}

// The declared length of a VARCHAR(n) / CHAR(n) column type and PostgreSQL's name of the type;
// 0 for other types.
int DeclaredTextLength(std::string type, std::string& typeName) {
  // Upper-casing first lets "varchar(50)" and "VARCHAR(50)" match the same names below.
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t open = type.find('(');
  if (open == std::string::npos || type.back() != ')') return 0;
  std::string base = type.substr(0, open);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "VARCHAR" || base == "CHARACTER VARYING" || base == "NVARCHAR") {
    typeName = "character varying";
  } else if (base == "CHAR" || base == "CHARACTER" || base == "NCHAR") {
    typeName = "character";
  } else {
    return 0;
  }
  int length = 0;
  // Only the digits between the parentheses are read. "VARCHAR(50)" gives 50, while "CHAR()" gives
  // 0 and "NUMERIC(10,2)" is already rejected by its base name. The bound check runs before each
  // multiply, so the result stays below int overflow.
  for (size_t i = open + 1; i + 1 < type.size(); ++i) {
    if (type[i] < '0' || type[i] > '9' || length > 100000000) return 0;
    length = length * 10 + (type[i] - '0');
  }
  return length;
}

// SQLite keeps any length of text in any text column; triggers refuse what PostgreSQL refuses.
void EnforceTextLengths(Connection& connection) {
  const QueryResult tables = connection.Query(
      "SELECT \"name\" FROM \"sqlite_master\" WHERE \"type\" = 'table' AND "
      "\"name\" NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  for (const auto& tableRow : tables.Rows()) {
    const std::string table = CStr(tableRow[0]);
    const QueryResult columns =
        connection.Query("SELECT \"name\", \"type\" FROM pragma_table_info(?)", {Variant(table)});
    // For each table, checks collects one CASE branch per length-limited column, and names lists
    // those columns for the update trigger.
    std::string checks, names;
    for (const auto& column : columns.Rows()) {
      std::string typeName;
      const int length = DeclaredTextLength(CStr(column[1]), typeName);
      if (length == 0) continue;
      const std::string name = QuoteSqlIdentifier(CStr(column[0]));
      checks += " WHEN length(NEW." + name + ") > " + std::to_string(length) +
                " THEN RAISE(ABORT, '" + kTextTooLong + typeName + "(" + std::to_string(length) +
                ")')";
      names += (names.empty() ? "" : ", ") + name;
    }
    for (const char* event : {"insert", "update"}) {
      const std::string trigger = QuoteSqlIdentifier(table + "_text_lengths_" + event);
      // The triggers are dropped and rebuilt after every step, so they follow columns added,
      // widened or removed by later scripts. A table left with no limited columns simply loses its
      // triggers.
      connection.Execute("DROP TRIGGER IF EXISTS " + trigger);
      if (checks.empty()) continue;
      // The update trigger fires only when a limited column is updated. The abort message ends
      // with the PostgreSQL type, for example "character varying(50)".
      connection.Execute("CREATE TRIGGER " + trigger + " BEFORE " +
                         (std::string(event) == "insert" ? "INSERT" : "UPDATE OF " + names) +
                         " ON " + QuoteSqlIdentifier(table) + " BEGIN SELECT CASE" + checks +
                         " END; END");
    }
  }
}

}  // namespace

// The list includes views as well as tables, and on PostgreSQL only relations in the schemas on
// the search path. The names are sorted so that callers see the same order on both dialects.
std::vector<std::string> OwnTableNames(Connection& connection) {
  const QueryResult tables =
      connection.Dialect() == SqlDialect::kSQLite
          ? connection.Query(
                "SELECT \"name\" FROM \"sqlite_master\" WHERE \"type\" IN ('table', 'view') AND "
                "\"name\" NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
          : connection.Query(
                "SELECT \"c\".\"relname\" FROM \"pg_catalog\".\"pg_class\" \"c\" "
                "JOIN \"pg_catalog\".\"pg_namespace\" \"n\" ON \"n\".\"oid\" = "
                "\"c\".\"relnamespace\" "
                "WHERE \"c\".\"relkind\" IN ('r', 'v', 'm', 'p', 'f') "
                "AND \"n\".\"nspname\" = ANY (current_schemas(false))");
  std::vector<std::string> names;
  for (const auto& row : tables.Rows()) names.push_back(CStr(row[0]));
  std::sort(names.begin(), names.end());
  return names;
}

// ListSchemaSteps returns steps in ascending version order, so the last one holds the highest
// version; 0 means the folder has no step files.
int LatestSchemaVersion(SqlDialect dialect, const std::filesystem::path& folder) {
  const std::vector<SchemaStep> steps = ListSchemaSteps(folder, dialect);
  return steps.empty() ? 0 : steps.back().version;
}

SchemaState InspectSchema(Connection& connection, const std::filesystem::path& folder) {
  SchemaState state;
  state.latest = LatestSchemaVersion(connection.Dialect(), folder);
  try {
    // Without the version table, any other table or view marks the database as foreign; nothing at
    // all marks it as empty.
    if (!HasVersionTable(connection)) {
      state.status =
          !OwnTableNames(connection).empty() ? SchemaStatus::kForeign : SchemaStatus::kEmpty;
      return state;
    }
  } catch (const DatabaseError& e) {
    // A file that is not a SQLite database at all.
    if (connection.Dialect() != SqlDialect::kSQLite || e.SqlState() != "08006") throw;
    // Only this SQLite failure is treated as a foreign database; any other database error
    // propagates to the caller.
    state.status = SchemaStatus::kForeign;
    return state;
  }
  state.version = CurrentSchemaVersion(connection);
  // A recorded version above every file means a newer release wrote this database, and the
  // per-step check is skipped.
  if (state.version > state.latest) {
    state.status = SchemaStatus::kNewer;
    return state;
  }
  const QueryResult applied = connection.Query("SELECT Version FROM SchemaVersion");
  std::set<int> done;
  for (const auto& row : applied.Rows()) done.insert(CLng(row[0]));
  state.status = SchemaStatus::kCurrent;
  // Gaps count as well as the maximum. With versions 1, 2 and 4 recorded and files 1 to 4 present,
  // the status is older. Recorded versions with no file are ignored.
  for (const SchemaStep& step : ListSchemaSteps(folder, connection.Dialect())) {
    if (!done.count(step.version)) state.status = SchemaStatus::kOlder;
  }
  return state;
}

// Returns only for a current schema; every other status throws, and empty and foreign databases
// get the same message.
void RequireCurrentSchema(const SchemaState& state) {
  std::string message;
  switch (state.status) {
    case SchemaStatus::kCurrent:
      return;
    case SchemaStatus::kEmpty:
    case SchemaStatus::kForeign:
      message = "not a cvkit database: create one with `cvkit init`";
      break;
    case SchemaStatus::kOlder:
      message = "made by an older cvkit: run `cvkit migrate`";
      break;
    case SchemaStatus::kNewer:
      message = "made by a newer cvkit (schema version " + std::to_string(state.version) +
                "; this cvkit knows up to " + std::to_string(state.latest) + ")";
      break;
  }
  throw Error(kInvalidProcedureCall, "CVKit.Server", message);
}

// A non-empty environment variable wins. Otherwise the build-time folder is used if it exists, and
// the installed folder if not. The error_code overload keeps a missing or unreadable build folder
// from throwing.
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
  // Each version may have one common file, without a dialect suffix, and one file for this
  // dialect, which replaces the common one.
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
    // Files for the other dialect are skipped entirely, so they never conflict with this dialect's
    // files.
    if (!fileDialect.empty() && fileDialect != DialectSuffix(dialect)) continue;
    Candidates& candidates = byVersion[version];
    SchemaStep& slot = fileDialect.empty() ? candidates.common : candidates.own;
    // The checks reject two files competing for the same slot, such as "003_a.sql" and
    // "003_b.sql". They also reject a common file and a dialect file with different names, such as
    // "003_a.sql" and "003_b.sqlite.sql". "003_a.sql" together with "003_a.sqlite.sql" is
    // accepted.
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
  if (!HasVersionTable(connection)) return 0;
  const QueryResult result = connection.Query("SELECT MAX(Version) AS Version FROM SchemaVersion");
  // MAX over an empty table yields one NULL row, which is also reported as version 0.
  if (result.Empty() || result.Rows()[0][0].IsNull()) return 0;
  return CLng(result.Rows()[0][0]);
}

std::vector<int> ApplySchema(Connection& connection, const std::filesystem::path& folder) {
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
    // The script is read before the transaction begins, so a missing file fails before anything is
    // locked.
    const std::string script = ReadFile(step.file);
    Transaction transaction(connection);
    try {
      // The PostgreSQL advisory lock is transaction-scoped, so it is held for this one step and
      // released when the step commits or ends.
      if (postgres) connection.Query("SELECT pg_advisory_xact_lock(?)", {Variant(kSchemaLockKey)});
      const QueryResult done =
          connection.Query("SELECT Version FROM SchemaVersion WHERE Version = ?",
                           {Variant(static_cast<int32_t>(step.version))});
      // A step recorded in the meantime, for example by a concurrent run that held the lock first,
      // is skipped. It is left out of the returned list.
      if (!done.Empty()) {
        transaction.Commit();
        continue;
      }
      connection.ExecuteScript(script);
      // Identity sequences are moved after each step because a script may insert rows with
      // explicit keys.
      if (postgres) ContinueIdentityColumns(connection);
      if (!postgres) EnforceTextLengths(connection);
      connection.Execute(
          "INSERT INTO SchemaVersion (Version, Name, AppliedAt) VALUES (?, ?, GETDATE())",
          {Variant(static_cast<int32_t>(step.version)), Variant(step.name)});
      transaction.Commit();
    } catch (const DatabaseError& e) {
      // The error is raised again with the step's file name added, while its number, source and
      // SQL state are kept for callers that test them.
      throw DatabaseError(e.Number(), e.Source(),
                          "Schema file " + step.file.filename().string() + ": " + e.Description(),
                          e.SqlState());
    }
    // Only steps this call actually ran are returned, in ascending version order.
    applied.push_back(step.version);
  }
  return applied;
}

}  // namespace cvkit::server
