#pragma once
// Fresh databases for the server tests, on both drivers: every test gets a new SQLite file
// in a temporary folder, or a new schema on the PostgreSQL server named by the environment
// variable CVKIT_TEST_PG (a libpq connection string or URI), dropped again at the end. The
// PostgreSQL variants skip when CVKIT_TEST_PG is unset, so the suite passes on a machine
// without a server.
//
//   class SessionTableTest : public cvkit::server::testing::DatabaseTest {};
//   TEST_P(SessionTableTest, InsertsARow) {
//     Db()->ExecuteScript("CREATE TABLE \"T\" (\"Id\" INTEGER)");
//     EXPECT_EQ(Db()->Execute("INSERT INTO T (Id) VALUES (?)", {Variant(1)}), 1);
//   }
//   INSTANTIATE_TEST_SUITE_P(Databases, SessionTableTest, cvkit::server::testing::AllDialects(),
//                            cvkit::server::testing::DialectTestName);
//
// Header-only: it is included by test programs, never by the component.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "server/connection.h"
#include "server/schema.h"

namespace cvkit::server::testing {

// The PostgreSQL connection string of the test server, or empty when there is none.
inline std::string TestServerConnectionString() {
  const char* value = std::getenv("CVKIT_TEST_PG");
  return value ? std::string(value) : std::string();
}

// A short random lower-case name with `prefix`, for temporary files and schemas.
inline std::string RandomName(const std::string& prefix) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = prefix;
  for (int i = 0; i < 12; ++i) name += kDigits[generator() % 36];
  return name;
}

// `base` (a libpq URI or keyword=value string, or "pg:...") with `schema` as the search path
// of every session opened with it.
inline std::string LocationWithSearchPath(const std::string& base, const std::string& schema) {
  if (base.rfind("postgresql://", 0) == 0 || base.rfind("postgres://", 0) == 0) {
    const char separator = base.find('?') == std::string::npos ? '?' : '&';
    return base + separator + "options=-csearch_path%3D" + schema;
  }
  if (base.rfind("pg:", 0) == 0) return base + " options='-csearch_path=" + schema + "'";
  return base + " options='-csearch_path=" + schema + "'";
}

// One fresh database, removed on destruction.
class TestDatabase {
 public:
  // A new database of `dialect`; nullptr for PostgreSQL when no test server is configured.
  static std::unique_ptr<TestDatabase> Create(SqlDialect dialect) {
    auto db = std::unique_ptr<TestDatabase>(new TestDatabase());
    db->dialect_ = dialect;
    if (dialect == SqlDialect::kSQLite) {
      db->folder_ = std::filesystem::temp_directory_path() / RandomName("cvkit-test-");
      std::filesystem::create_directories(db->folder_);
      db->location_ = (db->folder_ / "test.db").string();
      return db;
    }
    const std::string server = TestServerConnectionString();
    if (server.empty()) return nullptr;
    db->server_ = server;
    const std::string schema = RandomName("cvkit_test_");
    OpenConnection(server)->Execute("CREATE SCHEMA " + schema);
    db->schema_ = schema;
    db->location_ = LocationWithSearchPath(server, schema);
    return db;
  }

  ~TestDatabase() {
    if (location_.empty()) return;
    CloseThreadConnections(location_);
    if (dialect_ == SqlDialect::kSQLite) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
      return;
    }
    try {
      OpenConnection(server_)->Execute("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (const std::exception& e) {
      ADD_FAILURE() << "could not drop test schema " << schema_ << ": " << e.what();
    }
  }

  SqlDialect Dialect() const { return dialect_; }
  // The location to open (a file path, or the server's string with the schema as search path).
  const std::string& Location() const { return location_; }
  // The folder of a SQLite database (empty for PostgreSQL), for tests that need more files.
  const std::filesystem::path& Folder() const { return folder_; }
  // The schema of a PostgreSQL database (empty for SQLite).
  const std::string& Schema() const { return schema_; }

 private:
  TestDatabase() = default;
  SqlDialect dialect_ = SqlDialect::kSQLite;
  std::string location_;
  std::filesystem::path folder_;
  std::string server_;
  std::string schema_;
};

// A test run once per dialect on a fresh database (skipped for PostgreSQL without a server).
class DatabaseTest : public ::testing::TestWithParam<SqlDialect> {
 protected:
  void SetUp() override {
    database_ = TestDatabase::Create(GetParam());
    if (!database_) GTEST_SKIP() << "CVKIT_TEST_PG is not set: no PostgreSQL test server";
  }
  void TearDown() override { database_.reset(); }

  SqlDialect Dialect() const { return GetParam(); }
  const std::string& Location() const { return database_->Location(); }
  const TestDatabase& Database() const { return *database_; }
  // The calling thread's connection to the test database.
  std::shared_ptr<Connection> Db() const { return ThreadConnection(database_->Location()); }

 private:
  std::unique_ptr<TestDatabase> database_;
};

// A copy of the shipped schema steps of `dialect` up to `lastVersion` (all of them when 0),
// with `sample` as the sample data when given, in a new temporary folder removed on
// destruction: what CVKIT_SQL_DIR names to make an older database or a failing sample.
class SchemaCopy {
 public:
  SchemaCopy(SqlDialect dialect, int lastVersion, const std::string& sample = "")
      : folder_(std::filesystem::temp_directory_path() / RandomName("cvkit-sql-")) {
    std::filesystem::create_directories(folder_);
    for (const auto& step : ListSchemaSteps(SchemaFolder(), dialect)) {
      if (lastVersion == 0 || step.version <= lastVersion)
        std::filesystem::copy_file(step.file, folder_ / step.file.filename());
    }
    if (!sample.empty()) std::ofstream(folder_ / "sample_data.sql") << sample;
  }
  ~SchemaCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  SchemaCopy(const SchemaCopy&) = delete;
  SchemaCopy& operator=(const SchemaCopy&) = delete;
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// Both dialects, for INSTANTIATE_TEST_SUITE_P.
inline auto AllDialects() {
  return ::testing::Values(SqlDialect::kSQLite, SqlDialect::kPostgreSQL);
}

// "SQLite" / "PostgreSQL" as the instantiation's test name suffix.
inline std::string DialectTestName(const ::testing::TestParamInfo<SqlDialect>& info) {
  return info.param == SqlDialect::kSQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace cvkit::server::testing
