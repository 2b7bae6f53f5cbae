// An agency with ten contacts saved through cvAgencyBO on the server component over SQLite,
// against a raw sqlite3 transaction doing the same writes with prepared statements.
//
//   BM_AgencySaveInsert        a new agency with ten new contacts: Save (11 inserts)
//   BM_AgencySaveInsert_Raw    BEGIN, the 11 INSERTs prepared once and bound anew, COMMIT
//   BM_AgencySaveUpdate        the stored agency loaded, every row changed: Save (11 updates
//                              under the stamp check)
//   BM_AgencySaveUpdate_Raw    BEGIN, the 11 compare-and-set UPDATEs prepared once, COMMIT
//
// Building, loading and changing the business object happen outside the timing; the save
// times the persist document, the service's statements and the completion events. The clock
// moves on by a millisecond per reading, so every save carries a later stamp.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/agency_bench_support.h"
#include "cvkit/automation/conversions.h"
#include "cvkit/core/library_state.h"
#include "cvkit/external/clock.h"
#include "cvkit/external/component_registry.h"
#include "cvkit/external/configuration_service.h"
#include "cvkit/external/data_access.h"
#include "cvkit/external/master_list_service.h"
#include "cvkit/testing/fixed_clock.h"
#include "cvkit/testing/scoped_component.h"
#include "server/connection.h"
#include "server/server_component.h"
#include "server/sql_dialect.h"

