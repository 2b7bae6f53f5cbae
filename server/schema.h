#pragma once
// Brings a database's schema up to date from the numbered schema files of a folder.
//
//   auto db = cvkit::server::ThreadConnection(location);
//   std::vector<int> applied = cvkit::server::ApplySchema(*db);   // e.g. {1, 2}
//   cvkit::server::CurrentSchemaVersion(*db);                     // 2
//
// A schema file is named NNN_name.sql (NNN a decimal version, "001_tables.sql") and holds
// statements separated by ";", written once for both databases (connection.h lists the
// portable types; sql_dialect.h the forms rewritten for each). When a step truly differs,
// NNN_name.sqlite.sql or NNN_name.postgres.sql takes the place of NNN_name.sql on that
// database. Other files of the folder are not schema steps.
//
// Each step runs in its own transaction together with its row in the version table
// SchemaVersion (Version, Name, AppliedAt), so a step is applied entirely or not at all, and
// exactly once: applying again does nothing, and two processes applying at once take turns.
// Inside a transaction of the caller's, the steps become part of it (all or nothing).
// On PostgreSQL the identity columns continue after the highest key a step inserted. On SQLite,
// which does not enforce declared lengths, each step ends by (re)writing one pair of triggers
// per table that refuse a text longer than its VARCHAR(n) or CHAR(n) column with PostgreSQL's
// own message ("value too long for type character varying(n)", SQLSTATE "22001"), so both
// databases refuse the same values the same way.
//
// Only ApplySchema writes. A host that opens a database as it stands asks InspectSchema first
// and refuses what it cannot use (RequireCurrentSchema).

#include <filesystem>
#include <string>
#include <vector>

#include "server/connection.h"

namespace cvkit::server {

// One schema file.
struct SchemaStep {
  int version = 0;
  std::string name;            // "tables" for 001_tables.sql
  std::filesystem::path file;  // the file chosen for the dialect
};

// The folder of the component's schema files: the environment variable CVKIT_SQL_DIR when
// set, else the source tree's server/sql when it exists (a build that was not installed),
// else the installed share/cvkit/sql.
std::filesystem::path SchemaFolder();

// The steps `folder` holds for `dialect`, by ascending version. Throws Error 5 when two
// files claim one version with different names, or the folder cannot be read.
std::vector<SchemaStep> ListSchemaSteps(const std::filesystem::path& folder, SqlDialect dialect);

// The highest version applied to the database; 0 when none (no version table yet).
int CurrentSchemaVersion(Connection& connection);

// The names of the database's own tables and views (not its catalogue's), in order. Reading
// the catalogue keeps a missing table from failing (and, on PostgreSQL, aborting) an open
// transaction.
std::vector<std::string> OwnTableNames(Connection& connection);

// The highest version among the steps of `folder`: the version this build makes.
int LatestSchemaVersion(SqlDialect dialect, const std::filesystem::path& folder = SchemaFolder());

// What a database is to this build.
enum class SchemaStatus {
  kEmpty,    // no tables at all: `cvkit init` may create the schema in it
  kForeign,  // tables, but no version table: another program's database
  kOlder,    // steps of this build are missing: `cvkit migrate` brings it up to date
  kCurrent,  // every step of this build is applied
  kNewer,    // a later version than this build knows
};

struct SchemaState {
  SchemaStatus status = SchemaStatus::kEmpty;
  int version = 0;  // the database's (CurrentSchemaVersion)
  int latest = 0;   // this build's (LatestSchemaVersion)
};

// Reads (never writes) what the database at `connection` holds.
SchemaState InspectSchema(Connection& connection,
                          const std::filesystem::path& folder = SchemaFolder());

// Throws Error 5 unless `state` is kCurrent, with the message a user acts on:
//   kEmpty, kForeign  "not a cvkit database: create one with `cvkit init`"
//   kOlder            "made by an older cvkit: run `cvkit migrate`"
//   kNewer            "made by a newer cvkit (schema version 7; this cvkit knows up to 4)"
void RequireCurrentSchema(const SchemaState& state);

// The opening of the message a length check gives for a text longer than its column.
inline constexpr const char* kTextTooLong = "value too long for type ";

// Applies, in order, every step of `folder` not yet recorded in the version table, and returns
// their versions. A step that fails is rolled back and stops the run: the error is the
// database's, its description naming the file. Inside a transaction, the steps are
// savepoints of it.
std::vector<int> ApplySchema(Connection& connection,
                             const std::filesystem::path& folder = SchemaFolder());

}  // namespace cvkit::server
