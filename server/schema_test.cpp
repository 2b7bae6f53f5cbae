/*
 * Tests how schema steps are listed and applied, using a temporary folder of numbered SQL files.
 * SchemaFolderFixture creates the folder and removes it again. ListSchemaSteps is checked for both
 * dialects directly. The parameterized SchemaTest runs ApplySchema, CurrentSchemaVersion and
 * InspectSchema on every dialect of testing::AllDialects. Each case writes its step files into the
 * fixture's folder before it applies anything, and later cases rewrite or remove files to change
 * what the folder offers between calls.
 */
#include "server/schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "cvkit/automation/conversions.h"
#include "server/connection_test_support.h"

namespace cvkit::server {
namespace {

namespace fs = std::filesystem;

// A temporary folder of schema files.
class SchemaFolderFixture {
 public:
  // A random name keeps runs that happen at the same time from sharing, or deleting, one folder.
  SchemaFolderFixture()
      : folder_(fs::temp_directory_path() / testing::RandomName("cvkit-schema-")) {
    fs::create_directories(folder_);
  }
  ~SchemaFolderFixture() {
    // The error_code overload of remove_all keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  void Write(const std::string& name, const std::string& text) const {
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  const fs::path& Path() const { return folder_; }

 private:
  fs::path folder_;
};

// Reduces each step to its version and chosen file name, so a listing can be compared with a
// literal.
std::vector<std::pair<int, std::string>> Describe(const std::vector<SchemaStep>& steps) {
  std::vector<std::pair<int, std::string>> result;
  for (const auto& step : steps) result.emplace_back(step.version, step.file.filename().string());
  return result;
}

TEST(SchemaStepsTest, ListsNumberedFilesInOrderWithTheDialectsOwnVariant) {
  SchemaFolderFixture folder;
  // Version 10 must sort after 2 as a number. 002_more.postgres.sql replaces 002_more.sql only on
  // PostgreSQL, and 003_only.sqlite.sql exists only on SQLite. sample_data.sql, README.md,
  // 4_notes.txt and x_001.sql must not count as steps.
  for (const char* name :
       {"010_late.sql", "001_base.sql", "002_more.sql", "002_more.postgres.sql",
        "003_only.sqlite.sql", "sample_data.sql", "README.md", "4_notes.txt", "x_001.sql"}) {
    folder.Write(name, "SELECT 1");
  }
  using Steps = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(Describe(ListSchemaSteps(folder.Path(), SqlDialect::kSQLite)),
            (Steps{{1, "001_base.sql"},
                   {2, "002_more.sql"},
                   {3, "003_only.sqlite.sql"},
                   {10, "010_late.sql"}}));
  EXPECT_EQ(Describe(ListSchemaSteps(folder.Path(), SqlDialect::kPostgreSQL)),
            (Steps{{1, "001_base.sql"}, {2, "002_more.postgres.sql"}, {10, "010_late.sql"}}));
  // Index 1 is version 2, whose name has lost both its number and its extension.
  EXPECT_EQ(ListSchemaSteps(folder.Path(), SqlDialect::kSQLite)[1].name, "more");

  // Two different names for version 5 make the whole listing fail with Error 5
  // (kInvalidProcedureCall).
  folder.Write("005_one.sql", "SELECT 1");
  folder.Write("005_other.sql", "SELECT 1");
  try {
    ListSchemaSteps(folder.Path(), SqlDialect::kSQLite);
    FAIL() << "two files of one version were accepted";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kInvalidProcedureCall);
  }
  // A folder that does not exist cannot be read, so this throws instead of listing nothing.
  EXPECT_THROW(ListSchemaSteps(folder.Path() / "missing", SqlDialect::kSQLite), Error);
}

class SchemaTest : public testing::DatabaseTest {
 protected:
  // Step 1 inserts the given keys 1 and 7; step 2 lets the database draw a key, which must then be
  // 8.
  void WriteFirstSteps() {
    folder.Write(
        "001_items.sql",
        "-- items with keys given and keys drawn\n"
        "CREATE TABLE Item (ItemId INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(40) NOT NULL);\n"
        "INSERT INTO Item (ItemId, Name) VALUES (1, 'one'), (7, 'seven');\n");
    folder.Write("002_more.sql", "INSERT INTO Item (Name) VALUES ('drawn');\n");
  }
  // The row count shows whether a step's inserts were kept, undone or run twice.
  int ItemCount() { return CLng(Db()->Query("SELECT COUNT(*) AS N FROM Item").Value(0, "N")); }