namespace cvkit {
namespace {

using bench::ChangeEveryRow;
using bench::CityOfRound;
using bench::kContacts;
using bench::NewAgency;

// Two new SQLite databases of the component's schema in a temporary folder: one the
// component is installed over, one for the raw baselines. Removed at the end.
class Databases {
 public:
  Databases()
      : folder_(std::filesystem::temp_directory_path() /
                ("cvkit-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    server::CreateDatabase(Component(), /*withSampleData=*/false);
    server::CreateDatabase(Raw(), /*withSampleData=*/false);
    server::Install(Component(), server::SchemaPolicy::kRefuse);
    ResetThreadState();
  }
  ~Databases() {
    ResetThreadState();
    server::CloseThreadConnections();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Component() const { return (folder_ / "component.db").string(); }
  std::string Raw() const { return (folder_ / "raw.db").string(); }

 private:
  std::filesystem::path folder_;
  ScopedComponent<Clock> clock_{std::make_shared<FixedClock>(Date(46000.0), 1)};
  ScopedComponent<DataAccess> dataAccess_{ComponentFactory<DataAccess>{}};
  ScopedComponent<MasterListService> masterLists_{ComponentFactory<MasterListService>{}};
  ScopedComponent<ConfigurationService> configuration_{ComponentFactory<ConfigurationService>{}};
  ScopedComponent<AgencyService> agencies_{ComponentFactory<AgencyService>{}};
};

void BM_AgencySaveInsert(benchmark::State& state) {
  Databases databases;
  for (auto _ : state) {
    state.PauseTiming();
    auto bo = NewAgency();
    state.ResumeTiming();
    bo->Save();
    benchmark::DoNotOptimize(bo->InternalID());
  }
}
BENCHMARK(BM_AgencySaveInsert);

void BM_AgencySaveUpdate(benchmark::State& state) {
  Databases databases;
  const int32_t agencyNo = [] {
    auto bo = NewAgency();
    bo->Save();
    return CLng(bo->InternalID());
  }();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bo = std::make_shared<cvAgencyBO>();
    bo->Load(agencyNo);
    ChangeEveryRow(bo, ++round);
    state.ResumeTiming();
    bo->Save();
    if (bo->IsDirty()) state.SkipWithError("the update did not land");
  }
}
BENCHMARK(BM_AgencySaveUpdate);

// --- the raw baselines ------------------------------------------------------------------

class RawDatabase {
 public:
  explicit RawDatabase(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open");
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL");
  }
  ~RawDatabase() { sqlite3_close_v2(db_); }
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    return statement;
  }
  // Runs `statement` once and resets it; returns the rows it changed.
  int Step(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_reset(statement);
    return sqlite3_changes(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

void BindText(sqlite3_stmt* statement, int at, const std::string& text) {
  sqlite3_bind_text(statement, at, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BM_AgencySaveInsert_Raw(benchmark::State& state) {
  Databases databases;
  RawDatabase raw(databases.Raw());
  sqlite3_stmt* agency = raw.Prepare(
      "INSERT INTO Agency (AgencyNo, AgencyId, AgencyName, City, Population, DateEntered, "
      "LastUpdated) VALUES ((SELECT COALESCE(MAX(AgencyNo), 0) + 1 FROM Agency), ?, ?, ?, ?, ?, ?) "
      "RETURNING AgencyNo");
  sqlite3_stmt* contact = raw.Prepare(
      "INSERT INTO AgenContact (AgencyNo, SeqNo, LastName, FirstName, City, LastUpdated) "
      "VALUES (?, ?, ?, ?, ?, ?)");
  double day = 46000.0;
  for (auto _ : state) {
    raw.Exec("BEGIN IMMEDIATE");
    const std::string stamp = server::FormatIsoTimestamp(Date(day += 1.0 / 86400000));
    BindText(agency, 1, "BENCH");
    BindText(agency, 2, "Benchmark Township Police");
    BindText(agency, 3, "Maple Grove");
    sqlite3_bind_int(agency, 4, 18342);
    BindText(agency, 5, stamp);
    BindText(agency, 6, stamp);
    if (sqlite3_step(agency) != SQLITE_ROW) state.SkipWithError("insert failed");
    const int agencyNo = sqlite3_column_int(agency, 0);
    sqlite3_step(agency);
    sqlite3_reset(agency);
    for (int i = 1; i <= kContacts; ++i) {
      sqlite3_bind_int(contact, 1, agencyNo);
      sqlite3_bind_int(contact, 2, i);
      BindText(contact, 3, "Contact" + std::to_string(i));
      BindText(contact, 4, "Pat");
      BindText(contact, 5, "Bellefonte");
      BindText(contact, 6, stamp);
      raw.Step(contact);
    }
    raw.Exec("COMMIT");
  }
  sqlite3_finalize(agency);
  sqlite3_finalize(contact);
}
BENCHMARK(BM_AgencySaveInsert_Raw);

void BM_AgencySaveUpdate_Raw(benchmark::State& state) {
  Databases databases;
  RawDatabase raw(databases.Raw());
  std::string stamp = server::FormatIsoTimestamp(Date(46000.0));
  {
    raw.Exec("BEGIN IMMEDIATE");
    raw.Exec(("INSERT INTO Agency (AgencyNo, AgencyId, AgencyName, LastUpdated) VALUES "
              "(1, 'BENCH', 'Benchmark Township Police', '" + stamp + "')").c_str());
    for (int i = 1; i <= kContacts; ++i)
      raw.Exec(("INSERT INTO AgenContact (AgencyNo, SeqNo, LastName, FirstName, LastUpdated) "
                "VALUES (1, " + std::to_string(i) + ", 'C', 'Pat', '" + stamp + "')").c_str());
    raw.Exec("COMMIT");
  }
  sqlite3_stmt* agency = raw.Prepare(
      "UPDATE Agency SET Population = ?, LastUpdated = ? "
      "WHERE AgencyNo = 1 AND LastUpdated = ? AND LastUpdated < ?");
  sqlite3_stmt* contact = raw.Prepare(
      "UPDATE AgenContact SET City = ?, LastUpdated = ? "
      "WHERE AgencyNo = 1 AND SeqNo = ? AND LastUpdated = ? AND LastUpdated < ?");
  double day = 46000.0;
  int round = 0;
  for (auto _ : state) {
    const std::string next = server::FormatIsoTimestamp(Date(day += 1.0 / 86400000));
    ++round;
    raw.Exec("BEGIN IMMEDIATE");
    sqlite3_bind_int(agency, 1, 18342 + round);
    BindText(agency, 2, next);
    BindText(agency, 3, stamp);
    BindText(agency, 4, next);
    int changed = raw.Step(agency);
    for (int i = 1; i <= kContacts; ++i) {
      BindText(contact, 1, CityOfRound(round));
      BindText(contact, 2, next);
      sqlite3_bind_int(contact, 3, i);
      BindText(contact, 4, stamp);
      BindText(contact, 5, next);
      changed += raw.Step(contact);
    }
    raw.Exec("COMMIT");
    if (changed != kContacts + 1) state.SkipWithError("an update did not land");
    stamp = next;
  }
  sqlite3_finalize(agency);
  sqlite3_finalize(contact);
}
BENCHMARK(BM_AgencySaveUpdate_Raw);

}  // namespace
}  // namespace cvkit
