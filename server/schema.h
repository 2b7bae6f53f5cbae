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
// On PostgreSQL the identity columns continue after the highest key a step inserted.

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

// Applies, in order, every step of `folder` not yet recorded in the version table, and returns
// their versions. A step that fails is rolled back and stops the run: the error is the
// database's, its description naming the file. Must be called outside a transaction.
std::vector<int> ApplySchema(Connection& connection,
                             const std::filesystem::path& folder = SchemaFolder());

}  // namespace cvkit::server