  SchemaFolderFixture folder;
};

TEST_P(SchemaTest, AppliesStepsInOrderOnceEach) {
  WriteFirstSteps();
  EXPECT_EQ(CurrentSchemaVersion(*Db()), 0);
  EXPECT_EQ(ApplySchema(*Db(), folder.Path()), (std::vector<int>{1, 2}));
  EXPECT_EQ(CurrentSchemaVersion(*Db()), 2);
  // A key drawn after rows with given keys continues after the highest one.
  EXPECT_EQ(CLng(Db()->Query("SELECT ItemId FROM Item WHERE Name = 'drawn'").Value(0, "ItemId")),
            8);

  // A second run finds both steps recorded and applies nothing, so the count stays at 3.
  EXPECT_EQ(ApplySchema(*Db(), folder.Path()), std::vector<int>{});
  EXPECT_EQ(ItemCount(), 3);

  // A later step added to the folder is applied alone; its NUMERIC(19,4) column must read back as
  // vbCurrency on both databases.
  folder.Write("003_later.sql",
               "ALTER TABLE Item ADD COLUMN Price NUMERIC(19,4);\nUPDATE Item SET Price = 1.5");
  EXPECT_EQ(ApplySchema(*Db(), folder.Path()), std::vector<int>{3});
  EXPECT_EQ(Db()->Query("SELECT Price FROM Item").Value(0, "Price").VarType(), vbCurrency);
  // Each applied step has one version-table row, with its bare name and an AppliedAt date.
  const QueryResult recorded =
      Db()->Query("SELECT Version, Name, AppliedAt FROM SchemaVersion ORDER BY Version");
  ASSERT_EQ(recorded.RowCount(), 3u);
  EXPECT_EQ(CStr(recorded.Value(2, "Name")), "later");
  EXPECT_EQ(recorded.Value(2, "AppliedAt").VarType(), vbDate);
}

TEST_P(SchemaTest, AFailingStepLeavesNothingOfItselfAndStopsTheRun) {
  WriteFirstSteps();
  // The first statement of step 2 would succeed on its own; the second fails on a missing table.
  // The step's rollback must therefore remove the first insert too, and step 3 must never run.
  folder.Write("002_more.sql",
               "INSERT INTO Item (Name) VALUES ('kept only with its step');\nINSERT INTO Nowhere "
               "VALUES (1)");
  folder.Write("003_after.sql", "INSERT INTO Item (Name) VALUES ('after')");
  try {
    ApplySchema(*Db(), folder.Path());
    FAIL() << "a broken step was applied";
  } catch (const DatabaseError& e) {
    EXPECT_NE(e.Description().find("002_more.sql"), std::string::npos) << e.Description();
  }
  // Only step 1 stays recorded, its two rows remain, and no transaction is left open.
  EXPECT_EQ(CurrentSchemaVersion(*Db()), 1);
  EXPECT_EQ(ItemCount(), 2);
  EXPECT_EQ(Db()->TransactionDepth(), 0);

  // Once the file is repaired, the next run resumes at step 2 and then runs 3: 2 + 1 + 1 = 4
  // items.
  folder.Write("002_more.sql", "INSERT INTO Item (Name) VALUES ('fixed')");
  EXPECT_EQ(ApplySchema(*Db(), folder.Path()), (std::vector<int>{2, 3}));
  EXPECT_EQ(ItemCount(), 4);
}

TEST_P(SchemaTest, RunsThatMeetTakeTurns) {
  WriteFirstSteps();
  std::vector<std::vector<int>> applied(4);
  std::vector<std::string> failures(4);
  std::vector<std::thread> threads;
  // Four threads each apply the same folder through their own connection to one location. Across
  // all of them exactly two steps must be applied, with no failures and no duplicated rows.
  for (size_t i = 0; i < applied.size(); ++i) {
    threads.emplace_back([&, i] {
      try {
        applied[i] = ApplySchema(*OpenConnection(Location()), folder.Path());
      } catch (const std::exception& e) {
        failures[i] = e.what();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  size_t steps = 0;
  for (size_t i = 0; i < applied.size(); ++i) {
    EXPECT_EQ(failures[i], "");
    steps += applied[i].size();
  }
  EXPECT_EQ(steps, 2u);
  EXPECT_EQ(ItemCount(), 3);
}

TEST_P(SchemaTest, InsideATransactionTheStepsArePartOfIt) {
  WriteFirstSteps();
  {
    // The Transaction ends without Commit, so everything the steps did is rolled back: version 0
    // and an empty database afterwards.
    Transaction transaction(*Db());
    EXPECT_EQ(ApplySchema(*Db(), folder.Path()), (std::vector<int>{1, 2}));
    EXPECT_EQ(ItemCount(), 3);
  }
  EXPECT_EQ(CurrentSchemaVersion(*Db()), 0);
  EXPECT_EQ(InspectSchema(*Db(), folder.Path()).status, SchemaStatus::kEmpty);
}

// The status moves through four stages: empty (latest 2), current after applying, older once 003
// appears (2 against 3), and newer once the folder's latest drops to 1 below the database's 2.
TEST_P(SchemaTest, InspectingTellsWhatTheDatabaseIsToThisBuild) {
  WriteFirstSteps();
  const SchemaState empty = InspectSchema(*Db(), folder.Path());
  EXPECT_EQ(empty.status, SchemaStatus::kEmpty);
  EXPECT_EQ(empty.latest, 2);
  ApplySchema(*Db(), folder.Path());
  EXPECT_EQ(InspectSchema(*Db(), folder.Path()).status, SchemaStatus::kCurrent);
  folder.Write("003_later.sql", "SELECT 1");
  const SchemaState older = InspectSchema(*Db(), folder.Path());
  EXPECT_EQ(older.status, SchemaStatus::kOlder);
  EXPECT_EQ(older.version, 2);
  EXPECT_EQ(older.latest, 3);
  std::filesystem::remove(folder.Path() / "003_later.sql");
  std::filesystem::remove(folder.Path() / "002_more.sql");
  EXPECT_EQ(InspectSchema(*Db(), folder.Path()).status, SchemaStatus::kNewer);
}

// Runs every SchemaTest case once per dialect, named after the dialect.
INSTANTIATE_TEST_SUITE_P(Databases, SchemaTest, testing::AllDialects(), testing::DialectTestName);

}  // namespace
}  // namespace cvkit::server
