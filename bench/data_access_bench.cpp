// A row-set query through the server component's DataAccess on SQLite, against sqlite3 itself.
//
//   BM_CodeTableRows       every column of a 300-row code table through
//                          DataAccess::QueryRows: a collection of row dictionaries
//   BM_CodeTableRows_Raw   the same statement, prepared once, stepped with sqlite3 into a
//                          vector of plain structs (the values a caller would keep)
//
// Both read the same new database file (a temporary folder, removed at the end), so the
// ratio is the price of the composed statement path, the dialect rewrite and the Variant rows.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cvkit/automation/collection.h"
#include "cvkit/automation/dictionary.h"
#include "server/connection.h"
#include "server/data_access_component.h"
#include "server/server_component.h"

namespace cvkit {
namespace {

constexpr int kTableNo = 900;
constexpr int kRows = 300;
const char* const kQuery =
    "SELECT * FROM CodeTable WHERE TableNo = 900 ORDER BY ValueNo";

// A new cvkit database in a temporary folder holding one 300-row code table.
class CodeTableDatabase {
 public:
  CodeTableDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cvkit-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    path_ = (folder_ / "bench.db").string();
    server::CreateDatabase(path_, /*withSampleData=*/false);
    server::DataAccessComponent db(path_);
    db.Execute("INSERT INTO CodeTableList (TableNo, TableName) VALUES (?, ?)",
               VariantArray{{Variant(kTableNo), Variant("Benchmark codes")}});
    for (int32_t no = 1; no <= kRows; ++no) {
      const std::string code = "C" + std::to_string(no);
      db.Execute(
          "INSERT INTO CodeTable (TableNo, ValueNo, ValueCode, ValueDesc, GlobalStdValue, "
          "StdValueCode, LastUpdated) VALUES (?, ?, ?, ?, ?, ?, ?)",
          VariantArray{{Variant(kTableNo), Variant(no), Variant(code),
                        Variant("Description of code " + code), Variant("G" + code), Variant(),
                        Variant("2024-05-01T10:20:30.125")}});
    }
  }
  ~CodeTableDatabase() {
    server::CloseThreadConnections(path_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

void BM_CodeTableRows(benchmark::State& state) {
  CodeTableDatabase database;
  server::DataAccessComponent db(database.Path());
  for (auto _ : state) {
    auto rows = db.QueryRows(kQuery);
    if (rows->Count() != kRows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CodeTableRows);

// One code row as plain values.
struct CodeRow {
  int32_t tableNo = 0;
  int32_t valueNo = 0;
  std::string valueCode;
  std::optional<std::string> valueDesc, globalStdValue, stdValueCode, rptSubCode, ibrSubCode;
  bool active = false;
  std::optional<std::string> lastUpdated;
};

std::optional<std::string> OptionalText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (!text) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

void BM_CodeTableRows_Raw(benchmark::State& state) {
  CodeTableDatabase database;
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, kQuery, -1, &statement, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  for (auto _ : state) {
    std::vector<CodeRow> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      CodeRow row;
      row.tableNo = sqlite3_column_int(statement, 0);
      row.valueNo = sqlite3_column_int(statement, 1);
      row.valueCode = OptionalText(statement, 2).value_or("");
      row.valueDesc = OptionalText(statement, 3);
      row.globalStdValue = OptionalText(statement, 4);
      row.stdValueCode = OptionalText(statement, 5);
      row.rptSubCode = OptionalText(statement, 6);
      row.ibrSubCode = OptionalText(statement, 7);
      row.active = sqlite3_column_int(statement, 8) != 0;
      row.lastUpdated = OptionalText(statement, 9);
      rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    if (rows.size() != kRows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}
BENCHMARK(BM_CodeTableRows_Raw);

}  // namespace
}  // namespace cvkit
